// The data layout screen through its named controls on a new database: items dragged onto the
// heads, a head's box items and importing items, heads reordered and removed, the numbering
// written on closing and copied to the input fields of the same name (also for an account's own
// copy of the items), the reset asked first, a layout past A170 said instead of "saved"; the
// designer's two buttons open the chain editors; a screenshot of the screen.

#include "ProgramFixture.h"
#include "design/FrmItem.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "processing/FrmDPOrder.h"
#include "processing/FrmDPSet.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using fb::Value;

namespace {

// Picks the folder for screenshots. When QUILLON_TEST_ROOT is set, the folder is a "screenshots"
// folder beside that path, because absolutePath() gives the parent folder: /work/tests becomes
// /work/screenshots. Otherwise `fallback` is used. mkpath creates the folder if it is missing.
QString screenshotDir(const QString& fallback) {
    QString dir = qEnvironmentVariable("QUILLON_TEST_ROOT");
    dir = dir.isEmpty() ? fallback : QFileInfo(dir).absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

// The items of the test template: name and caption.
const QList<QPair<QString, QString>> kItems{
    {"QRDBText001", "收款人"}, {"QRDBText002", "金額"},      {"QRDBText003", "日期"},
    {"QRDBText004", "備註"},   {"QRDBText005", "金額方格1"}, {"QRDBText006", "金額方格2"},
};

} // namespace

// Each test slot starts a new database through the fixture, fills FORMITEM and INPUTITEM rows for
// the TW/T01/LAYOUT template, opens the data layout screen and drives its lists by their object
// names. It then reads the numbering columns back with SQL.
class TestFrmDPOrder : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT
    std::unique_ptr<widgets::ScriptedDialogs> m_dialogs;
    // The screen under test. cleanup() destroys it first, before the dialogs and the data module
    // it was built on, so it never outlives them.
    std::unique_ptr<TFormDPOrder> m_w;

