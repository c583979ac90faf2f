/*
 * Provides the data-layout screen, where items are arranged by dragging them from an unassigned
 * list into heads, the boxes of a group, the items attached to a box, and the imports of a head.
 * ChainList is a list widget whose entries carry an item id in Qt::UserRole. It takes drags only
 * from the lists it was told to accept, and reports each drop as a deferred dropped signal
 * carrying the ids and the target row. The screen turns each drop into an insert or a reorder on a
 * copy of the layout, writes it at once, and refills every list from the layout. Three names hold
 * the current head, group and box, and m_filling keeps refills from firing the selection handlers.
 * Closing after any change renumbers the layout and copies working columns to the input fields;
 * openDataLayout saves the designer first, then afterwards clears its undo stack and resets it.
 */
#include "FrmDPOrder.h"

#include "data/FrmDM_.h"
#include "design/FrmItem.h"
#include "platform/base/Attempt.h"
#include "platform/base/Error.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

using processing::LayoutHead;

namespace {

// Title of every message box the screen shows.
const QString kTitle = QStringLiteral("Quillon");

// Owner user of the layout: the selection's form user, trimmed, or PATTERN when that is blank, so
// a whitespace-only user also falls back.
QString formUserOf(const TDM& dm) {
    const QString user = dm.sel._FormUser.trimmed();
    return user.isEmpty() ? QStringLiteral("PATTERN") : user;
}

} // namespace

// ---- ChainList ----------------------------------------------------------------------------------

ChainList::ChainList(const char* name, QWidget* parent) : QListWidget(parent) {
    // Copy as the default drop action keeps Qt from deleting the dragged entries from the source
    // list; the screen refills both lists itself.
    setObjectName(QString::fromLatin1(name));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

// Compares pointers with the lists given to acceptFrom; with none given, every drag is refused.
bool ChainList::accepts(const QObject* source) const {
    for (const QListWidget* s : m_sources)
        if (s == source)
            return true;
    return false;
}

// Ids are gathered in row order, not in the order they were selected, so moved entries keep their
// relative order.
QStringList ChainList::selectedIds(const QListWidget* list) {
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->isSelected())
            out << list->item(r)->data(Qt::UserRole).toString();
    return out;
}

QStringList ChainList::ids() const {
    QStringList out;
    for (int r = 0; r < count(); ++r)
        out << item(r)->data(Qt::UserRole).toString();
    return out;
}

void ChainList::addEntry(const QString& caption, const QString& id) {
    auto* entry = new QListWidgetItem(caption, this);
    entry->setData(Qt::UserRole, id);
}

