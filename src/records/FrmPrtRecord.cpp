/*
 * A dialog for browsing and maintaining print records of the chosen account and template. It uses
 * a cheque layout when the corporation type is BANK and an invoice layout otherwise. The
 * constructor saves dm.sel and the current rows of CDSForm and CDSAcc, because clicking an account
 * rewrites them; restoreSelection puts them back once, from done or the destructor. currentQuery
 * builds each query from the radio buttons, dates, code range and filters,
 * records::AcPrtRecordQuery turns it into SQL, and the result opens into the RecordModel shown by
 * recordGrid. Clicking a record fills the content page; saving corrects the record, re-runs the
 * query and reselects the row. Database steps go through attempt, which shows an InputError as
 * information and any other quillon::Error as an error.
 */
#include "FrmPrtRecord.h"

#include "platform/base/Error.h"
#include "platform/dataset/CursorModel.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using records::QueryKind;
using records::QueryType;
using records::RecordView;
using records::SortKind;

namespace {

const QString kTitle = QStringLiteral("套印記錄管理");
// Tooltip of the report and export buttons, which stay disabled.
const QString kNotYet = QStringLiteral("報表與匯出尚未提供");
// The picture applied to MONEY1 in the record grid.
const QString kAmountPicture = QStringLiteral("#,##0.##");

// The record grid's rows: MONEY1 by the amount picture, amounts on the right.
class RecordModel : public ds::CursorModel {
public:
    using ds::CursorModel::CursorModel;

    // Right-aligns every column whose name starts with MONEY, but formats only MONEY1 with
    // kAmountPicture; MONEY2 and MONEY3 show their trimmed text. A MONEY1 with no decimal value
    // shows empty. Other display text is trimmed, and all other roles fall through to CursorModel.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        // A column outside fields() gives an empty name, which matches none of the branches below.
        const QString field = fields().value(index.column()).name;
        const bool money = field.startsWith(QLatin1String("MONEY"));
        if (role == Qt::TextAlignmentRole && money)
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        if ((role == Qt::DisplayRole) && field == QLatin1String("MONEY1")) {
            const std::optional<fb::Decimal> d = value(index.row(), index.column()).toDecimal();
            return d ? text::formatNumber(*d, kAmountPicture) : QString();
        }
        if (role == Qt::DisplayRole)
            return text::trimmed(value(index.row(), index.column()).toString());
        return ds::CursorModel::data(index, role);
    }
};

// Read-only grids with single, whole-row selection, shared by the account, form and record grids.
QTableView* newGrid(const QString& name, QWidget* parent) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(24);
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setHighlightSections(false);
    return g;
}

QPushButton* newButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(30);
    b->setMinimumWidth(88);
    b->setAutoDefault(true);
    return b;
}

QLineEdit* newEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QDateEdit* newDate(const QString& name, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat("yyyy/MM/dd");
    d->setCalendarPopup(true);
    d->setMinimumWidth(120);
    return d;
}

// withAny puts an empty entry before kFormStates. Only the query filter CBAttrib uses it, so a
// query can leave the state unchosen; the state-change and content pickers hold only kFormStates
// entries.
QComboBox* newStates(const QString& name, bool withAny, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    if (withAny)
        c->addItem(QString());
    c->addItems(records::kFormStates);
    c->setMinimumWidth(100);
    return c;
}

QRadioButton* newRadio(const QString& name, const QString& caption, QWidget* parent) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

