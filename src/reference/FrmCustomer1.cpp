/*
 * The customer management dialog: tab pages of boxes bound through FieldBindings to
 * dm.CDSCustomer, a list view over the same dataset, and a button bar. Button clicks and focus
 * events call the reference functions, then reload the boxes from the current row with
 * m_bind->load. _CustomerNOEnter holds the text the CUSTNO box had when it was entered, and it is
 * compared when the box is left. Before listing, searching or closing, pending changes are settled
 * by asking whether to save them, and closing also closes the dataset.
 */
#include "FrmCustomer1.h"

#include "Customers.h"
#include "OrgAccounts.h"
#include "data/FrmDM_.h"
#include "platform/base/Attempt.h"
#include "platform/base/Error.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/FieldBindings.h"
#include "platform/text/Dates.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/ScreenStrips.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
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

const QString kTitle = QStringLiteral("客戶管理");

// The list's columns: field, caption, width.
struct ListColumn {
    const char* field;
    const char* caption;
    int width;
};
// Only these four fields are shown in the list, in this order; every other field's column is
// hidden.
const ListColumn kListColumns[] = {
    {"CUSTNO", "客戶代號", 110},
    {"CUSTNAME", "名稱", 250},
    {"ACCNO", "帳號", 130},
    {"VATNUM", "統一編號", 100},
};

} // namespace