// Makes the matching entry current, which fires currentItemChanged; returns false and leaves the
// current row alone when no entry has the id.
bool ChainList::selectId(const QString& id) {
    for (int r = 0; r < count(); ++r)
        if (item(r)->data(Qt::UserRole).toString() == id) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

QString ChainList::currentId() const {
    return currentItem() ? currentItem()->data(Qt::UserRole).toString() : QString();
}

// Emits the same signal as a drop, but at once and with the row supplied by the caller.
void ChainList::dropFrom(QListWidget* source, int row) {
    if (!source || !accepts(source))
        return;
    const QStringList moving = selectedIds(source);
    if (!moving.isEmpty())
        emit dropped(source, moving, row);
}

// Returns -1 (append) below the last entry; otherwise the drop goes before the entry, or after it
// when the point is below its middle: rows 40 to 60 with middle 50 and a point at 55 give that row
// plus one.
int ChainList::dropRow(const QPoint& pos) const {
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return -1;
    const QRect r = visualRect(at);
    return pos.y() > r.center().y() ? at.row() + 1 : at.row();
}

void ChainList::dragEnterEvent(QDragEnterEvent* event) {
    // Drags from lists not accepted are ignored, so no drop indicator or drop is offered.
    if (!accepts(event->source())) {
        event->ignore();
        return;
    }
    QListWidget::dragEnterEvent(event);
    // The copy action is set after the base handler, so it is the action reported back to the
    // drag.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ChainList::dragMoveEvent(QDragMoveEvent* event) {
    if (!accepts(event->source())) {
        event->ignore();
        return;
    }
    QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ChainList::dropEvent(QDropEvent* event) {
    auto* source = qobject_cast<QListWidget*>(event->source());
    if (!source || !accepts(source)) {
        event->ignore();
        return;
    }
    // Copied, never moved: the list is filled again by the screen, after the drag has ended.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Row and ids are taken now, because the event does not outlive this handler.
    const int row = dropRow(event->position().toPoint());
    const QStringList moving = selectedIds(source);
    // Deferred to the next event-loop pass so the receiver can clear and refill lists after the
    // drag has finished with them.
    QTimer::singleShot(0, this, [this, source, moving, row] {
        if (!moving.isEmpty())
            emit dropped(source, moving, row);
    });
}

// New order after moving entries to a row: current a,b,c,d, moving a,c, row 3 gives end 3, one
// staying entry (b) before it, so rest b,d becomes b,a,c,d. A row of -1 or past the end appends;
// moving ids not in current are skipped.
QStringList movedOrder(const QStringList& current, const QStringList& moving, int row) {
    const int end = row < 0 || row > current.size() ? int(current.size()) : row;
    int at = 0; // entries that stay, before the drop
    for (int k = 0; k < end; ++k)
        if (!moving.contains(current[k]))
            ++at;
    QStringList rest;
    for (const QString& s : current)
        if (!moving.contains(s))
            rest << s;
    for (const QString& s : moving)
        if (current.contains(s))
            rest.insert(at++, s);
    return rest;
}

// ---- TFormDPOrder -------------------------------------------------------------------------------

TFormDPOrder::TFormDPOrder(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm),
      m_layout(dm.SQLConnection1,
               processing::LayoutOwner{dm.sel._CountrySN, dm.sel._CorpNO, dm.sel._FormNO, formUserOf(dm)}) {
    setObjectName("FormDPOrder");
    setWindowTitle(QStringLiteral("資料配置設定"));
    build();
    resize(1100, 640);
    // Load errors are shown and the screen still opens; unnumbered items are numbered at once and
    // mark the layout changed, so closing writes the numbers.
    attempt([&] {
        m_layout.load();
        if (m_layout.hasUnnumbered()) {
            m_layout.renumber();
            m_changed = true;
        }
    });
    // Fills every list and picks the first head when none is selected.
    AcQRDBList();
}

void TFormDPOrder::build() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* show = new QGroupBox(QStringLiteral("顯示"), this);
    auto* showRow = new QHBoxLayout(show);
    RBFIShow = new QRadioButton(QStringLiteral("全部項目"), show);
    RBFIShow->setObjectName("RBFIShow");
    RBFIShowQRDBL = new QRadioButton(QStringLiteral("資料項目"), show);
    RBFIShowQRDBL->setObjectName("RBFIShowQRDBL");
    RBFIShowQRDBL->setChecked(true);
    showRow->addWidget(RBFIShow);
    showRow->addWidget(RBFIShowQRDBL);
    top->addWidget(show);
    top->addStretch(1);
    SBReSet = new QPushButton(QStringLiteral("重設"), this);
    SBReSet->setObjectName("SBReSet");
    SBReSet->setToolTip(QStringLiteral("清除所有資料項目的資料配置"));
    SBQROrderSet = new QPushButton(QStringLiteral("存檔"), this);
    SBQROrderSet->setObjectName("SBQROrderSet");
    // Not auto-default, so Enter never clicks a button; keyPressEvent moves focus instead.
    for (QPushButton* b : {SBReSet, SBQROrderSet}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
        top->addWidget(b);
    }
    root->addLayout(top);

    LBQRDT = new ChainList("LBQRDT", this);
    LBQRDT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBQRDST = new ChainList("LBQRDST", this);
    LBQRGroup = new ChainList("LBQRGroup", this);
    LBQRImport = new ChainList("LBQRImport", this);
    LBExtra = new ChainList("LBExtra", this);
    auto* lists = new QGridLayout;
    const QList<QPair<ChainList*, QString>> columns{
        {LBQRDT, QStringLiteral("尚未設定的資料項目")},   {LBQRDST, QStringLiteral("取得資料項目")},
        {LBQRGroup, QStringLiteral("共享資料項目")},      {LBExtra, QStringLiteral("共享資料項目的附屬項目")},
        {LBQRImport, QStringLiteral("引用取得資料項目")},
    };
    for (int c = 0; c < columns.size(); ++c) {
        auto* label = new QLabel(columns[c].second, this);
        label->setBuddy(columns[c].first);
        lists->addWidget(label, 0, c);
        lists->addWidget(columns[c].first, 1, c);
        lists->setColumnStretch(c, 1);
        // Each list takes drops from the unassigned list, to add items, and from itself, to
        // reorder; drags between the other lists are refused.
        columns[c].first->acceptFrom({LBQRDT, columns[c].first});
        columns[c].first->setMinimumWidth(180);
        connect(columns[c].first, &ChainList::dropped, this,
                [this, list = columns[c].first](QListWidget* source, const QStringList& names, int row) {
                    dropOn(list, source, names, row);
                });
    }
    root->addLayout(lists, 1);
    auto* hint = new QLabel(
        QStringLiteral("把左邊的項目拖到右邊的清單；在清單內拖曳可調整順序，按兩下可移除。"), this);
    root->addWidget(hint);

    setTabOrder(RBFIShow, RBFIShowQRDBL);
    setTabOrder(RBFIShowQRDBL, SBReSet);
    setTabOrder(SBReSet, SBQROrderSet);
    setTabOrder(SBQROrderSet, LBQRDT);
    setTabOrder(LBQRDT, LBQRDST);
    setTabOrder(LBQRDST, LBQRGroup);
    setTabOrder(LBQRGroup, LBExtra);
    setTabOrder(LBExtra, LBQRImport);

    // The two radio buttons are exclusive, and toggled fires on unchecking as well, so this one
    // connection refills the unassigned list on either choice.
    connect(RBFIShow, &QRadioButton::toggled, this, [this] { AcQRDBList(); });
    connect(SBReSet, &QPushButton::clicked, this, [this] { SBReSetClick(); });
    connect(SBQROrderSet, &QPushButton::clicked, this, [this] { SBQROrderSetClick(); });
    connect(LBQRDST, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Guarded because fill and selectId change the current item during a refill and would
        // otherwise reset the selection state.
        if (!m_filling && item)
            selectHead(item->data(Qt::UserRole).toString());
    });
    connect(LBQRGroup, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling && item)
            selectBox(item->data(Qt::UserRole).toString());
    });
    connect(LBQRImport, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling && item)
            selectImport(item->data(Qt::UserRole).toString());
    });
    // A click on the entry already current shows its lists again.
    connect(LBQRDST, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectHead(item->data(Qt::UserRole).toString()); });
    connect(LBQRImport, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectImport(item->data(Qt::UserRole).toString()); });
    // Double-click removes an entry from any layout list; the unassigned list is excluded.
    for (ChainList* list : {LBQRDST, LBQRGroup, LBQRImport, LBExtra})
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem* item) {
            removeEntry(list, item->data(Qt::UserRole).toString());
        });
}

