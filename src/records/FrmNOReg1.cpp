/*
 * A fixed-size dialog that lists the registered form-number ranges of the current template and
 * owner and lets the user register or delete one; the rules are left to records::registerRange,
 * deleteRange and listRanges. The first show runs FormShow, which fills the owner and template
 * labels and loads the list through AcFormNoReg. SBSaveClick and SBDeleteClick reload the list
 * after each attempt, so DBGrid1 row r matches m_ranges[r]. Leaving the count field previews the
 * last number, and leaving the read-only last-number field registers, just as the 登錄 button does.
 * m_busy is raised around every modal box, so the focus changes a box causes do not re-enter those
 * handlers.
 */
#include "FrmNOReg1.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/FbConnection.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "processing/FrmDataDPLib.h"

#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("表格領用登錄管理");

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QToolButton* tool(const QString& name, const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(72, 32);
    // Pressing a tool button leaves the focus where it was, as the tool bar always did.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Builds every widget up front; nothing is read from the database until the first show.
TFormNOReg1::TFormNOReg1(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormNOReg1");
    QFont f(QStringLiteral("標楷體"));
    f.setPixelSize(16);
    setFont(f);
    setFixedSize(459, 711);

    LabTitle = label("LabTitle", kTitle, this);
    LabTitle->setAlignment(Qt::AlignCenter);
    LabTitle->setAutoFillBackground(true);
    LabTitle->setStyleSheet("QLabel { color: white; font-weight: bold; font-size: 19px; padding: 6px;"
                            " background: palette(dark); }");

    auto* tools = new QWidget(this);
    tools->setObjectName("ToolBar1");
    ToButAppend = tool("ToButAppend", "新增", "清空票號起號、張數與票號迄號", tools);
    SBDelete = tool("SBDelete", "刪除", "刪除所選的領用登錄及它所有的票號", tools);
    SBSave = tool("SBSave", "登錄", "登錄票號起號起的張數", tools);
    auto* toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(6, 2, 6, 2);
    toolLayout->addWidget(ToButAppend);
    toolLayout->addWidget(SBDelete);
    toolLayout->addWidget(SBSave);
    toolLayout->addStretch(1);

    auto* info = new QWidget(this);
    info->setObjectName("PanInfo");
    auto* grid = new QGridLayout(info);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setHorizontalSpacing(10);
    LabCorpCaption = label("LabCorpCaption", "銀　　行", info);
    LabCorp = label("LabCorp", {}, info);
    LabCorpSubCaption = label("LabCorpSubCaption", "分行名稱", info);
    LabCorpSub = label("LabCorpSub", {}, info);
    LabNOCaption = label("LabNOCaption", "帳　　號", info);
    LabNO = label("LabNO", {}, info);
    LabORGNameCaption = label("LabORGNameCaption", "帳戶名稱", info);
    LabORGName = label("LabORGName", {}, info);
    LabFormNO = label("LabFormNO", {}, info);
    LabFormName = label("LabFormName", {}, info);
    // Each pair is a caption and a value label on one grid row. The value column stretches, and
    // its text can be selected with the mouse but not edited. Two captions are created inline and
    // not kept as members.
    const QList<QPair<QLabel*, QLabel*>> rows{{LabCorpCaption, LabCorp},
                                              {LabCorpSubCaption, LabCorpSub},
                                              {LabNOCaption, LabNO},
                                              {LabORGNameCaption, LabORGName},
                                              {label("LabFormNOCaption", "表格編號", info), LabFormNO},
                                              {label("LabFormNameCaption", "表格名稱", info), LabFormName}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(rows[r].first, r, 0);
        grid->addWidget(rows[r].second, r, 1);
        rows[r].second->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    grid->setColumnStretch(1, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName("TabSheet1");
    PageControl1->addTab(TabSheet1, "表格領用登錄");
    EditFormNOS = new QLineEdit(TabSheet1);
    EditFormNOS->setObjectName("EditFormNOS");
    EditFormNOS->setFixedWidth(120);
    // The same limit registerRange enforces, so typing cannot go past it. EditFormNum's six
    // characters still allow counts above kFormNoMaxCount, and registerRange refuses those.
    EditFormNOS->setMaxLength(records::kFormNoMaxLength);
    EditFormNum = new QLineEdit(TabSheet1);
    EditFormNum->setObjectName("EditFormNum");
    EditFormNum->setFixedWidth(64);
    EditFormNum->setMaxLength(6);
    EditFormNOE = new QLineEdit(TabSheet1);
    EditFormNOE->setObjectName("EditFormNOE");
    EditFormNOE->setFixedWidth(200);
    // Read-only but still focusable and in the tab order, so tabbing from the count field reaches
    // it, and leaving it registers through eventFilter.
    EditFormNOE->setReadOnly(true);
    EditFormNOE->setStyleSheet("QLineEdit { background: palette(window); }");
    auto* form = new QFormLayout(TabSheet1);
    form->setContentsMargins(12, 10, 12, 10);
    form->addRow(label("LabFormNOS", "票號起號", TabSheet1), EditFormNOS);
    form->addRow(label("LabFormNum", "張數", TabSheet1), EditFormNum);
    form->addRow(label("LabFormNOE", "票號迄號", TabSheet1), EditFormNOE);

    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setHorizontalHeaderLabels({"領用日期", "張數", "票號起號", "票號迄號"});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 110);
    DBGrid1->setColumnWidth(1, 60);
    DBGrid1->setColumnWidth(2, 120);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    layout->addWidget(LabTitle);
    layout->addWidget(tools);
    layout->addWidget(info);
    layout->addWidget(PageControl1);
    auto* list = new QVBoxLayout;
    list->setContentsMargins(6, 0, 6, 0);
    list->addWidget(DBGrid1, 1);
    layout->addLayout(list, 1);

    setTabOrder(EditFormNOS, EditFormNum);
    setTabOrder(EditFormNum, EditFormNOE);
    setTabOrder(EditFormNOE, DBGrid1);
    // Only these two fields are watched; their FocusOut drives EditFormNumExit and SBSaveClick.
    EditFormNum->installEventFilter(this);
    EditFormNOE->installEventFilter(this);

    connect(ToButAppend, &QToolButton::clicked, this, &TFormNOReg1::ToButAppendClick);
    connect(SBDelete, &QToolButton::clicked, this, &TFormNOReg1::SBDeleteClick);
    connect(SBSave, &QToolButton::clicked, this, &TFormNOReg1::SBSaveClick);
    // The clicked cell's coordinates are dropped; DBGrid1MouseUp reads currentRow, which the click
    // has already set.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this] { DBGrid1MouseUp(); });
}

// m_shown lets FormShow run on the first show only, so hiding and showing again keeps the fields
// and the list as they were.
void TFormNOReg1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// When widgets::enterNeverCloses reports the key as handled, QDialog's own key handling is
// skipped.
void TFormNOReg1::keyPressEvent(QKeyEvent* event) {
    if (widgets::enterNeverCloses(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool TFormNOReg1::eventFilter(QObject* watched, QEvent* event) {
    // isVisible ignores focus changes while the dialog is hidden or closing; m_busy ignores those
    // caused by a message or question box.
    if (event->type() == QEvent::FocusOut && !m_busy && isVisible()) {
        if (watched == EditFormNum)
            EditFormNumExit();
        else if (watched == EditFormNOE)
            SBSaveClick();
    }
    return QDialog::eventFilter(watched, event);
}

// m_busy is up for the box's whole life. The box takes the focus and fires FocusOut on the field
// being edited, which would otherwise run EditFormNumExit or SBSaveClick again behind the box.
void TFormNOReg1::message(const QString& text) {
    m_busy = true;
    widgets::dialogs().information(this, kTitle, text);
    m_busy = false;
}

void TFormNOReg1::FormShow() {
    // The window title is emptied; the dialog's name is shown by LabTitle instead.
    setWindowTitle(QString());
    PageControl1->setCurrentWidget(TabSheet1);
    const processing::RecordOwner owner = processing::currentRecordOwner(m_dm);
    // The bank and branch lines are shown only for a bank owner.
    for (QLabel* l : {LabCorpCaption, LabCorp, LabCorpSubCaption, LabCorpSub})
        l->setVisible(owner.bank);
    // The names of the account the ranges belong to.
    QStringList names{QString(), QString(), owner.orgName};
    // Reads the first ACCOUNT row by ITEMNO for the selection's country and corporation and the
    // owner's account number. With no row, or on an error, the defaults stay: empty bank and
    // branch, and the owner's organisation name.
    try {
        const fb::Result r = m_dm.SQLConnection1.execute(
            "SELECT FIRST 1 CORP, CORPSUB, ORGNAME FROM ACCOUNT WHERE COUNTRYSN = ? AND CORPNO = ? AND ACCNO "
            "= ? "
            "ORDER BY ITEMNO",
            {fb::Value(m_dm.sel._CountrySN), fb::Value(m_dm.sel._CorpNO), fb::Value(owner.accNo)});
        if (!r.rows.isEmpty())
            for (int i = 0; i < 3; ++i)
                names[i] = text::trimmed(r.rows[0][i].toString());
    } catch (const quillon::Error& e) {
        message(e.message());
    }
    LabCorp->setText(names[0]);
    LabCorpSub->setText(names[1]);
    // An ACCOUNT row with an empty name still falls back to the owner's name.
    LabORGName->setText(names[2].isEmpty() ? owner.orgName : names[2]);
    LabNOCaption->setText(owner.bank ? "帳　　號" : "編    號");
    // A bank owner is shown by account number, any other by organisation number.
    LabNO->setText(owner.bank ? owner.accNo : owner.orgNo);
    LabFormNO->setText(m_dm.sel._FormNO);
    const ds::Dataset& form = *m_dm.CDSForm;
    // The name comes from the current CDSForm row when the dataset is open and has rows, otherwise
    // from the selection's form name.
    LabFormName->setText(form.isOpen() && !form.isEmpty() ? form.trimmed("FORMNAME") : m_dm.sel._FormName);
    AcFormNoReg();
    EditFormNOS->setFocus();
}

// On a load failure the list is emptied rather than left stale. The grid is rebuilt from m_ranges
// in the same order, so DBGrid1 row indexes index m_ranges directly.
void TFormNOReg1::AcFormNoReg() {
    try {
        m_ranges = records::listRanges(m_dm);
    } catch (const quillon::Error& e) {
        m_ranges.clear();
        message(e.message());
    }
    DBGrid1->setRowCount(int(m_ranges.size()));
    for (int r = 0; r < m_ranges.size(); ++r) {
        const records::RegisteredRange& g = m_ranges[r];
        const QStringList cells{g.dateReg.toString("yyyy/MM/dd"), QString::number(g.count), g.first, g.last};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, item);
        }
    }
}

// Only previews the last number; nothing is written. _FormNOS takes the trimmed first number even
// when the count is still empty and the method returns early.
void TFormNOReg1::EditFormNumExit() {
    const QString s = text::trimmed(EditFormNOS->text());
    const QString c = text::trimmed(EditFormNum->text());
    _FormNOS = s;
    if (s.isEmpty() || c.isEmpty())
        return;
    const records::FormNoReading r = records::readFormNoRange(s, c);
    if (!r.range) {
        // A first number without digits is forgotten; other reading errors keep it.
        if (r.error == records::kNoDigits)
            _FormNOS.clear();
        message(r.error);
        return;
    }
    // The last number is stored and shown before any length advice, so it stays visible while the
    // advice is up.
    _FormNOE = r.range->last;
    EditFormNOE->setText(_FormNOE);
    if (r.range->lengthAdvice()) {
        message(records::kPaddingAdvice);
        // Back to the first number: the last-number field, which may have taken the focus
        // already, is left without registering.
        m_busy = true;
        EditFormNOS->setFocus();
        m_busy = false;
    }
}

// Reached from the 登錄 button and from leaving EditFormNOE; while a box is up, the m_busy check
// makes both paths do nothing.
void TFormNOReg1::SBSaveClick() {
    if (m_busy)
        return;
    const QString s = text::trimmed(EditFormNOS->text());
    const QString c = text::trimmed(EditFormNum->text());
    // The focus goes to the first empty field, the first number before the count.
    if (s.isEmpty() || c.isEmpty()) {
        message(records::kEnterNumberAndCount);
        (s.isEmpty() ? EditFormNOS : EditFormNum)->setFocus();
        return;
    }
    // The range shown is the range registered: read afresh from the two fields.
    try {
        // registerRange re-reads and checks both texts. _FormNOS, _FormNOE and the last-number
        // field take the registered range only when it succeeds.
        const records::FormNoRange range = records::registerRange(m_dm, s, c, QDate::currentDate());
        _FormNOS = range.first;
        _FormNOE = range.last;
        EditFormNOE->setText(range.last);
    } catch (const quillon::Error& e) {
        message(e.message());
    }
    // Reloaded after success and after failure, so the list shows the database either way.
    AcFormNoReg();
}

// Fills the three fields from the clicked range, count included, without recomputing, then opens
// CDSPrtRecord on that range's print records. A row index outside m_ranges does nothing.
void TFormNOReg1::DBGrid1MouseUp() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= m_ranges.size())
        return;
    const records::RegisteredRange& g = m_ranges[row];
    EditFormNOS->setText(g.first);
    EditFormNOE->setText(g.last);
    EditFormNum->setText(QString::number(g.count));
    try {
        m_dm.openWith(m_dm.CDSPrtRecord, records::rangeRecordsSql(m_dm, g));
    } catch (const quillon::Error& e) {
        message(e.message());
    }
}

void TFormNOReg1::SBDeleteClick() {
    if (m_ranges.isEmpty())
        return;
    // With no current row, the first range is the one offered for deletion.
    const int row = DBGrid1->currentRow() >= 0 ? DBGrid1->currentRow() : 0;
    const records::RegisteredRange g = m_ranges.value(row);
    const QString question = "確定要將 " + g.first + " ~ " + g.last + " 所有記錄移除?";
    // m_busy stays up while the question is shown, as in message.
    m_busy = true;
    const bool ok = widgets::dialogs().question(this, "確認", question, false, widgets::Answers::OkCancel);
    m_busy = false;
    if (!ok)
        return;
    try {
        // Runs only after OK; the list is reloaded even when deletion fails.
        records::deleteRange(m_dm, g);
    } catch (const quillon::Error& e) {
        message(e.message());
    }
    AcFormNoReg();
}

// Clears the three fields only; _FormNOS, _FormNOE and the list stay as they were.
void TFormNOReg1::ToButAppendClick() {
    EditFormNOS->clear();
    EditFormNum->clear();
    EditFormNOE->clear();
    EditFormNOS->setFocus();
}
