/*
 * A dialog that imports rows from a file into the DSTSRC table, assigns form numbers to them and
 * prints them. FormShow runs once, on first show: it reads the import layout from the data module
 * and fills the labels and the grid. Importing a file, confirming the date format and assigning
 * numbers each end by re-reading DSTSRC into the grid through refreshGrid. m_layout, m_headers and
 * m_lib carry state between these steps. The print button is enabled only after a file import
 * succeeds. Every close passes through done, which deletes all DSTSRC rows.
 */
#include "FrmImportPrt1.h"

#include "data/FrmDM_.h"
#include "data/RowTables.h"
#include "platform/base/Error.h"
#include "platform/widgets/Dialogs.h"
#include "printing/FrmPrt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Used as the window title and as the title of every message box the dialog shows.
const QString kTitle = QStringLiteral("匯入套印管理");

// Sets the object name and returns the same pointer, so a widget is created and named in one
// expression.
template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* button(const QString& caption, const char* name) {
    auto* b = named(new QPushButton(caption), name);
    // Auto-default is off so no focused button becomes the dialog's default; keyPressEvent alone
    // decides what Enter does.
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFormImportPrt1::TFormImportPrt1(TDM& dm, TFormPrt* prt, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prt(prt), m_lib(std::make_unique<TFormDataDPLib>(dm)) {
    setObjectName("FormImportPrt1");
    setWindowTitle(kTitle);
    // A replaceable function: SBCheckClick calls it to open the sample, opens nothing when it is
    // empty, and shows the saved path when it returns false.
    openDocument = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    m_speedButton2 = button("匯入資料", "SpeedButton2");
    m_sbCheck = button("產生範例", "SBCheck");
    m_editGroup = named(new QLineEdit, "EditDSTSRC_ORGName");
    m_labCount = named(new QLabel("0"), "LabDSTSrcCount");
    // Shows the not-set text until FormShow fills in the form code field position.
    m_labAccNo = named(new QLabel(TFormDataDPLib::kNotSet), "LabAccNO");
    m_labFormCodeReg = named(new QLabel("否"), "LabFormCodeReg");
    m_rgPrintRange = named(new QGroupBox("列印範圍"), "RGPrintRange");
    m_rbAll = named(new QRadioButton("全部"), "RBPrintAll");
    m_rbSingle = named(new QRadioButton("單筆"), "RBPrintOne");
    m_rbAll->setChecked(true);
    m_cbPreview = named(new QCheckBox("列印預覽"), "CBPreview");
    m_cbPreviewFormImg = named(new QCheckBox("底圖預覽"), "CBPreviewFormImg");
    m_butPrint = button("列印", "ButPrint");
    // Stays disabled until SpeedButton2Click imports a file.
    m_butPrint->setEnabled(false);
    m_butClose = button("關閉", "ButClose");
    m_grid = named(new QTableView, "DBGridDSTSrc");
    m_model = new QStandardItemModel(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only and selects one whole row; ButPrintClick takes the current row's first
    // column as the item number.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setVisible(false);
    m_formatGroup = named(new QGroupBox("資料格式調整"), "GBDataFormat");
    m_cbDateType = named(new QComboBox, "CBDateType");
    m_cbDateType->addItems(importing::kDateTypes);
    m_editFormCode = named(new QLineEdit, "EditFormCode");
    m_editFormCode->setPlaceholderText("例如 AB000001");
    m_button1 = button("確定", "Button1");

    auto* range = new QHBoxLayout(m_rgPrintRange);
    range->addWidget(m_rbAll);
    range->addWidget(m_rbSingle);

    auto* format = new QGridLayout(m_formatGroup);
    format->addWidget(new QLabel("日期格式："), 0, 0);
    format->addWidget(m_cbDateType, 0, 1);
    format->addWidget(new QLabel("表格編號起始值："), 1, 0);
    format->addWidget(m_editFormCode, 1, 1);
    format->addWidget(m_button1, 2, 1, Qt::AlignRight);

    auto* info = new QGridLayout;
    info->addWidget(new QLabel("範例群組"), 0, 0);
    info->addWidget(m_editGroup, 0, 1);
    info->addWidget(new QLabel("匯入筆數："), 1, 0);
    info->addWidget(m_labCount, 1, 1);
    info->addWidget(new QLabel("表格編號位置："), 2, 0);
    info->addWidget(m_labAccNo, 2, 1);
    info->addWidget(new QLabel("表格領用登錄："), 3, 0);
    info->addWidget(m_labFormCodeReg, 3, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(m_speedButton2);
    side->addWidget(m_sbCheck);
    side->addLayout(info);
    side->addWidget(m_formatGroup);
    side->addWidget(m_rgPrintRange);
    side->addWidget(m_cbPreview);
    side->addWidget(m_cbPreviewFormImg);
    side->addWidget(m_butPrint);
    side->addStretch();
    side->addWidget(m_butClose);

    auto* sideBox = new QWidget;
    sideBox->setLayout(side);
    // The side panel keeps a fixed width; the grid, added with stretch 1, takes the rest.
    sideBox->setFixedWidth(300);
    auto* main = new QHBoxLayout(this);
    main->addWidget(sideBox);
    main->addWidget(m_grid, 1);

    setTabOrder(m_speedButton2, m_sbCheck);
    setTabOrder(m_sbCheck, m_editGroup);
    setTabOrder(m_editGroup, m_cbDateType);
    setTabOrder(m_cbDateType, m_editFormCode);
    setTabOrder(m_editFormCode, m_button1);
    setTabOrder(m_button1, m_rbAll);
    setTabOrder(m_rbAll, m_rbSingle);
    setTabOrder(m_rbSingle, m_cbPreview);
    setTabOrder(m_cbPreview, m_cbPreviewFormImg);
    setTabOrder(m_cbPreviewFormImg, m_butPrint);
    setTabOrder(m_butPrint, m_butClose);
    setTabOrder(m_butClose, m_grid);

    connect(m_speedButton2, &QPushButton::clicked, this, &TFormImportPrt1::SpeedButton2Click);
    connect(m_sbCheck, &QPushButton::clicked, this, &TFormImportPrt1::SBCheckClick);
    connect(m_button1, &QPushButton::clicked, this, &TFormImportPrt1::Button1Click);
    connect(m_butPrint, &QPushButton::clicked, this, &TFormImportPrt1::ButPrintClick);
    connect(m_butClose, &QPushButton::clicked, this, &QDialog::reject);
    // Each edit goes straight into the data module, including the text FormShow sets from it.
    connect(m_editGroup, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_dm._DSTSRC_ORGNAME = t; });
    resize(1100, 640);
}

TFormImportPrt1::~TFormImportPrt1() = default;

void TFormImportPrt1::showError(const QString& text) {
    widgets::dialogs().error(this, kTitle, text);
}

void TFormImportPrt1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent fires every time the dialog is shown; the flag limits FormShow to the first time.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormImportPrt1::FormShow() {
    try {
        m_dm.AcInputItemShow();
        m_layout = importing::importLayout(m_dm);
        m_layout.dateType = importing::normaliseDateType(m_dm);
        m_labFormCodeReg->setText(m_layout.registeredNumbers ? "是" : "否");
        m_labAccNo->setText(m_layout.formCodeField > 0 ? QString::number(m_layout.formCodeField)
                                                       : TFormDataDPLib::kNotSet);
        // The library receives the label's text: the field number, or the not-set text when the
        // layout has no form code field.
        m_lib->_FormCodeNO = m_labAccNo->text();
        m_cbDateType->setCurrentIndex(m_layout.dateType);
        m_cbPreviewFormImg->setChecked(m_layout.formBasePrint);
        m_editGroup->setText(m_dm._DSTSRC_ORGNAME);
        // Headers are dropped so the grid titles fall back to the layout's captions until a file
        // supplies its own.
        m_headers.clear();
        refreshGrid();
    } catch (const quillon::Error& e) {
        showError(e.message());
    }
}

void TFormImportPrt1::refreshGrid() {
    const int fields = int(m_layout.fields.size());
    QStringList cols{"ITEM_NO"};
    // The query asks for ITEM_NO plus one DSTSRC column per layout field, up to rows::kColumnCount
    // columns.
    for (int k = 1; k <= fields && k <= rows::kColumnCount; ++k)
        cols << rows::columnName(k);
    // clear drops both rows and header labels, so the grid is rebuilt from scratch on each
    // refresh.
    m_model->clear();
    // Each title comes from the imported headers where one exists at that index, otherwise "序號"
    // for the first column and the field captions for the rest.
    QStringList titles{m_headers.value(0, "序號")};
    for (int k = 1; k <= fields; ++k)
        titles << m_headers.value(k, m_layout.fields[k - 1].caption);
    m_model->setHorizontalHeaderLabels(titles);
    const fb::Result r =
        m_dm.SQLConnection1.execute("SELECT " + cols.join(',') + " FROM DSTSRC ORDER BY ITEM_NO");
    for (const fb::Row& row : r.rows) {
        QList<QStandardItem*> items;
        for (const fb::Value& v : row)
            items << new QStandardItem(v.isNull() ? QString() : v.toString());
        m_model->appendRow(items);
    }
    m_rows = int(r.rows.size());
    m_labCount->setText(QString::number(m_rows));
    m_grid->resizeColumnsToContents();
    // Selecting the first row gives single-row printing a current index without a click.
    if (m_rows > 0)
        m_grid->selectRow(0);
}

void TFormImportPrt1::SpeedButton2Click() {
    m_lib->_DSTSrvToDSTDP = true;
    // The import folder lies under the data path, or under the current directory when that path is
    // empty; mkpath creates it if needed.
    const QString folder = importing::importFolder(m_dm._PATH.isEmpty() ? QDir::currentPath() : m_dm._PATH);
    QDir().mkpath(folder);
    const QString file = widgets::dialogs().openFile(this, "匯入資料", folder, importing::kFileFilter);
    // A cancelled choice keeps the previous import.
    if (file.trimmed().isEmpty())
        return;
    try {
        const importing::ImportedRows rows = importing::importFile(m_dm, m_layout, file, 1, folder);
        m_headers = rows.headers;
        refreshGrid();
        // AcAddACCNo reports its own errors, so the print button is enabled and the done message
        // shown even when number assignment fails.
        AcAddACCNo();
        m_butPrint->setEnabled(true);
        widgets::dialogs().information(this, kTitle, importing::kDone);
    } catch (const quillon::Error& e) {
        showError(e.message());
    }
}

void TFormImportPrt1::AcAddACCNo() {
    try {
        importing::assignFormNumbers(m_dm, *m_lib, m_layout,
                                     m_layout.registeredNumbers ? QString() : m_editFormCode->text());
        if (m_layout.registeredNumbers)
            m_editFormCode->clear();
    } catch (const quillon::Error& e) {
        showError(e.message());
    }
    // The grid is refreshed after a failure too, so it shows what DSTSRC now holds.
    refreshGrid();
}

void TFormImportPrt1::Button1Click() {
    try {
        // The date type is stored first; when that fails, m_layout keeps the old type and no
        // numbers are reassigned.
        importing::storeDateType(m_dm, m_cbDateType->currentIndex());
        m_layout.dateType = m_cbDateType->currentIndex();
    } catch (const quillon::Error& e) {
        showError(e.message());
        return;
    }
    AcAddACCNo();
    widgets::dialogs().information(this, kTitle, importing::kFormatAdjusted);
}

void TFormImportPrt1::SBCheckClick() {
    m_dm._DSTRecordGetAmount = "10000";
    try {
        const QString folder =
            importing::importFolder(m_dm._PATH.isEmpty() ? QDir::currentPath() : m_dm._PATH);
        m_lastSample = importing::writeSample(m_dm, folder, m_editGroup->text());
    } catch (const quillon::Error& e) {
        showError(e.message());
        return;
    }
    // The sample path comes from the successful write above; a failed write returns before any
    // open is attempted.
    if (openDocument && !openDocument(QUrl::fromLocalFile(m_lastSample)))
        widgets::dialogs().information(this, kTitle, "範例已存成 " + m_lastSample);
}

void TFormImportPrt1::ButPrintClick() {
    // Without a print host nothing is printed, and the dialog says so.
    if (!m_prt) {
        showError("這個視窗沒有列印主機，不能列印。");
        return;
    }
    importing::ImportPrint print;
    print.all = m_rbAll->isChecked();
    if (!print.all) {
        const QModelIndex i = m_grid->currentIndex();
        if (!i.isValid()) {
            widgets::dialogs().information(this, kTitle, importing::kNoRows);
            return;
        }
        // The item number is read from the ITEM_NO column; a text that is no number gives 0.
        print.item = m_model->item(i.row(), 0)->text().toInt();
    }
    print.dateType = m_cbDateType->currentIndex();
    print.request._Preview = m_cbPreview->isChecked();
    print.request._PreviewFormImg = m_cbPreviewFormImg->isChecked();
    // The base image checkbox sets both the image preview and _QRI000Prt.
    print.request._QRI000Prt = m_cbPreviewFormImg->isChecked();
    print.request.pdfFile = _PdfFile;
    try {
        importing::printImported(m_dm, *m_prt, *m_lib, print);
    } catch (const quillon::InputError& e) {
        if (e.message() == importing::kNoRows)
            widgets::dialogs().information(this, kTitle, e.message());
        else
            showError(e.message());
    } catch (const quillon::Error& e) {
        showError(e.message());
    }
}

void TFormImportPrt1::keyPressEvent(QKeyEvent* event) {
    // Enter moves to the next control (the grid keeps its own keys); Escape closes.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != m_grid) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    // Other keys, Escape among them, go to QDialog, which rejects on Escape and so reaches done.
    QDialog::keyPressEvent(event);
}

void TFormImportPrt1::done(int result) {
    // Closing clears the imported rows.
    try {
        // A failed delete is ignored so the dialog still closes.
        m_dm.SQLConnection1.execute("DELETE FROM DSTSRC");
    } catch (const quillon::Error&) {
    }
    QDialog::done(result);
}
