/*
 * Builds and runs the main window. On the left is a tab menu whose flat buttons open modal
 * screens; in the middle a print bar sits over a scroll area whose panel the key-in runtime fills;
 * on the right are pages listing templates, accounts, customers, products and saved key-in
 * records. The template, account and record grids show datasets of the TDM and connect their
 * selection models to them, while customers and products come from cursors the window opens
 * itself. Choosing an institution, template or account calls into app:: functions that reopen
 * those datasets. selectTemplate keeps the result in m_state, and applyTemplateState turns it into
 * visibility, sizes and checkbox states. The key-in runtime is reached only through the optional
 * callbacks in m_hooks, each checked before use, and database failures are shown through attempt
 * as dialogs.
 */
#include "FrmReport_.h"

#include "WindowPrint.h"
#include "data/Database.h"
#include "data/FrmDM_.h"
#include "design/FrmItem.h"
#include "design/FrmManage1.h"
#include "entry/FrmKeyInDP1.h"
#include "importing/FrmImportPrt1.h"
#include "platform/base/Attempt.h"
#include "platform/base/Error.h"
#include "platform/dataset/CursorModel.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"
#include "printing/FrmPrt.h"
#include "printing/FrmPrtSet1.h"
#include "records/FrmNOReg1.h"
#include "records/FrmPrtRecord.h"
#include "reference/FrmCustomer1.h"
#include "reference/FrmORG1.h"
#include "reference/FrmProducts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

// The project's web page; the address is a placeholder until the project has one of its own.
const QString TFormReport::kWebSite = QStringLiteral("https://quillon.example.org/");

namespace {

// The tooltip of every menu button created as not available.
const QString kNotYet = QStringLiteral("這個畫面尚未提供");
// The current row of the template and account grids (16771041: red + 256 green + 65536 blue).
const QColor kCurrentRow(16771041 & 0xFF, (16771041 >> 8) & 0xFF, (16771041 >> 16) & 0xFF);
// setWideLayout picks the wide or narrow pair by the template's narrow flag. The first two size
// the right panel; the last two size its grids and the institution combo.
constexpr int kWidePanel = 672;
constexpr int kNarrowPanel = 416;
constexpr int kWideGrid = 636;
constexpr int kNarrowGrid = 376;

// The left menu's tabs: captions across, centred; the active one white and bold on blue.
class MenuTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // The size fits a caption drawn across the tab: at least 64 pixels wide, otherwise the text
    // plus 24, and the text height plus 22.
    QSize tabSizeHint(int index) const override {
        const QFontMetrics fm(font());
        return {std::max(64, fm.horizontalAdvance(tabText(index)) + 24), fm.height() + 22};
    }
    // Draws every visible tab itself, without the style. The hidden network tab is skipped, and
    // each rectangle is inset 2 pixels so neighbouring tabs stay apart.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i))
                continue;
            const QRect r = tabRect(i).adjusted(2, 2, -2, -2);
            const bool active = i == currentIndex();
            p.fillRect(r, active ? QColor(0x2f, 0x5d, 0x9e) : palette().button().color());
            QFont f = font();
            f.setBold(active);
            p.setFont(f);
            p.setPen(active ? Qt::white : palette().buttonText().color());
            p.drawText(r, Qt::AlignCenter, tabText(i));
        }
    }
};

// The right pages' tabs: the active caption bold.
class PageTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // Measured with the bold font, so a tab keeps its width when it becomes current and its
    // caption turns bold.
    QSize tabSizeHint(int index) const override {
        QFont f = font();
        f.setBold(true);
        const QFontMetrics fm(f);
        return {fm.horizontalAdvance(tabText(index)) + 32, fm.height() + 14};
    }
    // The style draws the tab shape with the text cleared, and the caption is then drawn on top in
    // bold only for the current tab.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i))
                continue;
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            const QString caption = opt.text;
            opt.text.clear();
            p.drawControl(QStyle::CE_TabBarTabShape, opt);
            QFont f = font();
            f.setBold(i == currentIndex());
            p.setFont(f);
            p.setPen(palette().windowText().color());
            p.drawText(opt.rect, Qt::AlignCenter, caption);
        }
    }
};

class MenuTabWidget : public QTabWidget {
public:
    // Puts the menu's tabs on the left side of its pages, using MenuTabBar.
    explicit MenuTabWidget(QWidget* parent) : QTabWidget(parent) {
        setTabBar(new MenuTabBar(this));
        setTabPosition(QTabWidget::West);
    }
};

class PageTabWidget : public QTabWidget {
public:
    // Uses PageTabBar so the current page's caption is bold.
    explicit PageTabWidget(QWidget* parent) : QTabWidget(parent) { setTabBar(new PageTabBar(this)); }
};

// Makes a read-only grid that selects one whole row at a time. Tab leaves the grid instead of
// moving between cells.
QTableView* makeGrid(const QString& name, QWidget* parent) {
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setVisible(false);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    v->horizontalHeader()->setStretchLastSection(true);
    v->horizontalHeader()->setHighlightSections(false);
    v->setTabKeyNavigation(false);
    QPalette pal = v->palette();
    // The current row keeps the same colour when the grid loses focus, and its text keeps the
    // normal text colour.
    pal.setColor(QPalette::Highlight, kCurrentRow);
    pal.setColor(QPalette::HighlightedText, pal.color(QPalette::Text));
    pal.setColor(QPalette::Inactive, QPalette::Highlight, kCurrentRow);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Text));
    v->setPalette(pal);
    return v;
}

// Shows the named fields in this order with these widths (0: the rest), hides every other one.
struct Column {
    QString field;
    int width;
};
// Hides every column, then for each entry finds the column by field name, ignoring case (if two
// match, the later one is used). It shows that column and moves it to the next visual position. A
// name with no matching field is skipped and takes no position. A width of 0 leaves the width
// alone, and stretchLastSection gives the last visible column the rest: {FORMNO 110, FORMNAME 300,
// CORP 0} shows three columns, with CORP taking what is left.
void arrangeColumns(QTableView* v, const QList<fb::Field>& fields, const QList<Column>& shown) {
    QHeaderView* h = v->horizontalHeader();
    for (int i = 0; i < fields.size(); ++i)
        v->setColumnHidden(i, true);
    int visual = 0;
    for (const Column& c : shown) {
        int logical = -1;
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(c.field, Qt::CaseInsensitive) == 0)
                logical = i;
        if (logical < 0)
            continue;
        v->setColumnHidden(logical, false);
        h->moveSection(h->visualIndex(logical), visual++);
        if (c.width > 0)
            v->setColumnWidth(logical, c.width);
    }
}

// The object name is also the key m_labels uses for menu buttons.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// ---- creation ---------------------------------------------------------------------------------

