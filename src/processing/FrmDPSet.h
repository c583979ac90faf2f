#pragma once
// TFormDPSet "資料處理設定": per data item of the template (items with a working column), its
// processing steps and print-control steps in one list (LBDP), chosen from the catalogue pages
// "處理功能" (DATACTRL) and "進階功能" (PRTCTRL). An operation is added by a double click or by
// dragging it onto the list, once per caption; "全部加入" adds it to every item; steps are
// reordered by dragging and deleted by a double click; the step's parameters are written as they
// are typed. The lists show captions and carry the item's QRNAME or the step's DPNO / PPNO.

#include "ProcessingSetup.h"

#include <QDialog>
#include <functional>
#include <memory>

class TDM;
class TFormItem;
class TFormPrt;
class ChainList;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

class TFormDPSet : public QDialog {
    Q_OBJECT
public:
    // The steps are loaded through `prt` (a print host of its own when none is given).
    explicit TFormDPSet(TDM& dm, TFormPrt* prt = nullptr, QWidget* parent = nullptr);
    ~TFormDPSet() override;

    ChainList* LBDSTField; // 套印項目
    ChainList* LBDP;       // 處理功能: the item's steps
    QLabel* LabP1;
    QLineEdit* EditDPP1;
    QLabel* LabP2;
    QLineEdit* EditDPP2;
    QPushButton* SBReSet;
    QTabWidget* PCDC;
    QWidget* TSDC; // 處理功能
    QListWidget* LBDCNAME;
    ChainList* LBDC;
    QPushButton* Button1; // 全部加入
    QWidget* TSPC;        // 進階功能
    QListWidget* LBPCName;
    ChainList* LBPC;

    // The selected item and its steps as listed.
    QString currentItem() const;
    const QList<processing::ChainStep>& steps() const { return m_steps; }

    void selectItem(const QString& name);
    void selectStep(const QString& id);
    void selectGroup(bool printControl, const QString& groupName);
    // A double click on an operation of LBDC (processing) or LBPC (print control).
    void addOperation(bool printControl, const QString& ac);
    void Button1Click();
    void deleteStep(const QString& id);
    void SBReSetClick();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void listItems();
    void listGroups();
    void loadSteps();
    void showParameters();
    void writeParameter(int which, const QString& value);
    void stepsDropped(QListWidget* source, const QStringList& ids, int row);
    std::optional<processing::ChainStep> stepById(const QString& id) const;
    bool attempt(const std::function<void()>& work);

    TDM& m_dm;
    std::unique_ptr<TFormPrt> m_ownPrt;
    TFormPrt* m_prt;
    processing::ProcessingSetup m_setup;
    QList<processing::ChainStep> m_steps;
    QString _LBItemString; // the selected step's identity
    QString _Proc;         // "DP" or "PP": the kind of the selected step
    bool _P1True = false;
    bool _P2True = false;
    bool m_showing = false;
};

// The designer's "資料處理": its pending item changes saved, then the screen shown.
void openProcessingSetup(TFormItem& designer, TDM& dm);
