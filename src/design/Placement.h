#pragma once
// Placing print items by hand, in millimetres: the eight resize handles (where they stand on the
// page and which cursor each shows), the box a drag of an item or of a handle gives for a pointer
// position, the snap grid, nudges with the arrow keys, and the group tools (spreading a group
// between two left end points, giving a group one top or one left). Nothing here rounds a
// position to pixels: the page view turns pointer positions into millimetres and draws what these
// functions give.

#include "PrintItemModel.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <optional>

namespace design {

// The snap grid: when on, dragged edges, handle edges and new items land on multiples of the step.
struct SnapGrid {
    bool on = false;
    double stepMm = 1.0;
};
double snapped(double mm, const SnapGrid& grid);
QPointF snapped(const QPointF& mm, const SnapGrid& grid);

// The eight handle codes: first letter the vertical place (T, C, B), second the horizontal one
// (L, C, R), in the order "TL", "CL", "BL", "TC", "BC", "TR", "CR", "BR".
const QStringList& handleCodes();
constexpr int kHandleSizePx = 4;
// The handle's 4 x 4 square on the page (pixels) for an item box in millimetres: (L - 2, T - 2) for
// "TL", the middle ones at round(W / 2) and round(H / 2) (halves to the even), L, T, W and H being
// the item's box in whole pixels.
QRect handleRectPx(const QString& code, const QRectF& itemMm, double pxPerMm);
// The mouse cursor a handle shows.
Qt::CursorShape handleCursor(const QString& code);
// The box a handle gives when the pointer is at `pointerMm`: a top handle puts the top at the
// pointer and keeps the bottom, a bottom handle puts the bottom there, likewise left and right;
// a size never goes below 0 (then the moving edge follows the pointer alone); a middle letter
// leaves that direction as it was.
QRectF resizedByHandle(const QString& code, const QRectF& startMm, const QPointF& pointerMm);

// One press, moves and release on the page: an item dragged by the point where it was pressed, or
// one of its handles pulled. `id` tells the undo steps of one drag from those of another.
struct PlacementDrag {
    QString name;   // the item
    QString handle; // empty when the item itself is dragged
    QRectF startMm; // the item's box when pressed
    QPointF grabMm; // item drags: the press point from the item's top left corner
    int id = 0;

    // The item's box with the pointer at `pointerMm`.
    QRectF boxAt(const QPointF& pointerMm, const SnapGrid& grid) const;
};
PlacementDrag itemDrag(const QString& name, const QRectF& startMm, const QPointF& pressMm, int id);
PlacementDrag handleDrag(const QString& name, const QString& code, const QRectF& startMm, int id);

// Arrow-key steps: 0.1 mm, with Shift 1 mm.
constexpr double kNudgeMm = 0.1;
constexpr double kShiftNudgeMm = 1.0;
QRectF nudged(const QRectF& mm, int dx, int dy, double stepMm);

// ---- groups (rows with the same GROUPFIELD; the head is the row whose QRNAME is that field) ----

// The item's trimmed GROUPFIELD; empty for an item of no group.
QString groupOf(const PrintItemModel& model, const QString& name);
// The members of a group, ordered by DSSORT, then QRGROUPSORT, then QRNAME (a missing number
// first, as the database orders it).
QStringList groupMembers(const PrintItemModel& model, const QString& group);
// The head's QRGROUPNUMBER; 0 when the group has no head or the head no count.
int groupCount(const PrintItemModel& model, const QString& group);
// The lefts of `members` members spread between two end points: member k at the smaller end point
// + k x distance / (n - 1). Empty when n < 2.
QList<double> spreadLefts(double endA, double endB, int n, int members);

// The boxes the group tools give (each member's new box, the top or left changed); empty when the
// tool does nothing.
QHash<QString, QRectF> spreadGroup(const PrintItemModel& model, const QString& selected, double endA,
                                   double endB);
enum class GroupEdge { Top, Left };
QHash<QString, QRectF> alignGroup(const PrintItemModel& model, const QString& selected, GroupEdge edge);

// The model's rows of the items named in `boxes`, each with its new position and size, in the
// model's order.
QList<ItemRow> rowsWithBoxes(const PrintItemModel& model, const QHash<QString, QRectF>& boxes);

} // namespace design
