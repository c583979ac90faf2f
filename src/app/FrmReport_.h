#pragma once
// The main window: institution, template and account on the right ("可用表格"), customers,
// print settings with the saved key-in records and products on the other right-hand pages, the
// key-in area with its print bar in the middle, and the menu of every other screen on the left.
// What the choices do to the data module is in ReportSelection.h; the print button's sequence
// in WindowPrint.h.

#include "KeyInHooks.h"
#include "ReportSelection.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;
class TDM;
class TFormPrt;

namespace data {
class PrinterSource;
}
namespace ds {
class CursorModel;
class DatasetModel;
} // namespace ds

class TFormReport : public QMainWindow {
    Q_OBJECT
public:
    // `prt` (the print host) and `printers` may be null: printing and "印表機" are then not offered.
    explicit TFormReport(TDM& dm, TFormPrt* prt = nullptr, const data::PrinterSource* printers = nullptr,
                         QWidget* parent = nullptr);
    ~TFormReport() override;

    // The print host, when it is made after the window (the start-up order).
    void setPrintHost(TFormPrt* prt) { m_prt = prt; }
    // The key-in runtime's entry points (see KeyInHooks.h).
    void setKeyInHooks(const app::KeyInHooks& hooks);
    // Opens web addresses and documents (QDesktopServices unless set).
    void setUrlOpener(std::function<bool(const QUrl&)> open) { m_openUrl = std::move(open); }

    // Prints go to this PDF file instead of the printer while set (empty: the printer).
    void setPdfOutput(const QString& file) { m_pdfOutput = file; }

    // The copies box (the key-in step AcLCopies sets it); values below 1 become 1.
    void setCopies(int copies);
    // The host panel of the key-in runtime's input controls.
    QWidget* keyInPanel() const { return m_panel1; }

    // ---- state -----------------------------------------------------------------------------
    bool _Check = false;
    bool _Printing = false;
    QString _CBFormValue;
    QString _FormNOValue;
    int _RecNO = 0;
    app::TemplateState templateState() const { return m_state; }

    static const QString kWebSite;
    // The help document: "Help/Getting Started.pdf" of the program directory, else of the
    // program's own directory.
    QString helpDocument() const;

public slots:
    void ButPrintClick();
    void ButPrintAddClick();
    void BBtnHelpClick();
    void CBFormChange(int index);
    void DBGFormMouseUp();
    void DBGAccMouseUp();
    void CBPreviewClick();
    void CBKeyInSaveToDSTRecordClick();
    void EditDSTSRC_ORGNameChange(const QString& text);
    void ButDSTRecordQueryClick();
    void DBGDSTRECORDMouseUp();
    void DBGDSTRECORDDblClick();
    void ButtonCustomerShowClick();
    void ButtonCustomerShowKeyWordClick();
    void DBGCusCellClick();
    void DBGProductsCellClick();

    // Menu commands.
    void AcPrinterSet(); // "印表機"
    void AcManage();     // "表格管理"
    void AcFormItem();   // "套印內容"
    // The item designer on the selected template and form user, modal.
    void openItemDesigner();
    void AcCopyForm();  // "建立副本"
    void AcWebSite();   // "網站"
    void AcPrtRecord(); // "套印記錄"
    void AcNOReg();     // "領用登錄"
    void AcImportPrt(); // "匯入套印"
    void AcOrg();       // "基本資料"
    void AcKeyInDP();   // "輸入介面"
    // The input interface designer on the selected template, modal; then the key-in again.
    void openKeyInDesigner();
    void AcCustomer(); // "客戶管理"
    void AcProducts(); // "物品管理"
    // Before and after a screen that may change templates ("表格管理", "表格引用").
    void AcRememberSelection();
    void AcRestoreSelection(bool afterExchange);
    // After "基本資料": the template and the account list again.
    void AcRestoreAfterOrganisations();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildMenu(QWidget* parent);
    void buildPrintBar(QWidget* parent);
    void buildRightPages(QWidget* parent);
    QWidget* buildUseFormPage();
    QWidget* buildCustomerPage();
    QWidget* buildPrintSetPage();
    QWidget* buildProductsPage();
    QPushButton* menuLabel(QWidget* page, const QString& name, const QString& caption, bool available,
                           void (TFormReport::*action)() = nullptr);
    void fillInstitutions();
    void selectTemplate();
    void applyTemplateState();
    void setWideLayout(bool wide);
    void arrangeFormColumns();
    void arrangeCustomerColumns();
    void arrangeAccountColumns();
    void arrangeRecordColumns();
    void listSavedRecords();
    void openCustomers(const QString& likePattern);
    void openProducts();
    void updateMenuState();
    bool needsTemplate();
    bool hasTemplateList() const;
    bool connected() const;
    // Runs `work`; a failure is shown as the error's message. False when it failed.
    bool attempt(const std::function<void()>& work);
    void showError(const QString& text);

    TDM& m_dm;
    TFormPrt* m_prt;
    const data::PrinterSource* m_printers;
    app::KeyInHooks m_hooks;
    std::function<bool(const QUrl&)> m_openUrl;
    QString m_pdfOutput;
    app::TemplateState m_state;
    bool m_shown = false;
    bool m_wide = true;
    bool m_panelGrown = false; // Panel1 is taller than the key-in area, which scrolls
    bool m_inKeyInDesigner = false;

    // Left menu
    QTabWidget* m_menu = nullptr;
    QHash<QString, QPushButton*> m_labels; // menu labels by name
    // Print bar and key-in area
    QWidget* m_panPrint = nullptr;
    QPushButton* m_butPrint = nullptr;
    QCheckBox* m_cbPreview = nullptr;
    QCheckBox* m_cbPreviewFormImg = nullptr;
    QPushButton* m_butPrintAdd = nullptr;
    QPushButton* m_bbtnHelp = nullptr;
    QScrollArea* m_scrollBox1 = nullptr;
    QWidget* m_panel1 = nullptr;
    QPointer<QLabel> m_keyInHint; // on Panel1 until the key-in builds a template's controls there
    // Right pages
    QWidget* m_panRight = nullptr;
    QTabWidget* m_pc1 = nullptr;
    QWidget* m_tsProducts = nullptr;
    QComboBox* m_cbForm = nullptr;
    QTableView* m_dbgForm = nullptr;
    QTableView* m_dbgAcc = nullptr;
    QTableView* m_dbgCus = nullptr;
    QLineEdit* m_editKeyWord = nullptr;
    QTableView* m_dbgProducts = nullptr;
    QGroupBox* m_gbCheck = nullptr;
    QCheckBox* m_cbCrossedCheck = nullptr;
    QCheckBox* m_cbNonnegotiable = nullptr;
    QSpinBox* m_editCopies = nullptr;
    QCheckBox* m_cbMonthly = nullptr;
    QCheckBox* m_chePreViewClear = nullptr;
    QCheckBox* m_cbKeyInSaveToDSTRecord = nullptr;
    QLineEdit* m_editDSTSRC_ORGName = nullptr;
    QTableView* m_dbgDSTRECORD = nullptr;
    QLabel* m_labDatabase = nullptr;

    ds::DatasetModel* m_formModel = nullptr;
    ds::DatasetModel* m_accModel = nullptr;
    ds::DatasetModel* m_recModel = nullptr;
    ds::CursorModel* m_cusModel = nullptr;
    ds::CursorModel* m_productsModel = nullptr;
};
