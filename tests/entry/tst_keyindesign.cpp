// The input interface designer's controller on a real database: sequences of designer actions
// and the INPUTITEM / INPUTPROC / INPUTPROCITEM rows expected after them, on one small template
// (data texts with working columns, one filled by import, one with a blank import column, one
// without a working column, a label, two items of one caption, and an account copy of the items).

#include "KeyInFixture.h"
#include "entry/InputInterface.h"
#include "entry/KeyInDesign.h"

#include <QtTest>

using fb::Value;
using testsupport::Item;

namespace {

// Drives the key-in designer controller against the database and checks the INPUTITEM, INPUTPROC
// and INPUTPROCITEM rows it leaves behind. Each test builds a fresh ScriptedDesign, whose dialogs
// are replaced by recorded messages and queued yes/no answers, and then compares the rows, read
// back as compact strings, with the expected ones. The sequences test runs short action scripts
// through run(), which maps each verb to one controller call. Other tests cover the operation
// catalogue, option boxes, rows kept when the database refuses a change, cancelled confirmations,
// layout placement and the account's own item copy. init() clears the form's design rows before
// every test.
const QString kForm = QStringLiteral("KD01");

// The controller with scripted answers and recorded messages.
class ScriptedDesign : public entry::KeyInDesign {
public:
    using KeyInDesign::KeyInDesign;
    // Every text passed to message(), kept in call order; sequences() compares them joined with
    // '|'.
    QStringList messages;
    QStringList failures;
    QStringList questions;
    // Queued answers to question(), consumed front first; push them before the action that asks.
    QList<bool> answers;
    void message(const QString& text) override { messages << text; }
    void failure(const QString& text) override { failures << text; }
    // With no queued answer this returns false, so an unscripted confirmation acts as a cancel,
    // which cancelledQuestionsChangeNothing relies on.
    bool question(const QString& text) override {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};

} // namespace

// Combines the fixture's database, template and key-in helpers with the Qt test slots; m_design
// holds the controller made most recently by design().
class TestKeyInDesign : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT

    std::unique_ptr<ScriptedDesign> m_design;