TFormCustomer1::TFormCustomer1(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormCustomer1");
    setWindowTitle(kTitle);
    setFixedSize(655, 711);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    widgets::addTitleStrip(this, outer, kTitle);
    widgets::ToolStrip strip(this, outer);
    QWidget* bar = strip.bar();
    QHBoxLayout* barLayout = strip.layout();
    barLayout->setSpacing(4);
    const auto barButton = [&](const char* name, const QString& caption) {
        QPushButton* b = strip.addButton(name, caption, {0, 32});
        // A caption of more than two characters gets the wider button: "客戶清單" is 76 wide and "新增"
        // is 58.
        b->setFixedWidth(caption.size() > 2 ? 76 : 58);
        return b;
    };
    ToButAppend = barButton("ToButAppend", "新增");
    ToButDelete = barButton("ToButDelete", "刪除");
    ToButCancel = barButton("ToButCancel", "放棄");
    ToButPost = barButton("ToButPost", "存檔");
    ToButCustomerShow = barButton("ToButCustomerShow", "客戶清單");
    barLayout->addSpacing(8);
    auto* keyLabel = new QLabel("名稱關鍵字", bar);
    keyLabel->setObjectName("LabKeyWord");
    barLayout->addWidget(keyLabel);
    EditKeyWord = new QLineEdit(bar);
    EditKeyWord->setObjectName("EditKeyWord");
    EditKeyWord->setMinimumWidth(120);
    barLayout->addWidget(EditKeyWord, 1);
    ToButQuery = barButton("ToButQuery", "查詢");
    // The keyword box and its button are clicked, never reached by the Tab key.
    EditKeyWord->setFocusPolicy(Qt::ClickFocus);
    ToButQuery->setFocusPolicy(Qt::ClickFocus);

    // Created before the pages, because buildPage binds every box through m_bind.
    m_bind = new ds::FieldBindings(m_dm.CDSCustomer, this);

    PCBase = new QTabWidget(this);
    PCBase->setObjectName("PCBase");
    TSBase = buildPage("TSBase",
                       {{"客戶代號", "CUSTNO"},
                        {"統一編號", "VATNUM"},
                        {"名　　稱", "CUSTNAME", true},
                        {"名 稱 二", "CUSTNAME1", true},
                        {"名 稱 三", "CUSTNAME2", true},
                        {"電話區碼", "AREACODE"},
                        {"電話號碼", "TELNO"},
                        {"室內電話", "ACTELNO"},
                        {"傳真電話", "FAXNO"},
                        {"網　　址", "URL", true}},
                       2);
    TSAddress = buildPage("TSAddress",
                          {{"區域代號", "COUNTRYSN"},
                           {"區域國家", "COUNTRY"},
                           {"郵遞區號", "MAILCODE1"},
                           {"縣市", "CITY"},
                           {"鄉鎮/市區", "DISTRICT"},
                           {"村里", "VILLAGE"},
                           {"鄰", "NEIGHBORHOOD"},
                           {"路街", "ROAD"},
                           {"段", "SECTION"},
                           {"巷", "ALLEY"},
                           {"弄", "LANE"},
                           {"號", "ADDNO"},
                           {"樓", "FLOOR"},
                           {"室", "ROOM"},
                           {"縣市地區", "ADDSAREA", true},
                           {"地址", "ADDS", true},
                           {"完整地址", "ADDRESS1", true}},
                          3);
    TSBank = buildPage("TSBank",
                       {{"帳　　號", "ACCNO"},
                        {"銀行代號", "BANKNO"},
                        {"銀行名稱", "BANK"},
                        {"分行名稱", "SUBBANK"},
                        {"完整名稱", "BANKFN", true}},
                       2);
    TSContact = buildPage("TSContact",
                          {{"聯 絡 人", "NAME"},
                           {"行動電話", "MOVENO"},
                           {"電子郵件", "EMAIL"},
                           {"分機號碼", "EXTENSION"},
                           {"身分證號", "IDNO"},
                           {"生　　日", "BIRTHDAY"},
                           {"郵遞區號", "MAILCODE2"},
                           {"住　　址", "ADDRESS2", true}},
                          2);
    PCBase->addTab(TSBase, "基本資料");
    PCBase->addTab(TSAddress, "地址資料");
    PCBase->addTab(TSBank, "銀行資料");
    PCBase->addTab(TSContact, "聯絡人資料");
    outer->addWidget(PCBase);
    // edit() finds boxes in m_edits, which buildPage fills, so this can only follow the pages.
    edit("CUSTNO")->setMaxLength(20);

    auto* listLabel = new QLabel("客戶資料一覽表", this);
    listLabel->setObjectName("LabCustomerList");
    listLabel->setContentsMargins(6, 4, 6, 2);
    outer->addWidget(listLabel);
    DBGCustomer = new QTableView(this);
    DBGCustomer->setObjectName("DBGCustomer");
    DBGCustomer->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGCustomer->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGCustomer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGCustomer->verticalHeader()->setDefaultSectionSize(24);
    DBGCustomer->verticalHeader()->setVisible(false);
    DBGCustomer->horizontalHeader()->setStretchLastSection(true);
    m_model = new ds::DatasetModel(m_dm.CDSCustomer, this);
    for (const ListColumn& c : kListColumns)
        m_model->setCaption(c.field, c.caption);
    DBGCustomer->setModel(m_model);
    m_model->connectSelection(DBGCustomer->selectionModel());
    // The columns are arranged once per reading of the list; their widths are set here only.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        ds::Dataset* d = m_dm.CDSCustomer;
        if (!d->isOpen())
            return;
        for (int i = 0; i < d->fieldCount(); ++i)
            DBGCustomer->setColumnHidden(i, true);
        QHeaderView* h = DBGCustomer->horizontalHeader();
        int pos = 0;
        for (const ListColumn& c : kListColumns) {
            const int i = d->fieldIndex(c.field);
            if (i < 0)
                continue;
            DBGCustomer->setColumnHidden(i, false);
            h->moveSection(h->visualIndex(i), pos++);
            DBGCustomer->setColumnWidth(i, c.width);
        }
    });
    outer->addWidget(DBGCustomer, 1);

    LabMessage = new QLabel(kMessageLine, this);
    LabMessage->setObjectName("LabMessage");
    LabMessage->setStyleSheet(
        "#LabMessage { background: #f3f3f3; border-top: 1px solid #c8c8c8; padding: 4px 8px; }");
    outer->addWidget(LabMessage);

    connect(ToButAppend, &QPushButton::clicked, this, [this] { ToButAppendClick(); });
    connect(ToButDelete, &QPushButton::clicked, this, [this] { ToButDeleteClick(); });
    connect(ToButCancel, &QPushButton::clicked, this, [this] { ToButCancelClick(); });
    connect(ToButPost, &QPushButton::clicked, this, [this] { ToButPostClick(); });
    connect(ToButCustomerShow, &QPushButton::clicked, this, [this] { ToButCustomerShowClick(); });
    connect(ToButQuery, &QPushButton::clicked, this, [this] { ToButQueryClick(); });
}

