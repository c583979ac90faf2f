// The item designer's model on the demo database: batches placed and grouped as the designer
// places them, the name counters, and undo and redo of every kind of change, each back to the
// exact FORMITEM rows.

#include "ProgramFixture.h"
#include "design/PrintItemCommands.h"
#include "design/PrintItemModel.h"
#include "platform/base/Error.h"

#include <QUndoStack>
#include <QtTest>

using design::Batch;
using design::ItemKind;
using design::PrintItemModel;

namespace {

// The owner of every model in this file; its form number is the same TWDEMO01 that the raw SQL
// checks below filter on, so a change to one must be matched in the other.
const design::ItemOwner kDemo{"TW", "998", "TWDEMO01", "PATTERN"};

} // namespace

// Each test opens a PrintItemModel on the demo cheque and checks its effect through the FORMITEM
// table itself, using the fixture's db(), one() and insert().
class TestPrintItemModel : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    // Every FORMITEM row of the demo cheque, each as its columns' texts, in QRNAME order.
    QStringList storedRows() {
        // SELECT * makes any column a command touches show up in the snapshot, and ORDER BY QRNAME
        // keeps the order independent of when rows were written.
        const fb::Result r = db().execute("SELECT * FROM FORMITEM WHERE FORMNO = 'TWDEMO01' ORDER BY QRNAME");
        QStringList rows;
        for (const fb::Row& row : r.rows) {
            QStringList cols;
            // Each column is written with its field name, so a failed comparison shows which
            // column differs, and NULL is spelled out so it stays apart from empty text.
            for (int i = 0; i < row.size(); ++i)
                cols << r.fields[i].name + "=" + (row[i].isNull() ? "NULL" : row[i].toString());
            rows << cols.join('|');
        }
        return rows;
    }

private slots:
    // Runs before every test; the expected counters (18 data texts, 2 labels) assume no rows left
    // over from an earlier test.
    void init() { startUp(true); }
    // Releases the fixture's m_prt and m_dm after each test, before the next init starts up again.
    void cleanup() {
        m_prt.reset();
        m_dm.reset();
    }

    void batchesArePlacedAndGrouped_data();
    void batchesArePlacedAndGrouped();
    void countersOnlyGrowWhileOpen();
    void theThousandthItemIsRefused();
    void undoAndRedoRestoreExactRows();
    void aDragIsOneStep();
    void savedAtOneZoomReadsTheSameAtAnother();
};

void TestPrintItemModel::batchesArePlacedAndGrouped_data() {
    // The kind goes through the table as an int and is turned back into an ItemKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("zoom");
    // Expected left of each item relative to the 100 px release point, in whole pixels: at zoom
    // 100 a 3 mm step is 3 × 4.16 = 12.48 px and the next 24.96 px, expected as 12 and 25.
    QTest::addColumn<QList<int>>("offsetsPx");
    // GROUPFIELD/QRGROUPSORT/QRGROUPNUMBER/DSTSORT per item; "#" stands for the first item's number.
    QTest::addColumn<QStringList>("groups");
    // The demo cheque has QRDBText001-018 and QRLabel001-002.
    QTest::newRow("three data texts at spacing 3")
        << int(ItemKind::DataText) << 3 << 100 << QList<int>{0, 12, 25}
        << QStringList{"QRDBText0#/0/3/#", "QRDBText0#/1/NULL/NULL", "QRDBText0#/2/NULL/NULL"};
    // A single data text still names itself as GROUPFIELD with QRGROUPNUMBER 1 and its number as
    // DSTSORT.
    QTest::newRow("one data text is a group of one")
        << int(ItemKind::DataText) << 1 << 150 << QList<int>{0} << QStringList{"QRDBText0#/0/1/#"};
    // Labels carry no group field; only the first of the batch records the batch size in
    // QRGROUPNUMBER.
    QTest::newRow("two fixed texts count theirs") << int(ItemKind::Label) << 2 << 100 << QList<int>{0, 12}
                                                  << QStringList{"NULL/NULL/2/NULL", "NULL/NULL/NULL/NULL"};
    QTest::newRow("one fixed text") << int(ItemKind::Label) << 1 << 100 << QList<int>{0}
                                    << QStringList{"NULL/NULL/NULL/NULL"};
    // At zoom 200 a pixel is 1/8.32 mm, so the 3 mm step is 24.96 px, expected as 25.
    QTest::newRow("pictures are not grouped") << int(ItemKind::Image) << 2 << 200 << QList<int>{0, 25}
                                              << QStringList{"NULL/NULL/NULL/NULL", "NULL/NULL/NULL/NULL"};
    // With no items the loop checks nothing, and the counter must stay where it was: 19 + 0 − 1 =
    // 18.
    QTest::newRow("no items") << int(ItemKind::DataText) << 0 << 100 << QList<int>{} << QStringList{};
}

