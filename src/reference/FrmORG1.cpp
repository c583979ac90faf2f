/*
 * Edits the ORG rows held in the data module's CDSORG and the bank account rows in CDSAcc, through
 * line edits that FieldBindings tie to dataset columns. Three tabs share one window: the base page
 * with the ORG list grid, the contact page (also bound to CDSORG), and the bank page with country
 * and bank combo boxes. The toolbar commands act on the account dataset when the bank tab is
 * current and on CDSORG otherwise. eventFilter drives per-field work: entering some edits composes
 * derived columns, and leaving others validates or looks up the typed value. The first show loads
 * the ORG list, the countries and the accounts; closing saves silently, then runs
 * addMissingAccounts and closes CDSAcc.
 */
#include "FrmORG1.h"

#include "OrgAccounts.h"
#include "data/FrmDM_.h"
#include "design/FrmCorp.h"
#include "design/FrmCountry.h"
#include "platform/base/Attempt.h"
#include "platform/base/Error.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/FieldBindings.h"
#include "platform/text/Dates.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/ScreenStrips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used as the window title, the title strip, and the title of every message() box.
const QString kTitle = QStringLiteral("基本資料管理");

// Caption and column of the organisation page's edits, in tab order (three columns of pairs).
const QList<std::pair<QString, QString>> kOrgFields{
    {"代    號", "ORGNO"},    {"中文名稱", "ORGNAME"},   {"英文名稱", "ORGNAME1"},
    {"其他名稱", "ORGNAME2"}, {"統編證號", "VATNUM"},    {"電話區碼", "AREACODE"},
    {"電話號碼", "TELNO"},    {"室內電話", "ACTELNO"},   {"傳真電話", "FAXNO"},
    {"網　　址", "URL"},      {"郵遞區號", "MAILCODE1"}, {"縣市", "CITY"},
    {"鄉鎮市區", "DISTRICT"}, {"村里", "VILLAGE"},       {"鄰", "NEIGHBORHOOD"},
    {"路街", "ROAD"},         {"段", "SECTION"},         {"巷", "ALLEY"},
    {"弄", "LANE"},           {"號", "ADDNO"},           {"樓", "FLOOR"},
    {"室", "ROOM"},           {"縣市地區", "ADDSAREA"},  {"地址", "ADDS"},
    {"完整地址", "ADDRESS1"},
};
// Contact page edits, one pair per row, bound to CDSORG like the base page, so they show the same
// current row.
const QList<std::pair<QString, QString>> kNameFields{
    {"姓    名", "NAME"},     {"身分證號", "IDNO"},   {"生　　日", "BIRTHDAY"},  {"郵遞區號", "MAILCODE2"},
    {"住　　址", "ADDRESS2"}, {"行動電話", "MOVENO"}, {"分機號碼", "EXTENSION"}, {"電子郵件", "EMAIL"},
};
// Bank page edits, bound to CDSAcc; COUNTRYSN is only set through CBCountry.
const QList<std::pair<QString, QString>> kAccFields{
    {"區域/國家", "COUNTRYSN"}, {"銀行代號", "CORPNO"},       {"銀行名稱", "CORP"},
    {"分行名稱", "CORPSUB"},    {"存款種類", "DEPOSITTYPES"}, {"帳    號", "ACCNO"},
};

// Read-only grid that selects whole rows, one at a time.
QTableView* newGrid(QWidget* parent, const char* name) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(24);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Shows only `columns` of the dataset, in that order.
void showColumns(QTableView* grid, ds::Dataset* d, const QStringList& columns) {
    // A closed dataset is left alone; the modelReset that follows an open calls this again.
    if (!d->isOpen())
        return;
    // Hide every column first, so only the listed ones stay visible.
    for (int i = 0; i < d->fieldCount(); ++i)
        grid->setColumnHidden(i, true);
    QHeaderView* h = grid->horizontalHeader();
    int pos = 0;
    for (const QString& field : columns) {
        const int i = d->fieldIndex(field);
        if (i < 0)
            continue;
        grid->setColumnHidden(i, false);
        // pos counts only the columns that were found, so a missing field leaves no gap. For
        // {"ORGNO", "ORGNAME"}, ORGNO moves to visual position 0 and ORGNAME to 1.
        h->moveSection(h->visualIndex(i), pos++);
        grid->setColumnWidth(i, 140);
    }
}

