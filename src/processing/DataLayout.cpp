/*
 * Turns the template's data-item rows into a nested layout of heads, boxes, importing items and
 * attached items, lets callers edit that layout in memory, and writes its numbering back. `load`
 * fills `m_items`; `layout()` passes them to `layoutOf`, where a `Reader` gives each item at most
 * one place. The insert functions go through `placeMember`, which edits a copy and keeps it only
 * on success. `apply` numbers the layout with `AcCodeNum`, clears the released items and writes
 * only the rows that changed, all in one transaction. It then calls `load` again, so `load` must
 * run before `layout()` or `item()` return anything useful.
 */
#include "DataLayout.h"

#include "platform/text/Text.h"

#include <QSet>
#include <algorithm>

using fb::Value;

namespace processing {

namespace {

// The items `keep` accepts, in the order of `key` (items without one last), ties in reading order.
template <class Keep, class Key>
QList<const LayoutItem*> select(const QList<LayoutItem>& items, Keep keep, Key key) {
    // Each pointer refers to an element of `items`, so the result is valid only while that list is
    // unchanged.
    QList<const LayoutItem*> out;
    for (const LayoutItem& i : items)
        if (keep(i))
            out << &i;
    // A missing key counts as INT_MAX, so items without one sort last, and the stable sort keeps
    // ties in reading order: keys 2, null, 1 give 1, 2, null.
    std::stable_sort(out.begin(), out.end(), [&](const LayoutItem* a, const LayoutItem* b) {
        return key(*a).value_or(INT_MAX) < key(*b).value_or(INT_MAX);
    });
    return out;
}

// `placed` is shared by every `boxesOf` call of one `layoutOf` run, so an item claimed by an
// earlier head or import can't be claimed again later.
struct Reader {
    const QList<LayoutItem>& items;
    QSet<QString> placed;