    // Sets the data module's selection of country, company, form and user. The tests call it
    // before open(), so the screen shows this template for this user, and `user` picks the pattern
    // or an account's own copy.
    void useTemplate(const QString& user = "PATTERN") {
        m_dm->sel._CountrySN = "TW";
        m_dm->sel._CorpNO = "T01";
        m_dm->sel._FormNO = "LAYOUT";
        m_dm->sel._FormUser = user;
    }
    // Inserts the six kItems as FORMITEM rows of type "1" for `user`. No numbering column is set,
    // so all six start in the unassigned list LBQRDT.
    void addItems(const QString& user) {
        for (const auto& [name, caption] : kItems)
            insert("FORMITEM", {{"COUNTRYSN", Value("TW")},
                                {"CORPNO", Value("T01")},
                                {"FORMNO", Value("LAYOUT")},
                                {"FORMUSER", Value(user)},
                                {"QRTYPE", Value("1")},
                                {"QRNAME", Value(name)},
                                {"QRCAPTION", Value(caption)}});
    }
    // Inserts an input field with a given working column DSTSORT. The row has no FORMUSER, so an
    // account's layout and the pattern's layout both reach the same input fields.
    void addInputField(const QString& name, int dstsort) {
        insert("INPUTITEM", {{"COUNTRYSN", Value("TW")},
                             {"CORPNO", Value("T01")},
                             {"FORMNO", Value("LAYOUT")},
                             {"ICNAME", Value(name)},
                             {"CAPTION", Value(name)},
                             {"DSTSORT", Value(dstsort)}});
    }
    // QVERIFY inside a helper records the failure and returns only from the helper, so the calling
    // test goes on with a window that may not be exposed.
    void open() {
        m_w = std::make_unique<TFormDPOrder>(*m_dm);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    // A missing list name stops the whole test run through qFatal, rather than failing a single
    // test.
    ChainList* list(const char* name) {
        auto* l = m_w->findChild<ChainList*>(name);
        if (!l)
            qFatal("no list %s", name);
        return l;
    }
    // Captions in row order, which is the order the screen shows and numbers.
    QStringList captions(const char* name) {
        QStringList out;
        ChainList* l = list(name);
        for (int r = 0; r < l->count(); ++r)
            out << l->item(r)->text();
        return out;
    }
    // Only the first exact match is used. Scrolling first keeps the item's rectangle inside the
    // viewport, so a click at its centre lands on it even in long lists.
    QPoint entryPoint(ChainList* l, const QString& caption) {
        const QList<QListWidgetItem*> found = l->findItems(caption, Qt::MatchExactly);
        if (found.isEmpty())
            qFatal("no entry %s in %s", qPrintable(caption), qPrintable(l->objectName()));
        l->scrollToItem(found.first());
        return l->visualItemRect(found.first()).center();
    }
    // `mods` lets later clicks hold Ctrl, which adds to the selection instead of replacing it.
    void click(const char* name, const QString& caption, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ChainList* l = list(name);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, mods, entryPoint(l, caption));
    }
    // The entry is made current with a plain click first, then double-clicked at the same point. A
    // double click removes a head, a box item or a step.
    void doubleClick(const char* name, const QString& caption) {
        ChainList* l = list(name);
        const QPoint p = entryPoint(l, caption);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
    // The entries of LBQRDT named are selected and dropped onto `target` before row `row`.
    void dragFromUnassigned(const QStringList& names, const char* target, int row = -1) {
        // The first name gets a plain click, which clears any earlier selection. The rest are
        // Ctrl-clicked, so exactly the named entries are dropped.
        for (int k = 0; k < names.size(); ++k)
            click("LBQRDT", names[k], k == 0 ? Qt::NoModifier : Qt::ControlModifier);
        // `row` is the insert position in the target, and -1 appends. The rows in
        // movedOrderOfADrag_data show how a position is read.
        list(target)->dropFrom(list("LBQRDT"), row);
    }
    // "T1 S1 G3 Q0 F… I… E…" of an item of the template.
    QString numbers(const QString& name, const QString& user = "PATTERN") {
        // When no row matches, value(0) gives an empty row, so every column reads as null and the
        // result is "". The same holds for an item whose numbering was cleared.
        const fb::Row r =
            db().execute("SELECT DSTSORT, DSSORT, QRGROUPNUMBER, QRGROUPSORT, GROUPFIELD, "
                         "QRIMPORTFIELD, QRIMPORTSORT FROM FORMITEM WHERE FORMNO = 'LAYOUT' AND "
                         "FORMUSER = ? AND QRNAME = ?",
                         {Value(user), Value(name)})
                .rows.value(0);
        QStringList parts;
        // The tags line up with the SELECT columns: T DSTSORT, S DSSORT, G QRGROUPNUMBER, Q
        // QRGROUPSORT, F GROUPFIELD, I QRIMPORTFIELD, N QRIMPORTSORT. Null columns are left out,
        // so "T4 S4 G3 Q0 FQRDBText002" has no importing part.
        const char* tags[] = {"T", "S", "G", "Q", "F", "I", "N"};
        for (int c = 0; c < 7; ++c)
            if (!r.value(c).isNull())
                parts << tags[c] + r.value(c).toString().trimmed();
        return parts.join(' ');
    }
    // The DSTSORT of the input field `name`, as text. It is empty when the column is null.
    QString inputColumn(const QString& name) {
        return one("SELECT DSTSORT FROM INPUTITEM WHERE FORMNO = 'LAYOUT' AND ICNAME = '" + name + "'");
    }

private slots:
    // A font with the Chinese glyphs. Item rectangles for the clicks and the screen's size in the
    // screenshot test follow from its metrics.
    void initTestCase() { QApplication::setFont(QFont("Noto Sans CJK TC", 10)); }
    // Each test starts on a new database. A new ScriptedDialogs records the errors, questions and
    // informations the screen shows, and gives the scripted answers.
    void init() {
        startUp(true);
        m_dialogs = std::make_unique<widgets::ScriptedDialogs>();
    }
    // Objects are released in reverse order of use: the screen, then the dialogs, the printer and
    // the data module it refers to.
    void cleanup() {
        m_w.reset();
        m_dialogs.reset();
        m_prt.reset();
        m_dm.reset();
    }

    void movedOrderOfADrag_data();
    void movedOrderOfADrag();
    void layoutByDraggingAndClosing();
    void attachedItemsOfABox();
    void anAccountsCopyClosesWithItsOwnNumbers();
    void resetAsksFirst();
    void beyondA170IsSaidNotSaved();
    void designerButtonsOpenTheEditors();
    void screenshot();
};

// `row` is a position in the original list. The moved entries go before the entry that was at that
// row, or to the end when row is -1 or past the end. So "a" at 2 lands before "c", giving b a c d.
// "b" at 1 or 2 stays where it is. "a","c" at 4 keep their own order at the end.
void TestFrmDPOrder::movedOrderOfADrag_data() {
    QTest::addColumn<QStringList>("moving");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("last to the top") << QStringList{"d"} << 0 << QStringList{"d", "a", "b", "c"};
    QTest::newRow("first to the end") << QStringList{"a"} << -1 << QStringList{"b", "c", "d", "a"};
    QTest::newRow("first before the third") << QStringList{"a"} << 2 << QStringList{"b", "a", "c", "d"};
    QTest::newRow("onto itself") << QStringList{"b"} << 1 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("just after itself") << QStringList{"b"} << 2 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("two apart, together") << QStringList{"a", "c"} << 4 << QStringList{"b", "d", "a", "c"};
    QTest::newRow("past the end") << QStringList{"b"} << 9 << QStringList{"a", "c", "d", "b"};
}

// movedOrder is tested as a free function, with no window.
void TestFrmDPOrder::movedOrderOfADrag() {
    QFETCH(QStringList, moving);
    QFETCH(int, row);
    QFETCH(QStringList, order);
    QCOMPARE(movedOrder({"a", "b", "c", "d"}, moving, row), order);
}

void TestFrmDPOrder::layoutByDraggingAndClosing() {
    useTemplate();
    addItems("PATTERN");
    addInputField("QRDBText001", 7);
    addInputField("QRDBText003", 8);
    addInputField("QRDBText002", 9);
    addInputField("QRDBText009", 4); // no print item of this name
    addInputField("QRDBText005", 0); // no working column: left alone
    open();
    // The default filter lists only items without a print column, and none has one yet.
    QVERIFY(m_w->findChild<QRadioButton*>("RBFIShowQRDBL")->isChecked());
    QCOMPARE(captions("LBQRDT").size(), 6);
    QVERIFY(captions("LBQRDST").isEmpty());

    // Three heads, in the order of the unassigned list.
    dragFromUnassigned({"收款人", "金額", "日期"}, "LBQRDST");
    // Heads are appended in the order they were selected, and each dropped item leaves the
    // unassigned list.
    QCOMPARE(captions("LBQRDST"), (QStringList{"收款人", "金額", "日期"}));
    QCOMPARE(captions("LBQRDT"), (QStringList{"備註", "金額方格1", "金額方格2"}));
    // Two boxes of 金額, an importing item of 收款人.
    click("LBQRDST", "金額");
    dragFromUnassigned({"金額方格1", "金額方格2"}, "LBQRGroup");
    QCOMPARE(captions("LBQRGroup"), (QStringList{"金額方格1", "金額方格2"}));
    // Switching heads shows that head's own box items, and 收款人 has none.
    click("LBQRDST", "收款人");
    QVERIFY(captions("LBQRGroup").isEmpty());
    dragFromUnassigned({"備註"}, "LBQRImport");
    QCOMPARE(captions("LBQRImport"), QStringList{"備註"});
    QVERIFY(captions("LBQRDT").isEmpty());
    // 日期 first.
    click("LBQRDST", "日期");
    // 日期, the last entry clicked, is moved within the same list to the top.
    list("LBQRDST")->dropFrom(list("LBQRDST"), 0);
    QCOMPARE(captions("LBQRDST"), (QStringList{"日期", "收款人", "金額"}));
    // The numbering is written on each change, before closing. T counts heads and importing items,
    // and S counts every placed item. 金額's G3 is the head plus its two boxes, which take S5 and S6
    // with Q1 and Q2 and name 金額 in F.
    QCOMPARE(numbers("QRDBText003"), QString("T1 S1 Q0 FQRDBText003"));
    QCOMPARE(numbers("QRDBText001"), QString("T2 S2 Q0 FQRDBText001"));
    QCOMPARE(numbers("QRDBText004"), QString("T3 S3 Q0 FQRDBText004 IQRDBText001 N1"));
    QCOMPARE(numbers("QRDBText002"), QString("T4 S4 G3 Q0 FQRDBText002"));
    QCOMPARE(numbers("QRDBText005"), QString("S5 Q1 FQRDBText002"));
    QCOMPARE(numbers("QRDBText006"), QString("S6 Q2 FQRDBText002"));

    // Removing the head 金額 returns its boxes; 金額 comes back with three boxes at the top.
    doubleClick("LBQRDST", "金額");
    QCOMPARE(captions("LBQRDST"), (QStringList{"日期", "收款人"}));
    // Returned items go back in template order, and the boxes come back with the head.
    QCOMPARE(captions("LBQRDT"), (QStringList{"金額", "金額方格1", "金額方格2"}));
    // A returned box has every numbering column cleared.
    QCOMPARE(numbers("QRDBText005"), QString());
    dragFromUnassigned({"金額"}, "LBQRDST", 0);
    click("LBQRDST", "金額");
    dragFromUnassigned({"金額方格1", "金額方格2"}, "LBQRGroup");
    click("LBQRDST", "收款人");
    // Clicking an importing item shows its own boxes in LBQRGroup.
    click("LBQRImport", "備註"); // its own boxes are shown (none)
    QVERIFY(captions("LBQRGroup").isEmpty());
    click("LBQRDST", "日期");
    QVERIFY(m_dialogs->errors().isEmpty());

    // Closing: the numbering, and the input fields of the same name take the new working columns.
    m_w->close();
    // The new order 金額, 日期, 收款人 gives 金額 T1 S1, its boxes S2 and S3, then 日期 T2 S4, 收款人 T3 S5, and
    // its importing 備註 T4 S6.
    QCOMPARE(numbers("QRDBText002"), QString("T1 S1 G3 Q0 FQRDBText002"));
    QCOMPARE(numbers("QRDBText005"), QString("S2 Q1 FQRDBText002"));
    QCOMPARE(numbers("QRDBText006"), QString("S3 Q2 FQRDBText002"));
    QCOMPARE(numbers("QRDBText003"), QString("T2 S4 Q0 FQRDBText003"));
    QCOMPARE(numbers("QRDBText001"), QString("T3 S5 Q0 FQRDBText001"));
    QCOMPARE(numbers("QRDBText004"), QString("T4 S6 Q0 FQRDBText004 IQRDBText001 N1"));
    // Each input field takes the DSTSORT of the print item of the same name, so 002, 003 and 001
    // get 1, 2 and 3.
    QCOMPARE(inputColumn("QRDBText002"), QString("1"));
    QCOMPARE(inputColumn("QRDBText003"), QString("2"));
    QCOMPARE(inputColumn("QRDBText001"), QString("3"));
    // Its 4 is gone even though no print item carries this name.
    QCOMPARE(inputColumn("QRDBText009"), QString()); // no print item of the name
    QCOMPARE(inputColumn("QRDBText005"), QString("0"));
    QVERIFY(m_dialogs->errors().isEmpty());
    // The data module's input fields were read again.
    QVERIFY(m_dm->CDSInputItem->isOpen());
}

// LBExtra attaches unassigned items to the current box item, not to the head.
void TestFrmDPOrder::attachedItemsOfABox() {
    useTemplate();
    addItems("PATTERN");
    open();
    dragFromUnassigned({"金額"}, "LBQRDST");
    dragFromUnassigned({"收款人"}, "LBQRDST");
    click("LBQRDST", "金額");
    dragFromUnassigned({"金額方格1", "金額方格2"}, "LBQRGroup");
    // Nothing is attached before a box item is chosen.
    dragFromUnassigned({"備註"}, "LBExtra");
    // The drop is ignored, and 備註 stays unassigned for the next drop.
    QVERIFY(captions("LBExtra").isEmpty());
    click("LBQRGroup", "金額方格1");
    dragFromUnassigned({"備註"}, "LBExtra");
    QCOMPARE(captions("LBExtra"), QStringList{"備註"});
    QCOMPARE(numbers("QRDBText002"), QString("T1 S1 G3 Q0 FQRDBText002"));
    QCOMPARE(numbers("QRDBText006"), QString("S3 Q2 FQRDBText002"));
    // The attached item gets the next T and S after the head's boxes (S2, S3). It takes the head's
    // GROUPFIELD, with no Q.
    QCOMPARE(numbers("QRDBText004"), QString("T2 S4 FQRDBText002"));
    QCOMPARE(numbers("QRDBText001"), QString("T3 S5 Q0 FQRDBText001"));
    const QString extra =
        "SELECT TRIM(EXTRAFIELD) || '/' || EXTRASORT FROM FORMITEM WHERE FORMNO = 'LAYOUT' AND "
        "QRNAME = 'QRDBText004'";
    // EXTRAFIELD names the box item it is attached to, and EXTRASORT is its position among that
    // box's attached items.
    QCOMPARE(one(extra), QString("QRDBText005/1"));
    click("LBQRGroup", "金額方格2");
    QVERIFY(captions("LBExtra").isEmpty());
    // Removing the box item returns its attached item, its columns cleared.
    doubleClick("LBQRGroup", "金額方格1");
    QCOMPARE(captions("LBQRGroup"), QStringList{"金額方格2"});
    // 備註 and 金額方格1 rejoin 日期 in template order.
    QCOMPARE(captions("LBQRDT"), (QStringList{"日期", "備註", "金額方格1"}));
    QCOMPARE(numbers("QRDBText004"), QString());
    QCOMPARE(one(extra), QString());
    // The gaps close: 金額 S1 and 金額方格2 S2, so 收款人 moves from T3 S5 to T2 S3.
    QCOMPARE(numbers("QRDBText001"), QString("T2 S3 Q0 FQRDBText001"));
}

// The pattern gets a standard layout directly in SQL, while the account ACC1 has its own
// unnumbered copy of the same items.
void TestFrmDPOrder::anAccountsCopyClosesWithItsOwnNumbers() {
    useTemplate("PATTERN");
    addItems("PATTERN");
    addItems("ACC1");
    addInputField("QRDBText001", 5);
    addInputField("QRDBText002", 6);
    // The standard layout: 收款人, 金額.
    db().execute("UPDATE FORMITEM SET GROUPFIELD = QRNAME, DSTSORT = 1, DSSORT = 1, QRGROUPSORT = 0 "
                 "WHERE FORMNO = 'LAYOUT' AND FORMUSER = 'PATTERN' AND QRNAME = 'QRDBText001'");
    db().execute("UPDATE FORMITEM SET GROUPFIELD = QRNAME, DSTSORT = 2, DSSORT = 2, QRGROUPSORT = 0 "
                 "WHERE FORMNO = 'LAYOUT' AND FORMUSER = 'PATTERN' AND QRNAME = 'QRDBText002'");
    useTemplate("ACC1");
    open();
    // The layout is per FORMUSER, so the pattern's heads do not show for ACC1.
    QVERIFY(captions("LBQRDST").isEmpty());
    dragFromUnassigned({"金額", "收款人"}, "LBQRDST");
    // The account's own order: 收款人 after 金額.
    click("LBQRDST", "收款人");
    // Two moves to the top, 收款人 and then 金額, leave 金額 first whatever order the first drop gave.
    list("LBQRDST")->dropFrom(list("LBQRDST"), 0);
    click("LBQRDST", "金額");
    list("LBQRDST")->dropFrom(list("LBQRDST"), 0);
    QCOMPARE(captions("LBQRDST"), (QStringList{"金額", "收款人"}));
    m_w->close();
    QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join('\n')));
    QCOMPARE(numbers("QRDBText002", "ACC1"), QString("T1 S1 Q0 FQRDBText002"));
    QCOMPARE(numbers("QRDBText001", "ACC1"), QString("T2 S2 Q0 FQRDBText001"));
    // The pattern's numbering is untouched by the account's close.
    QCOMPARE(numbers("QRDBText001", "PATTERN"), QString("T1 S1 Q0 FQRDBText001"));
    // The input fields follow the account's order, not the pattern's.
    QCOMPARE(inputColumn("QRDBText002"), QString("1"));
    QCOMPARE(inputColumn("QRDBText001"), QString("2"));
}

