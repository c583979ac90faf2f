// Placing print items by hand, on the designer's millimetre model and the demo database: the eight
// handles (where they stand, their cursors, the boxes they give, a top handle pulled below the
// bottom), spreading a group between two end points as pixels at zoom 100 show it, a group of one
// and one without a head count, the order of a group, the snap grid for a drag, a handle and new
// items, nudges, and a drag of many moves undone and redone as one step.

#include "ProgramFixture.h"
#include "design/Placement.h"
#include "design/PrintItemCommands.h"
#include "design/PrintItemModel.h"

#include <QUndoStack>
#include <QtTest>

using design::ItemKind;
using design::PrintItemModel;
using design::SnapGrid;

namespace {

const design::ItemOwner kDemo{"TW", "998", "TWDEMO01", "PATTERN"};
constexpr double kPx = 4.16; // pixels per millimetre at zoom 100

// Adds a batch of data texts at `leftMm`, `topMm` (one group); returns the names.
QStringList addGroup(PrintItemModel& model, QUndoStack& stack, int count, double leftMm, double topMm) {
    design::Batch b;
    b.kind = ItemKind::DataText;
    b.count = count;
    b.spacingMm = 5;
    b.releaseMm = QPointF(leftMm, topMm);
    const QList<design::ItemRow> rows = model.batchRows(b);
    stack.push(new design::AddItemsCommand(model, rows));
    QStringList names;
    for (const design::ItemRow& r : rows)
        names << r.name();
    return names;
}

} // namespace

class TestPlacement : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

private slots:
    void init() { startUp(true); }
    void cleanup() {
        m_prt.reset();
        m_dm.reset();
    }

    void handlesStandAtTheirPlaces();
    void handlesResize_data();
    void handlesResize();
    void spreading_data();
    void spreading();
    void aGroupIsOrderedByPrintColumnThenPlace();
    void snapGrid_data();
    void snapGrid();
    void nudges();
    void aDragOfManyMovesIsOneStep();
};

void TestPlacement::handlesStandAtTheirPlaces() {
    // An item of 41 x 21 pixels at (100, 50) at zoom 100: the middle handles stand at
    // round(41 / 2) = 20 and round(21 / 2) = 10 (halves to the even).
    const QRectF item(100 / kPx, 50 / kPx, 41 / kPx, 21 / kPx);
    const QHash<QString, QPoint> places{{"TL", {98, 48}},  {"CL", {98, 60}},  {"BL", {98, 69}},
                                        {"TC", {120, 48}}, {"BC", {120, 69}}, {"TR", {139, 48}},
                                        {"CR", {139, 60}}, {"BR", {139, 69}}};
    const QHash<QString, Qt::CursorShape> cursors{{"TL", Qt::SizeFDiagCursor}, {"BR", Qt::SizeFDiagCursor},
                                                  {"TR", Qt::SizeBDiagCursor}, {"BL", Qt::SizeBDiagCursor},
                                                  {"CL", Qt::SizeHorCursor},   {"CR", Qt::SizeHorCursor},
                                                  {"TC", Qt::SizeVerCursor},   {"BC", Qt::SizeVerCursor}};
    QCOMPARE(design::handleCodes().size(), 8);
    for (const QString& code : design::handleCodes()) {
        QCOMPARE(design::handleRectPx(code, item, kPx), QRect(places.value(code), QSize(4, 4)));
        QCOMPARE(design::handleCursor(code), cursors.value(code));
    }
    // At zoom 150 the same millimetres stand 1.5 times further.
    QCOMPARE(design::handleRectPx("TL", QRectF(30, 20, 10, 5), kPx * 1.5).topLeft(),
             QPoint(qRound(30 * kPx * 1.5) - 2, qRound(20 * kPx * 1.5) - 2));
}