bool TFormDPOrder::attempt(const std::function<void()>& work) {
    return quillon::attempt(work, [this](const QString& m) { widgets::dialogs().error(this, kTitle, m); });
}

void TFormDPOrder::fill(ChainList* list, const QStringList& names) {
    // A list that shows these items already is left as it is: an entry being clicked or
    // double-clicked stays the same entry.
    bool same = list->ids() == names;
    // Captions are compared as well, so a renamed item is refilled even when the ids match.
    for (int r = 0; same && r < list->count(); ++r)
        same = list->item(r)->text() == m_layout.captionOf(names[r]);
    if (same)
        return;
    list->clear();
    for (const QString& n : names) {
        list->addEntry(m_layout.captionOf(n), n);
        list->item(list->count() - 1)->setToolTip(n);
    }
}

// The head list is rebuilt before the selection is checked: a head that is gone is replaced by the
// first one (empty when there are none), and a group that is gone falls back to the head's own
// group.
void TFormDPOrder::AcQRDBList() {
    m_filling = true;
    fill(LBQRDT, m_layout.unassigned(RBFIShow->isChecked()));
    QList<LayoutHead> heads = m_layout.layout();
    QStringList names;
    for (const LayoutHead& h : heads)
        names << h.group.name;
    fill(LBQRDST, names);
    if (!processing::findHead(heads, _LBQRDSTName))
        _LBQRDSTName = names.value(0);
    if (!processing::findGroup(heads, _QRHead))
        _QRHead = _LBQRDSTName;
    LBQRDST->selectId(_LBQRDSTName);
    m_filling = false;
    showMembers();
}

