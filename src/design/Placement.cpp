/*
 * Computes print item placement in millimetres: grid snapping, the handles' pixel squares and
 * cursors, resizing by a handle, drag boxes, arrow-key nudges and the group tools. A drag is
 * recorded once at the press by itemDrag or handleDrag, and boxAt is then asked for each pointer
 * position; it always starts from startMm, so moves never build on one another. The group tools
 * find members through groupOf and groupMembers and return a name-to-box hash. rowsWithBoxes turns
 * that hash into changed copies of the model's rows. Nothing here alters the model.
 */
#include "Placement.h"

#include <algorithm>
#include <cmath>

namespace design {

// With the grid on and a 2.5 mm step, 3.7 gives round(1.48) = 1, so 2.5 mm. A step of 0 or below
// returns the value unchanged rather than dividing by it.
double snapped(double mm, const SnapGrid& grid) {
    if (!grid.on || grid.stepMm <= 0)
        return mm;
    return std::round(mm / grid.stepMm) * grid.stepMm;
}

QPointF snapped(const QPointF& mm, const SnapGrid& grid) {
    return QPointF(snapped(mm.x(), grid), snapped(mm.y(), grid));
}

const QStringList& handleCodes() {
    static const QStringList codes{"TL", "CL", "BL", "TC", "BC", "TR", "CR", "BR"};
    return codes;
}

// Each edge is rounded to whole pixels before the handle is placed. At 4 px/mm an item at left 10
// mm, 7.5 mm wide gives l = 40 and w = 30, so "TL" starts at x = 38 and "TC" at 40 + round(15) =
// 55.
QRect handleRectPx(const QString& code, const QRectF& itemMm, double pxPerMm) {
    const int l = roundPixels(itemMm.left() * pxPerMm);
    const int t = roundPixels(itemMm.top() * pxPerMm);
    const int w = roundPixels(itemMm.width() * pxPerMm);
    const int h = roundPixels(itemMm.height() * pxPerMm);
    const QChar v = code.size() > 0 ? code[0] : QChar();
    const QChar hz = code.size() > 1 ? code[1] : QChar();
    // Any second letter other than L or C, a missing one included, takes the right-edge branch;
    // the vertical line treats anything but T or C as the bottom.
    const int x = hz == 'L' ? l - 2 : hz == 'C' ? l + roundPixels(w / 2.0) : l + w - 2;
    const int y = v == 'T' ? t - 2 : v == 'C' ? t + roundPixels(h / 2.0) : t + h - 2;
    return QRect(x, y, kHandleSizePx, kHandleSizePx);
}

Qt::CursorShape handleCursor(const QString& code) {
    if (code == "TL" || code == "BR")
        return Qt::SizeFDiagCursor;
    if (code == "TR" || code == "BL")
        return Qt::SizeBDiagCursor;
    if (code == "CL" || code == "CR")
        return Qt::SizeHorCursor;
    // "TC", "BC" and any unknown code all reach this line.
    return Qt::SizeVerCursor;
}

// Start (10, 20, 30 x 40) with "TL" and the pointer at (50, 15) gives top 15, height 60 - 15 = 45,
// left 50 and width max(0, 40 - 50) = 0.
QRectF resizedByHandle(const QString& code, const QRectF& startMm, const QPointF& pointerMm) {
    double left = startMm.left();
    double top = startMm.top();
    double width = startMm.width();
    double height = startMm.height();
    // A 'C' or missing letter falls to default and keeps the start's top and height.
    switch (code.size() > 0 ? code[0].toLatin1() : 0) {
    case 'T':
        top = pointerMm.y();
        height = std::max(0.0, startMm.top() + startMm.height() - pointerMm.y());
        break;
    case 'B':
        height = std::max(0.0, pointerMm.y() - startMm.top());
        break;
    default:
        break;
    }
    switch (code.size() > 1 ? code[1].toLatin1() : 0) {
    case 'L':
        left = pointerMm.x();
        width = std::max(0.0, startMm.left() + startMm.width() - pointerMm.x());
        break;
    case 'R':
        width = std::max(0.0, pointerMm.x() - startMm.left());
        break;
    default:
        break;
    }
    return QRectF(left, top, width, height);
}

// An item drag snaps the new top left corner, not the pointer, so the box lands on the grid. A
// handle drag snaps the pointer, so the moving edge lands there.
QRectF PlacementDrag::boxAt(const QPointF& pointerMm, const SnapGrid& grid) const {
    if (handle.isEmpty())
        return QRectF(snapped(pointerMm - grabMm, grid), startMm.size());
    return resizedByHandle(handle, startMm, snapped(pointerMm, grid));
}

PlacementDrag itemDrag(const QString& name, const QRectF& startMm, const QPointF& pressMm, int id) {
    PlacementDrag d;
    d.name = name;
    d.startMm = startMm;
    d.grabMm = pressMm - startMm.topLeft();
    d.id = id;
    return d;
}

PlacementDrag handleDrag(const QString& name, const QString& code, const QRectF& startMm, int id) {
    PlacementDrag d;
    d.name = name;
    d.handle = code;
    d.startMm = startMm;
    d.id = id;
    return d;
}

QRectF nudged(const QRectF& mm, int dx, int dy, double stepMm) {
    return mm.translated(dx * stepMm, dy * stepMm);
}

QString groupOf(const PrintItemModel& model, const QString& name) {
    const ItemRow* row = model.item(name);
    return row ? row->trimmed("GROUPFIELD") : QString();
}

QStringList groupMembers(const PrintItemModel& model, const QString& group) {
    if (group.isEmpty())
        return {};
    QList<const ItemRow*> rows;
    for (const ItemRow& r : model.items())
        if (r.trimmed("GROUPFIELD") == group)
            rows << &r;
    // A number that is missing sorts first, as the database sorts NULL.
    auto key = [](const ItemRow* r, const char* column) {
        const auto v = r->value(column).toDouble();
        return std::make_pair(v.has_value(), v.value_or(0.0));
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const ItemRow* a, const ItemRow* b) {
        const auto sa = key(a, "DSSORT");
        const auto sb = key(b, "DSSORT");
        if (sa != sb)
            return sa < sb;
        const auto ga = key(a, "QRGROUPSORT");
        const auto gb = key(b, "QRGROUPSORT");
        if (ga != gb)
            return ga < gb;
        return a->name() < b->name();
    });
    QStringList names;
    for (const ItemRow* r : rows)
        names << r->name();
    return names;
}