void TestFrmDPOrder::resetAsksFirst() {
    useTemplate();
    addItems("PATTERN");
    // EXTRANUMBER is set so the test can check that the reset leaves it alone.
    db().execute("UPDATE FORMITEM SET EXTRANUMBER = 900 WHERE FORMNO = 'LAYOUT' AND QRNAME = 'QRDBText001'");
    open();
    dragFromUnassigned({"收款人", "金額"}, "LBQRDST");
    QCOMPARE(captions("LBQRDST").size(), 2);
    auto* reset = m_w->findChild<QPushButton*>("SBReSet");
    // The scripted answer false stands for Cancel on the next question.
    m_dialogs->answerQuestions({false});
    reset->click();
    QCOMPARE(m_dialogs->questions().size(), 1);
    QCOMPARE(m_dialogs->questions().first().title, QString("確認"));
    QCOMPARE(m_dialogs->questions().first().answers, widgets::Answers::OkCancel);
    // The question defaults to Cancel.
    QVERIFY(!m_dialogs->questions().first().defaultAnswer);
    QCOMPARE(captions("LBQRDST").size(), 2);
    // Cancel left the numbering as the earlier drop wrote it.
    QCOMPARE(numbers("QRDBText001"), QString("T1 S1 Q0 FQRDBText001"));
    m_dialogs->answerQuestions({true});
    reset->click();
    QVERIFY(captions("LBQRDST").isEmpty());
    QCOMPARE(captions("LBQRDT").size(), 6);
    QCOMPARE(numbers("QRDBText001"), QString());
    QCOMPARE(numbers("QRDBText002"), QString());
    // The text angle of the data text is not part of the layout.
    QCOMPARE(one("SELECT EXTRANUMBER FROM FORMITEM WHERE FORMNO = 'LAYOUT' AND QRNAME = 'QRDBText001'"),
             QString("900"));
    // "全部項目" lists every data item; "資料項目" only those without a print column.
    dragFromUnassigned({"收款人"}, "LBQRDST");
    m_w->findChild<QRadioButton*>("RBFIShow")->click();
    QCOMPARE(captions("LBQRDT").size(), 6);
    m_w->findChild<QRadioButton*>("RBFIShowQRDBL")->click();
    // 收款人 now has a print column, so the filter hides it: 6 - 1 = 5.
    QCOMPARE(captions("LBQRDT").size(), 5);
}

