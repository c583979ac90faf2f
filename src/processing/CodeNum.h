#pragma once
// The numbering of a template's data layout: from the ordered heads, their box items, the items
// attached to those boxes and the items that repeat a head's value, the numbering columns of every
// member (FORMITEM.DSTSORT, DSSORT, QRGROUPNUMBER, QRGROUPSORT, GROUPFIELD, QRIMPORTFIELD,
// QRIMPORTSORT, EXTRAFIELD, EXTRASORT). Nothing here reads or writes the database.
//
// Kinds of members:
//   - a head receives one input value: working column w, print column d;
//   - its box items are the next print columns of the same value (no working column of their own);
//   - an item attached to a box item has a working and a print column of its own;
//   - an importing item prints the head's value again: a working and a print column of its own,
//     and may have box items (and attached items) of its own.
// Working and print columns run over the heads in order; each head is followed by its boxes,
// the attached items of its boxes and its importing items with their own boxes.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace processing {

// A box item and the items attached to it, in order.
struct LayoutBox {
    QString name;
    QStringList attached;
};

// A head or an importing item with its box items, in order.
struct LayoutGroup {
    QString name;
    QList<LayoutBox> boxes;
};

// A head with its importing items, in order.
struct LayoutHead {
    LayoutGroup group;
    QList<LayoutGroup> imports;
};

// The numbering columns of one member (nullopt / empty: NULL).
struct LayoutNumbers {
    QString name;
    std::optional<int> dstSort;     // DSTSORT: working column
    std::optional<int> dsSort;      // DSSORT: print column
    std::optional<int> groupNumber; // QRGROUPNUMBER: boxes of a head or importing item + 1
    std::optional<int> groupSort;   // QRGROUPSORT: 0 on a head or importing item, 1 … on a box
    QString groupField;             // GROUPFIELD
    QString importField;            // QRIMPORTFIELD
    std::optional<int> importSort;  // QRIMPORTSORT
    QString extraField;             // EXTRAFIELD
    std::optional<int> extraSort;   // EXTRASORT

    bool operator==(const LayoutNumbers&) const = default;
};

// The numbering of the layout, member by member in the order they are numbered.
QList<LayoutNumbers> AcCodeNum(const QList<LayoutHead>& heads);

// The members whose working or print column lies above `lastColumn` (the row tables end at A170).
QStringList beyondLastColumn(const QList<LayoutNumbers>& numbers, int lastColumn = 170);

// Every member of the layout, in numbering order.
QStringList layoutMembers(const QList<LayoutHead>& heads);

} // namespace processing