// Boxes come from the current group and imports from the current head, so while an import is
// selected the box lists show that import's boxes. A box name not found in the group is cleared,
// which empties the attached list.
void TFormDPOrder::showMembers() {
    m_filling = true;
    QList<LayoutHead> heads = m_layout.layout();
    const LayoutHead* head = processing::findHead(heads, _LBQRDSTName);
    const processing::LayoutGroup* group = processing::findGroup(heads, _QRHead);
    QStringList boxes, imports, attached;
    bool boxFound = false;
    if (group)
        for (const processing::LayoutBox& b : group->boxes) {
            boxes << b.name;
            if (b.name == _QRExtraHead) {
                attached = b.attached;
                boxFound = true;
            }
        }
    if (!boxFound)
        _QRExtraHead.clear();
    if (head)
        for (const processing::LayoutGroup& g : head->imports)
            imports << g.name;
    fill(LBQRGroup, boxes);
    fill(LBQRImport, imports);
    fill(LBExtra, attached);
    LBQRGroup->selectId(_QRExtraHead);
    // The import list marks an entry only when the current group is an import rather than the
    // head's own group.
    if (_QRHead != _LBQRDSTName)
        LBQRImport->selectId(_QRHead);
    m_filling = false;
}

// Choosing a head makes its own group current and drops the box choice.
void TFormDPOrder::selectHead(const QString& name) {
    _LBQRDSTName = name;
    _QRHead = name;
    _QRExtraHead.clear();
    showMembers();
}

void TFormDPOrder::selectBox(const QString& name) {
    _QRExtraHead = name;
    showMembers();
}

// Choosing an import makes that group current for the box and attached lists, while the head stays
// selected.
void TFormDPOrder::selectImport(const QString& name) {
    _QRHead = name;
    _QRExtraHead.clear();
    showMembers();
}

// Marks the layout changed even if applying fails; on failure the layout is reloaded so the lists
// show what is stored and not the rejected edit.
bool TFormDPOrder::write(const QList<LayoutHead>& heads, const QStringList& released) {
    m_changed = true;
    const bool ok = attempt([&] { m_layout.apply(heads, released); });
    if (!ok)
        attempt([&] { m_layout.load(); });
    AcQRDBList();
    return ok;
}

void TFormDPOrder::dropOn(ChainList* target, QListWidget* source, const QStringList& names, int row) {
    QList<LayoutHead> heads = m_layout.layout();
    if (source == target) {
        // Reordering the unassigned list stays on screen only and is lost on the next refill.
        if (target == LBQRDT) {
            // The unassigned items have no order of their own: only the list changes.
            const QStringList order = movedOrder(LBQRDT->ids(), names, row);
            m_filling = true;
            fill(LBQRDT, order);
            m_filling = false;
            return;
        }
        const QStringList order = movedOrder(target->ids(), names, row);
        if (target == LBQRDST)
            processing::reorderHeads(heads, order);
        else if (target == LBQRGroup)
            processing::reorderBoxes(heads, _QRHead, order);
        else if (target == LBQRImport)
            processing::reorderImports(heads, _LBQRDSTName, order);
        else if (target == LBExtra)
            processing::reorderAttached(heads, _QRHead, _QRExtraHead, order);
        write(heads);
        return;
    }
    // Only items from the unassigned list are inserted; the connections accept no other foreign
    // source.
    if (source != LBQRDT)
        return;
    QStringList released;
    // Each placed item advances the position so several dropped items keep their order; -1 stays
    // -1 and appends each item in turn.
    int at = row;
    bool changed = false;
    for (const QString& name : names) {
        bool placed = false;
        if (target == LBQRDST)
            placed = processing::insertHead(heads, name, at, released);
        else if (target == LBQRGroup && !_QRHead.isEmpty())
            placed = processing::insertBox(heads, _QRHead, name, at, released);
        else if (target == LBQRImport && !_LBQRDSTName.isEmpty())
            placed = processing::insertImport(heads, _LBQRDSTName, name, at, released);
        else if (target == LBExtra && !_QRExtraHead.isEmpty())
            placed = processing::insertAttached(heads, _QRHead, _QRExtraHead, name, at, released);
        if (placed) {
            changed = true;
            if (at >= 0)
                ++at;
        }
    }
    if (changed)
        write(heads, released);
}

