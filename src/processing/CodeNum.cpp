/*
 * Assigns working-column (DST) and print-column (DS) numbers to a layout of heads, their boxes,
 * attached items and imported groups, using one pair of counters that both start at 1. For
 * example, a head with two boxes gets working column 1, print column 1 and group number 3, and its
 * boxes get print columns 2 and 3. The next head then starts at working column 2 and print column
 * 4.
 */
#include "CodeNum.h"

namespace processing {

namespace {

struct Counter {
    int w = 1; // working column
    int d = 1; // print column
};

// `owner` (a head or an importing item, numbered), then its boxes after its print column, then
// the items attached to them.
void numberGroup(LayoutNumbers owner, const LayoutGroup& group, Counter& c, QList<LayoutNumbers>& out) {
    // Without boxes the owner has no group number. Otherwise the number is the box count plus one,
    // so two boxes give 3.
    if (group.boxes.isEmpty())
        owner.groupNumber.reset();
    else
        owner.groupNumber = int(group.boxes.size()) + 1;
    out << owner;
    int order = 0;
    for (const LayoutBox& box : group.boxes) {
        LayoutNumbers n;
        n.name = box.name;
        // Boxes take only print columns, numbered in order after the owner's print column.
        n.dsSort = ++c.d;
        n.groupSort = ++order;
        n.groupField = group.name;
        out << n;
    }
    for (const LayoutBox& box : group.boxes) {
        int extra = 0;
        for (const QString& name : box.attached) {
            LayoutNumbers n;
            n.name = name;
            // Attached items take a new working column and a new print column each, numbered after
            // all the boxes of the group.
            n.dstSort = ++c.w;
            n.dsSort = ++c.d;
            n.groupField = group.name;
            n.extraField = box.name;
            n.extraSort = ++extra;
            out << n;
        }
    }
}

} // namespace

QList<LayoutNumbers> AcCodeNum(const QList<LayoutHead>& heads) {
    QList<LayoutNumbers> out;
    Counter c;
    for (const LayoutHead& head : heads) {
        LayoutNumbers h;
        h.name = head.group.name;
        h.dstSort = c.w;
        h.dsSort = c.d;
        h.groupSort = 0;
        h.groupField = head.group.name;
        numberGroup(h, head.group, c, out);
        int order = 0;
        for (const LayoutGroup& imp : head.imports) {
            LayoutNumbers n;
            n.name = imp.name;
            n.dsSort = ++c.d;
            n.dstSort = ++c.w;
            n.groupSort = 0;
            n.groupField = imp.name;
            n.importField = head.group.name;
            n.importSort = ++order;
            numberGroup(n, imp, c, out);
        }
        // Both counters move past the head's last column, so the next head starts on fresh
        // columns.
        ++c.w;
        ++c.d;
    }
    return out;
}

QStringList beyondLastColumn(const QList<LayoutNumbers>& numbers, int lastColumn) {
    QStringList names;
    for (const LayoutNumbers& n : numbers)
        if (n.dstSort.value_or(0) > lastColumn || n.dsSort.value_or(0) > lastColumn)
            names << n.name;
    return names;
}

QStringList layoutMembers(const QList<LayoutHead>& heads) {
    QStringList names;
    for (const LayoutNumbers& n : AcCodeNum(heads))
        names << n.name;
    return names;
}

} // namespace processing