void TestPlacement::handlesResize_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QRectF>("box");
    // The item is at left 10, top 20, 30 wide and 15 high (millimetres).
    QTest::newRow("TL") << "TL" << QPointF(5, 18) << QRectF(5, 18, 35, 17);
    QTest::newRow("CL keeps the height") << "CL" << QPointF(5, 99) << QRectF(5, 20, 35, 15);
    QTest::newRow("BL") << "BL" << QPointF(12, 40) << QRectF(12, 20, 28, 20);
    QTest::newRow("TC keeps the width") << "TC" << QPointF(99, 25) << QRectF(10, 25, 30, 10);
    QTest::newRow("BC") << "BC" << QPointF(0, 30.5) << QRectF(10, 20, 30, 10.5);
    QTest::newRow("TR") << "TR" << QPointF(45, 22) << QRectF(10, 22, 35, 13);
    QTest::newRow("CR left of the left edge") << "CR" << QPointF(8, 0) << QRectF(10, 20, 0, 15);
    QTest::newRow("BR") << "BR" << QPointF(50.25, 50) << QRectF(10, 20, 40.25, 30);
    QTest::newRow("TL below the bottom: no height, the top follows")
        << "TL" << QPointF(10, 40) << QRectF(10, 40, 30, 0);
    QTest::newRow("TL right of the right edge") << "TL" << QPointF(45, 20) << QRectF(45, 20, 0, 15);
    QTest::newRow("BR above and left of the item") << "BR" << QPointF(0, 0) << QRectF(10, 20, 0, 0);
}

void TestPlacement::handlesResize() {
    QFETCH(QString, code);
    QFETCH(QPointF, pointer);
    QFETCH(QRectF, box);
    const QRectF start(10, 20, 30, 15);
    QCOMPARE(design::resizedByHandle(code, start, pointer), box);
    // The same through a drag of the handle, with and without the grid (the pointer is on it).
    const design::PlacementDrag drag = design::handleDrag("QRDBText001", code, start, 1);
    QCOMPARE(drag.boxAt(pointer, SnapGrid{}), box);
    if (pointer == QPointF(std::round(pointer.x()), std::round(pointer.y())))
        QCOMPARE(drag.boxAt(pointer, SnapGrid{true, 1.0}), box);
}

void TestPlacement::spreading_data() {
    QTest::addColumn<double>("leftEndPx");
    QTest::addColumn<double>("rightEndPx");
    QTest::addColumn<int>("members");
    QTest::addColumn<QVariant>("headCount"); // null: no count
    QTest::addColumn<QList<int>>("leftsPx"); // empty: nothing moves
    QTest::newRow("100 and 400") << 100.0 << 400.0 << 4 << QVariant(4) << QList<int>{100, 200, 300, 400};
    QTest::newRow("100 and 401") << 100.0 << 401.0 << 4 << QVariant(4) << QList<int>{100, 200, 301, 401};
    QTest::newRow("the end points either way")
        << 401.0 << 100.0 << 4 << QVariant(4) << QList<int>{100, 200, 301, 401};
    QTest::newRow("three") << 50.0 << 250.0 << 3 << QVariant(3) << QList<int>{50, 150, 250};
    QTest::newRow("a group of one") << 100.0 << 400.0 << 1 << QVariant(1) << QList<int>{};
    QTest::newRow("no head count") << 100.0 << 400.0 << 4 << QVariant() << QList<int>{};
    QTest::newRow("a head count of 0") << 100.0 << 400.0 << 4 << QVariant(0) << QList<int>{};
}

