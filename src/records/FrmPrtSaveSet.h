#pragma once
// TFormPrtSaveSet "套印紀錄存檔設定": which input field of the current template is kept in which
// print-record column. The template's input fields (DBGSField) and the columns offered
// (DBGDField, INTERFACE rows, "專屬" or "全部" by RGShowFormType) are picked by double click into
// two lists paired by position, LBSField (fields) and LBDField (columns); a double click in a list
// removes the entry, dragging reorders it within its own list. "存檔" (SBSave) keeps the pairs,
// "重設" (SBReSet) keeps nothing; DBGrid1 lists the settings. The rules are in SaveSettings.h;
// messages go through widgets::dialogs().

#include <QDialog>
#include <QPoint>

class TDM;
class QButtonGroup;
class QLabel;
class QListWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace ds {
class DatasetModel;
}

class TFormPrtSaveSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrtSaveSet(TDM& dm, QWidget* parent = nullptr);

    QLabel* LabTitle;
    QToolButton* SBSave;
    QToolButton* SBReSet;
    QTableView* DBGSField;
    QListWidget* LBSField;
    QListWidget* LBDField;
    QTableView* DBGDField;
    QWidget* RGShowFormType;
    QButtonGroup* RGShowFormTypeItems; // ids 0 "專屬", 1 "全部"
    QTableView* DBGrid1;

    QListWidget* _LBS;      // always LBSField
    QListWidget* _LBD;      // always LBDField
    bool _LBSAll = false;   // list every input field in LBSField, not only the kept ones
    bool _FormShow = false; // shown: messages are shown from now on
    QPoint DropPoint;
    QPoint StartingPoint;
    int DropPosition = -1;
    int StartPosition = -1;

    void FormShow();
    void AcInterfaceShow();
    void AcIIToLBSField();
    void AcKeyINToLBDField();
    void DBGSFieldDblClick(int row);
    void DBGDFieldDblClick(int row);
    void SBSaveClick();
    void SBReSetClick();
    void RGShowFormTypeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void message(const QString& text);
    void showColumns();

    TDM& m_dm;
    ds::DatasetModel* m_inputs = nullptr;   // the input fields: DBGSField
    ds::DatasetModel* m_settings = nullptr; // the same rows as the settings: DBGrid1
    ds::DatasetModel* m_columns = nullptr;  // the columns offered: DBGDField
};