TFormReport::TFormReport(TDM& dm, TFormPrt* prt, const data::PrinterSource* printers, QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_prt(prt), m_printers(printers),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    // The layout goes menu, middle column, right pages. Each build method creates the member that
    // is added to a layout right after it.
    setObjectName("FormReport");
    setWindowTitle("Quillon");
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    buildMenu(central);
    auto* middle = new QWidget(central);
    middle->setObjectName("PanMiddle");
    auto* midLayout = new QVBoxLayout(middle);
    midLayout->setContentsMargins(0, 0, 0, 0);
    buildPrintBar(middle);
    midLayout->addWidget(m_panPrint);
    midLayout->addWidget(m_scrollBox1, 1);
    buildRightPages(central);
    row->addWidget(m_menu);
    row->addWidget(middle, 1);
    row->addWidget(m_panRight);
    setCentralWidget(central);

    m_labDatabase = new QLabel(this);
    m_labDatabase->setObjectName("LabDatabase");
    m_labDatabase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addPermanentWidget(m_labDatabase);
    resize(1280, 800);
    // FormCreate must come last, because setWideLayout sizes the right page's grids and combo.
    FormCreate();
}

TFormReport::~TFormReport() = default;

// The first menu tab and the first right page are shown, in the wide layout until a template says
// otherwise.
void TFormReport::FormCreate() {
    m_menu->setCurrentIndex(0);
    m_pc1->setCurrentIndex(0);
    setWideLayout(true);
}

// Each tab is a page of flat buttons stacked from the top. "基本資料" appears on two pages, and both
// buttons run AcOrg.
void TFormReport::buildMenu(QWidget* parent) {
    m_menu = new MenuTabWidget(parent);
    m_menu->setObjectName("PCMenu");
    m_menu->setFixedWidth(200);
    auto page = [&](const QString& name, const QString& caption) {
        auto* w = new QWidget(m_menu);
        w->setObjectName(name);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(6, 8, 6, 8);
        l->setSpacing(4);
        m_menu->addTab(w, caption);
        return w;
    };
    QWidget* common = page("TSCommon", "常用");
    menuLabel(common, "LabExchange", "表格引用", false);
    menuLabel(common, "LabORG", "基本資料", true, &TFormReport::AcOrg);
    // The printer screen can only be offered when a printer source was given.
    menuLabel(common, "LabPrinter", "印表機", m_printers != nullptr, &TFormReport::AcPrinterSet);
    menuLabel(common, "LabImportPrt", "匯入套印", true, &TFormReport::AcImportPrt);
    QWidget* file = page("TSFile", "檔案");
    menuLabel(file, "LabORG2", "基本資料", true, &TFormReport::AcOrg);
    menuLabel(file, "LabCustomer", "客戶管理", true, &TFormReport::AcCustomer);
    menuLabel(file, "LabProducts", "物品管理", true, &TFormReport::AcProducts);
    menuLabel(file, "LabDataIO", "外部資料", false);
    QWidget* forms = page("TSForm", "表格");
    menuLabel(forms, "LabManage", "表格管理", true, &TFormReport::AcManage);
    menuLabel(forms, "LabFormItem", "套印內容", true, &TFormReport::AcFormItem);
    menuLabel(forms, "LabKeyInDP", "輸入介面", true, &TFormReport::AcKeyInDP);
    menuLabel(forms, "LabExchange2", "表格引用", false);
    menuLabel(forms, "LabCopyForm", "建立副本", true, &TFormReport::AcCopyForm);
    QWidget* records = page("TSRecord", "紀錄");
    menuLabel(records, "LabNOReg", "領用登錄", true, &TFormReport::AcNOReg);
    menuLabel(records, "LabPrtRecord", "套印記錄", true, &TFormReport::AcPrtRecord);
    QWidget* support = page("TSSupport", "支援");
    menuLabel(support, "LabWeb", "網站", true, &TFormReport::AcWebSite);
    // Added without buttons; FormShow hides this tab.
    page("TSNet", "網路");
    // The stretch pushes each page's buttons to the top; the empty network page gets none.
    for (QWidget* w : {common, file, forms, records, support})
        static_cast<QVBoxLayout*>(w->layout())->addStretch(1);
}

// available is kept as a property, so updateMenuState can never enable a button that was created
// unavailable. With no action the button is not connected. The button is stored in m_labels under
// its object name.
QPushButton* TFormReport::menuLabel(QWidget* page, const QString& name, const QString& caption,
                                    bool available, void (TFormReport::*action)()) {
    auto* b = button(name, caption, page);
    b->setFlat(true);
    b->setMinimumHeight(34);
    b->setStyleSheet("QPushButton { text-align: left; padding-left: 10px; }"
                     "QPushButton:hover:enabled { background: #dce6f5; }");
    b->setProperty("available", available);
    b->setEnabled(available);
    if (!available)
        b->setToolTip(kNotYet);
    if (action)
        connect(b, &QPushButton::clicked, this, action);
    page->layout()->addWidget(b);
    m_labels.insert(name, b);
    return b;
}

// Builds the print bar and also the scroll area below it. The constructor puts both into the
// middle column's layout.
void TFormReport::buildPrintBar(QWidget* parent) {
    m_panPrint = new QWidget(parent);
    m_panPrint->setObjectName("PanPrint");
    auto* l = new QHBoxLayout(m_panPrint);
    l->setContentsMargins(0, 0, 0, 0);
    m_butPrint = button("ButPrint", "列印", m_panPrint);
    m_butPrint->setMinimumWidth(88);
    m_cbPreview = checkBox("CBPreview", "列印預覽", m_panPrint);
    m_cbPreviewFormImg = checkBox("CBPreviewFormImg", "列印底圖", m_panPrint);
    m_butPrintAdd = button("ButPrintAdd", "新增", m_panPrint);
    m_bbtnHelp = button("BBtnHelp", "?", m_panPrint);
    m_bbtnHelp->setToolTip("開啟「Getting Started」說明文件");
    m_bbtnHelp->setFixedWidth(36);
    l->addWidget(m_butPrint);
    l->addWidget(m_cbPreview);
    l->addWidget(m_cbPreviewFormImg);
    l->addWidget(m_butPrintAdd);
    l->addStretch(1);
    l->addWidget(m_bbtnHelp);
    connect(m_butPrint, &QPushButton::clicked, this, &TFormReport::ButPrintClick);
    connect(m_butPrintAdd, &QPushButton::clicked, this, &TFormReport::ButPrintAddClick);
    connect(m_bbtnHelp, &QPushButton::clicked, this, &TFormReport::BBtnHelpClick);
    connect(m_cbPreview, &QCheckBox::clicked, this, &TFormReport::CBPreviewClick);

    m_scrollBox1 = new QScrollArea(parent);
    m_scrollBox1->setObjectName("ScrollBox1");
    m_scrollBox1->setWidgetResizable(true);
    // The key-in runtime builds the template's input controls on Panel1 (replacing the hint).
    m_panel1 = new QWidget;
    m_panel1->setObjectName("Panel1");
    m_keyInHint =
        new QLabel("請在右邊「可用表格」選擇表格來源與表格，\n再在這裡輸入要套印的資料。", m_panel1);
    m_keyInHint->setObjectName("LabKeyInHint");
    m_keyInHint->setAlignment(Qt::AlignCenter);
    m_keyInHint->setStyleSheet("color: #6b7280;");
    auto* hintLayout = new QVBoxLayout(m_panel1);
    hintLayout->addWidget(m_keyInHint);
    m_scrollBox1->setWidget(m_panel1);
    // Watches the viewport's resizes for eventFilter.
    m_scrollBox1->viewport()->installEventFilter(this);
}