    // The field rows: "IIORDER:ICNAME:CAPTION" in IIORDER order.
    QString fieldRows() {
        QStringList out;
        // TRIM strips the padding of fixed-width columns so the strings compare exactly; COALESCE
        // shows an unnumbered row as order 0, and IINO breaks ties between equal orders.
        for (const fb::Row& r : db().execute("SELECT COALESCE(IIORDER, 0), TRIM(ICNAME), TRIM(CAPTION) FROM "
                                             "INPUTITEM WHERE FORMNO = ? "
                                             "ORDER BY IIORDER NULLS LAST, IINO",
                                             {Value(kForm)})
                                    .rows)
            out << QString("%1:%2:%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
        return out.join(' ');
    }
    // The steps: "ICFIELDNAME:IPSORT:AC" by field and order.
    QString stepRows() {
        QStringList out;
        // IPNO breaks ties, so two steps given the same IPSORT still come out in a stable order.
        for (const fb::Row& r :
             db().execute("SELECT TRIM(ICFIELDNAME), IPSORT, TRIM(AC) FROM INPUTPROC WHERE FORMNO = "
                          "? ORDER BY ICFIELDNAME, IPSORT, IPNO",
                          {Value(kForm)})
                 .rows)
            out << QString("%1:%2:%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
        return out.join(' ');
    }
    // The options: "ICFIELDNAME:AC:IPSORT:IPITEM".
    QString optionRows() {
        QStringList out;
        // Grouping by AC shows which step's options survive when another step on the same field is
        // removed.
        for (const fb::Row& r : db().execute("SELECT TRIM(ICFIELDNAME), TRIM(AC), IPSORT, TRIM(IPITEM) FROM "
                                             "INPUTPROCITEM WHERE FORMNO = ? "
                                             "ORDER BY ICFIELDNAME, AC, IPSORT",
                                             {Value(kForm)})
                                    .rows)
            out << QString("%1:%2:%3:%4")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out.join(' ');
    }

    // Only rows of this form are deleted, so each test starts from an empty design while the
    // template and account rows from initTestCase stay.
    void clearDesign() {
        for (const char* table : {"INPUTITEM", "INPUTPROC", "INPUTPROCITEM"})
            db().execute(QString("DELETE FROM %1 WHERE FORMNO = ?").arg(table), {Value(kForm)});
    }

    // Each call destroys the previous controller, so a reference returned by an earlier call must
    // not be used after a later one.
    ScriptedDesign& design() {
        m_design = std::make_unique<ScriptedDesign>(*m_dm);
        return *m_design;
    }

    // Runs one action of a sequence: "open", "select n", "add", "del n", "move a b", "rename n text",
    // "all", "reset keep", "reset drop", "op caption", "drop caption", "lookup", "stepmove a b",
    // "stepdel n", "p1 text", "options a,b", "mode 0"; field and step numbers count from 1.
    void run(ScriptedDesign& d, const QString& action) {
        // Words are split on single spaces; rename, op, p1 and options rejoin the remaining words,
        // so captions with spaces survive.
        const QStringList w = action.split(' ');
        const QString verb = w[0];
        // Turns a 1-based number from the script into a 0-based index: "del 2" becomes index 1,
        // and a missing word gives -1.
        auto n = [&](int i) { return w.value(i).toInt() - 1; };
        if (verb == "open") {
            QVERIFY(d.open());
        } else if (verb == "select") {
            d.selectField(n(1));
        } else if (verb == "add") {
            QVERIFY(d.addHandMadeField());
        } else if (verb == "del") {
            // deleteField acts on the selected field and asks for confirmation, so it selects
            // first and queues a yes.
            d.selectField(n(1));
            d.answers << true;
            QVERIFY(d.deleteField());
        } else if (verb == "move") {
            QVERIFY(d.moveField(n(1), n(2)));
        } else if (verb == "rename") {
            d.selectField(n(1));
            d.renameField(w.mid(2).join(' '));
        } else if (verb == "all") {
            d.addMissingFields();
        } else if (verb == "reset") {
            // reset asks twice: the first yes confirms, the second decides whether steps are kept
            // ("keep") or dropped.
            d.answers << true << (w.value(1) == "keep");
            QVERIFY(d.reset());
        } else if (verb == "op") {
            // true stands for a double click, which refuses a caption the field already has; false
            // stands for a drop, which adds it anyway.
            d.addOperation(w.mid(1).join(' '), true);
        } else if (verb == "drop") {
            d.addOperation(w.mid(1).join(' '), false);
        } else if (verb == "lookup") {
            // Exactly one lookup is expected, the SQLTXT row inserted in initTestCase with STABLE
            // CUSTOMER.
            const QList<entry::LookupEntry> l = d.lookups("CUSTOMER");
            QCOMPARE(l.size(), 1);
            d.addLookup(l[0], true);
        } else if (verb == "stepmove") {
            QVERIFY(d.moveStep(n(1), n(2)));
        } else if (verb == "stepdel") {
            QVERIFY(d.removeStep(n(1)));
        } else if (verb == "p1") {
            d.setP1(w.mid(1).join(' '));
        } else if (verb == "options") {
            QVERIFY(d.saveOptions(w.mid(1).join(' ').split(',')));
        } else {
            QFAIL(qPrintable("unknown action " + action));
        }
    }

private slots:
    void initTestCase();
    void init();
    void extraNumbers_data();
    void extraNumbers();
    void sequences_data();
    void sequences();
    void catalogueAndLists();
    void stepCopiesTheCatalogue();
    void movedFieldIsEditII1();
    void failuresLeaveTheRows();
    void cancelledQuestionsChangeNothing();
    void designedLayoutGetsABox();
    void accountItemsAndExtraNumbers();
};

void TestKeyInDesign::initTestCase() {
    // When the fixture's start-up has failed, the template rows are not written, so the later
    // tests fail on their own checks.
    startUp();
    if (QTest::currentTestFailed())
        return;
    // A dstSort of 0 stores DSTSORT as null, and a null import stores QRIMPORTFIELD as null; a
    // string of spaces is not null and is stored as given.
    auto item = [](const QString& name, const QString& caption, int dstSort,
                   const QString& import = QString()) {
        Item i{name, QRectF(10, 10, 40, 5), {{"QRCAPTION", Value(caption)}}};
        if (dstSort > 0)
            i.columns.insert("DSTSORT", Value(qint64(dstSort)));
        else
            i.columns.insert("DSTSORT", Value::null());
        i.columns.insert("QRIMPORTFIELD", import.isNull() ? Value::null() : Value(import));
        return i;
    };
    // Expected to open as 001, 003, 002, 005, 007 by DSTSORT: 004 has an import value, 006 and the
    // label have no DSTSORT, while 005's blank import does not keep it out.
    const QList<Item> items{item("QRDBText001", "受款人", 1),      item("QRDBText002", "金額", 3),
                            item("QRDBText003", "日期", 2),        item("QRDBText004", "匯入值", 4, "X"),
                            item("QRDBText005", "備註", 5, "   "), item("QRDBText006", "無欄", 0),
                            item("QRLabel001", "標籤", 0),         item("QRDBText007", "金額", 6)};
    addTemplate(testsupport::Template{kForm}, items);
    // The account copy of the items.
    for (const Item& i : items) {
        // Copies every template item for form user 1234567 with the same geometry and columns, so
        // accountItemsAndExtraNumbers can tell the two sets apart by caption.
        QHash<QString, Value> row{
            {"COUNTRYSN", Value("TW")},     {"CORPNO", Value(m_corpNo)}, {"FORMNO", Value(kForm)},
            {"FORMUSER", Value("1234567")}, {"QRNAME", Value(i.name)},   {"QRTOP", Value(10.0)},
            {"QRLEFT", Value(10.0)},        {"QRWIDTH", Value(40.0)},    {"QRHEIGHT", Value(5.0)}};
        for (auto it = i.columns.begin(); it != i.columns.end(); ++it)
            row.insert(it.key(), it.value());
        // Prefixing 帳戶 makes an account caption distinguishable, e.g. 受款人 becomes 帳戶受款人.
        row.insert("QRCAPTION", Value("帳戶" + i.columns.value("QRCAPTION").toString()));
        insert("FORMITEM", row);
    }
    // Grouped items under the amount field, for "取得".
    insert("FORMITEM", {{"COUNTRYSN", Value("TW")},
                        {"CORPNO", Value(m_corpNo)},
                        {"FORMNO", Value(kForm)},
                        {"FORMUSER", Value("PATTERN")},
                        {"QRNAME", Value("QRLabel002")},
                        {"QRCAPTION", Value("現金")},
                        {"GROUPFIELD", Value("QRDBText002")},
                        {"QRGROUPSORT", Value(qint64(1))}});
    // Inserted second but with QRGROUPSORT 0, so groupedItemCaptions must return it before 現金
    // (sort 1) to prove sorting rather than insertion order.
    insert("FORMITEM", {{"COUNTRYSN", Value("TW")},
                        {"CORPNO", Value(m_corpNo)},
                        {"FORMNO", Value(kForm)},
                        {"FORMUSER", Value("PATTERN")},
                        {"QRNAME", Value("QRLabel003")},
                        {"QRCAPTION", Value("支票")},
                        {"GROUPFIELD", Value("QRDBText002")},
                        {"QRGROUPSORT", Value(qint64(0))}});
    // A lookup of the template.
    insert("SQLTXT", {{"COUNTRYSN", Value("TW")},
                      {"CORPNO", Value(m_corpNo)},
                      {"FORMNO", Value(kForm)},
                      {"AC", Value("ACSQLTW998KD01_1")},
                      {"CAPTION", Value("客戶帶入")},
                      {"STABLE", Value("CUSTOMER")},
                      {"SFIELD", Value("CUSTNAME")},
                      {"DFIELD", Value("QRDBText001")},
                      {"FIELDORDER", Value(qint64(1))}});
    QVERIFY(select(kForm));
}

void TestKeyInDesign::init() {
    // accountItemsAndExtraNumbers switches the form user, so each test starts back on PATTERN.
    clearDesign();
    m_dm->sel._FormUser = "PATTERN";
}

void TestKeyInDesign::extraNumbers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    // Rows cover one to three digits, trailing padding, no digits, digits followed by text, and a
    // name of another kind, which gives 0.
    QTest::newRow("one digit") << "Extra7" << 7;
    QTest::newRow("two digits") << "Extra42" << 42;
    QTest::newRow("past 99") << "Extra123" << 123;
    QTest::newRow("padded") << "Extra105   " << 105;
    QTest::newRow("no digits") << "Extra" << 0;
    QTest::newRow("digits then text") << "Extra12b" << 12;
    QTest::newRow("other kind") << "QRDBText001" << 0;
}

void TestKeyInDesign::extraNumbers() {
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(entry::extraNumberOf(name), number);
}

void TestKeyInDesign::sequences_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("messages");