// Lays the fields out as label and box pairs, pairsPerRow to a grid row. A wide field starts a
// fresh row if the current one already holds a pair, spans the rest of the row, and ends it. With
// three pairs per row, a wide box starts at grid column 1 and spans five columns.
QWidget* TFormCustomer1::buildPage(const char* name, const QList<FieldSpec>& fields, int pairsPerRow) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    int row = 0, pair = 0;
    for (const FieldSpec& f : fields) {
        if (f.wide && pair > 0) {
            ++row;
            pair = 0;
        }
        auto* e = new QLineEdit(page);
        // The name "Edit" + column is relied on by registrationLeft, which strips the first four
        // characters to get the column back.
        e->setObjectName("Edit" + f.column);
        // The dialog filters every box's events, which is how eventFilter sees focus entering and
        // leaving.
        e->installEventFilter(this);
        m_edits.insert(f.column, e);
        auto* l = new QLabel(f.caption, page);
        l->setObjectName("Lab" + f.column);
        l->setBuddy(e);
        g->addWidget(l, row, pair * 2, Qt::AlignRight);
        g->addWidget(e, row, pair * 2 + 1, 1, f.wide ? pairsPerRow * 2 - 1 : 1);
        // Checked or keyed boxes write their row when they are left; the others as typed.
        const bool onLeave =
            f.column == "CUSTNO" || f.column == "VATNUM" || f.column == "IDNO" || f.column == "BIRTHDAY";
        m_bind->bind(e, f.column, true, !onLeave);
        if (f.wide || ++pair == pairsPerRow) {
            ++row;
            pair = 0;
        }
    }
    // Only the box columns (odd grid columns) stretch; label columns keep their natural width.
    for (int c = 1; c < pairsPerRow * 2; c += 2)
        g->setColumnStretch(c, 1);
    v->addLayout(g);
    v->addStretch(1);
    return page;
}

// ---- messages -------------------------------------------------------------------------------

void TFormCustomer1::message(const QString& text) {
    widgets::dialogs().information(this, kTitle, text);
}

bool TFormCustomer1::ask(const QString& title, const QString& text) {
    return widgets::dialogs().question(this, title, text, false, widgets::Answers::OkCancel);
}

bool TFormCustomer1::attempt(const std::function<void()>& work) {
    // Any error from `work` is shown as a message box, and the result tells callers such as save
    // whether the work ran to the end.
    return quillon::attempt(work, [this](const QString& m) { message(m); });
}

bool TFormCustomer1::hasRow() const {
    const ds::Dataset* d = m_dm.CDSCustomer;
    // Same rule as hasCurrentRow in the customer rules: a record under the cursor or a row being
    // inserted.
    return d->isOpen() && (d->recNo() > 0 || d->state() == ds::Dataset::State::Insert);
}

// ---- opening --------------------------------------------------------------------------------

void TFormCustomer1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing loads anything; later showings keep the dialog's current state.
    if (m_opened)
        return;
    m_opened = true;
    PCBase->setCurrentWidget(TSBase);
    attempt([this] {
        // The list as the main window last read it, else every customer.
        if (!m_dm.CDSCustomer->isOpen())
            m_dm.AcCustomerShow();
        m_bind->load();
    });
    // The focus is set even when loading failed.
    edit("CUSTNO")->setFocus();
}

// ---- commands -------------------------------------------------------------------------------

void TFormCustomer1::ToButAppendClick() {
    attempt([this] {
        if (!m_dm.CDSCustomer->isOpen())
            m_dm.AcCustomerShow();
        PCBase->setCurrentWidget(TSBase);
        m_dm.CDSCustomer->append();
        m_bind->load();
        // The entered number is cleared before the focus moves, because setFocus can fire FocusIn,
        // which records the box's text.
        _CustomerNOEnter.clear();
        QLineEdit* number = edit("CUSTNO");
        number->setFocus();
        // Entering the box may already have happened (it had the focus): what it holds now counts.
        _CustomerNOEnter = text::trimmed(number->text());
    });
}