// Only a grown panel is touched: its fixed width follows the viewport and its height stays. Other
// events pass on unchanged.
bool TFormReport::eventFilter(QObject* watched, QEvent* event) {
    // A panel taller than the area keeps the area's width as the window is resized.
    if (m_panelGrown && watched == m_scrollBox1->viewport() && event->type() == QEvent::Resize)
        m_panel1->setFixedWidth(m_scrollBox1->viewport()->width());
    return QMainWindow::eventFilter(watched, event);
}

// The products page is kept in m_tsProducts so applyTemplateState can find its index to show or
// hide it.
void TFormReport::buildRightPages(QWidget* parent) {
    m_panRight = new QWidget(parent);
    m_panRight->setObjectName("PanRight");
    auto* l = new QVBoxLayout(m_panRight);
    l->setContentsMargins(0, 0, 0, 0);
    m_pc1 = new PageTabWidget(m_panRight);
    m_pc1->setObjectName("PC1");
    m_pc1->addTab(buildUseFormPage(), "可用表格");
    m_pc1->addTab(buildCustomerPage(), "客戶資料");
    m_pc1->addTab(buildPrintSetPage(), "進階設定");
    m_tsProducts = buildProductsPage();
    m_pc1->addTab(m_tsProducts, "物品資料");
    l->addWidget(m_pc1);
}

// The combo lists institutions; each item carries [country, corp number, corp], which CBFormChange
// reads back. The grids below list that institution's templates and accounts.
QWidget* TFormReport::buildUseFormPage() {
    auto* page = new QWidget;
    page->setObjectName("TSUseForm");
    auto* l = new QVBoxLayout(page);
    m_cbForm = new QComboBox(page);
    m_cbForm->setObjectName("CBForm");
    m_cbForm->setPlaceholderText(app::kChooseInstitution);
    m_cbForm->setMinimumHeight(30);
    m_dbgForm = makeGrid("DBGForm", page);
    m_formModel = new ds::DatasetModel(m_dm.CDSForm, this);
    m_formModel->setCaption("FORMNO", "表格編號");
    m_formModel->setCaption("FORMNAME", "表格名稱");
    m_formModel->setCaption("CORP", "表格來源");
    m_dbgForm->setModel(m_formModel);
    m_formModel->connectSelection(m_dbgForm->selectionModel());
    // Reapplies the chosen columns whenever the model resets, so each new result is shown with
    // them.
    connect(m_formModel, &QAbstractItemModel::modelReset, this, [this] { arrangeFormColumns(); });
    m_dbgAcc = makeGrid("DBGAcc", page);
    m_accModel = new ds::DatasetModel(m_dm.CDSAcc, this);
    m_accModel->setCaption("ORGNO", "代號");
    m_accModel->setCaption("ORGNAME", "戶名");
    m_accModel->setCaption("DEPOSITTYPES", "存款種類");
    m_accModel->setCaption("ACCNO", "帳號");
    m_dbgAcc->setModel(m_accModel);
    m_accModel->connectSelection(m_dbgAcc->selectionModel());
    connect(m_accModel, &QAbstractItemModel::modelReset, this, [this] { arrangeAccountColumns(); });
    l->addWidget(new QLabel("表格來源", page));
    l->addWidget(m_cbForm);
    l->addWidget(new QLabel("表格", page));
    l->addWidget(m_dbgForm, 1);
    l->addWidget(new QLabel("帳號", page));
    l->addWidget(m_dbgAcc);
    // activated fires only on a user's choice, so the setCurrentIndex calls in fillInstitutions
    // and AcRestoreSelection do not switch institution.
    connect(m_cbForm, &QComboBox::activated, this, &TFormReport::CBFormChange);
    // Both clicked and activated select the template, so the keyboard works as well as the mouse.
    connect(m_dbgForm, &QTableView::clicked, this, &TFormReport::DBGFormMouseUp);
    connect(m_dbgForm, &QTableView::activated, this, &TFormReport::DBGFormMouseUp);
    connect(m_dbgAcc, &QTableView::clicked, this, &TFormReport::DBGAccMouseUp);
    connect(m_dbgAcc, &QTableView::activated, this, &TFormReport::DBGAccMouseUp);
    return page;
}

// The customer list comes from a cursor model that openCustomers fills with SQL. A failed fetch is
// reported as an error dialog.
QWidget* TFormReport::buildCustomerPage() {
    auto* page = new QWidget;
    page->setObjectName("TSCustomer");
    auto* l = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    m_editKeyWord = new QLineEdit(page);
    m_editKeyWord->setObjectName("EditKeyWord");
    m_editKeyWord->setPlaceholderText("客戶名稱的關鍵字");
    auto* query = button("ButtonCustomerShowKeyWord", "查詢", page);
    auto* all = button("ButtonCustomerShow", "全部", page);
    bar->addWidget(new QLabel("關鍵字", page));
    bar->addWidget(m_editKeyWord, 1);
    bar->addWidget(query);
    bar->addWidget(all);
    m_dbgCus = makeGrid("DBGCus", page);
    m_cusModel = new ds::CursorModel(this);
    m_cusModel->setCaption("CUSTNO", "客戶代號");
    m_cusModel->setCaption("CUSTNAME", "客戶名稱");
    m_cusModel->setCaption("ACCNO", "帳號");
    m_dbgCus->setModel(m_cusModel);
    connect(m_cusModel, &QAbstractItemModel::modelReset, this, [this] { arrangeCustomerColumns(); });
    connect(m_cusModel, &ds::CursorModel::fetchFailed, this, [this](const QString& m) { showError(m); });
    l->addLayout(bar);
    l->addWidget(m_dbgCus, 1);
    l->addStretch(0);
    connect(query, &QPushButton::clicked, this, &TFormReport::ButtonCustomerShowKeyWordClick);
    connect(all, &QPushButton::clicked, this, &TFormReport::ButtonCustomerShowClick);
    // Return in the keyword box runs the same query as the 查詢 button.
    connect(m_editKeyWord, &QLineEdit::returnPressed, this, &TFormReport::ButtonCustomerShowKeyWordClick);
    connect(m_dbgCus, &QTableView::clicked, this, &TFormReport::DBGCusCellClick);
    return page;
}