void TestFrmDPOrder::beyondA170IsSaidNotSaved() {
    useTemplate();
    // 86 heads of one box each: the last head and its box pass A170.
    {
        // All 172 rows go in one committed transaction, closed before the screen opens.
        fb::Transaction tx(db());
        for (int k = 1; k <= 86; ++k) {
            // The number is padded to three digits: 7 gives QRDBText007, and its box 107 gives
            // QRDBText107. Head 86's box is QRDBText186.
            const QString head = QString("QRDBText%1").arg(k, 3, 10, QChar('0'));
            const QString box = QString("QRDBText%1").arg(k + 100, 3, 10, QChar('0'));
            insert("FORMITEM", {{"COUNTRYSN", Value("TW")},
                                {"CORPNO", Value("T01")},
                                {"FORMNO", Value("LAYOUT")},
                                {"FORMUSER", Value("PATTERN")},
                                {"QRTYPE", Value("1")},
                                {"QRNAME", Value(head)},
                                {"QRCAPTION", Value("項目" + QString::number(k))},
                                {"GROUPFIELD", Value(head)},
                                {"DSTSORT", Value(k)},
                                {"QRGROUPSORT", Value(0)}});
            insert("FORMITEM", {{"COUNTRYSN", Value("TW")},
                                {"CORPNO", Value("T01")},
                                {"FORMNO", Value("LAYOUT")},
                                {"FORMUSER", Value("PATTERN")},
                                {"QRTYPE", Value("1")},
                                {"QRNAME", Value(box)},
                                {"QRCAPTION", Value("方格" + QString::number(k))},
                                {"GROUPFIELD", Value(head)},
                                {"QRGROUPSORT", Value(1)}});
        }
        tx.commit();
    }
    open(); // numbered on opening: the items had no print column
    QCOMPARE(numbers("QRDBText001"), QString("T1 S1 G2 Q0 FQRDBText001"));
    QCOMPARE(numbers("QRDBText186"), QString("S172 Q1 FQRDBText086"));
    m_w->findChild<QPushButton*>("SBQROrderSet")->click();
    // On failure the "saved" information is not shown.
    QVERIFY(!m_dialogs->informations().contains("套印項目存檔完成"));
    QCOMPARE(m_dialogs->errors().size(), 1);
    // The error names exactly the items past the limit, by caption.
    QVERIFY(m_dialogs->errors().first().contains("項目86"));
    QVERIFY(m_dialogs->errors().first().contains("方格86"));
    QVERIFY(!m_dialogs->errors().first().contains("方格85"));
    // Without the last head the layout fits and is saved.
    m_dialogs->clear();
    // Removing the head returns its box too, which leaves 170 numbers.
    doubleClick("LBQRDST", "項目86");
    m_w->findChild<QPushButton*>("SBQROrderSet")->click();
    QCOMPARE(m_dialogs->informations(), QStringList{"套印項目存檔完成"});
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestFrmDPOrder::designerButtonsOpenTheEditors() {
    // The demo cheque template, selected for the designer.
    QVERIFY(testsupport::selectTemplate(*m_dm, "TWDEMO01", "998", "PATTERN"));
    // A snapshot of every numbering column of the template's FORMITEM rows, ordered by user and
    // name. Its last entry is one aggregated string of ICNAME=DSTSORT pairs, with -1 for a null
    // column, so any write shows up as a difference.
    const auto layoutRows = [this] {
        QStringList rows;
        for (const fb::Row& r :
             db().execute("SELECT QRNAME, DSTSORT, DSSORT, QRGROUPNUMBER, QRGROUPSORT, "
                          "GROUPFIELD, QRIMPORTFIELD, QRIMPORTSORT, EXTRAFIELD, EXTRASORT "
                          "FROM FORMITEM WHERE FORMNO = 'TWDEMO01' ORDER BY FORMUSER, QRNAME")
                 .rows) {
            QStringList cells;
            for (const Value& v : r)
                cells << v.toString().trimmed();
            rows << cells.join('|');
        }
        rows << one("SELECT LIST(TRIM(ICNAME) || '=' || COALESCE(DSTSORT, -1)) FROM INPUTITEM WHERE FORMNO = "
                    "'TWDEMO01'");
        return rows;
    };
    const QStringList before = layoutRows();
    TFormItem designer(*m_dm);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QStringList opened;
    // Closes the chain editor the button opened, once it is shown.
    const auto closeWhenShown = [&opened] {
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, &opened] {
            QWidget* modal = QApplication::activeModalWidget();
            // The editor is not shown yet, so the timer keeps polling.
            if (!modal)
                return;
            opened << modal->metaObject()->className() + QString(":") + modal->windowTitle();
            timer->stop();
            timer->deleteLater();
            modal->close();
        });
        timer->start();
    };
    auto* layout = designer.findChild<QPushButton*>("PanDataManageM");
    auto* processing = designer.findChild<QPushButton*>("PanFormSAM");
    QVERIFY(layout->isEnabled() && processing->isEnabled());
    closeWhenShown();
    layout->click();
    closeWhenShown();
    processing->click();
    // One entry per click, in click order. This proves that each button opened its own editor.
    QCOMPARE(opened, (QStringList{"TFormDPOrder:資料配置設定", "TFormDPSet:資料處理設定"}));
    QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join('\n')));
    // Only looked at, the demo cheque's layout and input fields are as they were.
    QCOMPARE(layoutRows(), before);
}

