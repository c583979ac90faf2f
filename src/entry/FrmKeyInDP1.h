#pragma once
// TFormKeyInDP1 "輸入介面設計": which fields the selected template keys in, in which order, under
// which captions, with which processing steps and lookups. The lists and every write are
// entry::KeyInDesign's; this screen only shows them and passes the user's clicks, drags and typing
// on. Every change is saved at once; closing numbers the fields once more.
//
// Messages and questions go through message() and question() (widgets::dialogs() unless a test
// overrides them).

#include "KeyInDesign.h"

#include <QDialog>
#include <QList>
#include <QListWidget>
#include <QPoint>
#include <functional>
#include <memory>

class TDM;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

// A list of the designer: a drop on it is handed to `dropped` (the source list, the row dragged and
// the row under the mouse, -1 below the last entry) and the list itself is left as it was.
class DesignList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    std::function<void(QListWidget* source, int from, int to)> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TFormKeyInDP1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormKeyInDP1(TDM& dm, QWidget* parent = nullptr);
    ~TFormKeyInDP1() override;

    // ---- controls --------------------------------------------------------------------------
    QToolButton* SBAddNewInputItem;
    QToolButton* SBDelInputItem;
    QToolButton* SBAddAllFormItem;
    QToolButton* SBReSetInputItem;
    QGroupBox* GroupBox1;
    QLineEdit* EdIICaption;
    QLabel* LBInputItemNo;
    DesignList* LBInputItem;
    DesignList* LBIP;
    QWidget* PnlIP;
    QLabel* LabelIPPL1;
    QLineEdit* EditIPP1;
    QLabel* LabelIPPL2;
    QLineEdit* EditIPP2;
    QWidget* PnlIPItem;
    QRadioButton* RBPL1;
    QRadioButton* RBPL2;
    QPlainTextEdit* MemoIPItem;
    QToolButton* ButIPItemClear;
    QToolButton* ButIPItemGet;
    QToolButton* ButIPItemSave;
    QGroupBox* GroupBox2;
    QTabWidget* PCIC;
    QWidget* TS1;
    QListWidget* LBICName;
    DesignList* LBIC;
    QWidget* TS2;
    QListWidget* LBTABLE;
    DesignList* LBSQL;
    QWidget* TabSheet1;
    QToolButton* SBQRFontAlignment1; // 靠左: IIALIGNMENT 0
    QToolButton* SBQRFontAlignment2; // 置中: 2
    QToolButton* SBQRFontAlignment3; // 靠右: 1
    QButtonGroup* AlignmentGroup;
    QWidget* Panel3;
    QToolButton* PanSQLQuery;
    QToolButton* Panel2;
    QToolButton* PanSaveSet;
    QToolButton* PanLayout;

    // ---- state -----------------------------------------------------------------------------
    QListWidget* _LB = nullptr; // the list last clicked
    QString _LBItemString;      // its selected text
    QString _EDIIEnterText;     // the caption when the caption edit was entered
    int _LBIPItemIndex = -1;    // the selected step
    int _Alignment = 0;
    QPoint StartingPoint, DropPoint;
    int StartPosition = -1, DropPosition = -1;

    // Opens the save settings (TFormPrtSaveSet, modal) unless a test sets another.
    std::function<void()> openSaveSettings;

    entry::KeyInDesign& design() { return *m_design; }

    // ---- commands and handlers ---------------------------------------------------------------
    void FormShow();
    void AcIICodeNum();
    void SBAddNewInputItemClick();
    void SBDelInputItemClick();
    void SBAddAllFormItemClick();
    void SBReSetInputItemClick();
    void LBInputItemClick(int row);
    void LBIPClick(int row);
    void LBIPDblClick(int row);
    void LBICNameClick(int row);
    void LBICDblClick(int row);
    void LBTABLEClick(int row);
    void LBSQLDblClick(int row);
    void LBInputItemDragDrop(int from, int to);
    void LBIPDragDrop(QListWidget* source, int from, int to);
    void EdIICaptionEnter();
    void EdIICaptionExit();
    void EditIPP1Exit();
    void EditIPP2Exit();
    void RBPL1Click();
    void RBPL2Click();
    void ButIPItemClearClick();
    void ButIPItemGetClick();
    void ButIPItemSaveClick();
    void SBQRFontAlignmentClick(int alignment);
    void PanSaveSetClick();

    virtual void message(const QString& text);
    virtual void failure(const QString& text);
    virtual bool question(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int result) override;

private:
    void buildTopBar();
    QWidget* buildFieldGroup();
    QWidget* buildCatalogue();
    void showFields();
    void showField();
    void showSteps();
    void showStep();
    void showAlignment();

    TDM& m_dm;
    std::unique_ptr<entry::KeyInDesign> m_design;
    QList<entry::LookupEntry> m_lookups; // the lookups LBSQL shows
    bool m_filling = false;              // lists being refilled: their signals are not the user's
    bool m_shown = false;
};