// The check-options box stays hidden until applyTemplateState finds a template with such options.
QWidget* TFormReport::buildPrintSetPage() {
    auto* page = new QWidget;
    page->setObjectName("TSPrintSet");
    auto* l = new QVBoxLayout(page);

    m_gbCheck = new QGroupBox("套印選項", page);
    m_gbCheck->setObjectName("GBCheck");
    auto* checkRow = new QHBoxLayout(m_gbCheck);
    m_cbCrossedCheck = checkBox("CBCrossedCheck", "平行線", m_gbCheck);
    m_cbNonnegotiable = checkBox("CBNonnegotiable", "禁止背書轉讓", m_gbCheck);
    checkRow->addWidget(m_cbCrossedCheck);
    checkRow->addWidget(m_cbNonnegotiable);
    checkRow->addStretch(1);
    m_gbCheck->setVisible(false);

    auto* gbPrint = new QGroupBox("列印", page);
    gbPrint->setObjectName("GBPrint");
    auto* printRow = new QHBoxLayout(gbPrint);
    m_editCopies = new QSpinBox(gbPrint);
    m_editCopies->setObjectName("EditCopies");
    // Copies may be 1 to 9999, and each template selection resets the value to 1.
    m_editCopies->setRange(1, 9999);
    m_editCopies->setValue(1);
    m_editCopies->setMinimumWidth(80);
    m_cbMonthly = checkBox("CBMonthly", "每月一張", gbPrint);
    m_chePreViewClear = checkBox("chePreViewClear", "預覽後清空", gbPrint);
    // Clearing after preview is on by default; ButPrintClick passes the box's state to the key-in
    // hook on every print.
    m_chePreViewClear->setChecked(true);
    printRow->addWidget(new QLabel("份數", gbPrint));
    printRow->addWidget(m_editCopies);
    printRow->addSpacing(12);
    printRow->addWidget(m_cbMonthly);
    printRow->addWidget(m_chePreViewClear);
    printRow->addStretch(1);

    auto* gbRecord = new QGroupBox("輸入存檔", page);
    gbRecord->setObjectName("GBDSTRecord");
    auto* recLayout = new QVBoxLayout(gbRecord);
    auto* recBar = new QHBoxLayout;
    m_cbKeyInSaveToDSTRecord = checkBox("CBKeyInSaveToDSTRecord", "輸入存檔", gbRecord);
    m_cbKeyInSaveToDSTRecord->setToolTip("勾選後按「列印」只把輸入的資料存成範本，不列印");
    m_editDSTSRC_ORGName = new QLineEdit(gbRecord);
    m_editDSTSRC_ORGName->setObjectName("EditDSTSRC_ORGName");
    m_editDSTSRC_ORGName->setPlaceholderText("範本說明");
    auto* query = button("ButDSTRecordQuery", "查詢", gbRecord);
    recBar->addWidget(m_cbKeyInSaveToDSTRecord);
    recBar->addWidget(m_editDSTSRC_ORGName, 1);
    recBar->addWidget(query);
    m_dbgDSTRECORD = makeGrid("DBGDSTRECORD", gbRecord);
    m_recModel = new ds::DatasetModel(m_dm.CDSDSTRec, this);
    // The saved-record time lives in the ORGNO column, hence this caption.
    m_recModel->setCaption("ORGNO", "列印記錄時間");
    m_recModel->setCaption("FORMCODE", "代號");
    m_recModel->setCaption("ORGNAME", "範本說明");
    m_dbgDSTRECORD->setModel(m_recModel);
    m_recModel->connectSelection(m_dbgDSTRECORD->selectionModel());
    connect(m_recModel, &QAbstractItemModel::modelReset, this, [this] { arrangeRecordColumns(); });
    recLayout->addLayout(recBar);
    recLayout->addWidget(m_dbgDSTRECORD, 1);

    l->addWidget(m_gbCheck);
    l->addWidget(gbPrint);
    l->addWidget(gbRecord, 1);
    connect(m_cbKeyInSaveToDSTRecord, &QCheckBox::clicked, this, &TFormReport::CBKeyInSaveToDSTRecordClick);
    connect(m_editDSTSRC_ORGName, &QLineEdit::textChanged, this, &TFormReport::EditDSTSRC_ORGNameChange);
    connect(query, &QPushButton::clicked, this, &TFormReport::ButDSTRecordQueryClick);
    connect(m_dbgDSTRECORD, &QTableView::clicked, this, &TFormReport::DBGDSTRECORDMouseUp);
    connect(m_dbgDSTRECORD, &QTableView::doubleClicked, this, &TFormReport::DBGDSTRECORDDblClick);
    return page;
}

// Product columns read m_wide each time the model resets.
QWidget* TFormReport::buildProductsPage() {
    auto* page = new QWidget;
    page->setObjectName("TSProducts");
    auto* l = new QVBoxLayout(page);
    m_dbgProducts = makeGrid("DBGProducts", page);
    m_productsModel = new ds::CursorModel(this);
    m_productsModel->setCaption("PNO", "品名代號");
    m_productsModel->setCaption("PNAME", "品名");
    m_productsModel->setCaption("PNUNIT", "單位");
    m_productsModel->setCaption("PRICE", "單價");
    m_dbgProducts->setModel(m_productsModel);
    connect(m_productsModel, &QAbstractItemModel::modelReset, this, [this] {
        arrangeColumns(
            m_dbgProducts, m_productsModel->fields(),
            {{"PNO", m_wide ? 120 : 80}, {"PNAME", m_wide ? 260 : 130}, {"PNUNIT", 60}, {"PRICE", 0}});
    });
    connect(m_productsModel, &ds::CursorModel::fetchFailed, this, [this](const QString& m) { showError(m); });
    l->addWidget(m_dbgProducts, 1);
    l->addStretch(0);
    connect(m_dbgProducts, &QTableView::clicked, this, &TFormReport::DBGProductsCellClick);
    return page;
}

// The key-in panel is handed over at once. FormShow and openKeyInDesigner hand it over again.
void TFormReport::setKeyInHooks(const app::KeyInHooks& hooks) {
    m_hooks = hooks;
    if (m_hooks.setHostPanel)
        m_hooks.setHostPanel(m_panel1);
}

// ---- showing and sizing -----------------------------------------------------------------------

bool TFormReport::connected() const {
    // Several guards use this; without a connection FormShow disables the combo and the print
    // button.
    return m_dm.isConnected();
}

void TFormReport::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // FormShow runs only on the first show; later shows of the window do not reopen anything.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormReport::FormShow() {
    // Shows the program directory in the title and the database location in the status bar.
    const QString database = data::databaseLocation(m_dm._PATH).database;
    setWindowTitle("Quillon：" + QDir::toNativeSeparators(m_dm._PATH));
    const int net = m_menu->indexOf(m_menu->findChild<QWidget*>("TSNet"));
    // The network tab exists but is never shown.
    m_menu->setTabVisible(net, false);
    // The window size is written into the data module here and again in resizeEvent.
    m_dm.iTFormWidth = width();
    m_dm.iTFormHeight = height();
    if (m_hooks.setHostPanel)
        m_hooks.setHostPanel(m_panel1);
    // Without a connection, nothing is filled and the window only shows that it is not connected.
    if (!connected()) {
        m_labDatabase->setText(QString("資料庫：%1（未連線）").arg(database));
        m_cbForm->setEnabled(false);
        m_butPrint->setEnabled(false);
        updateMenuState();
        return;
    }
    m_labDatabase->setText(QString("資料庫：%1").arg(database));
    // Institutions are listed with none chosen, then customers and products are opened in full.
    fillInstitutions();
    m_dm.sel._FormShowAll = false;
    m_dm.sel._FormUser = "PATTERN";
    openCustomers({});
    openProducts();
    arrangeRecordColumns();
    updateMenuState();
}