// Shows only `fields` (field -> caption) of the model, in that order.
void showOnly(QTableView* view, const QList<fb::Field>& all, const QList<std::pair<QString, QString>>& fields,
              const std::function<void(const QString&, const QString&)>& caption) {
    // Every column is hidden first, so any model field not listed stays hidden.
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < all.size(); ++c)
        view->setColumnHidden(c, true);
    for (int i = 0; i < fields.size(); ++i) {
        // Names match regardless of case. A listed field that the model lacks is skipped and gets
        // no caption.
        int c = -1;
        for (int k = 0; k < all.size(); ++k)
            if (all[k].name.compare(fields[i].first, Qt::CaseInsensitive) == 0)
                c = k;
        if (c < 0)
            continue;
        caption(fields[i].first, fields[i].second);
        view->setColumnHidden(c, false);
        // Moves the matched column to visual position i, so the listed fields appear in list order
        // whatever their order in the model.
        header->moveSection(header->visualIndex(c), i);
    }
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Saves the selection and the current row numbers before anything here can change them. A closed
// dataset records 0, which restoreSelection ignores.
TFormPrtRecord::TFormPrtRecord(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormPrtRecord");
    setWindowTitle(kTitle);
    m_savedSelection = dm.sel;
    m_savedFormRow = dm.CDSForm->isOpen() ? dm.CDSForm->recNo() : 0;
    m_savedAccountRow = dm.CDSAcc->isOpen() ? dm.CDSAcc->recNo() : 0;
    // Chosen once; the layout does not change when another account is clicked.
    m_view = dm.sel._CorpType == "BANK" ? RecordView::Cheque : RecordView::Invoice;

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(buildQueryGroup());
    topLayout->addWidget(buildSortGroup());
    topLayout->addWidget(buildPages(), 1);

    DBGrid1 = newGrid("DBGrid1", this);
    DBGInvoice = newGrid("DBGInvoice", this);
    m_records = new RecordModel(this);
    // Fetch failures of the record cursor are shown directly, not through attempt.
    connect(m_records, &ds::CursorModel::fetchFailed, this,
            [this](const QString& m) { widgets::dialogs().error(this, kTitle, m); });
    for (QTableView* g : {DBGrid1, DBGInvoice})
        connect(g, &QTableView::clicked, this, [this](const QModelIndex& i) { AcContentShow(i.row() + 1); });

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(top);
    rightLayout->addWidget(DBGrid1, 1);
    rightLayout->addWidget(DBGInvoice, 1);

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addWidget(buildLeft());
    main->addWidget(right, 1);

    // FormShow calls pageChanged itself for the first page, since no change signal fires then.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormPrtRecord::pageChanged);
    // Runs after buildLeft, which may have just opened CDSAcc, so its columns can be arranged.
    setUpView();
    setTabOrder(DBGACC, DBGrid3);
    setTabOrder(DBGrid3, RBDateQuery);
    resize(1280, 800);
}

TFormPrtRecord::~TFormPrtRecord() {
    // m_restored guards restoreSelection, so closing through done and then destroying the dialog
    // restores only once.
    restoreSelection();
}

QWidget* TFormPrtRecord::buildLeft() {
    auto* left = new QWidget(this);
    left->setObjectName("PanLeft");
    left->setFixedWidth(330);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    LabAcc = new QLabel("帳號", left);
    LabAcc->setObjectName("LabAcc");
    LabAcc->setStyleSheet("font-weight: bold");
    DBGACC = newGrid("DBGACC", left);
    auto* labForm = new QLabel("表格", left);
    labForm->setObjectName("LabForm");
    labForm->setStyleSheet("font-weight: bold");
    DBGrid3 = newGrid("DBGrid3", left);
    l->addWidget(LabAcc);
    l->addWidget(DBGACC, 3);
    l->addWidget(labForm);
    l->addWidget(DBGrid3, 2);

    // Opens the account list only when it is still closed. The cheque layout uses dm.AcAccount.
    // The invoice layout reads one ACCOUNT row per ORGNO, the one with the greatest RDB$DB_KEY,
    // ordered by ORGNO. On a failure the error is shown and CDSAcc stays closed.
    if (!m_dm.CDSAcc->isOpen()) {
        attempt([&] {
            if (m_view == RecordView::Cheque)
                m_dm.AcAccount();
            else
                m_dm.openWith(m_dm.CDSAcc,
                              " SELECT * FROM ACCOUNT  WHERE RDB$DB_KEY IN  (SELECT MAX(RDB$DB_KEY) "
                              "FROM ACCOUNT GROUP BY ORGNO)  ORDER BY ORGNO ");
        });
    }
    // Both models wrap the shared data-module datasets themselves; DBGACCClick moves CDSAcc's
    // current record directly.
    m_accModel = new ds::DatasetModel(m_dm.CDSAcc, this);
    DBGACC->setModel(m_accModel);
    m_accModel->connectSelection(DBGACC->selectionModel());
    connect(DBGACC, &QTableView::clicked, this, [this](const QModelIndex& i) { DBGACCClick(i.row() + 1); });
    m_formModel = new ds::DatasetModel(m_dm.CDSForm, this);
    DBGrid3->setModel(m_formModel);
    m_formModel->connectSelection(DBGrid3->selectionModel());
    return left;
}

