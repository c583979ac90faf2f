#pragma once
// The data layout of a template's data items (FORMITEM rows of QRTYPE "1" of one form user): which
// items are heads, box items, importing items and attached items, in which order, read from and
// written to their numbering columns. The structure is read from the columns, changed in memory
// (adding, moving, removing with the members that hang off a removed item) and written back with
// the numbering of AcCodeNum in one transaction.

#include "CodeNum.h"
#include "platform/fb/FbConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace processing {

// The template and form user whose items are laid out.
struct LayoutOwner {
    QString country;
    QString corp;
    QString form;
    QString formUser;
};

// A data item as the layout reads it.
struct LayoutItem {
    QString name;
    QString caption;
    std::optional<int> dstSort;
    std::optional<int> dsSort;
    std::optional<int> groupNumber;
    std::optional<int> groupSort;
    std::optional<int> importSort;
    std::optional<int> extraSort;
    QString groupField;
    QString importField;
    QString extraField;
};

// ---- the structure in memory ----------------------------------------------------------------

// The heads, their boxes, attached and importing items as the columns of `items` say (items in
// the order read: DSTSORT, QRNAME). Every item takes one place at most; a member whose owner is
// not in the layout is left out.
QList<LayoutHead> layoutOf(const QList<LayoutItem>& items);

// The head or importing item called `name`, or nullptr.
LayoutGroup* findGroup(QList<LayoutHead>& heads, const QString& name);
// The head called `name`, or nullptr.
LayoutHead* findHead(QList<LayoutHead>& heads, const QString& name);

// Removes `name` from the layout with everything that hangs off it (a head's boxes, their attached
// items, its importing items and theirs; a box's attached items; an importing item's boxes and
// theirs). Returns the names taken out, `name` first; empty when it was not in the layout.
QStringList removeMember(QList<LayoutHead>& heads, const QString& name);

// Adding at position `at` of the list (at the end when out of range). An item already in the
// layout is taken out of its place first (with what hangs off it, which is added to `released`).
// Returns false when the target does not exist or is the item itself or one of its members.
bool insertHead(QList<LayoutHead>& heads, const QString& name, int at, QStringList& released);
bool insertBox(QList<LayoutHead>& heads, const QString& group, const QString& name, int at,
               QStringList& released);
bool insertImport(QList<LayoutHead>& heads, const QString& head, const QString& name, int at,
                  QStringList& released);
bool insertAttached(QList<LayoutHead>& heads, const QString& group, const QString& box, const QString& name,
                    int at, QStringList& released);

// Puts the members of one list in the order of `order` (names not in the list are ignored, members
// missing from `order` keep their relative order at the end).
void reorderHeads(QList<LayoutHead>& heads, const QStringList& order);
void reorderBoxes(QList<LayoutHead>& heads, const QString& group, const QStringList& order);
void reorderImports(QList<LayoutHead>& heads, const QString& head, const QStringList& order);
void reorderAttached(QList<LayoutHead>& heads, const QString& group, const QString& box,
                     const QStringList& order);

// ---- the database ---------------------------------------------------------------------------

class DataLayout {
public:
    DataLayout(fb::Connection& conn, LayoutOwner owner);

    const LayoutOwner& owner() const { return m_owner; }
    // Reads the data items (ordered by DSTSORT, QRNAME).
    void load();
    const QList<LayoutItem>& items() const { return m_items; }
    const LayoutItem* item(const QString& name) const;
    QString captionOf(const QString& name) const;
    // The layout as the columns say.
    QList<LayoutHead> layout() const { return layoutOf(m_items); }
    // The items of "尚未設定的資料項目": every data item (`all`), or those without a print column.
    QStringList unassigned(bool all) const;
    // Some member of the layout has no print column yet.
    bool hasUnnumbered() const;

    // Writes `heads` with their numbering and clears the numbering columns of the `released` items
    // that are not in it, in one transaction, then reads the items again. Returns the members whose
    // working or print column lies beyond A170 (written all the same).
    QStringList apply(const QList<LayoutHead>& heads, const QStringList& released = {});
    // The numbering of the layout as it stands, written.
    QStringList renumber() { return apply(layout()); }
    // Clears the numbering columns of every data item of the form user.
    void reset();
    // The input fields of the template that have a working column take that of the print item of
    // the same name of the form user (none when there is no such item).
    void copyWorkColumnsToInputFields();

private:
    QString ownerWhere() const;
    QList<fb::Value> ownerParams() const;

    fb::Connection& m_conn;
    LayoutOwner m_owner;
    QList<LayoutItem> m_items;
};

} // namespace processing
