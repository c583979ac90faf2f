/*
 * Edits, for each data item of the template, its chain of processing and print-control steps.
 * Selecting an item has the print host load that item's steps into m_steps, which LBDP lists by
 * identity. Every change goes through m_setup and is followed by loadSteps, which keeps the
 * selected step (_LBItemString) while it still exists. m_showing is raised around each change the
 * code makes to a list or edit, so the change signals connected in build do not run the handlers
 * again. Closing the screen reloads the data module's form items.
 */
#include "FrmDPSet.h"

#include "FrmDPOrder.h"
#include "data/FrmDM_.h"
#include "design/FrmItem.h"
#include "platform/base/Attempt.h"
#include "platform/base/Error.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "printing/FrmPrt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using processing::ChainStep;
using processing::StepKind;

namespace {

const QString kTitle = QStringLiteral("Quillon");
// Longest parameter text: the edits stop typing beyond it, and writeParameter cuts the kept copy
// to it.
constexpr int kParameterLength = 20; // DATAPROC.P1, P2 and PRTPROC.P1, P2

// The template the setup works on. Its version is FORMVER of CDSForm's current row, and is empty
// when that dataset is closed, has no current record or lacks the field.
processing::SetupTemplate templateOf(const TDM& dm) {
    const ds::Dataset& form = *dm.CDSForm;
    const QString ver =
        form.isOpen() && form.recNo() > 0 && form.hasField("FORMVER") ? form.trimmed("FORMVER") : QString();
    return {dm.sel._CountrySN, dm.sel._CorpNO, dm.sel._FormNO, ver};
}

// Items are listed for this form user; a blank one reads the PATTERN rows.
QString formUserOf(const TDM& dm) {
    const QString user = dm.sel._FormUser.trimmed();
    return user.isEmpty() ? QStringLiteral("PATTERN") : user;
}

QLabel* heading(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The print host is owned only when none is passed. m_ownPrt is declared before m_prt, so it
// already exists when m_prt is taken from it.
TFormDPSet::TFormDPSet(TDM& dm, TFormPrt* prt, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_ownPrt(prt ? nullptr : std::make_unique<TFormPrt>(dm)),
      m_prt(prt ? prt : m_ownPrt.get()), m_setup(dm.SQLConnection1, templateOf(dm)) {
    setObjectName("FormDPSet");
    setWindowTitle(QStringLiteral("資料處理設定"));
    build();
    resize(1100, 640);
    // Date samples for today are written before the lists are filled; a failure is shown and the
    // screen still opens.
    attempt([&] { m_setup.writeDateSamples(QDate::currentDate()); });
    listGroups();
    listItems();
}

TFormDPSet::~TFormDPSet() = default;

void TFormDPSet::build() {
    auto* root = new QHBoxLayout(this);

    LBDSTField = new ChainList("LBDSTField", this);
    LBDSTField->setDragEnabled(false);
    LBDSTField->setAcceptDrops(false);
    auto* left = new QVBoxLayout;
    left->addWidget(heading(QStringLiteral("套印項目"), LBDSTField, this));
    left->addWidget(LBDSTField, 1);
    root->addLayout(left, 3);

    LBDP = new ChainList("LBDP", this);
    LabP1 = new QLabel(QStringLiteral("前置字串"), this);
    LabP1->setObjectName("LabP1");
    LabP1->setWordWrap(true);
    EditDPP1 = new QLineEdit(this);
    EditDPP1->setObjectName("EditDPP1");
    LabP2 = new QLabel(QStringLiteral("附加字串"), this);
    LabP2->setObjectName("LabP2");
    LabP2->setWordWrap(true);
    EditDPP2 = new QLineEdit(this);
    EditDPP2->setObjectName("EditDPP2");
    for (QLineEdit* e : {EditDPP1, EditDPP2})
        e->setMaxLength(kParameterLength);
    LabP1->setBuddy(EditDPP1);
    LabP2->setBuddy(EditDPP2);
    SBReSet = new QPushButton(QStringLiteral("重設"), this);
    SBReSet->setObjectName("SBReSet");
    SBReSet->setToolTip(QStringLiteral("刪除這個表格所有項目的處理功能"));
    SBReSet->setAutoDefault(false);
    auto* middle = new QVBoxLayout;
    middle->addWidget(heading(QStringLiteral("處理功能"), LBDP, this));
    middle->addWidget(LBDP, 1);
    middle->addWidget(LabP1);
    middle->addWidget(EditDPP1);
    middle->addWidget(LabP2);
    middle->addWidget(EditDPP2);
    auto* reset = new QHBoxLayout;
    reset->addStretch(1);
    reset->addWidget(SBReSet);
    middle->addLayout(reset);
    root->addLayout(middle, 4);

    PCDC = new QTabWidget(this);
    PCDC->setObjectName("PCDC");
    TSDC = new QWidget(PCDC);
    TSDC->setObjectName("TSDC");
    LBDCNAME = new QListWidget(TSDC);
    LBDCNAME->setObjectName("LBDCNAME");
    LBDC = new ChainList("LBDC", TSDC);
    LBDC->setAcceptDrops(false);
    Button1 = new QPushButton(QStringLiteral("全部加入"), TSDC);
    Button1->setObjectName("Button1");
    Button1->setToolTip(QStringLiteral("把選取的處理功能加入每一個套印項目"));
    Button1->setAutoDefault(false);
    auto* dc = new QHBoxLayout(TSDC);
    dc->addWidget(LBDCNAME, 2);
    auto* dcOps = new QVBoxLayout;
    dcOps->addWidget(LBDC, 1);
    dcOps->addWidget(Button1);
    dc->addLayout(dcOps, 5);
    PCDC->addTab(TSDC, QStringLiteral("處理功能"));

    TSPC = new QWidget(PCDC);
    TSPC->setObjectName("TSPC");
    LBPCName = new QListWidget(TSPC);
    LBPCName->setObjectName("LBPCName");
    LBPC = new ChainList("LBPC", TSPC);
    LBPC->setAcceptDrops(false);
    auto* pc = new QHBoxLayout(TSPC);
    pc->addWidget(LBPCName, 2);
    pc->addWidget(LBPC, 5);
    PCDC->addTab(TSPC, QStringLiteral("進階功能"));
    root->addWidget(PCDC, 6);

    // LBDP takes its own entries, to reorder them, and operations from either catalogue;
    // stepsDropped tells these apart by source.
    LBDP->acceptFrom({LBDP, LBDC, LBPC});
    setTabOrder(LBDSTField, LBDP);
    setTabOrder(LBDP, EditDPP1);
    setTabOrder(EditDPP1, EditDPP2);
    setTabOrder(EditDPP2, SBReSet);
    setTabOrder(SBReSet, PCDC);
    setTabOrder(PCDC, LBDCNAME);
    setTabOrder(LBDCNAME, LBDC);
    setTabOrder(LBDC, Button1);
    setTabOrder(Button1, LBPCName);
    setTabOrder(LBPCName, LBPC);

    // Selections the code makes itself while m_showing is set are ignored, as is a null item when
    // the list is cleared.
    connect(LBDSTField, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!m_showing && item)
            selectItem(item->data(Qt::UserRole).toString());
    });
    connect(LBDP, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!m_showing && item)
            selectStep(item->data(Qt::UserRole).toString());
    });
    connect(LBDP, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { deleteStep(item->data(Qt::UserRole).toString()); });
    connect(LBDP, &ChainList::dropped, this,
            [this](QListWidget* source, const QStringList& ids, int row) { stepsDropped(source, ids, row); });
    connect(LBDCNAME, &QListWidget::currentTextChanged, this,
            [this](const QString& g) { selectGroup(false, g); });
    connect(LBPCName, &QListWidget::currentTextChanged, this,
            [this](const QString& g) { selectGroup(true, g); });
    connect(LBDC, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { addOperation(false, item->data(Qt::UserRole).toString()); });
    connect(LBPC, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { addOperation(true, item->data(Qt::UserRole).toString()); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(SBReSet, &QPushButton::clicked, this, [this] { SBReSetClick(); });
    // textEdited comes only from typing, not from setText in showParameters, so showing a step
    // never writes it back.
    connect(EditDPP1, &QLineEdit::textEdited, this, [this](const QString& t) { writeParameter(1, t); });
    connect(EditDPP2, &QLineEdit::textEdited, this, [this](const QString& t) { writeParameter(2, t); });
}

// Runs work and shows anything it throws in an error box over this screen; writeParameter uses the
// returned bool as whether the work went through.
bool TFormDPSet::attempt(const std::function<void()>& work) {
    return quillon::attempt(work, [this](const QString& m) { widgets::dialogs().error(this, kTitle, m); });
}

// ---- lists --------------------------------------------------------------------------------------

void TFormDPSet::listGroups() {
    // m_showing stays set while both group lists are refilled, so during this time selectGroup
    // only clears the operation lists.
    m_showing = true;
    LBDCNAME->clear();
    // Without a corporation the four fixed group names are offered; otherwise the distinct DCNAME
    // values of DATACTRL are listed.
    if (m_dm.sel._CorpNO.trimmed().isEmpty()) {
        LBDCNAME->addItems(
            {QStringLiteral("數值"), QStringLiteral("金額"), QStringLiteral("字串"), QStringLiteral("日期")});
    } else {
        attempt([&] {
            m_dm.openWith(m_dm.CDS, "SELECT DISTINCT(DCNAME) FROM DATACTRL ");
            for (int r = 1; r <= m_dm.CDS->recordCount(); ++r)
                LBDCNAME->addItem(text::trimmed(m_dm.CDS->valueAt(r, 0).toString()));
        });
    }
    LBPCName->clear();
    LBPCName->addItem(QStringLiteral("列印前"));
    // m_showing is cleared before the first rows are made current, so the change this causes loads
    // each group's operations.
    m_showing = false;
    LBPCName->setCurrentRow(0);
    LBDCNAME->setCurrentRow(0);
    PCDC->setCurrentWidget(TSDC);
}

// The list is cleared first, so it never shows another group's operations, even when the lookup
// stops early. The name becomes its type code through the first (TYPE, NAME) row whose trimmed
// name matches; an unknown name leaves the list empty. The catalogue rows of that type then fill
// CDSDC or CDSPC and the list. Each entry shows its caption and carries its AC.
void TFormDPSet::selectGroup(bool printControl, const QString& groupName) {
    ChainList* ops = printControl ? LBPC : LBDC;
    ops->clear();
    if (m_showing || groupName.isEmpty())
        return;
    attempt([&] {
        const QString table = printControl ? QStringLiteral("PRTCTRL") : QStringLiteral("DATACTRL");
        const QString p = printControl ? QStringLiteral("PC") : QStringLiteral("DC");
        m_dm.openWith(m_dm.CDS, "SELECT DISTINCT(" + p + "TYPE)," + p + "NAME FROM " + table + " ORDER BY " +
                                    p + "TYPESORT ");
        QString code;
        for (int r = 1; r <= m_dm.CDS->recordCount() && code.isEmpty(); ++r)
            if (text::trimmed(m_dm.CDS->valueAt(r, 1).toString()) == groupName)
                code = text::trimmed(m_dm.CDS->valueAt(r, 0).toString());
        if (code.isEmpty())
            return;
        ds::Dataset* catalogue = printControl ? m_dm.CDSPC : m_dm.CDSDC;
        m_dm.openWith(catalogue, "SELECT * FROM " + table + " WHERE " + p + "TYPE = " + text::quoted(code) +
                                     " ORDER BY " + p + "TYPESORT");
        const int caption = catalogue->fieldIndex("CAPTION"), ac = catalogue->fieldIndex("AC");
        for (int r = 1; r <= catalogue->recordCount(); ++r)
            ops->addEntry(text::trimmed(catalogue->valueAt(r, caption).toString()),
                          text::trimmed(catalogue->valueAt(r, ac).toString()));
    });
}

// Lists the form user's items with a DSTSORT above zero, ordered by QRNAME and then DSTSORT. An
// item without a caption shows its QRNAME, which its tooltip carries in every case.
void TFormDPSet::listItems() {
    m_showing = true;
    LBDSTField->clear();
    attempt([&] {
        m_dm.openWith(m_dm.CDSFormItem,
                      " SELECT * FROM FORMITEM  WHERE COUNTRYSN = " + m_dm.templateFilter() +
                          " AND DSTSORT > " + text::quoted("0") +
                          " AND FORMUSER = " + text::quoted(formUserOf(m_dm)) + " ORDER BY QRNAME,DSTSORT ");
        const ds::Dataset& items = *m_dm.CDSFormItem;
        for (int r = 1; r <= items.recordCount(); ++r) {
            const QString name = text::trimmed(items.valueAt(r, items.fieldIndex("QRNAME")).toString());
            const QString caption = text::trimmed(items.valueAt(r, items.fieldIndex("QRCAPTION")).toString());
            LBDSTField->addEntry(caption.isEmpty() ? name : caption, name);
            LBDSTField->item(LBDSTField->count() - 1)->setToolTip(name);
        }
    });
    m_showing = false;
    // Making the first row current runs selectItem through the change signal. With no items no
    // signal comes, so the steps and parameter edits are emptied here.
    if (LBDSTField->count() > 0) {
        LBDSTField->setCurrentRow(0);
    } else {
        m_steps.clear();
        LBDP->clear();
        showParameters();
    }
}

QString TFormDPSet::currentItem() const {
    return LBDSTField->currentId();
}

// Clearing the step selection makes loadSteps start on the new item's first step.
void TFormDPSet::selectItem(const QString& name) {
    m_showing = true;
    LBDSTField->selectId(name);
    m_showing = false;
    _LBItemString.clear();
    loadSteps();
}

void TFormDPSet::loadSteps() {
    // Moves CDSFormItem to the first row carrying the item's QRNAME, so the print host reads that
    // item's steps; with no match the cursor stays where it was.
    const QString name = currentItem();
    m_steps.clear();
    attempt([&] {
        ds::Dataset& items = *m_dm.CDSFormItem;
        const int col = items.fieldIndex("QRNAME");
        for (int r = 1; r <= items.recordCount(); ++r)
            if (text::trimmed(items.valueAt(r, col).toString()) == name) {
                items.moveTo(r);
                break;
            }
        m_prt->AcDPShow();
    });
    // A print-control step that cannot work is said, and the steps are listed all the same so that
    // it can be mended here.
    attempt([&] { m_prt->AcPPShow(); });
    // With no item selected the step list stays empty, whatever the datasets hold.
    if (!name.isEmpty())
        m_steps = processing::stepsOf(*m_dm.CDSDP, *m_dm.CDSPP);
    m_showing = true;
    LBDP->clear();
    for (const ChainStep& s : m_steps)
        LBDP->addEntry(s.caption, s.id());
    m_showing = false;
    // The selected step survives a reload only when its identity is listed again. Otherwise the
    // first step is selected, or none when there are no steps.
    if (!stepById(_LBItemString))
        _LBItemString = m_steps.isEmpty() ? QString() : m_steps.first().id();
    m_showing = true;
    LBDP->selectId(_LBItemString);
    m_showing = false;
    showParameters();
}

// Returns a copy of the listed step with that identity, or nullopt when no listed step has it.
std::optional<ChainStep> TFormDPSet::stepById(const QString& id) const {
    for (const ChainStep& s : m_steps)
        if (s.id() == id)
            return s;
    return std::nullopt;
}

void TFormDPSet::selectStep(const QString& id) {
    _LBItemString = id;
    showParameters();
}

// A parameter edit appears only when the catalogue operation of the selected step gives that
// parameter a caption, which becomes its label. With no step selected, or when the lookup throws,
// both edits are emptied and hidden. _Proc records DP or PP for the step's kind.
void TFormDPSet::showParameters() {
    const std::optional<ChainStep> step = stepById(_LBItemString);
    _P1True = _P2True = false;
    _Proc.clear();
    std::optional<processing::CatalogueOperation> op;
    if (step) {
        _Proc = step->kind == StepKind::Processing ? QStringLiteral("DP") : QStringLiteral("PP");
        attempt([&] { op = m_setup.operation(step->kind, step->ac); });
    }
    _P1True = op && !op->p1Caption.isEmpty();
    _P2True = op && !op->p2Caption.isEmpty();
    m_showing = true;
    LabP1->setText(_P1True ? op->p1Caption : QStringLiteral("前置字串"));
    LabP2->setText(_P2True ? op->p2Caption : QStringLiteral("附加字串"));
    EditDPP1->setText(_P1True ? step->p1 : QString());
    EditDPP2->setText(_P2True ? step->p2 : QString());
    m_showing = false;
    LabP1->setVisible(_P1True);
    EditDPP1->setVisible(_P1True);
    LabP2->setVisible(_P2True);
    EditDPP2->setVisible(_P2True);
}

// Writes the typed text into the selected step. The in-memory copy changes only when the write
// went through, and is cut to kParameterLength as the edit is.
void TFormDPSet::writeParameter(int which, const QString& value) {
    if (m_showing)
        return;
    for (ChainStep& s : m_steps)
        if (s.id() == _LBItemString) {
            if (attempt([&] { m_setup.setParameter(s, which, value); }))
                (which == 1 ? s.p1 : s.p2) = value.left(kParameterLength);
            return;
        }
}

// ---- changes ------------------------------------------------------------------------------------

void TFormDPSet::addOperation(bool printControl, const QString& ac) {
    // Adds the operation with code ac to the selected item, at most once per caption. A step of
    // either kind that already shows that caption stops it, as do an unknown code and a refused
    // addStep. After the reload, the new step is found by caption and kind and becomes the
    // selection. When nothing was added, the previous selection is shown again.
    const QString item = currentItem();
    if (item.isEmpty())
        return;
    attempt([&] {
        const auto op = m_setup.operation(printControl ? StepKind::PrintControl : StepKind::Processing, ac);
        if (!op)
            return;
        for (const ChainStep& s : m_steps)
            if (s.caption == op->caption)
                return;
        if (!m_setup.addStep(item, *op))
            return;
        loadSteps();
        // Should several steps match, the last one listed is selected.
        for (const ChainStep& s : m_steps)
            if (s.caption == op->caption && s.kind == op->kind)
                _LBItemString = s.id();
    });
    m_showing = true;
    LBDP->selectId(_LBItemString);
    m_showing = false;
    showParameters();
}

void TFormDPSet::Button1Click() {
    // The operation comes from the page on show: its current entry, or the first one when none is
    // current. An empty page does nothing.
    const bool printControl = PCDC->currentWidget() == TSPC;
    ChainList* ops = printControl ? LBPC : LBDC;
    if (ops->count() == 0)
        return;
    const QString ac = ops->currentItem() ? ops->currentId() : ops->item(0)->data(Qt::UserRole).toString();
    attempt([&] {
        const auto op = m_setup.operation(printControl ? StepKind::PrintControl : StepKind::Processing, ac);
        if (op)
            m_setup.addToAll(LBDSTField->ids(), *op);
    });
    loadSteps();
}

void TFormDPSet::stepsDropped(QListWidget* source, const QStringList& ids, int row) {
    // Operations dropped from a catalogue are added one by one in the dropped order, each checked
    // as a double click would be.
    if (source == LBDC || source == LBPC) {
        for (const QString& ac : ids)
            addOperation(source == LBPC, ac);
        return;
    }
    if (source != LBDP)
        return;
    // For a move within LBDP, movedOrder gives the new order; for example, moving b with row -1 in
    // a, b, c gives a, c, b. Identities without a listed step are left out before reorder writes
    // the order.
    QList<ChainStep> ordered;
    for (const QString& id : movedOrder(LBDP->ids(), ids, row))
        if (const auto s = stepById(id))
            ordered << *s;
    attempt([&] { m_setup.reorder(currentItem(), ordered); });
    loadSteps();
}

void TFormDPSet::deleteStep(const QString& id) {
    // An unknown identity changes nothing. After a deletion the selection is cleared, so the first
    // remaining step is selected.
    const std::optional<ChainStep> step = stepById(id);
    if (!step)
        return;
    attempt([&] { m_setup.deleteStep(currentItem(), *step); });
    _LBItemString.clear();
    loadSteps();
}

void TFormDPSet::SBReSetClick() {
    if (!widgets::dialogs().question(this, QStringLiteral("確認"),
                                     QStringLiteral("要刪除這個表格所有套印項目的處理功能嗎?"), false,
                                     widgets::Answers::OkCancel))
        return;
    attempt([&] {
        // Both deletions share one transaction; the commit is reached only when neither throws.
        fb::Transaction tx(m_dm.SQLConnection1);
        m_dm.AcDataProcDel();
        m_dm.AcPrtProcDel();
        tx.commit();
    });
    _LBItemString.clear();
    loadSteps();
}

void TFormDPSet::done(int result) {
    // The form items are read again on every close; a failure is shown but does not keep the
    // screen open.
    attempt([&] { m_dm.AcFormItemShow(); });
    QDialog::done(result);
}

void TFormDPSet::keyPressEvent(QKeyEvent* event) {
    // Enter moves on to the next control, also from the lists.
    if (widgets::isPlainEnter(event)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void openProcessingSetup(TFormItem& designer, TDM& dm) {
    // The designer's pending item changes are saved first; when that throws, the message is shown
    // and the screen is not opened. The screen gets no print host, so it makes its own.
    try {
        designer.AcQRSelfSave();
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(&designer, kTitle, e.message());
        return;
    }
    TFormDPSet screen(dm, nullptr, &designer);
    screen.exec();
}
