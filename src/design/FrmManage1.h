#pragma once
// TFormManage1, "表格管理": the library templates (FORM rows of "PATTERN") of one institution,
// their key, name, size, pictures, default functions and printing style. It works on the data
// module's template dataset in place: the template being edited stays in the dataset's edit state
// until "存檔" writes it; closing drops what was not saved.
//
// Drop-down lists carry each item's code and name as item data (kCode, kName). A list is filled
// again on entering it only when the country (or institution) it depends on changed since.

#include <QDialog>
#include <functional>

class TDM;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableView;
class QTabWidget;

namespace ds {
class DatasetModel;
class FieldBindings;
} // namespace ds

class TFormManage1 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCode = Qt::UserRole;
    static constexpr int kName = Qt::UserRole + 1;

    explicit TFormManage1(TDM& dm, QWidget* parent = nullptr);

    // The print item designer for the selected template, shown modally; until it is set a save of
    // a template without items only says so.
    std::function<void()> openItemDesigner;
    // The list editors, shown modally (tests may answer instead).
    std::function<void(QDialog&)> showEditor;

    // Button bar
    QPushButton* SBtnAppend; // "新增"
    QPushButton* SBtnDelete; // "刪除"
    QPushButton* SBtnSave;   // "存檔"
    QTabWidget* PC;
    // Page "表格設定"
    QWidget* TSFormSet;
    QLineEdit* EdCountrySN;
    QLineEdit* EdCountry;
    QComboBox* CBCountry;
    QPushButton* ButCountry;
    QLineEdit* EdCorpNO;
    QLineEdit* EdCorp;
    QComboBox* CBCORP;
    QPushButton* ButCORP;
    QLineEdit* DBEdFormNO;
    QLineEdit* DBEdForm;
    QComboBox* CBFormKind;
    QPushButton* BtnForm;
    QLineEdit* DBEdWidth;
    QLineEdit* DBEdLength;
    QLineEdit* DBEdImagePath;
    QPushButton* ButImage;
    // Page "進階設定"
    QWidget* TabSheet1;
    QRadioButton* RBFormStype1;
    QRadioButton* RBFormStype2;
    QLabel* LabFSNum1; // "一式"
    QComboBox* CBFSNum;
    QLabel* LabFSNum2; // "份"
    QCheckBox* CBKIH;
    QCheckBox* CBPrtSave;
    QCheckBox* CBFormCode;
    QCheckBox* CBFormBasePrint;
    QGroupBox* GBMutilField;
    QLineEdit* DBEdit2;
    QLineEdit* DBEdit4;
    QPushButton* Button3;
    // Page "表格格式" (band heights; its tab stays hidden)
    QWidget* TabSheet2;
    // Template list and picture
    QLabel* LabList; // "表格設定一覽表"
    QTableView* DBGrid1;
    QScrollArea* ScrollImage;
    QLabel* Image1;
    QMenu* PopupMenu1;
    QAction* PMAddPicTure;
    QAction* PMDelPicture;

    // Screen state
    bool _FormAppend = false;
    bool _Showmodal = false;
    QString _LastCountrySN;
    QString _LastCorpNo;
    int _FormImageType = 0;
    int _FormRecNo = 0;
    int _CBWidthOpen = 0;
    int _CBWidthClose = 0;

    // Actions
    void AcShowPicture();
    void AcFormAttrib();
    void AcDBGridClick();
    void AcCBCountryAdd();
    void AcCBCorpAdd();
    void AcCBFormKindAdd();
    void AcCorpClear();
    void AcFormKindClear();
    // Checks and writes the template; false (after saying why) when nothing was written.
    bool AcSave();
    void AcShowCorpForm();
    void AcCheckFormNo();

    // Handlers
    void SBtnAppendClick();
    void SBtnDeleteClick();
    void SBtnSaveClick();
    void RBFormStype1Click();
    void CBCountryEnter();
    void CBCORPEnter();
    void CBFormKindEnter();
    void CBCountryChange(int index);
    void CBCORPChange(int index);
    void CBFormKindChange(int index);
    void EdCountrySNEnter();
    void EdCorpNOEnter();
    void EdCorpNOChange();
    void ButImageClick();
    void Button3Click();
    void PMAddPicTureClick();
    void PMDelPictureClick();
    void ButCountryClick();
    void ButCORPClick();
    void BtnFormClick();
    void PCChange(int index);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildSettingsPage();
    QWidget* buildAdvancedPage();
    QWidget* buildBandPage();
    void FormShow();
    void clearDependents(bool keepCorp);
    void fillList(QComboBox* list, const QList<QPair<QString, QString>>& items);
    void runEditor(QDialog& editor);
    void say(const QString& text);
    void fail(const QString& text);
    bool hasRow() const;
    // Runs `work`, showing a failure's message; false when it failed.
    bool attempt(const std::function<void()>& work);

    TDM& m_dm;
    ds::DatasetModel* m_model;
    ds::FieldBindings* m_bindings;
    bool m_shown = false;
    bool m_loading = false; // AcFormAttrib is filling the edits
};