void TestPlacement::spreading() {
    QFETCH(double, leftEndPx);
    QFETCH(double, rightEndPx);
    QFETCH(int, members);
    QFETCH(QVariant, headCount);
    QFETCH(QList<int>, leftsPx);
    PrintItemModel model(db(), kDemo);
    model.load();
    QUndoStack stack;
    const QStringList names = addGroup(model, stack, members, 20, 30);
    const QStringList other = addGroup(model, stack, 2, 20, 60);
    design::ItemRow head = *model.item(names[0]);
    head.set("QRGROUPNUMBER", headCount.isNull() ? fb::Value() : fb::Value(headCount.toInt()));
    model.updateRow(head);

    const auto boxes = design::spreadGroup(model, names.last(), leftEndPx / kPx, rightEndPx / kPx);
    QCOMPARE(boxes.size(), leftsPx.size());
    for (int k = 0; k < leftsPx.size(); ++k) {
        QCOMPARE(design::roundPixels(boxes.value(names[k]).left() * kPx), leftsPx[k]);
        QCOMPARE(boxes.value(names[k]).top(), 30.0);
        QCOMPARE(boxes.value(names[k]).size(), model.geometry(names[k]).size());
    }
    for (const QString& name : other)
        QVERIFY(!boxes.contains(name));
    // Applied as one step and undone as one.
    if (!boxes.isEmpty()) {
        stack.push(new design::ChangeItemsCommand(model, design::rowsWithBoxes(model, boxes), "分散對齊"));
        QCOMPARE(design::roundPixels(model.geometry(names.last()).left() * kPx), leftsPx.last());
        stack.undo();
        QCOMPARE(model.geometry(names.last()).left(), 20.0 + 5 * (members - 1));
    }
}

void TestPlacement::aGroupIsOrderedByPrintColumnThenPlace() {
    PrintItemModel model(db(), kDemo);
    model.load();
    QUndoStack stack;
    const QStringList names = addGroup(model, stack, 3, 20, 30);
    auto set = [&](const QString& name, const char* column, const fb::Value& v) {
        design::ItemRow r = *model.item(name);
        r.set(column, v);
        model.updateRow(r);
    };
    // Not yet numbered for printing: the place in the group counts, not the name.
    set(names[0], "QRGROUPSORT", fb::Value(2));
    set(names[2], "QRGROUPSORT", fb::Value(0));
    QCOMPARE(design::groupMembers(model, names[0]), (QStringList{names[2], names[1], names[0]}));
    // Numbered: the print column counts first; one not numbered comes first, as the database sorts.
    set(names[0], "DSSORT", fb::Value(7));
    set(names[1], "DSSORT", fb::Value(5));
    QCOMPARE(design::groupMembers(model, names[0]), (QStringList{names[2], names[1], names[0]}));
    set(names[2], "DSSORT", fb::Value(9));
    QCOMPARE(design::groupMembers(model, names[0]), (QStringList{names[1], names[0], names[2]}));
    QCOMPARE(design::groupCount(model, names[0]), 3);
    QVERIFY(design::groupMembers(model, QString()).isEmpty());
}

void TestPlacement::snapGrid_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<double>("step");
    QTest::addColumn<QPointF>("dragged"); // top left after the drag
    QTest::addColumn<QSizeF>("resized");  // size after pulling BR
    QTest::addColumn<QPointF>("placed");  // first new item's top left, in mm
    QTest::newRow("off") << false << 1.0 << QPointF(38.32, 29.36) << QSizeF(23.3, 7.8)
                         << QPointF(130 / kPx, 77 / kPx);
    QTest::newRow("1 mm") << true << 1.0 << QPointF(38, 29) << QSizeF(23, 8) << QPointF(31, 19);
    QTest::newRow("0.5 mm") << true << 0.5 << QPointF(38.5, 29.5) << QSizeF(23.5, 8) << QPointF(31.5, 18.5);
}