void TFormCustomer1::customerNumberLeft() {
    // The typed text is read before the attempt, because customerNumberLeft may change the row and
    // so the box.
    const QString typed = text::trimmed(edit("CUSTNO")->text());
    attempt([&] {
        const reference::NumberLeft left = reference::customerNumberLeft(m_dm, _CustomerNOEnter, typed);
        // Once something was done, the typed number becomes the entered one, so leaving the box
        // again unchanged does nothing.
        if (left != reference::NumberLeft::Unchanged)
            _CustomerNOEnter = typed;
        m_bind->load();
    });
}

bool TFormCustomer1::registrationLeft(QLineEdit* box, bool identityOnly) {
    const QString t = text::trimmed(box->text());
    const bool ok = identityOnly ? reference::idNumberAccepted(t) : reference::vatNumberAccepted(t);
    if (!ok) {
        message(reference::kRegistrationNumberError);
        // The focus is returned on the next event-loop turn, after the focus change in progress
        // has finished.
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
        return false;
    }
    if (!hasRow())
        return true;
    ds::Dataset* d = m_dm.CDSCustomer;
    // For the box "EditVATNUM" this gives the column "VATNUM".
    const QString column = box->objectName().mid(4);
    // An unchanged value is neither stored nor saved.
    if (text::trimmed(d->text(column)) == t)
        return true;
    attempt([&] {
        m_bind->storeOne(box);
        // A valid number is written at once, for a customer that has a number to be found by.
        if (!t.isEmpty() && !d->trimmed("CUSTNO").isEmpty())
            reference::saveRows(*d);
    });
    // Only a rejected number returns false; a failed save is reported by attempt but still returns
    // true.
    return true;
}

bool TFormCustomer1::birthdayLeft() {
    // Restores the message line, which entering the box had replaced with a date example.
    LabMessage->setText(kMessageLine);
    QLineEdit* box = edit("BIRTHDAY");
    if (!hasRow())
        return true;
    // storeBirthday returns the text to show for an accepted date, and nothing for text it cannot
    // read as a date.
    const std::optional<QString> shown = reference::storeBirthday(*m_dm.CDSCustomer, box->text());
    if (!shown) {
        message("「" + text::trimmed(box->text()) + "」不是日期");
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
        return false;
    }
    // The box shows the stored date as storeBirthday formats it, not as it was typed.
    box->setText(*shown);
    return true;
}

bool TFormCustomer1::save(bool showResult) {
    ds::Dataset* d = m_dm.CDSCustomer;
    // With the dataset closed there is nothing to save, which counts as success.
    if (!d->isOpen())
        return true;
    // A row in edit or insert with a blank number is refused before anything reaches the database.
    if (hasRow() && d->state() != ds::Dataset::State::Browse && d->trimmed("CUSTNO").isEmpty()) {
        message("請輸入客戶代號。");
        return false;
    }
    if (!attempt([&] { reference::saveRows(*d); }))
        return false;
    m_bind->load();
    // showResult is false when settlePending saves, so no "saved" message appears before the
    // action that follows.
    if (showResult)
        message("資料已存檔");
    return true;
}

bool TFormCustomer1::ToButPostClick() {
    return save(true);
}

void TFormCustomer1::ToButCancelClick() {
    if (!m_dm.CDSCustomer->isOpen())
        return;
    m_dm.CDSCustomer->cancel();
    m_bind->load();
    // After the reload, the box's current number becomes the entered one, so leaving it does not
    // look like a new number.
    _CustomerNOEnter = text::trimmed(edit("CUSTNO")->text());
}

void TFormCustomer1::ToButDeleteClick() {
    ds::Dataset* d = m_dm.CDSCustomer;
    // An open list with no rows and no row being appended has nothing to delete.
    if (!d->isOpen() || (d->isEmpty() && d->state() != ds::Dataset::State::Insert)) {
        message("資料已全部刪除");
        return;
    }
    if (!ask("確認", "您要刪除客戶  " + d->trimmed("CUSTNAME") + "  的資料嗎?"))
        return;
    // The pending changes applied first are those of the same customer dataset.
    attempt([&] { reference::deleteCurrentRow(*d, "CUSTNO", [d] { d->applyUpdates(); }); });
    // The boxes are reloaded even after a failure, because deleteCurrentRow then reads the list
    // again.
    m_bind->load();
    _CustomerNOEnter = text::trimmed(edit("CUSTNO")->text());
}