void TFormReport::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_dm.iTFormWidth = width();
    m_dm.iTFormHeight = height();
    // The grid heights come from the window's height. The account grid gets exactly its height.
    const app::GridHeights h = app::gridHeightsFor(height());
    m_dbgAcc->setFixedHeight(h.accounts);
    // The customer and product grids fill their pages, up to the heights of the rule.
    m_dbgCus->setMaximumHeight(h.customers);
    m_dbgProducts->setMaximumHeight(h.products);
}

// All four grids and the combo take the same width, and the form, customer and account columns are
// laid out again for it.
void TFormReport::setWideLayout(bool wide) {
    m_wide = wide;
    m_panRight->setFixedWidth(wide ? kWidePanel : kNarrowPanel);
    for (QTableView* g : {m_dbgForm, m_dbgAcc, m_dbgCus, m_dbgProducts})
        g->setFixedWidth(wide ? kWideGrid : kNarrowGrid);
    m_cbForm->setFixedWidth(wide ? kWideGrid : kNarrowGrid);
    // Columns follow the layout.
    arrangeFormColumns();
    arrangeCustomerColumns();
    arrangeAccountColumns();
}

void TFormReport::arrangeFormColumns() {
    // The institution column appears only in the wide layout.
    QList<Column> cols{{"FORMNO", 110}, {"FORMNAME", m_wide ? 300 : 240}};
    if (m_wide)
        cols << Column{"CORP", 0};
    arrangeColumns(m_dbgForm, m_dm.CDSForm->fields(), cols);
}

void TFormReport::arrangeCustomerColumns() {
    QList<Column> cols{{"CUSTNO", 110}, {"CUSTNAME", m_wide ? 300 : 240}};
    if (m_wide)
        cols << Column{"ACCNO", 0};
    arrangeColumns(m_dbgCus, m_cusModel->fields(), cols);
}

void TFormReport::arrangeAccountColumns() {
    // In the narrow layout, or when accounts are listed per organisation, only number and name are
    // shown.
    QList<Column> cols{{"ORGNO", 100}, {"ORGNAME", m_wide ? 240 : 250}};
    if (m_wide && !m_state.accountsPerOrganisation)
        cols << Column{"DEPOSITTYPES", 110} << Column{"ACCNO", 0};
    arrangeColumns(m_dbgAcc, m_dm.CDSAcc->fields(), cols);
}

// Shows the record time and then up to four input fields A1..A4, captioned with the template's
// input captions (an empty caption where one is missing). The last one shown takes the rest of the
// width: with 2 input fields the widths are 170, 110, 0; with 6 they are 170, 110, 110, 110, 0.
void TFormReport::arrangeRecordColumns() {
    QList<Column> cols{{"ORGNO", 170}};
    for (int i = 0; i < 4 && i < m_state.inputFields; ++i) {
        const QString field = QString("A%1").arg(i + 1);
        m_recModel->setCaption(field, m_state.inputCaptions.value(i));
        cols << Column{field, i == 3 || i + 1 == m_state.inputFields ? 0 : 110};
    }
    arrangeColumns(m_dbgDSTRECORD, m_dm.CDSDSTRec->fields(), cols);
}