// Builds a layout with boxes and an importing item, then selects a box, so that every list on the
// screen has content for the picture.
void TestFrmDPOrder::screenshot() {
    useTemplate();
    addItems("PATTERN");
    open();
    dragFromUnassigned({"收款人", "金額", "日期"}, "LBQRDST");
    click("LBQRDST", "金額");
    dragFromUnassigned({"金額方格1", "金額方格2"}, "LBQRGroup");
    click("LBQRDST", "收款人");
    dragFromUnassigned({"備註"}, "LBQRImport");
    click("LBQRDST", "金額");
    click("LBQRGroup", "金額方格1");
    // The screen must fit a 1280×800 display.
    QVERIFY(m_w->width() <= 1280 && m_w->height() <= 800);
    // Enter moves on; Escape closes.
    list("LBQRDST")->setFocus();
    // Return moves focus on from the list rather than acting on the entry.
    QTest::keyClick(list("LBQRDST"), Qt::Key_Return);
    QVERIFY(!list("LBQRDST")->hasFocus());
    // The picture is written beside QUILLON_TEST_ROOT, or into the fixture's folder when that is
    // unset.
    QVERIFY(m_w->grab().save(screenshotDir(m_dir) + "/data-layout.png"));
    // Escape closes the screen.
    QTest::keyClick(m_w.get(), Qt::Key_Escape);
    QVERIFY(!m_w->isVisible());
}

// QTEST_MAIN builds the QApplication the widgets need. The .moc include is required because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmDPOrder)
#include "tst_frmdporder.moc"