void TestPlacement::snapGrid() {
    QFETCH(bool, on);
    QFETCH(double, step);
    QFETCH(QPointF, dragged);
    QFETCH(QSizeF, resized);
    QFETCH(QPointF, placed);
    const SnapGrid grid{on, step};
    const QRectF start(10, 10, 20, 5);
    // A drag keeps the grab point under the pointer; the item's corner lands on the grid.
    const design::PlacementDrag drag = design::itemDrag("QRDBText001", start, QPointF(12.3, 11.1), 1);
    const QRectF moved = drag.boxAt(QPointF(40.62, 30.46), grid);
    QCOMPARE(moved.topLeft(), dragged);
    QCOMPARE(moved.size(), start.size());
    // A handle's edge lands on the grid.
    const QRectF pulled = design::handleDrag("QRDBText001", "BR", start, 2).boxAt(QPointF(33.3, 17.8), grid);
    QCOMPARE(pulled.size(), resized);
    QCOMPARE(pulled.topLeft(), start.topLeft());
    // New items: released at (130, 77) pixels at zoom 100; a second one 3 mm further (on the grid
    // exactly, off it by whole pixels).
    PrintItemModel model(db(), kDemo);
    model.load();
    design::Batch b;
    b.kind = ItemKind::DataText;
    b.count = 2;
    b.releasePx = QPointF(130, 77);
    if (grid.on)
        b.releaseMm = design::snapped(QPointF(130 / kPx, 77 / kPx), grid);
    QUndoStack stack;
    stack.push(new design::AddItemsCommand(model, model.batchRows(b)));
    const double left = one("SELECT QRLEFT FROM FORMITEM WHERE QRNAME = 'QRDBText019'").toDouble();
    const double top = one("SELECT QRTOP FROM FORMITEM WHERE QRNAME = 'QRDBText019'").toDouble();
    const double second = one("SELECT QRLEFT FROM FORMITEM WHERE QRNAME = 'QRDBText020'").toDouble();
    QCOMPARE(QPointF(left, top), placed);
    QCOMPARE(second, grid.on ? placed.x() + 3 : (130 + 12) / kPx);
    if (grid.on) {
        QCOMPARE(std::fmod(left, step), 0.0);
        QCOMPARE(std::fmod(top, step), 0.0);
    }
}

void TestPlacement::nudges() {
    const QRectF start(10, 20, 30, 15);
    QCOMPARE(design::nudged(start, 1, 0, design::kNudgeMm), QRectF(10.1, 20, 30, 15));
    QCOMPARE(design::nudged(start, -1, 0, design::kNudgeMm), QRectF(9.9, 20, 30, 15));
    QCOMPARE(design::nudged(start, 0, 1, design::kShiftNudgeMm), QRectF(10, 21, 30, 15));
    QCOMPARE(design::nudged(start, 0, -1, design::kShiftNudgeMm), QRectF(10, 19, 30, 15));
    // Nudges are exact whatever the grid: ten steps of 0.1 are 1 mm.
    QRectF box = start;
    for (int i = 0; i < 10; ++i)
        box = design::nudged(box, 1, 0, design::kNudgeMm);
    QCOMPARE(box.left(), 11.0);
}

void TestPlacement::aDragOfManyMovesIsOneStep() {
    PrintItemModel model(db(), kDemo);
    model.load();
    QUndoStack stack;
    const QRectF start = model.geometry("QRDBText001");
    const design::PlacementDrag drag =
        design::itemDrag("QRDBText001", start, start.topLeft() + QPointF(1, 1), 7);
    QRectF last;
    for (int i = 1; i <= 40; ++i) {
        last = drag.boxAt(start.topLeft() + QPointF(1 + i * 0.37, 1 + i * 0.21), SnapGrid{});
        stack.push(new design::GeometryCommand(model, {{"QRDBText001", last}}, drag.id));
    }
    QCOMPARE(stack.count(), 1);
    QCOMPARE(model.geometry("QRDBText001"), last);
    QCOMPARE(last.topLeft(), start.topLeft() + QPointF(40 * 0.37, 40 * 0.21));
    // A second drag is a second step.
    const design::PlacementDrag next = design::itemDrag("QRDBText001", last, last.topLeft(), 8);
    stack.push(
        new design::GeometryCommand(model, {{"QRDBText001", next.boxAt(QPointF(5, 5), SnapGrid{})}}, 8));
    QCOMPARE(stack.count(), 2);
    stack.undo();
    QCOMPARE(model.geometry("QRDBText001"), last);
    stack.undo();
    QCOMPARE(model.geometry("QRDBText001"), start);
    stack.redo();
    QCOMPARE(model.geometry("QRDBText001"), last);
    // Written by saving, exactly.
    model.saveAll();
    QCOMPARE(
        one("SELECT QRLEFT FROM FORMITEM WHERE QRNAME = 'QRDBText001' AND FORMUSER = 'PATTERN'").toDouble(),
        last.left());
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