void TFormReport::keyPressEvent(QKeyEvent* event) {
    // Return or Enter moves to the next control as Tab would, or clicks a focused button. Text
    // edits and grids keep the key for their own use.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = QApplication::focusWidget();
    if (enter && focus && !qobject_cast<QPlainTextEdit*>(focus) && !qobject_cast<QTextEdit*>(focus) &&
        !qobject_cast<QAbstractItemView*>(focus)) {
        if (auto* b = qobject_cast<QAbstractButton*>(focus)) {
            b->click();
        } else {
            focusNextChild();
        }
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- messages and guards ----------------------------------------------------------------------

void TFormReport::showError(const QString& text) {
    // Every error dialog of the window goes through here.
    widgets::dialogs().error(this, "Quillon", text);
}

bool TFormReport::attempt(const std::function<void()>& work) {
    // Callers use the result to stop after a failure that has already been shown.
    return quillon::attempt(work, [this](const QString& m) { showError(m); });
}

bool TFormReport::hasTemplateList() const {
    // True only for an open template list with at least one row.
    return m_dm.CDSForm->isOpen() && m_dm.CDSForm->recordCount() > 0;
}

// Menu commands call this first; with no template listed, the user is told to choose one and the
// command stops.
bool TFormReport::needsTemplate() {
    if (hasTemplateList())
        return true;
    widgets::dialogs().information(this, "Quillon", app::kNeedsTemplate);
    return false;
}

void TFormReport::updateMenuState() {
    // Only buttons created as available are changed, so the unavailable ones stay disabled with
    // their tooltip.
    auto set = [&](const QString& name, bool when) {
        QPushButton* b = m_labels.value(name);
        if (b && b->property("available").toBool())
            b->setEnabled(when);
    };
    set("LabProducts", m_state.hasProducts);
    set("LabPrtRecord", m_state.storesRecords);
    set("LabNOReg", m_hooks.formCodeReg && m_hooks.formCodeReg());
    set("LabPrinter", connected());
    set("LabCopyForm", connected());
}

// ---- institution, template, account -----------------------------------------------------------

void TFormReport::fillInstitutions() {
    // After refilling, the index is set to -1, so no institution is chosen until the user picks
    // one.
    attempt([&] {
        const QList<app::Institution> list = app::listInstitutions(m_dm);
        m_cbForm->clear();
        for (const app::Institution& i : list)
            m_cbForm->addItem(i.display(), QStringList{i.country, i.corpNo, i.corp});
        m_cbForm->setCurrentIndex(-1);
    });
}

void TFormReport::CBFormChange(int index) {
    // The index is checked against the count, and the item data must hold the three key parts.
    if (index < 0 || index >= m_cbForm->count())
        return;
    const QStringList key = m_cbForm->itemData(index).toStringList();
    if (key.size() < 3)
        return;
    // The key-in form is cleared before the institution changes.
    if (m_hooks.newKeyIn)
        m_hooks.newKeyIn();
    const bool ok = attempt([&] { app::chooseInstitution(m_dm, app::Institution{key[0], key[1], key[2]}); });
    if (!ok)
        return;
    // The first template of the new list is selected. The saved records are listed either way;
    // listSavedRecords returns early while no template number is set.
    if (hasTemplateList()) {
        m_dm.CDSForm->first();
        selectTemplate();
    }
    listSavedRecords();
}

void TFormReport::DBGFormMouseUp() {
    selectTemplate();
}

void TFormReport::selectTemplate() {
    // A row with a blank template number is ignored.
    if (!hasTemplateList() || m_dm.CDSForm->trimmed("FORMNO").isEmpty())
        return;
    m_editCopies->setValue(1);
    if (m_hooks.setPreviewClear)
        m_hooks.setPreviewClear(true);
    // The current account row, or 0 when the account list is closed, lets the template state be
    // worked out for that account.
    const int accountRow = m_dm.CDSAcc->isOpen() ? m_dm.CDSAcc->recNo() : 0;
    // m_state is assigned only if the call returns, so after a failure the previous template's
    // state stays in force.
    const bool ok = attempt([&] { m_state = app::selectCurrentTemplate(m_dm, accountRow); });
    if (!ok)
        return;
    applyTemplateState();
    if (m_hooks.templateSelected)
        attempt([&] { m_hooks.templateSelected(); });
    listSavedRecords();
    // A template without input fields gets its input interface designed first.
    if (m_state.inputFields == 0 && m_state.printItems > 1 && !m_inKeyInDesigner)
        openKeyInDesigner();
}

void TFormReport::applyTemplateState() {
    const app::TemplateState& s = m_state;
    m_cbPreviewFormImg->setChecked(s.formBasePrint);
    // The print bar is shown only for key-in templates. Other templates get a 1 × 1 panel that
    // never resizes, so the scroll area shows nothing.
    m_panPrint->setVisible(s.keyIn);
    m_panelGrown = false;
    if (s.keyIn) {
        m_scrollBox1->setWidgetResizable(true);
        m_panel1->setMinimumSize(0, 0);
    } else {
        m_scrollBox1->setWidgetResizable(false);
        m_panel1->setFixedSize(1, 1);
    }
    // Without a key-in runtime, the panel says what the template asks for.
    if (m_keyInHint) {
        // The hint is visible only when no template-selected hook is set.
        m_keyInHint->setVisible(!m_hooks.templateSelected);
        QString hint = QString("表格 %1  %2").arg(m_dm.sel._FormNO, m_dm.CDSForm->trimmed("FORMNAME"));
        if (!s.inputCaptions.isEmpty())
            hint += "\n\n輸入欄位：" + s.inputCaptions.join("、");
        m_keyInHint->setText(hint);
    }
    // When the last field reaches the bottom of the area, the panel grows and the area scrolls.
    if (s.keyIn && s.lastInputTop >= 0 && s.lastInputTop + 25 >= m_scrollBox1->height()) {
        m_scrollBox1->setWidgetResizable(false);
        m_panel1->setFixedSize(m_scrollBox1->viewport()->width(), s.lastInputTop + 100);
        m_panel1->move(0, 0);
        m_panelGrown = true;
    } else if (s.keyIn) {
        m_panelGrown = false;
        m_panel1->setMinimumSize(0, 0);
        m_panel1->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // The products page is shown and enabled only for templates that have products.
    const int products = m_pc1->indexOf(m_tsProducts);
    m_pc1->setTabVisible(products, s.hasProducts);
    m_pc1->setTabEnabled(products, s.hasProducts);
    if (s.hasProducts)
        openProducts(); // the products as they are now, for the template's lookup
    setWideLayout(!s.narrow);
    // _Check is kept for ButPrintClick. The box appears when the template has check options, each
    // checkbox appears only when its option is present, and the nonnegotiable box can take the
    // template's own caption.
    _Check = s.check();
    m_gbCheck->setVisible(_Check);
    m_cbCrossedCheck->setVisible(s.crossedCheck.present);
    m_cbCrossedCheck->setChecked(s.crossedCheck.checked);
    m_cbNonnegotiable->setVisible(s.nonnegotiable.present);
    m_cbNonnegotiable->setChecked(s.nonnegotiable.checked);
    if (s.nonnegotiable.present && !s.nonnegotiable.caption.isEmpty())
        m_cbNonnegotiable->setText(s.nonnegotiable.caption);
    arrangeRecordColumns();
    updateMenuState();
}

void TFormReport::DBGAccMouseUp() {
    // A closed or empty account list is ignored.
    if (!m_dm.CDSAcc->isOpen() || m_dm.CDSAcc->isEmpty())
        return;
    bool reselect = false;
    // When chooseAccount returns true, the template is selected again so its state follows the new
    // account.
    if (!attempt([&] { reselect = app::chooseAccount(m_dm); }))
        return;
    if (reselect && hasTemplateList())
        selectTemplate();
    if (m_hooks.nextFormCode)
        attempt([&] { m_hooks.nextFormCode(); });
    listSavedRecords();
}

// ---- print bar --------------------------------------------------------------------------------

void TFormReport::ButPrintClick() {
    // _Printing stops a second print from starting while one is running, and nothing happens when
    // the template has no print items.
    if (_Printing || !m_dm.CDSFormItem->isOpen() || m_dm.CDSFormItem->isEmpty())
        return;
    _Printing = true;
    // Whatever happens below, the button works again afterwards.
    struct Done {
        // The flag is cleared by the destructor on every way out, including the returns in the
        // catch blocks.
        bool& flag;
        ~Done() { flag = false; }
    } done{_Printing};
    if (m_hooks.setPreviewClear)
        m_hooks.setPreviewClear(m_chePreViewClear->isChecked());
    app::WindowPrintRequest r;
    r.check = _Check;
    r.crossedCheck = m_cbCrossedCheck->isChecked();
    r.nonnegotiable = m_cbNonnegotiable->isChecked();
    r.preview = m_cbPreview->isChecked();
    r.previewFormImage = m_cbPreviewFormImg->isChecked();
    r.previewClear = m_chePreViewClear->isChecked();
    r.copies = m_editCopies->value();
    r.monthly = m_cbMonthly->isChecked();
    r.saveOnly = m_cbKeyInSaveToDSTRecord->isChecked();
    r.description = m_editDSTSRC_ORGName->text();
    // The account number is empty when the account list is closed.
    r.accno = m_dm.CDSAcc->isOpen() ? m_dm.CDSAcc->trimmed("ACCNO") : QString();
    r.now = QDateTime::currentDateTime();
    r.pdfFile = m_pdfOutput;
    try {
        const app::WindowPrintResult result = app::runWindowPrint(m_dm, m_prt, r);
        // Only a save changes the record list, so only then is it listed again.
        if (result.saved)
            listSavedRecords();
    } catch (const quillon::Error& e) {
        showError(app::printFailureMessage(e));
        // The typed form stays for another try: nothing of it was printed or filed.
        return;
    } catch (const std::exception& e) {
        // Not one of ours (out of memory, say): a message, never an end of the program.
        showError(QString::fromLocal8Bit(e.what()));
        return;
    }
    // After a completed print the form is cleared for the next one, and monthly printing also
    // moves on to the next form code.
    if (m_hooks.newKeyIn)
        attempt([&] { m_hooks.newKeyIn(); });
    if (r.monthly && m_hooks.nextFormCode)
        attempt([&] { m_hooks.nextFormCode(); });
}

void TFormReport::setCopies(int copies) {
    // Values below 1 become 1; the spin box itself limits the top to 9999.
    m_editCopies->setValue(std::max(1, copies));
}

void TFormReport::ButPrintAddClick() {
    if (m_hooks.newKeyIn)
        attempt([&] { m_hooks.newKeyIn(); });
}

void TFormReport::CBPreviewClick() {
    // Turning preview off gives the form-picture box back its print caption and the template's
    // default setting.
    if (m_cbPreview->isChecked()) {
        m_cbPreviewFormImg->setText("底圖預覽");
    } else {
        m_cbPreviewFormImg->setText("列印底圖");
        m_cbPreviewFormImg->setChecked(m_state.formBasePrint);
    }
}

QString TFormReport::helpDocument() const {
    // The program directory is tried first, then the executable's directory. If neither has the
    // file, the program directory's path is returned, so the error names that path.
    const QString relative = "Help/Getting Started.pdf";
    for (const QString& dir : {m_dm._PATH, QCoreApplication::applicationDirPath()}) {
        const QString file = QDir(dir).filePath(relative);
        if (QFileInfo::exists(file))
            return file;
    }
    return QDir(m_dm._PATH).filePath(relative);
}

void TFormReport::BBtnHelpClick() {
    const QString file = helpDocument();
    if (!QFileInfo::exists(file)) {
        showError(QString("找不到說明文件 %1").arg(QDir::toNativeSeparators(file)));
        return;
    }
    // m_openUrl is QDesktopServices::openUrl unless replaced; false means the file could not be
    // opened.
    if (!m_openUrl(QUrl::fromLocalFile(file)))
        showError(QString("無法開啟說明文件 %1").arg(QDir::toNativeSeparators(file)));
}

void TFormReport::AcWebSite() {
    // Shows an error when the web page cannot be opened.
    if (!m_openUrl(QUrl(kWebSite)))
        showError(QString("無法開啟網頁 %1").arg(kWebSite));
}

// ---- saved key-in records ---------------------------------------------------------------------

void TFormReport::listSavedRecords() {
    // Needs a connection and a chosen template. The records are filtered by the description typed
    // in the box.
    if (!connected() || m_dm.sel._FormNO.isEmpty())
        return;
    attempt([&] { app::listSavedRecords(m_dm, m_editDSTSRC_ORGName->text()); });
}

void TFormReport::CBKeyInSaveToDSTRecordClick() {
    // The trimmed description is kept in the data module both when the box is clicked and on every
    // edit.
    m_dm._DSTSRC_ORGNAME = text::trimmed(m_editDSTSRC_ORGName->text());
}

void TFormReport::EditDSTSRC_ORGNameChange(const QString& text) {
    m_dm._DSTSRC_ORGNAME = text::trimmed(text);
}

void TFormReport::ButDSTRecordQueryClick() {
    // Queries only after an institution has been chosen.
    if (!m_dm.sel._CountrySN.isEmpty())
        listSavedRecords();
}

void TFormReport::DBGDSTRECORDMouseUp() {
    ds::Dataset* rec = m_dm.CDSDSTRec;
    // recNo 0 means there is no current record.
    if (!rec->isOpen() || rec->recNo() == 0)
        return;
    // The row is remembered because the calls below can move the dataset. It is restored only
    // while it is still within the record count.
    const int row = rec->recNo();
    attempt([&] {
        m_dm.AcDSTSRCDel();
        m_dm.AcDSTSRCShow();
        m_dm._DSTRECTIME = rec->trimmed("ORGNO");
        if (m_hooks.recallRecord)
            m_hooks.recallRecord();
    });
    if (rec->isOpen() && row <= rec->recordCount())
        rec->moveTo(row);
}

void TFormReport::DBGDSTRECORDDblClick() {
    ds::Dataset* rec = m_dm.CDSDSTRec;
    if (!rec->isOpen() || rec->recNo() == 0)
        return;
    // The confirmation names the record by its first two input fields; false makes Cancel the
    // default answer.
    const QString text = "確定要將 " + rec->trimmed("A1") + " ~ " + rec->trimmed("A2") + "記錄移除?";
    if (!widgets::dialogs().question(this, "確認", text, false, widgets::Answers::OkCancel))
        return;
    attempt([&] { app::removeSavedRecord(m_dm); });
}

// ---- customers and products -------------------------------------------------------------------

void TFormReport::openCustomers(const QString& likePattern) {
    // Failures are shown through attempt, and the grid keeps whatever the model then holds.
    attempt([&] { m_cusModel->open(m_dm.SQLConnection1, TDM::customerListSql(likePattern)); });
}

void TFormReport::openProducts() {
    attempt([&] { m_productsModel->open(m_dm.SQLConnection1, "SELECT * FROM PRODUCTS ORDER BY PNO "); });
}

void TFormReport::ButtonCustomerShowClick() {
    openCustomers({});
}

void TFormReport::ButtonCustomerShowKeyWordClick() {
    // The keyword is wrapped for LIKE: "王" becomes "%王%".
    m_dm._Keyword = "%" + text::trimmed(m_editKeyWord->text()) + "%";
    openCustomers(m_dm._Keyword);
}

void TFormReport::DBGCusCellClick() {
    // The clicked row's CUSTNO is used whichever column was clicked.
    const QModelIndex i = m_dbgCus->currentIndex();
    if (!i.isValid() || !m_hooks.putCustomer)
        return;
    const int col = m_cusModel->fieldIndex("CUSTNO");
    try {
        m_hooks.putCustomer(text::trimmed(m_cusModel->value(i.row(), col).toString()));
    } catch (const quillon::Error&) {
        // A customer that does not fit the field is left out, as typing it would be.
    }
}

// Works like DBGCusCellClick, but with the product's PNO.
void TFormReport::DBGProductsCellClick() {
    const QModelIndex i = m_dbgProducts->currentIndex();
    if (!i.isValid() || !m_hooks.putProduct)
        return;
    const int col = m_productsModel->fieldIndex("PNO");
    try {
        m_hooks.putProduct(text::trimmed(m_productsModel->value(i.row(), col).toString()));
    } catch (const quillon::Error&) {
        // As for customers.
    }
}

// ---- menu commands ----------------------------------------------------------------------------

void TFormReport::AcPrinterSet() {
    // Needs a printer source and a template.
    if (!m_printers || !needsTemplate())
        return;
    {
        // The screen lives in its own block so it is destroyed before selectTemplate reads the
        // template again.
        TFormPrtSet1 screen(m_dm, *m_printers, this);
        screen.exec();
    }
    selectTemplate();
}

void TFormReport::AcFormItem() {
    if (!needsTemplate())
        return;
    // The item dataset is shown again after the designer, with its changes.
    openItemDesigner();
    attempt([&] { m_dm.AcFormItemShow(); });
}

void TFormReport::openItemDesigner() {
    TFormItem screen(m_dm, this);
    screen.exec();
}

void TFormReport::AcManage() {
    // Management can change the templates, so the institution, template and account are remembered
    // first and looked up again afterwards.
    AcRememberSelection();
    {
        TFormManage1 screen(m_dm, this);
        screen.openItemDesigner = [this] { openItemDesigner(); };
        screen.exec();
    }
    AcRestoreSelection(false);
}

void TFormReport::AcKeyInDP() {
    if (!needsTemplate())
        return;
    openKeyInDesigner();
}

void TFormReport::openKeyInDesigner() {
    // The flag stays set while the designer is open and while selectTemplate runs after it.
    m_inKeyInDesigner = true;
    {
        TFormKeyInDP1 screen(m_dm, this);
        screen.exec();
    }
    // The key-in is built again from the new design.
    if (m_hooks.setHostPanel)
        m_hooks.setHostPanel(m_panel1);
    selectTemplate();
    m_inKeyInDesigner = false;
}

void TFormReport::AcImportPrt() {
    if (!needsTemplate())
        return;
    {
        // Runs the import screen; the template is selected again once it closes.
        TFormImportPrt1 screen(m_dm, m_prt, this);
        screen.exec();
    }
    selectTemplate();
}

void TFormReport::AcCopyForm() {
    if (!needsTemplate())
        return;
    ds::Dataset* acc = m_dm.CDSAcc;
    // A template copy is made for one account, so an account row with an account number is needed.
    const QString accno = acc->isOpen() && acc->recNo() > 0 ? acc->trimmed("ACCNO") : QString();
    if (accno.isEmpty()) {
        widgets::dialogs().information(this, "Quillon", "請先在「帳號」表選擇有帳號的一列，再建立副本。");
        return;
    }
    const QString question = "要產生： " + accno + " 這個帳號專用的表格設定檔? ";
    if (!widgets::dialogs().question(this, "確認", question, false, widgets::Answers::OkCancel))
        return;
    attempt([&] { app::copyTemplateForAccount(m_dm, accno); });
}

void TFormReport::AcPrtRecord() {
    if (!needsTemplate())
        return;
    ds::Dataset* form = m_dm.CDSForm;
    ds::Dataset* acc = m_dm.CDSAcc;
    // Rows are restored by number, and only when they are still in range.
    const int formRow = form->recNo();
    const int accRow = acc->isOpen() ? acc->recNo() : 0;
    {
        TFormPrtRecord screen(m_dm, this);
        screen.exec();
    }
    // The template and account rows as they were.
    if (form->isOpen() && formRow >= 1 && formRow <= form->recordCount())
        form->moveTo(formRow);
    if (acc->isOpen() && accRow >= 1 && accRow <= acc->recordCount())
        acc->moveTo(accRow);
}

void TFormReport::AcNOReg() {
    if (!needsTemplate())
        return;
    ds::Dataset* acc = m_dm.CDSAcc;
    const bool hasAccount = acc->isOpen() && acc->recNo() > 0 && !acc->trimmed("ACCNO").isEmpty();
    // For corp number "000" an account must be chosen first.
    if (m_dm.sel._CorpNO == QLatin1String("000") && !hasAccount) {
        widgets::dialogs().information(this, "Quillon", "請先執行「常用 > 基本資料」增加帳號內容。");
        return;
    }
    TFormNOReg1 screen(m_dm, this);
    screen.exec();
}

void TFormReport::AcRememberSelection() {
    // The institution is remembered by its display text, the template by its number and the
    // account by its row number.
    _CBFormValue = m_cbForm->currentIndex() >= 0 ? m_cbForm->currentText() : QString();
    _FormNOValue = hasTemplateList() ? m_dm.CDSForm->trimmed("FORMNO") : QString();
    _RecNO = m_dm.CDSAcc->isOpen() ? m_dm.CDSAcc->recNo() : 0;
}

void TFormReport::AcRestoreSelection(bool afterExchange) {
    fillInstitutions();
    // If the institution is gone, both lists are closed and the user is asked to choose again.
    const int index = _CBFormValue.isEmpty() ? -1 : m_cbForm->findText(_CBFormValue);
    m_cbForm->setCurrentIndex(index);
    if (index < 0) {
        m_dm.CDSForm->close();
        m_dm.CDSAcc->close();
        widgets::dialogs().information(this, "Quillon", app::kChooseInstitution);
        return;
    }
    m_dm.sel._FormShowAll = false;
    if (_FormNOValue.isEmpty())
        return;
    attempt([&] {
        // afterExchange runs a full institution change; otherwise only the template list is
        // reopened.
        if (afterExchange) {
            CBFormChange(index);
        } else {
            m_dm.AcFormShow();
        }
        // A template that no longer exists is simply left unselected.
        if (m_dm.CDSForm->locate({"FORMNO"}, {_FormNOValue}))
            selectTemplate();
        ds::Dataset* acc = m_dm.CDSAcc;
        if (acc->isOpen() && _RecNO >= 1 && _RecNO <= acc->recordCount()) {
            acc->moveTo(_RecNO);
            // The data module's selection is set from the restored account row.
            m_dm.sel._ACCNO = acc->trimmed("ACCNO");
            m_dm.sel._ORGNO = acc->trimmed("ORGNO");
            m_dm.sel._ORGNAME = acc->trimmed("ORGNAME");
        }
        if (afterExchange && m_hooks.nextFormCode)
            m_hooks.nextFormCode();
        listSavedRecords();
    });
}

void TFormReport::AcOrg() {
    // The screen lists its own accounts on the account list and closes it; the list as it was
    // comes back for the restore below.
    ds::Dataset* acc = m_dm.CDSAcc;
    const bool wasOpen = acc->isOpen();
    // The list's SQL and current account are saved so the list can be reopened as it was.
    const QString sql = wasOpen ? acc->sql() : QString();
    const QString accno = wasOpen ? acc->trimmed("ACCNO") : QString();
    {
        TFormORG1 screen(m_dm, this);
        screen.exec();
    }
    if (wasOpen)
        attempt([&] {
            m_dm.openWith(acc, sql);
            acc->locate({"ACCNO"}, {accno});
        });
    // Reads the account back from the reopened list.
    AcRestoreAfterOrganisations();
}

void TFormReport::AcCustomer() {
    {
        TFormCustomer1 screen(m_dm, this);
        screen.exec();
    }
    // Every customer, with what the screen changed.
    openCustomers({});
}

// The product list is reopened once the screen closes.
void TFormReport::AcProducts() {
    {
        TFormProducts screen(m_dm, this);
        screen.exec();
    }
    openProducts();
}

void TFormReport::AcRestoreAfterOrganisations() {
    // The account as it was before the screen changed the list.
    ds::Dataset* acc = m_dm.CDSAcc;
    // The current account is read before selectTemplate, which may change the list.
    const bool open = acc->isOpen();
    const QString accno = open ? acc->trimmed("ACCNO") : QString();
    const QString orgno = open ? acc->trimmed("ORGNO") : QString();
    if (hasTemplateList())
        selectTemplate();
    if (!open)
        return;
    attempt([&] {
        // Bank institutions and form type "700" list accounts located by account number; the rest
        // list organisation accounts located by organisation number.
        if (m_dm.sel._CorpType == "BANK" || m_dm.sel._FormType == "700") {
            m_dm.AcAccount();
            acc->locate({"ACCNO"}, {accno});
        } else {
            m_dm.openWith(acc, app::organisationAccountsSql());
            acc->locate({"ORGNO"}, {orgno});
        }
        m_dm.sel._ACCNO = acc->trimmed("ACCNO");
        m_dm.sel._ORGNO = acc->trimmed("ORGNO");
        if (m_hooks.nextFormCode)
            m_hooks.nextFormCode();
    });
    listSavedRecords();
}

// ---- closing ----------------------------------------------------------------------------------

void TFormReport::closeEvent(QCloseEvent* event) {
    // Clears the clipboard and closes both cursors.
    QApplication::clipboard()->clear();
    m_cusModel->close();
    m_productsModel->close();
    const QString failure = app::closingCleanUp(m_dm);
    // A clean-up failure is shown, but the window closes anyway.
    if (!failure.isEmpty())
        showError(failure);
    event->accept();
}