void TestPrintItemModel::batchesArePlacedAndGrouped() {
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(int, zoom);
    QFETCH(QList<int>, offsetsPx);
    QFETCH(QStringList, groups);
    PrintItemModel model(db(), kDemo);
    model.load();
    Batch b;
    b.kind = ItemKind(kind);
    b.releasePx = QPointF(100, 40);
    b.zoom = zoom;
    b.count = count;
    b.spacingMm = 3;
    // The first new number follows the highest in the demo cheque: QRDBText001-018 give 19,
    // QRLabel001-002 give 3, and kinds with no rows there start at 1.
    const int first = model.counter(b.kind) + 1;
    QCOMPARE(first, b.kind == ItemKind::DataText ? 19 : b.kind == ItemKind::Label ? 3 : 1);
    QUndoStack stack;
    // QUndoStack::push runs the command's redo at once, so the rows are in FORMITEM before the
    // loop reads them.
    stack.push(new design::AddItemsCommand(model, model.batchRows(b)));
    // 4.16 px per mm at 100 %, scaled by the zoom: at 150 % it is 6.24.
    const double pxPerMm = 4.16 * zoom / 100.0;
    const QString prefix = design::kindInfo(b.kind).prefix;
    QCOMPARE(model.counter(b.kind), first + count - 1);
    for (int k = 0; k < count; ++k) {
        // Numbers are padded to three digits, so 19 becomes QRDBText019.
        const QString name = prefix + QString("%1").arg(first + k, 3, 10, QLatin1Char('0'));
        const fb::Result r = db().execute(
            "SELECT QRLEFT, QRTOP, QRCAPTION, QRTYPE, PRTNO, QRAUTOSIZE, QRVALUE, GROUPFIELD, QRGROUPSORT, "
            "QRGROUPNUMBER, DSTSORT FROM FORMITEM WHERE FORMNO = 'TWDEMO01' AND QRNAME = ?",
            {fb::Value(name)});
        QCOMPARE(r.rows.size(), 1);
        const fb::Row& row = r.rows[0];
        // QRLEFT is stored in millimetres; converting back to pixels at the batch's zoom must give
        // the release point plus the rounded offset.
        QCOMPARE(row[0].toDouble().value() * pxPerMm, 100.0 + offsetsPx[k]);
        QCOMPARE(row[1].toDouble().value() * pxPerMm, 40.0);
        QCOMPARE(row[2].toString().trimmed(), name);
        QCOMPARE(row[3].toString(), design::kindInfo(b.kind).type);
        // PRTNO "0" and QRAUTOSIZE "T" are expected for every kind.
        QCOMPARE(row[4].toString(), QString("0"));
        QCOMPARE(row[5].toString(), QString("T"));
        // Text kinds start with their own number as the value; pictures get none.
        QCOMPARE(row[6].toString().trimmed(),
                 design::isTextKind(b.kind) ? QString::number(first + k) : QString());
        QStringList group;
        // Columns 7 to 10 are GROUPFIELD, QRGROUPSORT, QRGROUPNUMBER and DSTSORT, in the SELECT's
        // order.
        for (int c = 7; c <= 10; ++c)
            group << (row[c].isNull() ? "NULL" : row[c].toString().trimmed());
        // For a first number of 19, "QRDBText0#/0/3/#" becomes "QRDBText019/0/3/19".
        QCOMPARE(group.join('/'), QString(groups[k]).replace("#", QString::number(first)));
    }
}

void TestPrintItemModel::countersOnlyGrowWhileOpen() {
    PrintItemModel model(db(), kDemo);
    model.load();
    QCOMPARE(model.counter(ItemKind::DataText), 18);
    QUndoStack stack;
    Batch b;
    // A default Batch gives one data text, as the expected name shows.
    stack.push(new design::AddItemsCommand(model, model.batchRows(b))); // QRDBText019
    stack.push(new design::DeleteItemCommand(model, "QRDBText019"));
    // Deleting QRDBText002 too shows that a gap below the top is not reused either: the reopened
    // model still starts after 018.
    stack.push(new design::DeleteItemCommand(model, "QRDBText002"));
    // Deleted numbers are not given again while the designer is open.
    QCOMPARE(model.batchRows(b).first().name(), QString("QRDBText020"));
    // Opened again: the highest number left counts.
    PrintItemModel reopened(db(), kDemo);
    reopened.load();
    QCOMPARE(reopened.batchRows(b).first().name(), QString("QRDBText019"));
}

// A label numbered 998 is put straight into the table, so the next free number is 999, the last
// that fits in three digits.
void TestPrintItemModel::theThousandthItemIsRefused() {
    insert("FORMITEM", {{"COUNTRYSN", fb::Value("TW")},
                        {"CORPNO", fb::Value("998")},
                        {"FORMNO", fb::Value("TWDEMO01")},
                        {"FORMUSER", fb::Value("PATTERN")},
                        {"QRNAME", fb::Value("QRLabel998")},
                        {"QRTYPE", fb::Value("0")}});
    PrintItemModel model(db(), kDemo);
    model.load();
    Batch b;
    b.kind = ItemKind::Label;
    QCOMPARE(model.batchRows(b).first().name(), QString("QRLabel999"));
    b.count = 2;
    // Two labels would need QRLabel1000, so the whole batch is refused rather than cut short.
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, model.batchRows(b));
}