    // The five opened fields in DSTSORT order, numbered 1 to 5; most rows below expect this same
    // list.
    const QString opened = "1:QRDBText001:受款人 2:QRDBText003:日期 3:QRDBText002:金額 4:QRDBText005:備註 "
                           "5:QRDBText007:金額";
    QTest::newRow("opening creates the fields in DSTSORT order") << "open" << opened << ""
                                                                 << "";
    QTest::newRow("show all with nothing missing") << "open;all" << opened << ""
                                                   << "本表格可輸入欄位已全部加入";
    // "del 2" removes QRDBText003, the rest close up to 1..4, and "all" appends the missing field
    // once, as number 5.
    QTest::newRow("show all brings a deleted field back once, last")
        << "open;del 2;all"
        << "1:QRDBText001:受款人 2:QRDBText002:金額 3:QRDBText005:備註 4:QRDBText007:金額 5:QRDBText003:日期"
        << ""
        << "";
    // Deleting field 1 five times empties the list; "all" then adds every field back in DSTSORT
    // order, giving the same list as opening.
    QTest::newRow("show all on a template without fields adds them all")
        << "open;del 1;del 1;del 1;del 1;del 1;all" << opened << ""
        << "";
    QTest::newRow("two hand-made fields in a row")
        << "open;add;add" << opened + " 6:Extra1:Extra1 7:Extra2:Extra2"
        << ""
        << "";
    // Extra1 is deleted and Extra2 stays at 6, yet the next field is Extra3: the number follows
    // the largest in use instead of refilling a gap.
    QTest::newRow("a deleted hand-made number is not used again")
        << "open;add;add;del 6;add" << opened.left(opened.size()) + " 6:Extra2:Extra2 7:Extra3:Extra3"
        << ""
        << "";
    QTest::newRow("rename the second of two equal captions")
        << "open;rename 5 總額"
        << "1:QRDBText001:受款人 2:QRDBText003:日期 3:QRDBText002:金額 4:QRDBText005:備註 5:QRDBText007:總額"
        << ""
        << "";
    QTest::newRow("a caption another field has is refused") << "open;rename 1 日期" << opened << ""
                                                            << "欄位名稱已存在";
    QTest::newRow("move the second of two equal captions")
        << "open;move 5 1"
        << "1:QRDBText007:金額 2:QRDBText001:受款人 3:QRDBText003:日期 4:QRDBText002:金額 5:QRDBText005:備註"
        << ""
        << "";
    // The step is added to QRDBText007 and QRDBText002 is deleted; the step survives because steps
    // belong to ICNAME, not to the shared caption 金額.
    QTest::newRow("delete the first of two equal captions")
        << "open;select 5;op 只能輸入數字;del 3"
        << "1:QRDBText001:受款人 2:QRDBText003:日期 3:QRDBText005:備註 4:QRDBText007:金額"
        << "QRDBText007:1:AcEKeyNumber"
        << "";
    QTest::newRow("the third field moved to the top")
        << "open;move 3 1"
        << "1:QRDBText002:金額 2:QRDBText001:受款人 3:QRDBText003:日期 4:QRDBText005:備註 5:QRDBText007:金額"
        << ""
        << "";
    // The second double-click add of the same caption is refused with a message, leaving a single
    // step.
    QTest::newRow("a caption twice by double click is refused")
        << "open;select 1;op 只能輸入數字;op 只能輸入數字" << opened << "QRDBText001:1:AcEKeyNumber"
        << "「只能輸入數字」項目已被加入";
    QTest::newRow("a drop adds without the check")
        << "open;select 1;op 只能輸入數字;drop 只能輸入數字" << opened
        << "QRDBText001:1:AcEKeyNumber QRDBText001:2:AcEKeyNumber"
        << "";
    // Steps are 1 AcEKeyNumber, 2 AcEKeyInLength, 3 AcEUpperCase; moving 3 to 1 shifts the other
    // two down, giving UpperCase, KeyNumber, KeyInLength.
    QTest::newRow("steps reordered")
        << "open;select 1;op 只能輸入數字;op 限制輸入字數;op 英文字母轉大寫;stepmove 3 1" << opened
        << "QRDBText001:1:AcEUpperCase QRDBText001:2:AcEKeyNumber QRDBText001:3:AcEKeyInLength"
        << "";
    // Removing step 2 renumbers AcEUpperCase to 2, so the next added step takes 3 rather than 4.
    QTest::newRow("a removed step closes the gap")
        << "open;select 1;op 只能輸入數字;op 限制輸入字數;op 英文字母轉大寫;stepdel 2;op 轉為半形字" << opened
        << "QRDBText001:1:AcEKeyNumber QRDBText001:2:AcEUpperCase QRDBText001:3:AcLHalfWidth"
        << "";
    // The lookup step stores the SQLTXT row's AC; the second add is refused with a message naming
    // the lookup's CAPTION.
    QTest::newRow("a lookup step") << "open;select 1;op 只能輸入數字;lookup;lookup" << opened
                                   << "QRDBText001:1:AcEKeyNumber QRDBText001:2:ACSQLTW998KD01_1"
                                   << "「客戶帶入」項目已被加入";
    // Field 2 is QRDBText003; after the reset the added Extra1 and the move are gone, but the step
    // stays on QRDBText003.
    QTest::newRow("reset keeps the steps on the same print items")
        << "open;select 2;op 只能輸入數字;add;move 6 1;reset keep" << opened << "QRDBText003:1:AcEKeyNumber"
        << "";
    QTest::newRow("reset without the steps") << "open;select 2;op 只能輸入數字;add;reset drop" << opened << ""
                                             << "";
}