// Returns false only when the user chose to save and the save failed, so the caller stops.
// Declining drops the current edit and every pending change.
bool TFormCustomer1::settlePending() {
    ds::Dataset* d = m_dm.CDSCustomer;
    if (!d->isOpen())
        return true;
    // A new row that never got a number is dropped.
    if (d->state() == ds::Dataset::State::Insert && d->trimmed("CUSTNO").isEmpty())
        d->cancel();
    // With no pending changes, any row still in edit is cancelled without asking.
    if (d->changeCount() == 0) {
        d->cancel();
        return true;
    }
    if (ask("確認", "客戶資料尚未存檔，要存檔嗎?"))
        return save(false);
    d->cancel();
    d->cancelUpdates();
    m_bind->load();
    return true;
}

void TFormCustomer1::ToButCustomerShowClick() {
    if (!settlePending())
        return;
    attempt([this] { m_dm.AcCustomerShow(); });
    m_bind->load();
}

void TFormCustomer1::ToButQueryClick() {
    if (!settlePending())
        return;
    // The trimmed keyword goes into dm._Keyword, from which AcCustomerNameKeyword reads it.
    m_dm._Keyword = text::trimmed(EditKeyWord->text());
    attempt([this] { m_dm.AcCustomerNameKeyword(); });
    m_bind->load();
}

// ---- closing --------------------------------------------------------------------------------

void TFormCustomer1::done(int result) {
    // If the save chosen in settlePending fails, the dialog stays open.
    if (!settlePending())
        return;
    // The rows are not kept in memory: the main window lists every customer through its own list.
    m_dm.CDSCustomer->close();
    QDialog::done(result);
}

// ---- keys and focus -------------------------------------------------------------------------

void TFormCustomer1::keyPressEvent(QKeyEvent* event) {
    // Enter in the keyword box runs the search instead of doing anything else.
    if (widgets::isPlainEnter(event) && QApplication::focusWidget() == EditKeyWord) {
        event->accept();
        ToButQueryClick();
        return;
    }
    if (widgets::enterNeverCloses(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool TFormCustomer1::eventFilter(QObject* watched, QEvent* event) {
    // Composed boxes get their value from the other fields as they are entered; entering BANKFN,
    // for example, writes the bank and branch names joined together. Entering CUSTNO records its
    // text for the later comparison.
    if (event->type() == QEvent::FocusIn) {
        const auto compose = [&](reference::CustomerComposed f) {
            if (!hasRow())
                return;
            attempt([&] {
                reference::composeCustomerInto(*m_dm.CDSCustomer, f);
                m_bind->load();
            });
        };
        if (watched == edit("ACTELNO") || watched == edit("FAXNO"))
            compose(reference::CustomerComposed::Telephone);
        else if (watched == edit("ADDSAREA"))
            compose(reference::CustomerComposed::AddsArea);
        else if (watched == edit("ADDS"))
            compose(reference::CustomerComposed::Adds);
        else if (watched == edit("ADDRESS1"))
            compose(reference::CustomerComposed::Address1);
        else if (watched == edit("BANKFN"))
            compose(reference::CustomerComposed::BankFullName);
        else if (watched == edit("CUSTNO"))
            _CustomerNOEnter = text::trimmed(edit("CUSTNO")->text());
        else if (watched == edit("BIRTHDAY"))
            LabMessage->setText("生日範例： " + text::dateText(QDate::currentDate()));
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving a checked box runs its check. A rejection does not block the focus change; it
        // sends the focus back afterwards.
        if (watched == edit("VATNUM"))
            registrationLeft(edit("VATNUM"), false);
        else if (watched == edit("IDNO"))
            registrationLeft(edit("IDNO"), true);
        else if (watched == edit("BIRTHDAY"))
            birthdayLeft();
        else if (watched == edit("CUSTNO"))
            customerNumberLeft();
    }
    // Every event is passed on, so the boxes always receive their focus events as well.
    return QDialog::eventFilter(watched, event);
}