QWidget* TFormPrtRecord::buildQueryGroup() {
    GBQuery = new QGroupBox("查詢依據", this);
    GBQuery->setObjectName("GBQuery");
    auto* g = new QGridLayout(GBQuery);
    g->setHorizontalSpacing(6);
    RBDateQuery = newRadio("RBDateQuery", "到期日", GBQuery);
    RBDateQuery2 = newRadio("RBDateQuery2", "套印日", GBQuery);
    RBFormCodeQuery = newRadio("RBFormCodeQuery", "表格編號", GBQuery);
    auto* kinds = new QButtonGroup(this);
    for (QRadioButton* r : {RBDateQuery, RBDateQuery2, RBFormCodeQuery})
        kinds->addButton(r);
    // The starting kind is Date1, matching RBSDate, which buildSortGroup checks.
    RBDateQuery->setChecked(true);
    DTPS = newDate("DTPS", GBQuery);
    DTPE = newDate("DTPE", GBQuery);
    EditFormCodeS = newEdit("EditFormCodeS", GBQuery);
    EditFormCodeE = newEdit("EditFormCodeE", GBQuery);
    CBAccNOALL = new QCheckBox("不限帳號", GBQuery);
    CBAccNOALL->setObjectName("CBAccNOALL");

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(RBDateQuery);
    kindRow->addWidget(RBDateQuery2);
    kindRow->addWidget(RBFormCodeQuery);
    kindRow->addStretch(1);
    kindRow->addWidget(CBAccNOALL);
    g->addLayout(kindRow, 0, 0, 1, 4);
    g->addWidget(caption("日期", GBQuery), 1, 0);
    g->addWidget(DTPS, 1, 1);
    g->addWidget(new QLabel("~", GBQuery), 1, 2);
    g->addWidget(DTPE, 1, 3);
    g->addWidget(caption("編號", GBQuery), 2, 0);
    g->addWidget(EditFormCodeS, 2, 1);
    g->addWidget(new QLabel("~", GBQuery), 2, 2);
    g->addWidget(EditFormCodeE, 2, 3);

    // PanFilter holds the state, customer and note filters. pageChanged shows it only on the query
    // page, and currentQuery applies the filters only there.
    PanFilter = new QWidget(GBQuery);
    PanFilter->setObjectName("PanFilter");
    auto* f = new QGridLayout(PanFilter);
    f->setContentsMargins(0, 0, 0, 0);
    CBAttrib = newStates("CBAttrib", true, PanFilter);
    edtCustNoQ = newEdit("edtCustNoQ", PanFilter);
    EditNoteS = newEdit("EditNoteS", PanFilter);
    f->addWidget(caption("狀態", PanFilter), 0, 0);
    f->addWidget(CBAttrib, 0, 1);
    f->addWidget(caption("客戶代號", PanFilter), 0, 2);
    f->addWidget(edtCustNoQ, 0, 3);
    f->addWidget(caption("備註", PanFilter), 1, 0);
    f->addWidget(EditNoteS, 1, 1, 1, 3);
    g->addWidget(PanFilter, 3, 0, 1, 4);
    g->setRowStretch(4, 1);

    // Clicking a kind also picks its sort, through chooseKind.
    connect(RBDateQuery, &QRadioButton::clicked, this, [this] { chooseKind(QueryKind::Date1); });
    connect(RBDateQuery2, &QRadioButton::clicked, this, [this] { chooseKind(QueryKind::Date2); });
    connect(RBFormCodeQuery, &QRadioButton::clicked, this, [this] { chooseKind(QueryKind::FormCode); });
    // Entering the first code field switches the kind to FormCode, through eventFilter's FocusIn.
    EditFormCodeS->installEventFilter(this);
    // Leaving the last code field puts the two codes in order.
    connect(EditFormCodeE, &QLineEdit::editingFinished, this, &TFormPrtRecord::EditFormCodeEExit);
    GBQuery->setMinimumWidth(400);
    return GBQuery;
}

QWidget* TFormPrtRecord::buildSortGroup() {
    GBSort = new QGroupBox("排序條件", this);
    GBSort->setObjectName("GBSort");
    auto* l = new QVBoxLayout(GBSort);
    RBSFormcode = newRadio("RBSFormcode", "表格編號", GBSort);
    RBSCustNO = newRadio("RBSCustNO", "客戶代號", GBSort);
    RBSDate = newRadio("RBSDate", "到期日", GBSort);
    RBSDATE2 = newRadio("RBSDATE2", "套印日", GBSort);
    auto* sorts = new QButtonGroup(this);
    for (QRadioButton* r : {RBSFormcode, RBSCustNO, RBSDate, RBSDATE2}) {
        sorts->addButton(r);
        l->addWidget(r);
    }
    l->addStretch(1);
    RBSDate->setChecked(true);
    return GBSort;
}

