// The numbering of a data layout as a table: ordered heads with their box items, attached items and
// importing items give each member its working column (T), print column (S), box count (G) and
// box order (Q); the owner columns of every kind of member; and the members that pass A170.

#include "processing/CodeNum.h"

#include <QtTest>

using namespace processing;

Q_DECLARE_METATYPE(QList<processing::LayoutHead>)

namespace {

LayoutHead head(const QString& name, const QList<LayoutBox>& boxes = {},
                const QList<LayoutGroup>& imports = {}) {
    return LayoutHead{LayoutGroup{name, boxes}, imports};
}

QList<LayoutBox> boxes(const QStringList& names) {
    QList<LayoutBox> out;
    for (const QString& n : names)
        out << LayoutBox{n, {}};
    return out;
}

// "NAME T1 S1 G3 Q0": the columns that are set.
QString shown(const LayoutNumbers& n) {
    QString s = n.name;
    if (n.dstSort)
        s += " T" + QString::number(*n.dstSort);
    if (n.dsSort)
        s += " S" + QString::number(*n.dsSort);
    if (n.groupNumber)
        s += " G" + QString::number(*n.groupNumber);
    if (n.groupSort)
        s += " Q" + QString::number(*n.groupSort);
    return s;
}

QStringList shown(const QList<LayoutNumbers>& numbers) {
    QStringList out;
    for (const LayoutNumbers& n : numbers)
        out << shown(n);
    return out;
}

} // namespace

class TestCodeNum : public QObject {
    Q_OBJECT
private slots:
    void numbering_data();
    void numbering();
    void ownerColumns();
    void beyondA170();
};

void TestCodeNum::numbering_data() {
    QTest::addColumn<QList<LayoutHead>>("heads");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("A with boxes A1 A2, B with importing B'")
        << QList<LayoutHead>{head("A", boxes({"A1", "A2"})), head("B", {}, {LayoutGroup{"B'", {}}})}
        << QStringList{"A T1 S1 G3 Q0", "A1 S2 Q1", "A2 S3 Q2", "B T2 S4 Q0", "B' T3 S5 Q0"};
    QTest::newRow("a head with three boxes: four consecutive print columns")
        << QList<LayoutHead>{head("X"), head("H", boxes({"H1", "H2", "H3"})), head("Y")}
        << QStringList{"X T1 S1 Q0", "H T2 S2 G4 Q0", "H1 S3 Q1", "H2 S4 Q2", "H3 S5 Q3", "Y T3 S6 Q0"};
    QTest::newRow("heads without boxes") << QList<LayoutHead>{head("P"), head("Q"), head("R")}
                                         << QStringList{"P T1 S1 Q0", "Q T2 S2 Q0", "R T3 S3 Q0"};
    QTest::newRow("an importing item with boxes of its own")
        << QList<LayoutHead>{head("A", {}, {LayoutGroup{"I", boxes({"I1", "I2"})}}), head("B")}
        << QStringList{"A T1 S1 Q0", "I T2 S2 G3 Q0", "I1 S3 Q1", "I2 S4 Q2", "B T3 S5 Q0"};
    QTest::newRow("a head with boxes and an importing item")
        << QList<LayoutHead>{head("A", boxes({"A1"}), {LayoutGroup{"C", {}}, LayoutGroup{"D", {}}})}
        << QStringList{"A T1 S1 G2 Q0", "A1 S2 Q1", "C T2 S3 Q0", "D T3 S4 Q0"};
    QTest::newRow("attached items after all the boxes")
        << QList<LayoutHead>{head("A", {LayoutBox{"A1", {"E1", "E2"}}, LayoutBox{"A2", {}}}), head("B")}
        << QStringList{"A T1 S1 G3 Q0", "A1 S2 Q1", "A2 S3 Q2", "E1 T2 S4", "E2 T3 S5", "B T4 S6 Q0"};
    QTest::newRow("no heads") << QList<LayoutHead>{} << QStringList{};
}

void TestCodeNum::numbering() {
    QFETCH(QList<LayoutHead>, heads);
    QFETCH(QStringList, expected);
    QCOMPARE(shown(AcCodeNum(heads)), expected);
}

void TestCodeNum::ownerColumns() {
    const QList<LayoutNumbers> n = AcCodeNum(
        {head("A", {LayoutBox{"A1", {"E1"}}}, {LayoutGroup{"I", boxes({"I1"})}, LayoutGroup{"J", {}}})});
    auto at = [&](const QString& name) {
        for (const LayoutNumbers& x : n)
            if (x.name == name)
                return x;
        qFatal("no %s", qPrintable(name));
    };
    // head: its own group
    QCOMPARE(at("A").groupField, QString("A"));
    QVERIFY(at("A").importField.isEmpty() && !at("A").importSort && at("A").extraField.isEmpty());
    // box of the head
    QCOMPARE(at("A1").groupField, QString("A"));
    QVERIFY(!at("A1").dstSort && !at("A1").groupNumber);
    // attached to the box: the head's group, the box, its order
    QCOMPARE(at("E1").groupField, QString("A"));
    QCOMPARE(at("E1").extraField, QString("A1"));
    QCOMPARE(at("E1").extraSort, std::optional<int>(1));
    QVERIFY(!at("E1").groupSort);
    // importing items: their own group, the head they repeat, their order
    QCOMPARE(at("I").groupField, QString("I"));
    QCOMPARE(at("I").importField, QString("A"));
    QCOMPARE(at("I").importSort, std::optional<int>(1));
    QCOMPARE(at("J").importSort, std::optional<int>(2));
    QVERIFY(!at("J").groupNumber);
    // box of an importing item
    QCOMPARE(at("I1").groupField, QString("I"));
    QCOMPARE(at("I1").groupSort, std::optional<int>(1));
    QCOMPARE(layoutMembers({head("A", {LayoutBox{"A1", {"E1"}}}, {LayoutGroup{"I", boxes({"I1"})}})}),
             (QStringList{"A", "A1", "E1", "I", "I1"}));
}

void TestCodeNum::beyondA170() {
    // 85 heads of one box each fill print columns 1 … 170; the 86th head and its box pass A170.
    QList<LayoutHead> heads;
    for (int k = 1; k <= 86; ++k)
        heads << head(QString("H%1").arg(k), boxes({QString("B%1").arg(k)}));
    const QList<LayoutNumbers> n = AcCodeNum(heads);
    QCOMPARE(shown(n.at(168)), QString("H85 T85 S169 G2 Q0"));
    QCOMPARE(shown(n.at(169)), QString("B85 S170 Q1"));
    QCOMPARE(beyondLastColumn(n), (QStringList{"H86", "B86"}));
    QVERIFY(beyondLastColumn(AcCodeNum(heads.mid(0, 85))).isEmpty());
    // Working columns pass too: 171 heads without boxes.
    QList<LayoutHead> many;
    for (int k = 1; k <= 171; ++k)
        many << head(QString("P%1").arg(k));
    QCOMPARE(beyondLastColumn(AcCodeNum(many)), QStringList{"P171"});
}

QTEST_APPLESS_MAIN(TestCodeNum)
#include "tst_codenum.moc"