// Pads on the right and never truncates: "TW" at width 8 becomes "TW" plus six spaces. corpChosen
// relies on this, splitting combo text at character 8.
QString padded(const QString& code, int width) {
    return code + QString(std::max<qsizetype>(0, width - code.size()), u' ');
}

} // namespace

TFormORG1::TFormORG1(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormORG1");
    setWindowTitle(kTitle);
    resize(1280, 800);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    widgets::addTitleStrip(this, outer, kTitle);
    widgets::ToolStrip bar(this, outer);
    ToButAppend = bar.addButton("ToButAppend", "新增");
    ToButDelete = bar.addButton("ToButDelete", "刪除");
    ToButCancel = bar.addButton("ToButCancel", "放棄");
    ToButPost = bar.addButton("ToButPost", "存檔");
    bar.layout()->addStretch(1);

    // The bindings must exist before the pages are built, because each buildXPage binds its edits
    // to them.
    m_orgBind = new ds::FieldBindings(m_dm.CDSORG, this);
    m_accBind = new ds::FieldBindings(m_dm.CDSAcc, this);

    PCBase = new QTabWidget(this);
    PCBase->setObjectName("PCBase");
    PCBase->addTab(buildBasePage(), "基本資料管理");
    PCBase->addTab(buildNamePage(), "聯絡人資料");
    PCBase->addTab(buildBankPage(), "銀行帳號管理");
    outer->addWidget(PCBase, 1);

    connect(ToButAppend, &QPushButton::clicked, this, [this] { ToButAppendClick(); });
    connect(ToButDelete, &QPushButton::clicked, this, [this] { ToButDeleteClick(); });
    connect(ToButCancel, &QPushButton::clicked, this, [this] { ToButCancelClick(); });
    connect(ToButPost, &QPushButton::clicked, this, [this] { ToButPostClick(); });
    // Switching tabs runs PCBaseChange, which fills the bank page when it becomes current.
    connect(PCBase, &QTabWidget::currentChanged, this, [this] { PCBaseChange(); });
}

// Registers the edit under its column so edit(column) can find it; a second edit for the same
// column would replace the first in the hash. The event filter routes the edit's focus events to
// eventFilter.
QLineEdit* TFormORG1::addEdit(const QString& column) {
    auto* e = new QLineEdit;
    e->setObjectName("Edit" + column);
    m_edits.insert(column, e);
    e->installEventFilter(this);
    return e;
}

QLineEdit* TFormORG1::addCaptionedEdit(QGridLayout* grid, const QString& caption, const QString& column,
                                       int row, int col) {
    QLineEdit* e = addEdit(column);
    auto* l = new QLabel(caption, grid->parentWidget());
    l->setObjectName("Lab" + column);
    l->setBuddy(e);
    grid->addWidget(l, row, col, Qt::AlignRight);
    grid->addWidget(e, row, col + 1);
    return e;
}

QWidget* TFormORG1::buildBasePage() {
    TSBASE = new QWidget;
    TSBASE->setObjectName("TSBASE");
    auto* v = new QVBoxLayout(TSBASE);
    auto* group = new QGroupBox("套印者資料", TSBASE);
    group->setObjectName("GBORG");
    auto* g = new QGridLayout(group);
    for (int i = 0; i < kOrgFields.size(); ++i) {
        const auto& [caption, column] = kOrgFields[i];
        // Four pairs per grid row: row i/4, label column (i%4)*2, edit one column to the right.
        // For example, i=5 (AREACODE) lands in row 1, with the label in column 2 and the edit in
        // column 3.
        QLineEdit* e = addCaptionedEdit(g, caption, column, i / 4, (i % 4) * 2);
        // VATNUM is bound with the last argument false; registrationLeft stores it with storeOne
        // once the number passes its check.
        const bool checked = column == "VATNUM";
        m_orgBind->bind(e, column, true, !checked);
    }
    // Only the edit columns (1, 3, 5, 7) stretch.
    for (int c = 1; c < 8; c += 2)
        g->setColumnStretch(c, 1);
    // ORGNO can be typed only while appending. ToButAppendClick enables it; saving, cancelling, a
    // grid click or an existing code disables it again.
    edit("ORGNO")->setEnabled(false);
    v->addWidget(group);
    auto* listLabel = new QLabel("套印者一覽表", TSBASE);
    listLabel->setObjectName("LabORGList");
    v->addWidget(listLabel);
    DBGORG = newGrid(TSBASE, "DBGORG");
    m_orgModel = new ds::DatasetModel(m_dm.CDSORG, this);
    m_orgModel->setCaption("ORGNO", "代號");
    m_orgModel->setCaption("ORGNAME", "名稱");
    DBGORG->setModel(m_orgModel);
    m_orgModel->connectSelection(DBGORG->selectionModel());
    // A model reset rebuilds the columns, so the visible set and order are applied again after
    // each one.
    connect(m_orgModel, &QAbstractItemModel::modelReset, this, [this] {
        showColumns(DBGORG, m_dm.CDSORG, {"ORGNO", "ORGNAME"});
    });
    connect(DBGORG, &QTableView::clicked, this, [this] { DBGORGClick(); });
    v->addWidget(DBGORG, 1);
    return TSBASE;
}