QWidget* TFormPrtRecord::buildPages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    TSQuery = new QWidget(PageControl1);
    TSQuery->setObjectName("TSQuery");
    BtnQuery = newButton("BtnQuery", "查詢", TSQuery);
    GBReport = new QGroupBox("報表", TSQuery);
    GBReport->setObjectName("GBReport");
    btnDayDetailCount = newButton("btnDayDetailCount", "明細表", GBReport);
    btnDayCounnt = newButton("btnDayCounnt", "日計表", GBReport);
    BitBtn3 = newButton("BitBtn3", "匯出 XLS", GBReport);
    auto* reports = new QHBoxLayout(GBReport);
    for (QPushButton* b : {btnDayDetailCount, btnDayCounnt, BitBtn3}) {
        // Reports and export are disabled with a tooltip, leaving BtnQuery as the only active
        // button on the query page.
        b->setEnabled(false);
        b->setToolTip(kNotYet);
        reports->addWidget(b);
    }
    auto* q = new QVBoxLayout(TSQuery);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(BtnQuery);
    queryRow->addStretch(1);
    q->addLayout(queryRow);
    q->addWidget(GBReport);
    q->addStretch(1);
    connect(BtnQuery, &QPushButton::clicked, this, &TFormPrtRecord::BtnQueryClick);

    TSAttrib = new QWidget(PageControl1);
    TSAttrib->setObjectName("TSAttrib");
    CBAttribOld = newStates("CBAttribOld", false, TSAttrib);
    // By default the change goes from the second kFormStates entry to the third.
    CBAttribOld->setCurrentText(records::kFormStates.value(1));
    CBAttribNew = newStates("CBAttribNew", false, TSAttrib);
    CBAttribNew->setCurrentText(records::kFormStates.value(2));
    Button1 = newButton("Button1", "執行", TSAttrib);
    auto* a = new QGridLayout(TSAttrib);
    a->addWidget(caption("舊狀態", TSAttrib), 0, 0);
    a->addWidget(CBAttribOld, 0, 1);
    a->addWidget(caption("新狀態", TSAttrib), 1, 0);
    a->addWidget(CBAttribNew, 1, 1);
    a->addWidget(Button1, 2, 1);
    auto* hint = new QLabel("把「查詢依據」範圍內、屬於目前帳號與表格的舊狀態表格改為新狀態。", TSAttrib);
    hint->setWordWrap(true);
    a->addWidget(hint, 0, 2, 3, 1);
    a->setColumnStretch(2, 1);
    a->setRowStretch(3, 1);
    connect(Button1, &QPushButton::clicked, this, &TFormPrtRecord::Button1Click);

    TSContent = buildContentPage();

    TSSign = new QWidget(PageControl1);
    TSSign->setObjectName("TSSign");
    ButSingPrt = newButton("ButSingPrt", "列印", TSSign);
    CBPreview00000 = new QCheckBox("預覽列印(模擬)", TSSign);
    CBPreview00000->setObjectName("CBPreview00000");
    // The signed-receipt controls are disabled; on this page only Button3 (紀錄檢查) runs.
    for (QWidget* w : std::initializer_list<QWidget*>{ButSingPrt, CBPreview00000}) {
        w->setEnabled(false);
        w->setToolTip("簽收回條尚未提供");
    }
    GBOther = new QGroupBox("其他功能", TSSign);
    GBOther->setObjectName("GBOther");
    Button3 = newButton("Button3", "紀錄檢查", GBOther);
    CBAddData = new QCheckBox("加入未輸入資料", GBOther);
    CBAddData->setObjectName("CBAddData");
    CBAddData->setChecked(true);
    CBAddData->setEnabled(false);
    CBAddData->setToolTip("簽收回條尚未提供");
    auto* other = new QHBoxLayout(GBOther);
    other->addWidget(Button3);
    other->addWidget(CBAddData);
    other->addStretch(1);
    auto* s = new QGridLayout(TSSign);
    s->addWidget(ButSingPrt, 0, 0);
    s->addWidget(CBPreview00000, 0, 1);
    s->addWidget(GBOther, 1, 0, 1, 3);
    s->setColumnStretch(2, 1);
    s->setRowStretch(2, 1);
    connect(Button3, &QPushButton::clicked, this, &TFormPrtRecord::Button3Click);

    // The tab order fixes the indexes: index 0 is the query page, which pageChanged and
    // currentQuery's withFilters test.
    PageControl1->addTab(TSQuery, "查詢/報表");
    PageControl1->addTab(TSAttrib, "屬性修改");
    PageControl1->addTab(TSContent, "內容修改");
    PageControl1->addTab(TSSign, "簽收回條");
    return PageControl1;
}