void TestPrintItemModel::undoAndRedoRestoreExactRows() {
    PrintItemModel model(db(), kDemo);
    model.load();
    const QStringList original = storedRows();
    QUndoStack stack;

    Batch b;
    b.count = 2;
    // Two default data texts, written at push time.
    stack.push(new design::AddItemsCommand(model, model.batchRows(b)));
    const QStringList added = storedRows();
    QCOMPARE(added.size(), original.size() + 2);

    // The copy is edited and handed to the command, which writes it as one change under the label
    // "字型".
    design::ItemRow changed = *model.item("QRDBText001");
    changed.set("QRFONTSIZE", fb::Value(18));
    changed.set("QRFONTSTYLEBOLD", fb::Value("T"));
    changed.set("QRCAPTION", fb::Value("受款人欄"));
    stack.push(new design::ChangeItemsCommand(model, {changed}, "字型"));
    QCOMPARE(one("SELECT QRFONTSIZE FROM FORMITEM WHERE QRNAME = 'QRDBText001'"), QString("18"));
    const QStringList afterChange = storedRows();

    stack.push(new design::DeleteItemCommand(model, "QRLabel001"));
    QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE QRNAME = 'QRLabel001'"), QString("0"));
    const QStringList afterDelete = storedRows();

    // Each undo must bring back the exact snapshot taken before the matching push, every column
    // included.
    stack.undo();
    QCOMPARE(storedRows(), afterChange);
    stack.undo();
    QCOMPARE(storedRows(), added);
    stack.undo();
    QCOMPARE(storedRows(), original);
    // The model's in-memory list must shrink back with the table, not only the rows on disk.
    QCOMPARE(model.items().size(), original.size());

    stack.redo();
    QCOMPARE(storedRows(), added);
    stack.redo();
    QCOMPARE(storedRows(), afterChange);
    stack.redo();
    QCOMPARE(storedRows(), afterDelete);
}

void TestPrintItemModel::aDragIsOneStep() {
    PrintItemModel model(db(), kDemo);
    model.load();
    const QRectF start = model.geometry("QRDBText001");
    QUndoStack stack;
    // All thirty pushes share the merge id 7, so QUndoStack folds them into one step; each also
    // names QRDBText002 at its unchanged geometry.
    for (int step = 1; step <= 30; ++step)
        stack.push(new design::GeometryCommand(
            model,
            {{"QRDBText001", start.translated(step, 0)}, {"QRDBText002", model.geometry("QRDBText002")}}, 7));
    QCOMPARE(stack.count(), 1);
    QCOMPARE(model.geometry("QRDBText001"), start.translated(30, 0));
    // Moves live in the model until saved.
    QCOMPARE(
        one("SELECT QRLEFT FROM FORMITEM WHERE QRNAME = 'QRDBText001' AND FORMNO = 'TWDEMO01'").toDouble(),
        start.left());
    // One undo takes the merged drag back to where the first step began, not one step back.
    stack.undo();
    QCOMPARE(model.geometry("QRDBText001"), start);
    stack.redo();
    // After the redo, saving writes the 30 mm move to QRLEFT.
    model.saveAll();
    QCOMPARE(
        one("SELECT QRLEFT FROM FORMITEM WHERE QRNAME = 'QRDBText001' AND FORMNO = 'TWDEMO01'").toDouble(),
        start.left() + 30);
    // Another drag is another step.
    stack.push(new design::GeometryCommand(model, {{"QRDBText001", start}}, 8));
    QCOMPARE(stack.count(), 2);
}

void TestPrintItemModel::savedAtOneZoomReadsTheSameAtAnother() {
    PrintItemModel model(db(), kDemo);
    model.load();
    Batch b;
    b.zoom = 150;
    // At 150 % a millimetre is 6.24 px: 312 / 6.24 = 50 and 156 / 6.24 = 25.
    b.releasePx = QPointF(312, 156); // 50 mm, 25 mm at 150 %
    QUndoStack stack;
    stack.push(new design::AddItemsCommand(model, model.batchRows(b)));
    model.saveAll();
    PrintItemModel reopened(db(), kDemo);
    reopened.load();
    // QRDBText019 is the batch's one data text; the reopened model, loaded with no zoom, reports
    // millimetres straight from the saved row.
    const QRectF mm = reopened.geometry("QRDBText019");
    QCOMPARE(mm.left(), 50.0);
    QCOMPARE(mm.top(), 25.0);
}

QTEST_MAIN(TestPrintItemModel)
#include "tst_printitemmodel.moc"