int groupCount(const PrintItemModel& model, const QString& group) {
    const ItemRow* head = group.isEmpty() ? nullptr : model.item(group);
    if (!head)
        return 0;
    // The count is cut toward zero by the int conversion: 3.9 gives 3.
    const auto n = head->value("QRGROUPNUMBER").toDouble();
    return n ? int(*n) : 0;
}

// The end points 100 and 40 with n = 4 give from 40 and step 20, so three members get 40, 60 and
// 80. The list has one entry per member, so members beyond n continue past the far end.
QList<double> spreadLefts(double endA, double endB, int n, int members) {
    if (n < 2)
        return {};
    const double from = std::min(endA, endB);
    const double step = std::abs(endB - endA) / (n - 1);
    QList<double> lefts;
    for (int k = 0; k < members; ++k)
        lefts << from + k * step;
    return lefts;
}

QHash<QString, QRectF> spreadGroup(const PrintItemModel& model, const QString& selected, double endA,
                                   double endB) {
    const QString group = groupOf(model, selected);
    const QStringList members = groupMembers(model, group);
    // An item of no group has no members and a count of 0, so the result is empty.
    const QList<double> lefts = spreadLefts(endA, endB, groupCount(model, group), int(members.size()));
    QHash<QString, QRectF> boxes;
    for (int k = 0; k < lefts.size(); ++k) {
        QRectF box = model.geometry(members[k]);
        box.moveLeft(lefts[k]);
        boxes.insert(members[k], box);
    }
    return boxes;
}

QHash<QString, QRectF> alignGroup(const PrintItemModel& model, const QString& selected, GroupEdge edge) {
    // Only an unknown selected item stops here; a selected item of no group yields no members and
    // so an empty hash.
    if (!model.item(selected))
        return {};
    const QRectF chosen = model.geometry(selected);
    QHash<QString, QRectF> boxes;
    for (const QString& name : groupMembers(model, groupOf(model, selected))) {
        QRectF box = model.geometry(name);
        if (edge == GroupEdge::Top)
            box.moveTop(chosen.top());
        else
            box.moveLeft(chosen.left());
        boxes.insert(name, box);
    }
    return boxes;
}

QList<ItemRow> rowsWithBoxes(const PrintItemModel& model, const QHash<QString, QRectF>& boxes) {
    QList<ItemRow> rows;
    // Iterating the model keeps its order. Names found only in `boxes` are dropped. Rows are
    // copied, so the model is untouched.
    for (const ItemRow& r : model.items()) {
        const auto it = boxes.constFind(r.name());
        if (it == boxes.constEnd())
            continue;
        ItemRow row = r;
        row.set("QRLEFT", fb::Value(it->left()));
        row.set("QRTOP", fb::Value(it->top()));
        row.set("QRWIDTH", fb::Value(it->width()));
        row.set("QRHEIGHT", fb::Value(it->height()));
        rows << row;
    }
    return rows;
}

} // namespace design