QWidget* TFormPrtRecord::buildContentPage() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName("TSContent");
    EditFormCode = newEdit("EditFormCode", page);
    CBFormState = newStates("CBFormState", false, page);
    EditCustNo = newEdit("EditCustNo", page);
    EditCustName = newEdit("EditCustName", page);
    DTPDate1 = newDate("DTPDate1", page);
    // The earliest date is the picker's empty value: no due date.
    DTPDate1->setMinimumDate(records::kNoDate);
    // A single space as the special text makes kNoDate, the minimum, display as blank.
    DTPDate1->setSpecialValueText(" ");
    EditMoney = newEdit("EditMoney", page);
    EditMoney->setAlignment(Qt::AlignRight);
    EditNote = newEdit("EditNote", page);
    ButCCSave = newButton("ButCCSave", "確定", page);
    ButCCReset = newButton("ButCCReset", "清空", page);
    auto* g = new QGridLayout(page);
    g->setVerticalSpacing(4);
    g->addWidget(caption("表格編號", page), 0, 0);
    g->addWidget(EditFormCode, 0, 1);
    g->addWidget(caption("表格狀態", page), 0, 2);
    g->addWidget(CBFormState, 0, 3);
    g->addWidget(caption("收款人代號", page), 1, 0);
    g->addWidget(EditCustNo, 1, 1);
    g->addWidget(caption("收款人名稱", page), 1, 2);
    g->addWidget(EditCustName, 1, 3);
    g->addWidget(caption("到期日", page), 2, 0);
    g->addWidget(DTPDate1, 2, 1);
    g->addWidget(caption("金額", page), 2, 2);
    g->addWidget(EditMoney, 2, 3);
    g->addWidget(caption("備註", page), 3, 0);
    g->addWidget(EditNote, 3, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButCCSave);
    buttons->addWidget(ButCCReset);
    g->addLayout(buttons, 4, 0, 1, 4);
    g->setRowStretch(5, 1);
    // Leaving the code field loads the record with that code; leaving the customer field looks up
    // the customer's name.
    connect(EditFormCode, &QLineEdit::editingFinished, this, &TFormPrtRecord::EditFormCodeExit);
    connect(EditCustNo, &QLineEdit::editingFinished, this, &TFormPrtRecord::EditCustNoExit);
    connect(ButCCSave, &QPushButton::clicked, this, &TFormPrtRecord::ButCCSaveClick);
    connect(ButCCReset, &QPushButton::clicked, this, &TFormPrtRecord::ButCCResetClick);
    return page;
}

// Shows the cheque or the invoice widgets, hides the content page outside the cheque layout, and
// attaches m_records to whichever record grid is in use.
void TFormPrtRecord::setUpView() {
    const bool cheque = m_view == RecordView::Cheque;
    CBAccNOALL->setVisible(cheque);
    GBReport->setVisible(cheque);
    DBGrid1->setVisible(cheque);
    DBGInvoice->setVisible(!cheque);
    PageControl1->setTabVisible(PageControl1->indexOf(TSContent), cheque);
    LabAcc->setText(cheque ? "帳號" : "套印者資料");
    recordGrid()->setModel(m_records);

    // Accounts: "分行名稱", "帳號" (cheque) or "代號" (invoice), and "套印者"; "銀行名稱" never.
    QList<std::pair<QString, QString>> accCols;
    if (cheque)
        accCols = {{"CORPSUB", "分行名稱"}, {"ACCNO", "帳號"}, {"ORGNAME", "套印者"}};
    else
        accCols = {{"ORGNO", "代號"}, {"ORGNAME", "套印者"}};
    // Columns are arranged only for an open dataset; a closed one is skipped, and setUpView runs
    // only from the constructor.
    if (m_dm.CDSAcc->isOpen())
        showOnly(DBGACC, m_dm.CDSAcc->fields(), accCols,
                 [this](const QString& f, const QString& c) { m_accModel->setCaption(f, c); });
    if (m_dm.CDSForm->isOpen())
        showOnly(DBGrid3, m_dm.CDSForm->fields(), {{"FORMNO", "代號"}, {"FORMNAME", "表格名稱"}},
                 [this](const QString& f, const QString& c) { m_formModel->setCaption(f, c); });
    // Sets a width by the dataset's field index, used as the grid column. A field the dataset
    // lacks is passed over, so ORGNO gets its width only where it exists.
    auto width = [](QTableView* grid, const ds::Dataset* d, const char* field, int pixels) {
        const int c = d->isOpen() ? d->fieldIndex(field) : -1;
        if (c >= 0)
            grid->setColumnWidth(c, pixels);
    };
    width(DBGACC, m_dm.CDSAcc, "CORPSUB", 90);
    width(DBGACC, m_dm.CDSAcc, "ACCNO", 110);
    width(DBGACC, m_dm.CDSAcc, "ORGNO", 90);
    width(DBGrid3, m_dm.CDSForm, "FORMNO", 90);
    // Grid rows follow the datasets' recNo, which counts from 1, so the current account and form
    // appear selected; a recNo of 0 selects nothing.
    if (m_dm.CDSAcc->isOpen() && m_dm.CDSAcc->recNo() > 0)
        DBGACC->selectRow(m_dm.CDSAcc->recNo() - 1);
    if (m_dm.CDSForm->isOpen() && m_dm.CDSForm->recNo() > 0)
        DBGrid3->selectRow(m_dm.CDSForm->recNo() - 1);
}

void TFormPrtRecord::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormPrtRecord::FormShow() {
    // setCurrentIndex(0) emits nothing when the first page is already current, so pageChanged is
    // called directly to show PanFilter.
    PageControl1->setCurrentIndex(0);
    pageChanged(0);
    DTPDate1->setDate(QDate::currentDate());
    setWindowTitle(kTitle);
    // _AccNO starts from the account selected before the dialog opened.
    _AccNO = m_dm.sel._ACCNO;
    const QDate today = QDate::currentDate();
    // The date range defaults to the current month, from its first to its last day: in a 30-day
    // month, the 1st to the 30th.
    DTPS->setDate(QDate(today.year(), today.month(), 1));
    DTPE->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    RBDateQuery->setFocus();
}