void TestKeyInDesign::sequences() {
    QFETCH(QString, actions);
    QFETCH(QString, fields);
    QFETCH(QString, steps);
    QFETCH(QString, messages);
    ScriptedDesign& d = design();
    // QVERIFY and QFAIL inside run() return only from run(), so the loop checks for a failure
    // itself and stops there.
    for (const QString& a : actions.split(';')) {
        run(d, a);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(fieldRows(), fields);
    QCOMPARE(stepRows(), steps);
    QCOMPARE(d.messages.join('|'), messages);
    QCOMPARE(d.failures, QStringList());
    // The controller's list is the rows, numbered 1 ... N.
    QStringList listed;
    // The in-memory list must match the database rows, with orders 1..N in the same sequence.
    for (const entry::DesignField& f : d.fields())
        listed << QString("%1:%2:%3").arg(f.order).arg(f.icname, f.caption);
    QCOMPARE(listed.join(' '), fields);
}

void TestKeyInDesign::catalogueAndLists() {
    ScriptedDesign& d = design();
    const QStringList categories = d.categories();
    // The catalogue's first category is 輸入檢查, and its first operation is 只能輸入數字.
    QCOMPARE(categories.value(0), QString("輸入檢查"));
    QVERIFY(categories.contains("控制項"));
    QCOMPARE(d.sourceTables(), QStringList{"CUSTOMER"});
    const QList<entry::CatalogueOperation> ops = d.operations("輸入檢查");
    QVERIFY(ops.size() > 3);
    QCOMPARE(ops[0].caption, QString("只能輸入數字"));
    QVERIFY(d.open());
    QCOMPARE(d.currentField(), 0);
    // fieldNumberText is the 1-based number in two digits: index 0 gives "01", index 3 gives "04".
    QCOMPARE(d.fieldNumberText(), QString("01"));
    d.selectField(3);
    QCOMPARE(d.fieldNumberText(), QString("04"));
    QCOMPARE(d.field()->caption, QString("備註"));
    // "取得": the items grouped under the field, by QRGROUPSORT.
    d.selectField(2);
    // Index 2 is QRDBText002, the GROUPFIELD of both grouped items.
    QCOMPARE(d.groupedItemCaptions(), (QStringList{"支票", "現金"}));
}

void TestKeyInDesign::stepCopiesTheCatalogue() {
    ScriptedDesign& d = design();
    QVERIFY(d.open());
    d.selectField(0);
    // The new step copies the catalogue entry: caption, AC, the labels PL1 and PL2, an empty PL3,
    // and IPSORT 1 as the field's first step.
    QVERIFY(d.addOperation("離開時補零到固定長度", true));
    const fb::Row r =
        db().execute("SELECT TRIM(CAPTION), TRIM(AC), PL1, PL2, COALESCE(PL3, ''), IPSORT FROM INPUTPROC "
                     "WHERE FORMNO = ?",
                     {Value(kForm)})
            .rows.value(0);
    QCOMPARE(r.value(0).toString(), QString("離開時補零到固定長度"));
    QCOMPARE(r.value(1).toString(), QString("AcLAddSpToVar"));
    QCOMPARE(r.value(2).toString(), QString("總長度"));
    QCOMPARE(r.value(3).toString(), QString("補在右邊填 1"));
    QCOMPARE(r.value(5).toString(), QString("1"));
    QVERIFY(d.setP1("12"));
    QVERIFY(d.setP2("1"));
    QCOMPARE(one("SELECT TRIM(P1) || '/' || P2 FROM INPUTPROC WHERE FORMNO = 'KD01'"), QString("12/1"));

    // The option box: its mode and its options; removing it deletes only its own options.
    QVERIFY(d.addOperation("下拉選項", true));
    // A newly added option box starts with store mode "1" in PL3; setStoreMode("0") then writes
    // "0".
    QCOMPARE(d.step()->pl3, QString("1"));
    QVERIFY(d.setStoreMode("0"));
    // Saving stops at the first empty line, so 丁 is not stored; options are numbered from IPSORT
    // 0.
    QVERIFY(d.saveOptions({"甲", "乙", "", "丁"}));
    QCOMPARE(d.options(), (QStringList{"甲", "乙"}));
    // Another step's options on the same field stay when the option box goes.
    insert("INPUTPROCITEM", {{"COUNTRYSN", Value("TW")},
                             {"CORPNO", Value(m_corpNo)},
                             {"FORMNO", Value(kForm)},
                             {"ICFIELDNAME", Value("QRDBText001")},
                             {"AC", Value("AcVMemo")},
                             {"IPSORT", Value(qint64(0))},
                             {"IPITEM", Value("備忘")}});
    QCOMPARE(optionRows(), QString("QRDBText001:AcVComboBox:0:甲 QRDBText001:AcVComboBox:1:乙 "
                                   "QRDBText001:AcVMemo:0:備忘"));
    QCOMPARE(one("SELECT PL3 FROM INPUTPROC WHERE FORMNO = 'KD01' AND AC = 'AcVComboBox'"), QString("0"));
    // Index 1 is the option box, the second step; only options with its AC go, and AcLAddSpToVar
    // stays as step 1.
    QVERIFY(d.removeStep(1));
    QCOMPARE(optionRows(), QString("QRDBText001:AcVMemo:0:備忘"));
    QCOMPARE(stepRows(), QString("QRDBText001:1:AcLAddSpToVar"));

    // Deleting the field takes its steps and all its options along.
    QVERIFY(d.addOperation("下拉選項", true));
    QVERIFY(d.saveOptions({"甲"}));
    d.answers << true;
    // The confirmation quotes the caption; deleting the field removes its steps and all of its
    // options, including the AcVMemo row no step owns.
    QVERIFY(d.deleteField());
    QCOMPARE(d.questions.last(), QString("要刪除 「受款人」 項目嗎?"));
    QCOMPARE(optionRows(), QString());
    QCOMPARE(stepRows(), QString());
    QCOMPARE(d.failures, QStringList());
}

void TestKeyInDesign::movedFieldIsEditII1() {
    ScriptedDesign& d = design();
    QVERIFY(d.open());
    // Moving index 2 (QRDBText002) to the top keeps it selected, so currentField becomes 0.
    QVERIFY(d.moveField(2, 0));
    QCOMPARE(d.currentField(), 0);
    QCOMPARE(d.field()->icname, QString("QRDBText002"));
    // The loader reads the rows just written: field numbers are 1-based, so the moved field is
    // field 1 and QRDBText001 becomes 2.
    const entry::InputInterface ii = entry::loadInputInterface(*m_dm);
    QCOMPARE(ii.fieldCount(), 5);
    QCOMPARE(ii.field(1)->row.icname, QString("QRDBText002"));
    QCOMPARE(ii.fieldNumberOf("QRDBText001"), 2);
    // The key-in built afterwards: the moved field is field 1, "EditII1".
    build(kForm);
    // A key-in built after the move sees the new order, with QRDBText002 as its first field.
    QCOMPARE(m_keyIn->inputInterface().field(1)->row.icname, QString("QRDBText002"));
    QCOMPARE(m_keyIn->inputInterface().field(1)->row.caption, QString("金額"));
    // Closing renumbers again; the numbers stay 1 ... N.
    QVERIFY(d.AcIICodeNum());
    QCOMPARE(
        one("SELECT LIST(IIORDER, ',') FROM (SELECT IIORDER FROM INPUTITEM WHERE FORMNO = 'KD01' ORDER BY "
            "IIORDER)"),
        QString("1,2,3,4,5"));
}

void TestKeyInDesign::failuresLeaveTheRows() {
    ScriptedDesign& d = design();
    QVERIFY(d.open());
    d.selectField(0);
    QVERIFY(d.addOperation("下拉選項", true));
    QVERIFY(d.saveOptions({"甲", "乙"}));
    // Options: a line longer than the column stops the whole save, the old options stay.
    QVERIFY(!d.saveOptions({"丙", QString(81, 'x')}));
    // The database's truncation error reaches failure() once, and none of the two lines is saved,
    // so the earlier 甲 and 乙 remain.
    QCOMPARE(d.failures.size(), 1);
    QVERIFY2(d.failures[0].contains("truncation") || d.failures[0].contains("right truncation"),
             qPrintable(d.failures[0]));
    QCOMPARE(optionRows(), QString("QRDBText001:AcVComboBox:0:甲 QRDBText001:AcVComboBox:1:乙"));
    // A caption longer than the column.
    const QString before = fieldRows();
    // A 41-character caption is refused by the column; both the row and the controller's caption
    // keep 受款人.
    QVERIFY(!d.renameField(QString(41, 'y')));
    QCOMPARE(fieldRows(), before);
    QCOMPARE(d.field()->caption, QString("受款人"));

    // Deleting a field the database refuses leaves its steps and options.
    db().execute("CREATE EXCEPTION E_KD_LOCKED 'field locked'");
    // The trigger raises an exception only when the 受款人 row is deleted, making that single delete
    // fail inside the database.
    db().execute(
        "CREATE TRIGGER KD_LOCK FOR INPUTITEM BEFORE DELETE AS BEGIN IF (OLD.CAPTION = '受款人') THEN "
        "EXCEPTION E_KD_LOCKED; END");
    d.answers << true;
    // The failed delete leaves the field, its step and its options in place, and the list keeps
    // five fields.
    QVERIFY(!d.deleteField());
    QVERIFY2(d.failures.last().contains("field locked"), qPrintable(d.failures.last()));
    QCOMPARE(fieldRows(), before);
    QCOMPARE(stepRows(), QString("QRDBText001:1:AcVComboBox"));
    QCOMPARE(optionRows(), QString("QRDBText001:AcVComboBox:0:甲 QRDBText001:AcVComboBox:1:乙"));
    QCOMPARE(d.fields().size(), 5);
    // Resetting as well.
    d.answers << true << false;
    // The queued answers are yes to confirm and no to keep the steps; the locked row makes the
    // reset fail and every row stays as it was.
    QVERIFY(!d.reset());
    QCOMPARE(fieldRows(), before);
    QCOMPARE(stepRows(), QString("QRDBText001:1:AcVComboBox"));
    QCOMPARE(optionRows(), QString("QRDBText001:AcVComboBox:0:甲 QRDBText001:AcVComboBox:1:乙"));
    db().execute("DROP TRIGGER KD_LOCK");
    // Renumbering the database refuses part-way leaves every number as it was.
    db().execute(
        "CREATE TRIGGER KD_LOCK FOR INPUTITEM BEFORE UPDATE AS BEGIN IF (NEW.IIORDER = 3 AND OLD.IIORDER "
        "<> 3) THEN EXCEPTION E_KD_LOCKED; END");
    // Moving field 5 to the top shifts QRDBText003 from order 2 to 3, which the trigger refuses;
    // the rows already renumbered must revert as well.
    QVERIFY(!d.moveField(4, 0));
    QVERIFY2(d.failures.last().contains("field locked"), qPrintable(d.failures.last()));
    QCOMPARE(fieldRows(), before);
    QCOMPARE(d.fields().value(0).icname, QString("QRDBText001"));
    db().execute("DROP TRIGGER KD_LOCK");
    db().execute("DROP EXCEPTION E_KD_LOCKED");
}

void TestKeyInDesign::cancelledQuestionsChangeNothing() {
    ScriptedDesign& d = design();
    QVERIFY(d.open());
    d.selectField(0);
    QVERIFY(d.addOperation("只能輸入數字", true));
    const QString fields = fieldRows();
    // No answers are queued, so both questions return false and both actions return false without
    // touching a row.
    QVERIFY(!d.deleteField());
    QVERIFY(!d.reset());
    QCOMPARE(d.questions, (QStringList{"要刪除 「受款人」 項目嗎?", "重設這個表格的「輸入項目」嗎?"}));
    QCOMPARE(fieldRows(), fields);
    QCOMPARE(stepRows(), QString("QRDBText001:1:AcEKeyNumber"));
    // A long caption is cut to 29 characters in the question.
    QVERIFY(d.renameField(QString(35, QChar(0x5B57))));
    QVERIFY(!d.deleteField());
    QCOMPARE(d.questions.last(), "要刪除 「" + QString(29, QChar(0x5B57)) + "」 項目嗎?");
}

void TestKeyInDesign::designedLayoutGetsABox() {
    ScriptedDesign& d = design();
    QVERIFY(d.open());
    // A designed layout: a caption element, fields placed.
    db().execute(
        "UPDATE INPUTITEM SET IILEFT = 20, IIETOP = 30 * IIORDER, IIWIDTH = 100, IIHEIGHT = 21 WHERE FORMNO "
        "= 'KD01'");
    // A caption element with no IIORDER shares a top with a field but must not count as a field or
    // affect placement.
    insert("INPUTITEM", {{"COUNTRYSN", Value("TW")},
                         {"CORPNO", Value(m_corpNo)},
                         {"FORMNO", Value(kForm)},
                         {"ICNAME", Value("StaticText1")},
                         {"CAPTION", Value("受款人")},
                         {"IILEFT", Value(qint64(5))},
                         {"IIETOP", Value(qint64(30))},
                         {"IIWIDTH", Value(qint64(40))},
                         {"IIHEIGHT", Value(qint64(21))}});
    // The fields sit at left 20 with tops 30 to 150; Extra1 lands at left 20, top 175 (25 below
    // the lowest), width 50, height 21.
    QVERIFY(d.addHandMadeField());
    QCOMPARE(one("SELECT IILEFT || ',' || IIETOP || ',' || IIWIDTH || ',' || IIHEIGHT FROM INPUTITEM WHERE "
                 "FORMNO = "
                 "'KD01' AND ICNAME = 'Extra1'"),
             QString("20,175,50,21"));
    // "顯示全部" places what it adds the same way, below the hand-made field.
    d.answers << true;
    // Index 1 is QRDBText003; after the delete, Extra1 becomes number 5.
    d.selectField(1);
    QVERIFY(d.deleteField());
    // The re-added field is placed 25 below Extra1, at top 200, and takes the next order, 6.
    QVERIFY(d.addMissingFields());
    QCOMPARE(one("SELECT IILEFT || ',' || IIETOP || ',' || IIWIDTH || ',' || IIHEIGHT || ',' || IIORDER FROM "
                 "INPUTITEM "
                 "WHERE FORMNO = 'KD01' AND ICNAME = 'QRDBText003'"),
             QString("20,200,50,21,6"));
    // Caption elements are not fields: the field list holds six fields.
    QCOMPARE(d.fields().size(), 6);
}

// The first block runs with form user 1234567; its block scope keeps that controller's reference
// out of use once design() is called again.
void TestKeyInDesign::accountItemsAndExtraNumbers() {
    // The account's own items: opening and "顯示全部" read that form user's items only.
    m_dm->sel._FormUser = "1234567";
    {
        // Opening reads only that user's items, so every caption carries the 帳戶 prefix, in the
        // same DSTSORT order as the template.
        ScriptedDesign& d = design();
        QVERIFY(d.open());
        QCOMPARE(fieldRows(),
                 QString("1:QRDBText001:帳戶受款人 2:QRDBText003:帳戶日期 3:QRDBText002:帳戶金額 "
                         "4:QRDBText005:帳戶備註 5:QRDBText007:帳戶金額"));
        d.answers << true;
        d.selectField(0);
        QVERIFY(d.deleteField());
        // The deleted 帳戶受款人 returns last, taken from the account's items.
        QVERIFY(d.addMissingFields());
        QCOMPARE(fieldRows(), QString("1:QRDBText003:帳戶日期 2:QRDBText002:帳戶金額 3:QRDBText005:帳戶備註 "
                                      "4:QRDBText007:帳戶金額 5:QRDBText001:帳戶受款人"));
    }
    // Hand-made names past Extra99 go on from the largest number.
    clearDesign();
    m_dm->sel._FormUser = "PATTERN";
    // IIORDER is the name length, 6 and 8, so Extra9 comes before Extra123; opening renumbers them
    // 1 and 2.
    for (const QString& name : {QString("Extra9"), QString("Extra123")})
        insert("INPUTITEM", {{"COUNTRYSN", Value("TW")},
                             {"CORPNO", Value(m_corpNo)},
                             {"FORMNO", Value(kForm)},
                             {"ICNAME", Value(name)},
                             {"CAPTION", Value(name)},
                             {"IIORDER", Value(qint64(name.size()))}});
    ScriptedDesign& d = design();
    QVERIFY(d.open());
    // iExtraNum is the largest number among the hand-made names, 123 rather than 9.
    QCOMPARE(d.iExtraNum, 123);
    // The new hand-made field is Extra124, appended as field 3.
    QVERIFY(d.addHandMadeField());
    QCOMPARE(fieldRows(), QString("1:Extra9:Extra9 2:Extra123:Extra123 3:Extra124:Extra124"));
}

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestKeyInDesign)
#include "tst_keyindesign.moc"