// The list is not used: removeMember looks the name up across the whole layout, and an empty
// result means nothing was removed and nothing is written.
void TFormDPOrder::removeEntry(ChainList* list, const QString& name) {
    (void)list;
    QList<LayoutHead> heads = m_layout.layout();
    const QStringList released = processing::removeMember(heads, name);
    if (released.isEmpty())
        return;
    write(heads, released);
}

void TFormDPOrder::tellBeyond(const QStringList& names) {
    QStringList captions;
    for (const QString& n : names)
        captions << m_layout.captionOf(n);
    // Lists the captions of the items renumbering reported as going past column 170, where the
    // form can no longer print.
    widgets::dialogs().error(
        this, kTitle,
        QStringLiteral("下列資料項目的欄位超過 170，這個表格將無法列印，請減少資料項目：\n") +
            captions.join(QStringLiteral("、")));
}

// Renumbers and refreshes the lists before any message; false on an error or when items go past
// the column limit.
bool TFormDPOrder::AcCodeNum() {
    QStringList beyond;
    m_changed = true;
    if (!attempt([&] { beyond = m_layout.renumber(); }))
        return false;
    AcQRDBList();
    if (!beyond.isEmpty()) {
        tellBeyond(beyond);
        return false;
    }
    return true;
}

// Layout edits are written at each drop, so saving here means renumbering and reporting success.
void TFormDPOrder::SBQROrderSetClick() {
    if (AcCodeNum())
        widgets::dialogs().information(this, kTitle, QStringLiteral("套印項目存檔完成"));
}

void TFormDPOrder::SBReSetClick() {
    if (!widgets::dialogs().question(this, QStringLiteral("確認"),
                                     QStringLiteral("要清除所有資料項目的資料配置嗎?"), false,
                                     widgets::Answers::OkCancel))
        return;
    m_changed = true;
    // After a reset the selections are cleared, so the refill picks the first head again.
    attempt([&] { m_layout.reset(); });
    _LBQRDSTName.clear();
    _QRHead.clear();
    _QRExtraHead.clear();
    AcQRDBList();
}

void TFormDPOrder::done(int result) {
    // Closing is never refused: the numbering and the input fields' working columns are written,
    // and what could not be is said.
    // A layout only looked at is left as it is: a template whose columns were set before this
    // screen existed keeps them.
    if (!m_changed) {
        QDialog::done(result);
        return;
    }
    // Renumbering runs before the copy, so the input fields get the layout as renumbered; a
    // failure has already been shown and closing goes on.
    AcCodeNum();
    attempt([&] {
        m_layout.copyWorkColumnsToInputFields();
        m_dm.AcInputItemShow();
        m_dm.AcFormItemShow();
    });
    QDialog::done(result);
}

void TFormDPOrder::keyPressEvent(QKeyEvent* event) {
    // Enter moves on to the next control, also from the lists.
    if (widgets::isPlainEnter(event)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The designer's own work is saved first; if that fails the screen is not opened.
void openDataLayout(TFormItem& designer, TDM& dm) {
    try {
        designer.AcQRSelfSave();
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(&designer, kTitle, e.message());
        return;
    }
    {
        // Scoped so the screen is destroyed, with its closing writes done, before the designer is
        // reset.
        TFormDPOrder screen(dm, &designer);
        screen.exec();
    }
    // The items' numbering changed under the designer: its undo steps would put the old back.
    designer.undoStack().clear();
    try {
        // Reloads the designer from the layout the screen has written.
        designer.AcFormReSet();
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(&designer, kTitle, e.message());
    }
}