void TFormPrtRecord::pageChanged(int index) {
    PanFilter->setVisible(index == 0);
}

QTableView* TFormPrtRecord::recordGrid() const {
    return m_view == RecordView::Cheque ? DBGrid1 : DBGInvoice;
}

QueryKind TFormPrtRecord::kind() const {
    // Falls back to Date1 when neither of the other kinds is checked.
    if (RBDateQuery2->isChecked())
        return QueryKind::Date2;
    if (RBFormCodeQuery->isChecked())
        return QueryKind::FormCode;
    return QueryKind::Date1;
}

SortKind TFormPrtRecord::sort() const {
    if (RBSFormcode->isChecked())
        return SortKind::FormCode;
    if (RBSCustNO->isChecked())
        return SortKind::CustNo;
    if (RBSDATE2->isChecked())
        return SortKind::Date2;
    return SortKind::Date1;
}

// Checks the kind's radio button and switches the sort radio to records::sortOf for that kind, so
// picking a kind replaces any sort chosen before.
void TFormPrtRecord::chooseKind(QueryKind k) {
    RBDateQuery->setChecked(k == QueryKind::Date1);
    RBDateQuery2->setChecked(k == QueryKind::Date2);
    RBFormCodeQuery->setChecked(k == QueryKind::FormCode);
    switch (records::sortOf(k)) {
    case SortKind::Date1:
        RBSDate->setChecked(true);
        break;
    case SortKind::Date2:
        RBSDATE2->setChecked(true);
        break;
    case SortKind::FormCode:
        RBSFormcode->setChecked(true);
        break;
    case SortKind::CustNo:
        RBSCustNO->setChecked(true);
        break;
    }
}

// Taken from the current CDSForm row when there is one, otherwise from the selection saved at
// construction, not from the live dm.sel.
records::TemplateKey TFormPrtRecord::templateKey() const {
    const ds::Dataset* f = m_dm.CDSForm;
    if (f->isOpen() && f->recNo() > 0)
        return {f->trimmed("COUNTRYSN"), f->trimmed("CORPNO"), f->trimmed("FORMNO")};
    return {m_savedSelection._CountrySN, m_savedSelection._CorpNO, m_savedSelection._FormNO};
}

records::RecordQuery TFormPrtRecord::currentQuery() const {
    records::RecordQuery q;
    q.view = m_view;
    q.type = _QueryType;
    q.kind = kind();
    q.sort = sort();
    // All accounts applies only in the cheque layout, where the check box is visible.
    q.allAccounts = m_view == RecordView::Cheque && CBAccNOALL->isChecked();
    q.tpl = templateKey();
    q.accNo = _AccNO;
    // Taken from the live dm.sel, which DBGACCClick updates.
    q.orgNo = m_dm.sel._ORGNO;
    q.from = DTPS->date();
    q.to = DTPE->date();
    q.codeFrom = EditFormCodeS->text();
    q.codeTo = EditFormCodeE->text();
    // PanFilter's filters count only when the query page is current, so Button1 on the state page
    // runs without them.
    q.withFilters = PageControl1->currentIndex() == 0;
    q.state = CBAttrib->currentText();
    q.custNo = edtCustNoQ->text();
    q.note = EditNoteS->text();
    return q;
}

// Records the account and the bounds the query covers before running it. A DayCount query opens
// CDSD and leaves the record grid as it was; any other type replaces m_records and rearranges its
// columns. Returns false when attempt caught an error.
bool TFormPrtRecord::AcPrtRecordQuery() {
    const records::RecordQuery q = currentQuery();
    _QueryAccNO = _AccNO;
    _QueryRangeS = records::rangeStart(q);
    _QueryRangeE = records::rangeEnd(q);
    const records::Statement s = records::AcPrtRecordQuery(q);
    return attempt([&] {
        if (q.type == QueryType::DayCount) {
            m_dm.CDSD->open(s.sql, s.params);
            return;
        }
        m_records->open(m_dm.SQLConnection1, s.sql, s.params);
        arrangeRecordColumns();
    });
}