QWidget* TFormORG1::buildNamePage() {
    TSNAME = new QWidget;
    TSNAME->setObjectName("TSNAME");
    auto* v = new QVBoxLayout(TSNAME);
    auto* group = new QGroupBox("聯絡人資料", TSNAME);
    group->setObjectName("GBName");
    auto* g = new QGridLayout(group);
    for (int i = 0; i < kNameFields.size(); ++i) {
        const auto& [caption, column] = kNameFields[i];
        QLineEdit* e = addCaptionedEdit(g, caption, column, i, 0);
        // IDNO and BIRTHDAY are bound with the last argument false; registrationLeft and
        // birthdayLeft check them and write them to the row on focus out.
        const bool checked = column == "IDNO" || column == "BIRTHDAY";
        m_orgBind->bind(e, column, true, !checked);
    }
    // Placed at row 2, column 2, beside the BIRTHDAY edit (index 2 of kNameFields). eventFilter
    // shows it on focus in, and birthdayLeft hides it.
    LabBirthdayHint = new QLabel(group);
    LabBirthdayHint->setObjectName("LabBirthdayHint");
    LabBirthdayHint->setVisible(false);
    g->addWidget(LabBirthdayHint, 2, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    v->addWidget(group);
    v->addStretch(1);
    return TSNAME;
}

QWidget* TFormORG1::buildBankPage() {
    TSBank = new QWidget;
    TSBank->setObjectName("TSBank");
    auto* v = new QVBoxLayout(TSBank);
    auto* top = new QHBoxLayout;
    auto* nameCaption = new QLabel("名    稱：", TSBank);
    nameCaption->setObjectName("LabORGNameCaption");
    LabORGName = new QLabel(TSBank);
    LabORGName->setObjectName("LabORGName");
    top->addWidget(nameCaption);
    top->addWidget(LabORGName, 1);
    v->addLayout(top);
    auto* group = new QGroupBox("銀行帳號", TSBank);
    group->setObjectName("GBAccount");
    auto* g = new QGridLayout(group);
    for (int i = 0; i < kAccFields.size(); ++i) {
        const auto& [caption, column] = kAccFields[i];
        QLineEdit* e = addCaptionedEdit(g, caption, column, i, 0);
        // COUNTRYSN gets false as the last argument, and only countryChosen writes it.
        m_accBind->bind(e, column, true, column != "COUNTRYSN");
    }
    // Read-only, so the country can only come from the combo box.
    edit("COUNTRYSN")->setReadOnly(true);
    CBCountry = new QComboBox(group);
    CBCountry->setObjectName("CBCountry");
    CBCountry->setMinimumContentsLength(30);
    ButCountry = new QPushButton("區域/國家…", group);
    ButCountry->setObjectName("ButCountry");
    CBCORP = new QComboBox(group);
    CBCORP->setObjectName("CBCORP");
    CBCORP->setMinimumContentsLength(30);
    Button1 = new QPushButton("銀行…", group);
    Button1->setObjectName("Button1");
    // Without autoDefault these buttons do not become the dialog's default button, so Enter does
    // not press them.
    for (QPushButton* b : {ButCountry, Button1})
        b->setAutoDefault(false);
    // Each combo sits beside its edit: the country combo in row 0 next to COUNTRYSN, the bank
    // combo in row 1 next to CORPNO.
    g->addWidget(CBCountry, 0, 2);
    g->addWidget(ButCountry, 0, 3);
    g->addWidget(CBCORP, 1, 2);
    g->addWidget(Button1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    v->addWidget(group);
    auto* listLabel = new QLabel("銀行帳號一覽表", TSBank);
    listLabel->setObjectName("LabACCList");
    v->addWidget(listLabel);
    DBGACC = newGrid(TSBank, "DBGACC");
    m_accModel = new ds::DatasetModel(m_dm.CDSAcc, this);
    for (const auto& [field, caption] : QList<std::pair<QString, QString>>{{"COUNTRYSN", "國碼"},
                                                                           {"CORPNO", "銀行代號"},
                                                                           {"CORP", "銀行名稱"},
                                                                           {"CORPSUB", "分行名稱"},
                                                                           {"ACCNO", "帳號"}})
        m_accModel->setCaption(field, caption);
    DBGACC->setModel(m_accModel);
    m_accModel->connectSelection(DBGACC->selectionModel());
    connect(m_accModel, &QAbstractItemModel::modelReset, this, [this] {
        showColumns(DBGACC, m_dm.CDSAcc, {"COUNTRYSN", "CORPNO", "CORP", "CORPSUB", "ACCNO"});
    });
    v->addWidget(DBGACC, 1);

    // activated fires only on a user choice, so setCurrentIndex in AcCBCountryAdd and
    // AcAccountShow does not run countryChosen.
    connect(CBCountry, &QComboBox::activated, this, [this](int i) { countryChosen(i); });
    connect(CBCORP, &QComboBox::activated, this, [this](int i) { corpChosen(i); });
    // textEdited fires only on typing, not on setText from bindings or corpCodeTyped itself.
    connect(edit("CORPNO"), &QLineEdit::textEdited, this, [this](const QString& t) { corpCodeTyped(t); });
    connect(ButCountry, &QPushButton::clicked, this, [this] { ButCountryClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    return TSBank;
}

// ---- messages -------------------------------------------------------------------------------

void TFormORG1::message(const QString& text) {
    widgets::dialogs().information(this, kTitle, text);
}

bool TFormORG1::ask(const QString& text) {
    // Used only by ToButDeleteClick, as its confirmation.
    return widgets::dialogs().question(this, "刪除確認", text, false, widgets::Answers::OkCancel);
}

// Runs work and reports any failure through message(); callers treat a false result as failure and
// skip their follow-up steps.
bool TFormORG1::attempt(const std::function<void()>& work) {
    return quillon::attempt(work, [this](const QString& m) { message(m); });
}

// ---- opening --------------------------------------------------------------------------------

void TFormORG1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads data; later shows keep the current state.
    if (m_opened)
        return;
    m_opened = true;
    PCBase->setCurrentWidget(TSBASE);
    // Order matters here: CDSORG must be open and loaded before AcAccountShow, because that method
    // reads ORGNO from its edit. CBCountry's selection is set again in AcAccountShow once the
    // account row is in the edits.
    attempt([this] {
        m_dm.AcOrgShow();
        m_orgBind->load();
        AcCBCountryAdd();
        AcAccountShow();
    });
}

// Reopens the account list for the ORGNO currently in the edit, which is also kept in _ORGNO. It
// then selects that account's country in the combo; a country not in the list leaves the combo at
// index -1.
void TFormORG1::AcAccountShow() {
    _ORGNO = text::trimmed(edit("ORGNO")->text());
    m_dm.CDSAcc->open(reference::accountListSql(_ORGNO));
    m_accBind->load();
    CBCountry->setCurrentIndex(CBCountry->findData(text::trimmed(edit("COUNTRYSN")->text())));
}

void TFormORG1::AcCBCountryAdd() {
    // Each item's text is SN padded to 8 characters followed by NAME, and its data is SN, the
    // value that findData matches.
    m_dm.openWith(m_dm.CDSCountry, "SELECT * FROM COUNTRY ORDER BY SN ");
    CBCountry->clear();
    ds::Dataset* c = m_dm.CDSCountry;
    for (c->first(); !c->eof(); c->next())
        CBCountry->addItem(padded(c->trimmed("SN"), 8) + c->trimmed("NAME"), c->trimmed("SN"));
    CBCountry->setCurrentIndex(CBCountry->findData(edit("COUNTRYSN")->text().trimmed()));
}

// Refills the bank combo for the account's country; with no country set, the combo stays empty.
void TFormORG1::AcCBCorpAdd() {
    CBCORP->clear();
    const QString country = text::trimmed(edit("COUNTRYSN")->text());
    if (country.isEmpty())
        return;
    // AcCorpShow runs with the selection's country temporarily set to this one. The earlier value
    // is put back on success and on an exception, which is rethrown so the caller's attempt
    // reports it.
    const QString before = m_dm.sel._CountrySN;
    m_dm.sel._CountrySN = country;
    try {
        m_dm.AcCorpShow();
    } catch (...) {
        m_dm.sel._CountrySN = before;
        throw;
    }
    m_dm.sel._CountrySN = before;
    ds::Dataset* c = m_dm.CDSCorp;
    for (c->first(); !c->eof(); c->next())
        CBCORP->addItem(padded(c->trimmed("CORPNO"), 8) + c->trimmed("CORPNAME"), c->trimmed("CORPNO"));
    CBCORP->setCurrentIndex(CBCORP->findData(edit("CORPNO")->text().trimmed()));
}

// Acts only when the bank tab becomes current. An open but empty ORG list stops here with a
// message, so no account is shown without an ORG.
void TFormORG1::PCBaseChange() {
    if (PCBase->currentWidget() != TSBank)
        return;
    if (m_dm.CDSORG->isOpen() && m_dm.CDSORG->isEmpty()) {
        message("請先建立基本資料，才能建立銀行帳號。");
        return;
    }
    LabORGName->setText(m_dm.CDSORG->isOpen() ? m_dm.CDSORG->trimmed("ORGNAME") : QString());
    attempt([this] {
        // The account list is reread only in Browse state, so an unsaved insert or edit of an
        // account survives a tab switch. The bank combo is refilled every time.
        if (m_dm.CDSAcc->state() == ds::Dataset::State::Browse)
            AcAccountShow();
        AcCBCorpAdd();
    });
}

bool TFormORG1::onAccountPage() const {
    return PCBase->currentWidget() == TSBank;
}

// ---- commands -------------------------------------------------------------------------------

void TFormORG1::ToButAppendClick() {
    attempt([this] {
        // On the bank tab a new account is appended only when the current ORG has a name;
        // otherwise nothing happens. cancel() first drops any pending change to the current
        // account row.
        if (onAccountPage()) {
            if (!m_dm.CDSAcc->isOpen())
                AcAccountShow();
            if (m_dm.CDSORG->isOpen() && !m_dm.CDSORG->trimmed("ORGNAME").isEmpty()) {
                m_dm.CDSAcc->cancel();
                m_dm.CDSAcc->append();
                m_accBind->load();
                CBCountry->setFocus();
            }
            return;
        }
        // Any pending ORG change is dropped, and a new row is appended and shown on the base tab
        // with ORGNO enabled for typing.
        m_dm.CDSORG->cancel();
        m_dm.CDSORG->append();
        m_orgBind->load();
        QLineEdit* code = edit("ORGNO");
        code->setEnabled(true);
        PCBase->setCurrentWidget(TSBASE);
        code->setFocus();
        // _ORGNOEnter holds the code at focus-in, and orgCodeLeft skips an unchanged code.
        _ORGNOEnter.clear();
    });
}

// Runs when ORGNO loses focus. An empty or unchanged code is ignored. A new code is written to the
// inserted row, appending one if CDSORG is not inserting. An existing code drops the new row and
// shows that ORG instead, so typing an existing code such as "A01" opens A01 rather than creating
// a second one.
void TFormORG1::orgCodeLeft() {
    QLineEdit* box = edit("ORGNO");
    const QString code = text::trimmed(box->text());
    if (code.isEmpty() || code == _ORGNOEnter)
        return;
    attempt([&] {
        m_dm.openWith(m_dm.CDS,
                      " SELECT * FROM ORG  WHERE ORGNO = " + text::quoted(code) + " ORDER BY ORGNO ");
        if (m_dm.CDS->isEmpty()) {
            if (m_dm.CDSORG->state() != ds::Dataset::State::Insert) {
                m_dm.CDSORG->cancel();
                m_dm.CDSORG->append();
            }
            m_dm.CDSORG->setValue("ORGNO", code);
            return;
        }
        // An existing organisation: shown instead of the new row.
        m_dm.CDSORG->cancel();
        m_dm.CDSORG->locate({"ORGNO"}, {code});
        m_orgBind->load();
        box->setEnabled(false);
        AcAccountShow();
    });
}

// identityOnly selects the personal ID check; otherwise the VAT number check is used. A rejected
// value is not stored, and focus returns to the box after the current focus change finishes,
// through the zero-delay timer. An accepted value is stored only when CDSORG has a current row.
bool TFormORG1::registrationLeft(QLineEdit* box, bool identityOnly) {
    const QString t = box->text();
    const bool ok = identityOnly ? reference::idNumberAccepted(t) : reference::vatNumberAccepted(t);
    if (!ok) {
        message(reference::kRegistrationNumberError);
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
        return false;
    }
    if (m_dm.CDSORG->isOpen() && m_dm.CDSORG->recNo() > 0)
        attempt([&] { m_orgBind->storeOne(box); });
    return true;
}

// With no current row nothing is checked. storeBirthday returns the text to display, or nothing
// when the input is not a date. In that case the edit keeps the typed text and gets focus back.
bool TFormORG1::birthdayLeft() {
    LabBirthdayHint->setVisible(false);
    QLineEdit* box = edit("BIRTHDAY");
    if (!m_dm.CDSORG->isOpen() || m_dm.CDSORG->recNo() == 0)
        return true;
    const std::optional<QString> shown = reference::storeBirthday(*m_dm.CDSORG, box->text());
    if (!shown) {
        message("「" + text::trimmed(box->text()) + "」不是日期");
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
        return false;
    }
    box->setText(*shown);
    return true;
}

void TFormORG1::countryChosen(int index) {
    ds::Dataset* acc = m_dm.CDSAcc;
    // Acts only on an existing account row or one being inserted.
    if (index < 0 || !acc->isOpen() || (acc->recNo() == 0 && acc->state() != ds::Dataset::State::Insert))
        return;
    const QString country = CBCountry->itemData(index).toString();
    attempt([&] {
        // A new country clears CORPNO and CORP, then the bank list is refilled for that country.
        // Picking the same country changes nothing.
        if (country != acc->trimmed("COUNTRYSN")) {
            acc->setValue("COUNTRYSN", country);
            acc->setValue("CORPNO", QString());
            acc->setValue("CORP", QString());
            m_accBind->load();
            AcCBCorpAdd();
        }
    });
}

void TFormORG1::corpChosen(int index) {
    ds::Dataset* acc = m_dm.CDSAcc;
    if (index < 0 || !acc->isOpen() || (acc->recNo() == 0 && acc->state() != ds::Dataset::State::Insert))
        return;
    // AcCBCorpAdd builds item text as the code padded to 8 characters plus the name. So an item
    // "004" padded to 8 characters, followed by a name, gives CORPNO "004" and that name, up to 50
    // characters, as CORP.
    const QString item = CBCORP->itemText(index);
    attempt([&] {
        acc->setValue("CORPNO", text::trimmed(item.left(8)));
        acc->setValue("CORP", text::trimmed(item.mid(8, 50)));
        m_accBind->load();
    });
}

// Active only while CORPNO has focus: _AocAppend is set on focus in and cleared on focus out. The
// typed code is used as a prefix within the account's country, cut to 2 characters. CORP is filled
// only when exactly one bank matches; with several matches or none, CORP is left as it is.
void TFormORG1::corpCodeTyped(const QString& code) {
    if (!_AocAppend)
        return;
    const QString country = text::trimmed(edit("COUNTRYSN")->text()).left(2);
    attempt([&] {
        m_dm.openWith(m_dm.CDS, " SELECT * FROM CORP  WHERE COUNTRYSN = " + text::quoted(country) +
                                    " AND CORPNO LIKE " + text::quoted(text::trimmed(code) + "%"));
        if (m_dm.CDS->recordCount() == 1 && m_dm.CDSAcc->isOpen()) {
            m_dm.CDSAcc->setValue("CORP", m_dm.CDS->trimmed("CORPNAME"));
            edit("CORP")->setText(m_dm.CDS->trimmed("CORPNAME"));
        }
    });
}

// Copies ORG columns into the account rows, passing the selected ORG code only on the bank tab,
// then writes CDSAcc's cached updates.
void TFormORG1::AcAccountSave() {
    reference::copyOrganisationInto(*m_dm.CDSORG, *m_dm.CDSAcc,
                                    onAccountPage() ? std::optional<QString>(m_dm.sel._ORGNO) : std::nullopt);
    m_dm.CDSAcc->applyUpdates();
}

bool TFormORG1::saveAll(bool showResult) {
    // If the attempt fails, the method returns false before outcome is read. Any outcome other
    // than NoCodeOrName writes current back to the selection and to _ORGNO, and locks ORGNO.
    reference::SaveOutcome outcome = reference::SaveOutcome::NoCodeOrName;
    QString current = m_dm.sel._ORGNO;
    const bool ok = attempt(
        [&] { outcome = reference::saveOrganisation(*m_dm.CDSORG, *m_dm.CDSAcc, onAccountPage(), current); });
    if (!ok)
        return false;
    if (outcome != reference::SaveOutcome::NoCodeOrName) {
        m_dm.sel._ORGNO = current;
        _ORGNO = current;
        edit("ORGNO")->setEnabled(false);
    }
    m_orgBind->load();
    m_accBind->load();
    if (showResult)
        message(reference::saveMessage(outcome));
    // True only for Saved. The message appears only when showResult is set; done passes false.
    return outcome == reference::SaveOutcome::Saved;
}

bool TFormORG1::ToButPostClick() {
    return saveAll(true);
}

void TFormORG1::ToButCancelClick() {
    // Drops both the current row edit and any cached updates of each open dataset, then reloads
    // the edits from what remains.
    for (ds::Dataset* d : {m_dm.CDSORG, m_dm.CDSAcc}) {
        if (d->isOpen()) {
            d->cancel();
            d->cancelUpdates();
        }
    }
    edit("ORGNO")->setEnabled(false);
    m_orgBind->load();
    m_accBind->load();
}

void TFormORG1::ToButDeleteClick() {
    ds::Dataset* org = m_dm.CDSORG;
    // Off the bank tab, the current ORG and its accounts are deleted. An empty code or name stops
    // silently.
    if (!onAccountPage()) {
        if (!org->isOpen() || org->recNo() == 0) {
            message("已無資料可供刪除");
            return;
        }
        const QString code = org->trimmed("ORGNO");
        const QString name = org->trimmed("ORGNAME");
        if (code.isEmpty() || name.isEmpty())
            return;
        if (!ask("確定要刪除套印者：" + name + " 及其相關帳戶資料？"))
            return;
        // The ORG list and accounts are reloaded inside the attempt, and the success message
        // appears only if the whole attempt succeeds.
        if (!attempt([&] {
                reference::deleteOrganisation(m_dm.SQLConnection1, code);
                m_dm.AcOrgShow();
                m_orgBind->load();
                AcAccountShow();
            }))
            return;
        message("已刪除套印者「" + code + "  " + name + "」及其相關資料");
        return;
    }
    ds::Dataset* acc = m_dm.CDSAcc;
    if (!acc->isOpen() || acc->recNo() == 0) {
        message("已無帳號可供刪除");
        return;
    }
    // An account is identified by its ORG, account number, country and bank code; an empty account
    // number stops silently.
    const reference::AccountKey key{acc->trimmed("ORGNO"), acc->trimmed("ACCNO"), acc->trimmed("COUNTRYSN"),
                                    acc->trimmed("CORPNO")};
    if (key.accNo.isEmpty())
        return;
    if (!ask("確定要刪除帳號：" + key.accNo + "？"))
        return;
    // The ORG name is read before deleting, for the message.
    const QString name = org->isOpen() ? org->trimmed("ORGNAME") : QString();
    if (!attempt([&] {
            reference::deleteAccount(m_dm.SQLConnection1, key);
            AcAccountShow();
        }))
        return;
    message("已刪除套印者「" + key.orgNo + "  " + name + "」的帳號「" + key.accNo + "」資料");
}

// Drops any pending ORG change, so the clicked row is shown as stored, then reloads its accounts.
void TFormORG1::DBGORGClick() {
    attempt([this] {
        m_dm.CDSORG->cancel();
        edit("ORGNO")->setEnabled(false);
        m_orgBind->load();
        AcAccountShow();
    });
}

void TFormORG1::ButCountryClick() {
    {
        // The editor lives in its own scope, so it is destroyed before the combo is refilled. When
        // the showEditor hook is set it replaces the modal exec.
        TFormCountry editor(m_dm, this);
        if (showEditor)
            showEditor(editor);
        else
            editor.exec();
    }
    attempt([this] { AcCBCountryAdd(); });
}

void TFormORG1::Button1Click() {
    const QString country = text::trimmed(edit("COUNTRYSN")->text());
    if (country.isEmpty()) {
        message("請先選擇區域");
        return;
    }
    // The bank list is prepared with this country in the selection, and the earlier country is
    // restored whether or not that succeeded. On failure the bank editor is not opened.
    const QString before = m_dm.sel._CountrySN;
    const bool listed = attempt([&] {
        m_dm.sel._CountrySN = country;
        m_dm.AcCorpShow();
    });
    m_dm.sel._CountrySN = before;
    if (!listed)
        return;
    {
        TFormCorp editor(m_dm, this);
        if (showEditor)
            showEditor(editor);
        else
            editor.exec();
    }
    attempt([this] { AcCBCorpAdd(); });
}

// ---- closing --------------------------------------------------------------------------------

void TFormORG1::done(int result) {
    // m_closing makes the save and cleanup run once, even if done is called again. saveAll's
    // result is ignored, so the dialog closes even when saving fails.
    if (!m_closing) {
        m_closing = true;
        saveAll(false);
        attempt([this] {
            reference::addMissingAccounts(m_dm.SQLConnection1);
            m_dm.CDSAcc->close();
        });
    }
    QDialog::done(result);
}

// ---- keys and focus -------------------------------------------------------------------------

void TFormORG1::keyPressEvent(QKeyEvent* event) {
    // Enter is consumed here when enterNeverCloses returns true, so it does not reach QDialog's
    // default handling.
    if (widgets::enterNeverCloses(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool TFormORG1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        ds::Dataset* org = m_dm.CDSORG;
        // Derived columns are composed only when there is a current row or one being inserted.
        const bool row = org->isOpen() && (org->recNo() > 0 || org->state() == ds::Dataset::State::Insert);
        const auto compose = [&](reference::ComposedField f) {
            if (!row)
                return;
            attempt([&] {
                reference::composeInto(*org, f);
                m_orgBind->load();
            });
        };
        // Entering a composite edit first computes its value from the other columns and reloads
        // the edits, so the box shows the result. ACTELNO and FAXNO both use Telephone.
        if (watched == edit("ACTELNO") || watched == edit("FAXNO"))
            compose(reference::ComposedField::Telephone);
        else if (watched == edit("ADDSAREA"))
            compose(reference::ComposedField::AddsArea);
        else if (watched == edit("ADDS"))
            compose(reference::ComposedField::Adds);
        else if (watched == edit("ADDRESS1"))
            compose(reference::ComposedField::Address1);
        else if (watched == edit("ORGNO"))
            _ORGNOEnter = text::trimmed(edit("ORGNO")->text());
        else if (watched == edit("BIRTHDAY")) {
            LabBirthdayHint->setText("範例： " + text::dateText(QDate::currentDate()));
            LabBirthdayHint->setVisible(true);
        } else if (watched == edit("CORPNO")) {
            _AocAppend = true;
            if (text::trimmed(edit("COUNTRYSN")->text()).isEmpty())
                message("請先選擇區域");
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == edit("VATNUM"))
            registrationLeft(edit("VATNUM"), false);
        else if (watched == edit("IDNO"))
            registrationLeft(edit("IDNO"), true);
        else if (watched == edit("BIRTHDAY"))
            birthdayLeft();
        else if (watched == edit("ORGNO"))
            orgCodeLeft();
        else if (watched == edit("CORPNO"))
            _AocAppend = false;
    }
    // Events are always passed on, so focus changes still happen after the checks above.
    return QDialog::eventFilter(watched, event);
}