    QList<LayoutBox> boxesOf(const QString& group) {
        QList<LayoutBox> boxes;
        for (const LayoutItem* i : select(
                 items,
                 [&](const LayoutItem& i) {
                     // A QRGROUPSORT of null or 0 is excluded, so the group's own row and unsorted
                     // rows never become boxes.
                     return i.groupField == group && i.name != group && i.groupSort.value_or(0) > 0 &&
                            !placed.contains(i.name);
                 },
                 [](const LayoutItem& i) { return i.groupSort; })) {
            // Boxes are claimed before any attached items are gathered, so a box item can't also
            // appear as an attached item of a sibling box.
            placed.insert(i->name);
            boxes << LayoutBox{i->name, {}};
        }
        for (LayoutBox& box : boxes)
            for (const LayoutItem* i : select(
                     items,
                     [&](const LayoutItem& i) {
                         // No EXTRASORT is required here; attached items without one are kept and
                         // placed after those with one.
                         return i.groupField == group && i.extraField == box.name && !placed.contains(i.name);
                     },
                     [](const LayoutItem& i) { return i.extraSort; })) {
                placed.insert(i->name);
                box.attached << i->name;
            }
        return boxes;
    }
};

// A head names itself in GROUPFIELD and imports nothing; an empty name never counts as a head.
bool isHead(const LayoutItem& i) {
    return !i.name.isEmpty() && i.name == i.groupField && i.importField.isEmpty();
}

// For each name in `order`, the first list entry with that name moves to the output; names not in
// the list are skipped, and leftovers keep their order after the output: A,B,C with order C,X,A
// gives C,A,B.
template <class T, class Name> void reorder(QList<T>& list, const QStringList& order, Name name) {
    QList<T> out;
    for (const QString& n : order)
        for (qsizetype k = 0; k < list.size(); ++k)
            if (name(list[k]) == n) {
                out << list.takeAt(k);
                break;
            }
    list = out + list;
}

template <class T> void insertAt(QList<T>& list, int at, const T& value) {
    // A negative or too large `at` appends, so -1 means the end.
    list.insert(at < 0 || at > list.size() ? list.size() : at, value);
}

// The group's own name is left out; each box is followed by its attached items.
QStringList membersOf(const LayoutGroup& g) {
    QStringList names;
    for (const LayoutBox& b : g.boxes) {
        names << b.name;
        names += b.attached;
    }
    return names;
}

std::optional<int> intOf(const Value& v) {
    const std::optional<qint64> i = v.toInt64();
    // A value with no integer reading becomes nullopt, which `valueOf` writes back as NULL.
    return i ? std::optional<int>(int(*i)) : std::nullopt;
}

Value valueOf(const std::optional<int>& i) {
    return i ? Value(*i) : Value::null();
}

Value valueOf(const QString& s) {
    // An empty string is written as NULL.
    return s.isEmpty() ? Value::null() : Value(s);
}

// Compares all nine numbering columns so `apply` can skip rows whose stored values already match.
bool sameNumbers(const LayoutItem& i, const LayoutNumbers& n) {
    return i.dstSort == n.dstSort && i.dsSort == n.dsSort && i.groupNumber == n.groupNumber &&
           i.groupSort == n.groupSort && i.groupField == n.groupField && i.importField == n.importField &&
           i.importSort == n.importSort && i.extraField == n.extraField && i.extraSort == n.extraSort;
}

// Used by `apply` to skip clearing released items that carry no numbering at all.
bool hasNumbers(const LayoutItem& i) {
    return i.dstSort || i.dsSort || i.groupNumber || i.groupSort || i.importSort || i.extraSort ||
           !i.groupField.isEmpty() || !i.importField.isEmpty() || !i.extraField.isEmpty();
}

// The placeholder order here must match the order of the nine values `apply` builds.
const QString kNumberColumns = QStringLiteral("DSTSORT = ?, DSSORT = ?, QRGROUPNUMBER = ?, QRGROUPSORT = ?, "
                                              "GROUPFIELD = ?, QRIMPORTFIELD = ?, QRIMPORTSORT = ?, "
                                              "EXTRAFIELD = ?, EXTRASORT = ?");

} // namespace

// ---- the structure ------------------------------------------------------------------------------

QList<LayoutHead> layoutOf(const QList<LayoutItem>& items) {
    Reader r{items, {}};
    QList<LayoutHead> heads;
    // All heads are claimed before any boxes are read, so a head row can't be taken as a box or
    // import of another head; a repeated head name is kept once.
    for (const LayoutItem& i : items)
        if (isHead(i) && !r.placed.contains(i.name)) {
            r.placed.insert(i.name);
            heads << LayoutHead{LayoutGroup{i.name, {}}, {}};
        }
    // Heads are filled in order, so when two heads compete for an item, the earlier head gets it.
    for (LayoutHead& h : heads) {
        h.group.boxes = r.boxesOf(h.group.name);
        for (const LayoutItem* i : select(
                 items,
                 [&](const LayoutItem& i) {
                     // Imports need a QRIMPORTSORT above 0 and are taken in that order; their
                     // boxes are read only after every import of the head is claimed.
                     return i.importField == h.group.name && i.importSort.value_or(0) > 0 &&
                            !r.placed.contains(i.name);
                 },
                 [](const LayoutItem& i) { return i.importSort; })) {
            r.placed.insert(i->name);
            h.imports << LayoutGroup{i->name, {}};
        }
        for (LayoutGroup& imp : h.imports)
            imp.boxes = r.boxesOf(imp.name);
    }
    return heads;
}

// A head is checked before its imports; the first match wins.
LayoutGroup* findGroup(QList<LayoutHead>& heads, const QString& name) {
    for (LayoutHead& h : heads) {
        if (h.group.name == name)
            return &h.group;
        for (LayoutGroup& imp : h.imports)
            if (imp.name == name)
                return &imp;
    }
    return nullptr;
}

LayoutHead* findHead(QList<LayoutHead>& heads, const QString& name) {
    for (LayoutHead& h : heads)
        if (h.group.name == name)
            return &h;
    return nullptr;
}

QStringList removeMember(QList<LayoutHead>& heads, const QString& name) {
    // Heads and importing items are searched before any box, so a name found as a group is removed
    // as a group.
    for (qsizetype k = 0; k < heads.size(); ++k) {
        LayoutHead& h = heads[k];
        if (h.group.name == name) {
            QStringList out{name};
            out += membersOf(h.group);
            for (const LayoutGroup& imp : h.imports) {
                out << imp.name;
                out += membersOf(imp);
            }
            heads.removeAt(k);
            return out;
        }
        for (qsizetype m = 0; m < h.imports.size(); ++m)
            if (h.imports[m].name == name) {
                QStringList out{name};
                out += membersOf(h.imports[m]);
                h.imports.removeAt(m);
                return out;
            }
    }
    // Only when the name is no group is it looked for as a box or as an attached item.
    for (LayoutHead& h : heads) {
        QList<LayoutGroup*> groups{&h.group};
        for (LayoutGroup& imp : h.imports)
            groups << &imp;
        for (LayoutGroup* g : groups)
            for (qsizetype b = 0; b < g->boxes.size(); ++b) {
                LayoutBox& box = g->boxes[b];
                if (box.name == name) {
                    QStringList out{name};
                    out += box.attached;
                    g->boxes.removeAt(b);
                    return out;
                }
                // Only the first occurrence is removed, and an attached item has nothing hanging
                // off it.
                if (box.attached.removeOne(name))
                    return {name};
            }
    }
    return {};
}

namespace {

// Takes `name` out of a copy of the layout, lets `place` put it in, and keeps the copy when it could.
template <class Place>
bool placeMember(QList<LayoutHead>& heads, const QString& name, QStringList& released, Place place) {
    // An empty name is rejected before the layout is touched.
    if (name.isEmpty())
        return false;
    QList<LayoutHead> copy = heads;
    // Removing the item from the copy first makes the insert a move rather than a duplicate, and
    // it also hides the item and its members from `place`. A target that was one of them is then
    // not found, and the original `heads` stay unchanged.
    const QStringList out = removeMember(copy, name);
    if (!place(copy))
        return false;
    heads = copy;
    // The removed dependents, not `name` itself, are added to `released` once each, so repeated
    // moves collect into one list for `apply`.
    for (const QString& n : out)
        if (n != name && !released.contains(n))
            released << n;
    return true;
}

} // namespace

bool insertHead(QList<LayoutHead>& heads, const QString& name, int at, QStringList& released) {
    return placeMember(heads, name, released, [&](QList<LayoutHead>& l) {
        // Placing a head has no target to find, so for a non-empty name this always succeeds.
        insertAt(l, at, LayoutHead{LayoutGroup{name, {}}, {}});
        return true;
    });
}

bool insertBox(QList<LayoutHead>& heads, const QString& group, const QString& name, int at,
               QStringList& released) {
    return placeMember(heads, name, released, [&](QList<LayoutHead>& l) {
        // The group may be a head or an importing item.
        LayoutGroup* g = findGroup(l, group);
        if (!g)
            return false;
        insertAt(g->boxes, at, LayoutBox{name, {}});
        return true;
    });
}

bool insertImport(QList<LayoutHead>& heads, const QString& head, const QString& name, int at,
                  QStringList& released) {
    return placeMember(heads, name, released, [&](QList<LayoutHead>& l) {
        // Imports can hang only under a head, never under another importing item.
        LayoutHead* h = findHead(l, head);
        if (!h)
            return false;
        insertAt(h->imports, at, LayoutGroup{name, {}});
        return true;
    });
}

bool insertAttached(QList<LayoutHead>& heads, const QString& group, const QString& box, const QString& name,
                    int at, QStringList& released) {
    return placeMember(heads, name, released, [&](QList<LayoutHead>& l) {
        LayoutGroup* g = findGroup(l, group);
        if (!g)
            return false;
        // The box must belong to the named group; a box name that exists only elsewhere fails.
        for (LayoutBox& b : g->boxes)
            if (b.name == box) {
                insertAt(b.attached, at, name);
                return true;
            }
        return false;
    });
}

void reorderHeads(QList<LayoutHead>& heads, const QStringList& order) {
    reorder(heads, order, [](const LayoutHead& h) { return h.group.name; });
}

void reorderBoxes(QList<LayoutHead>& heads, const QString& group, const QStringList& order) {
    // An unknown group leaves the layout untouched.
    if (LayoutGroup* g = findGroup(heads, group))
        reorder(g->boxes, order, [](const LayoutBox& b) { return b.name; });
}

void reorderImports(QList<LayoutHead>& heads, const QString& head, const QStringList& order) {
    if (LayoutHead* h = findHead(heads, head))
        reorder(h->imports, order, [](const LayoutGroup& g) { return g.name; });
}

void reorderAttached(QList<LayoutHead>& heads, const QString& group, const QString& box,
                     const QStringList& order) {
    if (LayoutGroup* g = findGroup(heads, group))
        for (LayoutBox& b : g->boxes)
            if (b.name == box)
                reorder(b.attached, order, [](const QString& s) { return s; });
}

// ---- the database -------------------------------------------------------------------------------

DataLayout::DataLayout(fb::Connection& conn, LayoutOwner owner) : m_conn(conn), m_owner(std::move(owner)) {}

QString DataLayout::ownerWhere() const {
    // The spaces on both sides let the clause sit between other SQL fragments; the four
    // placeholders match `ownerParams` in order.
    return QStringLiteral(" WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? AND FORMUSER = ? ");
}

QList<Value> DataLayout::ownerParams() const {
    return {Value(m_owner.country), Value(m_owner.corp), Value(m_owner.form), Value(m_owner.formUser)};
}

void DataLayout::load() {
    // The DSTSORT, QRNAME order sets the head order in `layoutOf` and the tie order in `select`.
    const fb::Result r = m_conn.execute(
        "SELECT QRNAME, QRCAPTION, DSTSORT, DSSORT, QRGROUPNUMBER, QRGROUPSORT, QRIMPORTSORT, EXTRASORT, "
        "GROUPFIELD, QRIMPORTFIELD, EXTRAFIELD FROM FORMITEM" +
            ownerWhere() + "AND QRTYPE = '1' ORDER BY DSTSORT, QRNAME",
        ownerParams());
    // Clearing replaces the list, so pointers returned earlier by `item()` are no longer valid.
    m_items.clear();
    for (const fb::Row& row : r.rows) {
        LayoutItem i;
        i.name = text::trimmed(row[0].toString());
        i.caption = text::trimmed(row[1].toString());
        i.dstSort = intOf(row[2]);
        i.dsSort = intOf(row[3]);
        i.groupNumber = intOf(row[4]);
        i.groupSort = intOf(row[5]);
        i.importSort = intOf(row[6]);
        i.extraSort = intOf(row[7]);
        i.groupField = text::trimmed(row[8].toString());
        i.importField = text::trimmed(row[9].toString());
        i.extraField = text::trimmed(row[10].toString());
        m_items << i;
    }
}

const LayoutItem* DataLayout::item(const QString& name) const {
    // This is a linear search; the first item with the name is returned.
    for (const LayoutItem& i : m_items)
        if (i.name == name)
            return &i;
    return nullptr;
}

QString DataLayout::captionOf(const QString& name) const {
    const LayoutItem* i = item(name);
    // Falls back to the name when the item is unknown or its caption is empty.
    return i && !i->caption.isEmpty() ? i->caption : name;
}

QStringList DataLayout::unassigned(bool all) const {
    QStringList names;
    for (const LayoutItem& i : m_items)
        if (all || !i.dsSort)
            names << i.name;
    return names;
}

bool DataLayout::hasUnnumbered() const {
    for (const QString& name : layoutMembers(layout())) {
        const LayoutItem* i = item(name);
        // Layout members with no loaded item are not counted as unnumbered.
        if (i && !i->dsSort)
            return true;
    }
    return false;
}

QStringList DataLayout::apply(const QList<LayoutHead>& heads, const QStringList& released) {
    const QList<LayoutNumbers> numbers = AcCodeNum(heads);
    QSet<QString> members;
    // The names being numbered are gathered so released items that stay in the layout are not
    // cleared.
    for (const LayoutNumbers& n : numbers)
        members.insert(n.name);
    const QString where = ownerWhere() + "AND QRNAME = ?";
    {
        fb::Transaction tx(m_conn);
        for (const QString& name : released) {
            const LayoutItem* i = item(name);
            // A released item that is still numbered, unknown, or already blank needs no clearing.
            if (members.contains(name) || !i || !hasNumbers(*i))
                continue;
            // Nine NULLs, one for each column in `kNumberColumns`.
            QList<Value> params(9, Value::null());
            m_conn.cached("UPDATE FORMITEM SET " + kNumberColumns + where)
                .execute(params + ownerParams() << Value(name));
        }
        for (const LayoutNumbers& n : numbers) {
            const LayoutItem* i = item(n.name);
            // Rows whose nine columns already match are skipped; a member with no loaded item is
            // still written.
            if (i && sameNumbers(*i, n))
                continue;
            const QList<Value> params{valueOf(n.dstSort),    valueOf(n.dsSort),     valueOf(n.groupNumber),
                                      valueOf(n.groupSort),  valueOf(n.groupField), valueOf(n.importField),
                                      valueOf(n.importSort), valueOf(n.extraField), valueOf(n.extraSort)};
            m_conn.cached("UPDATE FORMITEM SET " + kNumberColumns + where)
                .execute(params + ownerParams() << Value(n.name));
        }
        // All clearing and writing is committed together.
        tx.commit();
    }
    // Reloading makes `m_items` match what was just written.
    load();
    // The list is computed from the numbering just written, against the default last column of
    // 170.
    return beyondLastColumn(numbers);
}

void DataLayout::reset() {
    fb::Transaction tx(m_conn);
    // Clears every QRTYPE '1' item of the owner, not just layout members.
    m_conn.execute("UPDATE FORMITEM SET QRGROUPNUMBER = NULL, QRGROUPSORT = NULL, QRIMPORTSORT = NULL, "
                   "GROUPFIELD = NULL, QRIMPORTFIELD = NULL, EXTRAFIELD = NULL, EXTRASORT = NULL, "
                   "DSSORT = NULL, DSTSORT = NULL" +
                       ownerWhere() + "AND QRTYPE = '1'",
                   ownerParams());
    tx.commit();
    load();
}

// One print item per name and form user; MAX only keeps a damaged template (two rows of one name)
// from stopping the screen.
void DataLayout::copyWorkColumnsToInputFields() {
    fb::Transaction tx(m_conn);
    // The first four values bind the subquery to the form user's items; the next three bind the
    // outer query, which has no FORMUSER filter. Only fields with DSTSORT above 0 change; with no
    // matching FORMITEM row, MAX gives NULL and DSTSORT becomes NULL.
    m_conn.execute("UPDATE INPUTITEM II SET II.DSTSORT = (SELECT MAX(FI.DSTSORT) FROM FORMITEM FI "
                   "WHERE FI.COUNTRYSN = ? AND FI.CORPNO = ? AND FI.FORMNO = ? AND FI.FORMUSER = ? "
                   "AND FI.QRNAME = II.ICNAME) "
                   "WHERE II.COUNTRYSN = ? AND II.CORPNO = ? AND II.FORMNO = ? AND II.DSTSORT > 0",
                   ownerParams() +
                       QList<Value>{Value(m_owner.country), Value(m_owner.corp), Value(m_owner.form)});
    tx.commit();
}

} // namespace processing