void TFormPrtRecord::arrangeRecordColumns() {
    QList<std::pair<QString, QString>> cols;
    if (m_view == RecordView::Cheque)
        cols = {{"FORMCODE", "表格編號"},   {"FORMSTATE", "表格狀態"},   {"CUSTNO", "收款人代號"},
                {"CUSTNAME", "收款人名稱"}, {"CUSTACCNO", "收款人帳號"}, {"DATE1", "到期日"},
                {"DATE2", "套印日期"},      {"MONEY1", "金額"},          {"NOTES1", "備註"}};
    else
        cols = {{"DATE1", "日期"},      {"FORMSTATE", "表格狀態"}, {"FORMCODE", "票號"},
                {"MONEY1", "合計"},     {"MONEY2", "稅額"},        {"MONEY3", "總計"},
                {"CUSTNO", "客戶代號"}, {"CUSTNAME", "買受人"},    {"CUSTACCNO", "統一編號"}};
    QTableView* grid = recordGrid();
    showOnly(grid, m_records->fields(), cols,
             [this](const QString& f, const QString& c) { m_records->setCaption(f, c); });
    // The last column shown takes the room left.
    QHeaderView* header = grid->horizontalHeader();
    // The stretch moves from the model's last column to the last listed one, and only if the model
    // has that field; the other columns get a starting width the user can drag.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    const int last = m_records->fieldIndex(cols.last().first);
    if (last >= 0)
        header->setSectionResizeMode(last, QHeaderView::Stretch);
    for (const auto& [field, title] : cols) {
        const int c = m_records->fieldIndex(field);
        if (c < 0)
            continue;
        // 96 pixels, except 160 for the name and 88 for the state and dates.
        int width = 96;
        if (field == "CUSTNAME")
            width = 160;
        else if (field == "FORMSTATE" || field == "DATE1" || field == "DATE2")
            width = 88;
        grid->setColumnWidth(c, width);
    }
}

void TFormPrtRecord::BtnQueryClick() {
    // The query button runs a Plain query; DBGACCClick runs a Details query instead.
    _QueryType = QueryType::Plain;
    if (!AcPrtRecordQuery())
        return;
    // kNothingFound appears only when the query ran and returned no rows; a failed query has
    // already shown its error.
    if (m_records->rowCount() == 0)
        widgets::dialogs().information(this, kTitle, records::kNothingFound);
}

void TFormPrtRecord::DBGACCClick(int row) {
    ds::Dataset* acc = m_dm.CDSAcc;
    // row counts from 1; a row out of range, or a closed account list, does nothing.
    if (!acc->isOpen() || row < 1 || row > acc->recordCount())
        return;
    acc->moveTo(row);
    _AccNO = acc->trimmed("ACCNO");
    // Writes into the shared dm.sel; restoreSelection undoes this when the dialog closes.
    m_dm.sel._ORGNO = acc->trimmed("ORGNO");
    m_dm.sel._CountrySN = acc->trimmed("COUNTRYSN");
    m_dm.sel._CorpNO = acc->trimmed("CORPNO");
    m_dm.sel._ACCNO = _AccNO;
    // Each account click re-runs the query, as a Details query, for the new account.
    _QueryType = QueryType::Details;
    AcPrtRecordQuery();
}

void TFormPrtRecord::AcContentShow(int row) {
    if (row < 1 || row > m_records->rowCount())
        return;
    // _RecNo remembers the row so ButCCSaveClick can reselect it after querying again.
    _RecNo = row;
    fillContent(records::contentOf(m_records->fields(), m_records->row(row - 1)));
}

void TFormPrtRecord::fillContent(const records::RecordContent& c) {
    EditFormCode->setText(c.formCode);
    // A state not in the list shows the first entry.
    const int state = CBFormState->findText(c.state);
    CBFormState->setCurrentIndex(state >= 0 ? state : 0);
    EditCustNo->setText(c.custNo);
    EditCustName->setText(c.custName);
    // A record without DATE1 shows kNoDate, which displays blank.
    DTPDate1->setDate(c.date1.isValid() ? c.date1 : records::kNoDate);
    EditMoney->setText(c.amount);
    EditNote->setText(c.note);
    // Kept for ButCCSaveClick, which passes along whether the record shown lacked a DATE2.
    m_recordHasDate2 = c.date2.isValid();
}

void TFormPrtRecord::EditFormCodeExit() {
    const QString code = text::trimmed(EditFormCode->text());
    if (code.isEmpty())
        return;
    // A code with no record for the current template and account is reported as kFormCodeUnknown,
    // through attempt, as information.
    attempt([&] {
        const std::optional<records::RecordContent> c =
            records::findRecord(m_dm.SQLConnection1, {templateKey(), _AccNO, code});
        if (!c)
            throw quillon::InputError(records::kFormCodeUnknown);
        fillContent(*c);
    });
}

void TFormPrtRecord::EditCustNoExit() {
    const QString custNo = text::trimmed(EditCustNo->text());
    if (custNo.isEmpty()) {
        EditCustNo->clear();
        EditCustName->clear();
        return;
    }
    attempt([&] {
        const std::optional<QString> name = records::customerName(m_dm.SQLConnection1, custNo);
        // The name field is set before the throw, so an unknown customer clears any earlier name.
        EditCustName->setText(name.value_or(QString()));
        if (!name)
            throw quillon::InputError(records::kCustomerUnknown);
    });
}

void TFormPrtRecord::ButCCSaveClick() {
    // The key uses the code field's text as typed, not trimmed, with the current template and
    // account.
    const records::RecordKey key{templateKey(), _AccNO, EditFormCode->text()};
    // The picker's own text: its empty value and earlier dates store no date.
    const QString date = DTPDate1->date() <= records::kNoDate ? QString() : DTPDate1->text();
    const records::Correction c{CBFormState->currentText(), EditCustNo->text(), EditCustName->text(),
                                EditNote->text(),           EditMoney->text(),  date,
                                !m_recordHasDate2};
    // A refused correction leaves the grid and the fields untouched.
    if (!attempt([&] { records::correctRecord(m_dm.SQLConnection1, key, c); }))
        return;
    // Captured before querying again; the row is reselected and scrolled to only if the new result
    // still has that many rows.
    const int row = _RecNo;
    if (AcPrtRecordQuery() && row >= 1 && row <= m_records->rowCount()) {
        recordGrid()->selectRow(row - 1);
        recordGrid()->scrollTo(m_records->index(row - 1, 0));
    }
}

void TFormPrtRecord::ButCCResetClick() {
    for (QLineEdit* e : {EditFormCode, EditCustNo, EditCustName, EditMoney, EditNote})
        e->clear();
    CBFormState->setCurrentIndex(0);
    DTPDate1->setDate(records::kNoDate);
    // After a reset, the next save passes false for the DATE2 flag, as for a record that has one.
    m_recordHasDate2 = true;
}

void TFormPrtRecord::Button1Click() {
    // Uses the whole current query, so the change covers the 查詢依據 range of the current account and
    // template, without PanFilter's filters.
    const records::RecordQuery q = currentQuery();
    const bool ok = attempt([&] {
        records::changeState(m_dm.SQLConnection1, q, CBAttribOld->currentText(), CBAttribNew->currentText());
    });
    if (!ok)
        return;
    // Queries again after the change, then confirms it; a failed change shows only its error.
    AcPrtRecordQuery();
    widgets::dialogs().information(this, kTitle, records::kStateChanged);
}

void TFormPrtRecord::Button3Click() {
    // Confirms only when the record check finished without an error.
    if (attempt([&] { records::AcRecordCheck(m_dm.SQLConnection1); }))
        widgets::dialogs().information(this, kTitle, records::kRecordsChecked);
}

void TFormPrtRecord::EditFormCodeSEnter() {
    // Leaves the kind alone when it is already FormCode, so a sort chosen afterwards is not reset.
    if (!RBFormCodeQuery->isChecked())
        chooseKind(QueryKind::FormCode);
}

void TFormPrtRecord::EditFormCodeEExit() {
    const QString s = text::trimmed(EditFormCodeS->text());
    const QString e = text::trimmed(EditFormCodeE->text());
    // Compares as text, not by numeric value: 9 and 10 are swapped to 10 and 9, because "9" sorts
    // after "10". The trimmed values are written back only when a swap happens.
    if (!s.isEmpty() && !e.isEmpty() && s > e) {
        EditFormCodeS->setText(e);
        EditFormCodeE->setText(s);
    }
}

bool TFormPrtRecord::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditFormCodeS && event->type() == QEvent::FocusIn)
        EditFormCodeSEnter();
    return QDialog::eventFilter(watched, event);
}

void TFormPrtRecord::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Enter without modifiers is taken here; any other key or combination, Escape included,
    // goes to QDialog's handling.
    if (enter && event->modifiers() == Qt::NoModifier) {
        // Enter moves on, except in a grid.
        QWidget* w = focusWidget();
        if (!qobject_cast<QAbstractItemView*>(w)) {
            focusNextChild();
            return;
        }
        // Inside a grid the key is ignored rather than moving the focus.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns true when work finished. InputError is caught before quillon::Error, so input refusals
// show as information and other errors as error boxes; either way it returns false.
bool TFormPrtRecord::attempt(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const quillon::InputError& e) {
        widgets::dialogs().information(this, kTitle, e.message());
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, kTitle, e.message());
    }
    return false;
}

// Runs once. It closes the record cursor, restores dm.sel, and moves CDSForm and CDSAcc back to
// their saved rows when those rows are still within range.
void TFormPrtRecord::restoreSelection() {
    if (m_restored)
        return;
    m_restored = true;
    m_records->close();
    m_dm.sel = m_savedSelection;
    ds::Dataset* form = m_dm.CDSForm;
    if (form->isOpen() && m_savedFormRow >= 1 && m_savedFormRow <= form->recordCount())
        form->moveTo(m_savedFormRow);
    ds::Dataset* acc = m_dm.CDSAcc;
    if (acc->isOpen() && m_savedAccountRow >= 1 && m_savedAccountRow <= acc->recordCount())
        acc->moveTo(m_savedAccountRow);
}

void TFormPrtRecord::done(int result) {
    // Restores before QDialog::done, which emits finished, so receivers of that signal see the
    // original selection.
    restoreSelection();
    QDialog::done(result);
}
