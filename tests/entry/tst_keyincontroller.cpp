// The key-in without widgets on real templates: layouts, field events and what they write to the
// working row (DST) and the key-in source row (DSTSRC), option boxes and on-demand groups, memos,
// restoring a saved record, the print sequence's date check and choosing a template for an account.

#include "KeyInFixture.h"
#include "entry/InputOps.h"
#include "entry/KeyInBatch.h"

#include <QtTest>

using entry::ControlKind;
using entry::LayoutKind;
using testsupport::Field;

// Drives the key-in controller without widgets through templates that the fixture builds. The
// tests check the layouts it computes, what field events write to the DST working row and the
// DSTSRC source row, option boxes, memos, restoring a saved record, the date check, account
// templates and batch key-in. Each test declares a template with addPlainTemplate or addTemplate,
// adds fields and steps, and calls build. It then drives enter, change, leave, chooseOption or
// AcButPrintAdd and reads results back through layout(), fieldText(), dst(n) and SQL on the
// tables. Data-driven tests pair a _data slot that adds rows with a slot that fetches them by
// column name.
class TestKeyInController : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and every data row, so startUp runs once for
    // each of them.
    void init() { startUp(); }

    void stepTimingByPrefix_data();
    void stepTimingByPrefix();
    void automaticLayouts_data();
    void automaticLayouts();
    void savecheckKeepsFieldNumbers();
    void designedLayout();
    void fieldEvents_data();
    void fieldEvents();
    void refusedEntryEmptiesWorkingColumn_data();
    void refusedEntryEmptiesWorkingColumn();
    void unknownStepsListedOnce();
    void optionBoxesAndOnDemandGroups();
    void memoBlankLines();
    void newEntryKeepsPreviousValues();
    void restoreSavedRecord();
    void rocDateCheck_data();
    void rocDateCheck();
    void accountOwnItems();
    void headerNames_data();
    void headerNames();
    void keyInWalk_data();
    void keyInWalk();
};

// Each row pairs a step name with the timing it must get. The AcF, AcA, AcM and AcV prefixes give
// Enter, Change, Click and Shaping, while a lookup name and any other name fall back to Exit.
void TestKeyInController::stepTimingByPrefix_data() {
    QTest::addColumn<QString>("ac");
    QTest::addColumn<int>("timing");
    QTest::newRow("enter") << "AcFFormCode" << int(entry::StepTiming::Enter);
    QTest::newRow("change") << "AcALikeCustomer" << int(entry::StepTiming::Change);
    QTest::newRow("click") << "AcMCalc" << int(entry::StepTiming::Click);
    QTest::newRow("shaping") << "AcVComboBox" << int(entry::StepTiming::Shaping);
    QTest::newRow("lookup") << "ACSQLTW998X_1" << int(entry::StepTiming::Exit);
    QTest::newRow("other") << "AcDNoDelimiterRocDate" << int(entry::StepTiming::Exit);
    // With the prefix in lower case the name gets Exit, so matching a prefix for timing depends on
    // case, unlike the name search checked in the test slot.
    QTest::newRow("prefix is exact") << "acfSomething" << int(entry::StepTiming::Exit);
}

void TestKeyInController::stepTimingByPrefix() {
    QFETCH(QString, ac);
    QFETCH(int, timing);
    QCOMPARE(int(entry::timingOf(ac)), timing);
    QVERIFY(entry::findInputOp("acvcombobox")); // names are found without regard to case
    // The lookup name from the data rows counts as known, and an Ac name that no operation answers
    // to does not.
    QVERIFY(entry::isKnownInputOp("ACSQLTW998X_1"));
    QVERIFY(!entry::isKnownInputOp("AcNoSuchThing"));
}

// The rows sit on either side of the switch point. 23 fields keep one column in a 354-wide panel
// starting at x 656, and 24 fields spread into two columns over a 1002-wide panel starting at x 8.
// In one column the third edit starts at y 61, 28 below the second slot's 33, and its caption sits
// 5 lower at y 66.
void TestKeyInController::automaticLayouts_data() {
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QRect>("caption3");
    QTest::addColumn<QRect>("edit3");
    QTest::newRow("23 fields: one column") << 23 << int(LayoutKind::OneColumn) << QRect(656, 0, 354, 0)
                                           << QRect(4, 66, 116, 18) << QRect(124, 61, 200, 21);
    QTest::newRow("24 fields: two columns") << 24 << int(LayoutKind::TwoColumns) << QRect(8, 0, 1002, 0)
                                            << QRect(8, 39, 116, 18) << QRect(126, 37, 200, 21);
}

void TestKeyInController::automaticLayouts() {
    QFETCH(int, fields);
    QFETCH(int, layout);
    QFETCH(QRect, panel);
    QFETCH(QRect, caption3);
    QFETCH(QRect, edit3);
    addPlainTemplate("KEYIN01", fields);
    // Item names are zero padded to three digits, so n = 3 gives QRDBText003, and each field's
    // number and DSTSORT both equal n.
    for (int n = 1; n <= fields; ++n)
        addField("KEYIN01",
                 Field{QString("QRDBText%1").arg(n, 3, 10, QChar('0')), QString("欄%1").arg(n), n, n});
    build("KEYIN01");
    const entry::KeyInLayout& l = m_keyIn->layout();
    QCOMPARE(int(l.kind), layout);
    // Only the panel's left edge and width are compared; the zero heights in the data rows are
    // never checked.
    QCOMPARE(l.panel.left(), panel.left());
    QCOMPARE(l.panel.width(), panel.width());
    // _KeyinColumn mirrors the layout kind as a column count.
    QCOMPARE(m_keyIn->_KeyinColumn, layout == int(LayoutKind::OneColumn) ? 1 : 2);
    // Automatic layouts leave _StaticText false, while the designed layout test expects it true.
    QVERIFY(!m_dm->_StaticText);
    // Controls are named after the field's number, so StaticText3 and EditII3 belong to field 3.
    QCOMPARE(l.control("StaticText3")->rect, caption3);
    QCOMPARE(l.control("EditII3")->rect, edit3);
    QCOMPARE(l.control("StaticText3")->text, QString("欄3"));
    // Every control lies inside the panel.
    for (const entry::ControlSpec& c : l.controls)
        QVERIFY2(c.rect.right() < l.panel.width() && c.rect.bottom() < l.panel.height(), qPrintable(c.name));
}

// Field 2 has its sixth Field value set to true, which drops it from the layout; the test checks
// that the remaining fields are not renumbered.
void TestKeyInController::savecheckKeepsFieldNumbers() {
    addPlainTemplate("KEYIN01", 3);
    addField("KEYIN01", Field{"QRDBText001", "甲", 1, 1});
    addField("KEYIN01", Field{"QRDBText002", "乙", 2, 2, {}, true});
    addField("KEYIN01", Field{"QRDBText003", "丙", 3, 3});
    build("KEYIN01");
    const entry::KeyInLayout& l = m_keyIn->layout();
    // Neither an edit nor a caption is made for the dropped field.
    QVERIFY(!l.control("EditII2"));
    QVERIFY(!l.control("StaticText2"));
    // Field 3 takes the second slot but keeps its own number, the number of its DSTSRC column.
    QCOMPARE(l.control("EditII3")->rect, QRect(124, 33, 200, 21));
    QCOMPARE(l.control("StaticText3")->text, QString("丙"));
    // The dropped field also leaves the tab order: it is unreachable, and moving on from field 1
    // lands on field 3.
    QVERIFY(!m_keyIn->isReachable(2));
    QCOMPARE(m_keyIn->nextField(1), 3);
}

// Giving fields their own rectangles makes the layout a designed one, where each rectangle is kept
// exactly as given. The StaticText and GroupBox items carry DSTSORT 0 and appear as caption and
// frame controls rather than input fields.
void TestKeyInController::designedLayout() {
    addPlainTemplate("KEYIN01", 3);
    addField("KEYIN01", Field{"StaticText1", "付款人", 1, 0, {}, false, QRect(10, 12, 60, 18)});
    addField("KEYIN01", Field{"QRDBText001", "付款人", 1, 1, {}, false, QRect(80, 10, 150, 22)});
    addField("KEYIN01", Field{"StaticText2", "備用", 2, 0, {}, false, QRect(10, 42, 60, 18)});
    // Extra002 is tied through its fifth value to QRDBText009, which makes it an on-demand field,
    // yet its edit is still named EditII2 after field number 2.
    addField("KEYIN01", Field{"Extra002", "備用", 2, 2, "QRDBText009", false, QRect(80, 40, 150, 22)});
    addField("KEYIN01", Field{"GroupBox1", "付款資料", 3, 0, {}, false, QRect(2, 2, 300, 80)});
    build("KEYIN01");
    const entry::KeyInLayout& l = m_keyIn->layout();
    QCOMPARE(int(l.kind), int(LayoutKind::Designed));
    QVERIFY(m_dm->_StaticText);
    QCOMPARE(l.control("StaticText1")->rect, QRect(10, 12, 60, 18));
    QCOMPARE(l.control("EditII1")->rect, QRect(80, 10, 150, 22));
    QVERIFY(l.control("EditII1")->visible);
    // An on-demand field starts hidden with its caption.
    QVERIFY(!l.control("EditII2")->visible);
    QVERIFY(!l.control("StaticText2")->visible);
    QVERIFY(!m_keyIn->isReachable(2));
    QCOMPARE(int(l.control("GroupBox1")->kind), int(ControlKind::Frame));
    QCOMPARE(l.control("GroupBox1")->text, QString("付款資料"));
}

// Each row types into field 1 with a varying DSTSORT and reads both rows back. DST gets the
// trimmed text in column DSTSORT, while DSTSRC keeps the typed text in A1; '  台北 ' becomes '台北' in
// DST A5 but stays padded in DSTSRC.
void TestKeyInController::fieldEvents_data() {
    QTest::addColumn<int>("dstSort");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("inDst");    // the working column after leaving ("-": not written)
    QTest::addColumn<QString>("inSource"); // the key-in source column
    QTest::newRow("text, trimmed into DST") << 5 << "  台北 "
                                            << "台北"
                                            << "  台北 ";
    QTest::newRow("empty field writes empty") << 5 << ""
                                              << ""
                                              << "";
    QTest::newRow("blank field writes empty") << 5 << "   "
                                              << ""
                                              << "   ";
    QTest::newRow("DSTSORT 0 writes nothing") << 0 << "abc"
                                              << "-"
                                              << "abc";
}

void TestKeyInController::fieldEvents() {
    QFETCH(int, dstSort);
    QFETCH(QString, typed);
    QFETCH(QString, inDst);
    QFETCH(QString, inSource);
    addPlainTemplate("KEYIN01", 5);
    addField("KEYIN01", Field{"QRDBText005", "欄", 1, dstSort});
    build("KEYIN01");
    // Seeding 'old' both in the database and in the controller's working row lets the DSTSORT 0
    // row prove that neither copy is overwritten on leave.
    db().execute("UPDATE DST SET A5 = 'old' WHERE ITEM_NO = 1");
    m_keyIn->setWorkingValue(5, "old");
    // Entering records the active field in _TEdit and its DSTSORT in _IIDSTSort.
    m_keyIn->enter(1);
    QCOMPARE(m_keyIn->_TEdit, 1);
    QCOMPARE(m_keyIn->_IIDSTSort, dstSort);
    m_keyIn->change(1, typed);
    const entry::LeaveResult r = m_keyIn->leave(1);
    QVERIFY(!r.refused);
    QCOMPARE(m_keyIn->_LeaveEdit, QString("EditII1"));
    // previous keeps the untrimmed typed text, even in the row where nothing reaches DST.
    QCOMPARE(m_keyIn->field(1).previous, typed);
    QCOMPARE(dst(5), inDst == "-" ? QString("old") : inDst);
    // workingRow is zero-based, so index 4 is column A5.
    QCOMPARE(m_keyIn->workingRow()[4], inDst == "-" ? QString("old") : inDst);
    // The source row is filled by this copy from the screen; its column A1 follows the field
    // number 1, not the DSTSORT.
    entry::AcKeyInTEditToDSTSRC(*m_keyIn);
    QCOMPARE(one("SELECT A1 FROM DSTSRC WHERE ITEM_NO = 1"), inSource);
    QCOMPARE(one("SELECT COUNT(*) FROM DSTSRC"), QString("1"));
}

// These are three ways a step can refuse an entry on leave: setting _AcErr, throwing InputError,
// or asking for the focus back.
void TestKeyInController::refusedEntryEmptiesWorkingColumn_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("a step rejects (_AcErr)") << "reject";
    QTest::newRow("a step fails") << "fail";
    QTest::newRow("a step keeps the focus") << "focus";
}

void TestKeyInController::refusedEntryEmptiesWorkingColumn() {
    QFETCH(QString, how);
    addPlainTemplate("KEYIN01", 1);
    addField("KEYIN01", Field{"QRDBText001", "統編", 1, 1});
    // An ACSQL step has Exit timing, so it runs when the field is left; runLookup below decides
    // what the lookup does in this test.
    addStep("KEYIN01", "QRDBText001", 1, "ACSQLTW998KEYIN01_1");
    build("KEYIN01");
    bool reject = false;
    // The hook captures reject and how by reference, so switching reject later changes how the
    // same step behaves without rebuilding.
    m_keyIn->runLookup = [&](entry::StepContext& ctx) {
        // While reject is false the lookup does nothing, so the first entry is accepted and
        // written to DST column 1.
        if (!reject)
            return;
        if (how == "fail")
            throw quillon::InputError("查無資料");
        // The step's message becomes the refusal reason that the assertion below searches for.
        ctx.keyIn.message("統編不正確");
        if (how == "reject")
            ctx.keyIn._AcErr = true;
        else
            ctx.keyIn.requestFocus(ctx.field);
    };
    m_keyIn->enter(1);
    m_keyIn->change(1, "12345678");
    QVERIFY(!m_keyIn->leave(1).refused);
    // The accepted value reaches the row before the refusing pass, so the emptying checked below
    // changes a filled column, not an untouched one.
    QCOMPARE(dst(1), QString("12345678"));
    reject = true;
    m_keyIn->enter(1);
    m_keyIn->change(1, "99");
    const entry::LeaveResult r = m_keyIn->leave(1);
    QVERIFY(r.refused);
    QVERIFY2(r.reason.contains(how == "fail" ? "查無資料" : "統編不正確"), qPrintable(r.reason));
    // _AcErr is cleared again after the refused leave, so a rejection does not carry over.
    QVERIFY(!m_keyIn->_AcErr);
    if (how == "focus") {
        // The field keeps its text and the focus; the row follows the field.
        QCOMPARE(m_keyIn->fieldText(1), QString("99"));
        QCOMPARE(dst(1), QString("99"));
    } else {
        // The screen and the row never disagree: both are emptied.
        QCOMPARE(m_keyIn->fieldText(1), QString());
        QCOMPARE(dst(1), QString());
        QCOMPARE(m_keyIn->workingRow()[0], QString());
    }
}

// Three unknown step entries use two names; building must report them in a single notice that
// names each one once.
void TestKeyInController::unknownStepsListedOnce() {
    addPlainTemplate("KEYIN01", 2);
    addField("KEYIN01", Field{"QRDBText001", "甲", 1, 1});
    addField("KEYIN01", Field{"QRDBText002", "乙", 2, 2});
    addStep("KEYIN01", "QRDBText001", 1, "AcNoSuchOperation");
    addStep("KEYIN01", "QRDBText002", 1, "AcNoSuchOperation");
    addStep("KEYIN01", "QRDBText002", 2, "AcFNoSuchEither");
    build("KEYIN01");
    QCOMPARE(m_notices.size(), 1);
    QVERIFY(m_notices[0].contains("AcNoSuchOperation"));
    QVERIFY(m_notices[0].contains("AcFNoSuchEither"));
    QCOMPARE(m_notices[0].count("AcNoSuchOperation"), 1);
    // Rebuilding the same selection lists nothing again; the steps are skipped.
    m_keyIn->AcCreateItem();
    QCOMPARE(m_notices.size(), 1);
    // A field with two unknown steps behaves as if they were absent: leaving refuses nothing and
    // the text reaches DST.
    m_keyIn->enter(2);
    m_keyIn->change(2, "x");
    QVERIFY(!m_keyIn->leave(2).refused);
    QCOMPARE(dst(2), QString("x"));
}

// One option box shows one on-demand field per option and stores option numbers; a second box
// stores option text.
void TestKeyInController::optionBoxesAndOnDemandGroups() {
    using fb::Value;
    // Builds a template item whose top is 5 + DSSORT × 6, so DSSORT 3 gives 23, carrying DSTSORT,
    // DSSORT, GROUPFIELD and EXTRAFIELD values.
    const auto item = [](const QString& name, int dst, int dss, const QString& group = {},
                         const QString& extra = {}) {
        return testsupport::Item{name,
                                 QRectF(10, 5 + dss * 6, 50, 5),
                                 {{"DSTSORT", Value(qint64(dst))},
                                  {"DSSORT", Value(qint64(dss))},
                                  {"GROUPFIELD", Value(group)},
                                  {"EXTRAFIELD", Value(extra)}}};
    };
    // QRDBText005 has DSTSORT 0, so it is in the template but has no DST column; QRDBText002 and
    // QRDBText003 name QRDBText001 and QRDBText005 as their EXTRAFIELD.
    addTemplate(testsupport::Template{"KEYIN01"},
                {item("QRDBText001", 1, 1, "QRDBText001"), item("QRDBText005", 0, 2),
                 item("QRDBText002", 2, 3, {}, "QRDBText001"), item("QRDBText003", 3, 4, {}, "QRDBText005"),
                 item("QRDBText004", 4, 5, "QRDBText001"), item("QRDBText006", 6, 6)});
    addField("KEYIN01", Field{"QRDBText001", "種類", 1, 1});
    addField("KEYIN01", Field{"Extra002", "支票號碼", 2, 2, "QRDBText001"});
    addField("KEYIN01", Field{"Extra003", "匯款帳號", 3, 3, "QRDBText005"});
    addField("KEYIN01", Field{"QRDBText004", "金額", 4, 4});
    addField("KEYIN01", Field{"QRDBText006", "幣別", 5, 6});
    // The fifth addStep value picks the box mode: '0' here stores option numbers, and '1' for the
    // currency box stores option text.
    addStep("KEYIN01", "QRDBText001", 1, "AcVComboBox", "0", {"支票", "匯款"});
    addStep("KEYIN01", "QRDBText006", 1, "AcVComboBox", "1", {"新臺幣", "美元"});
    build("KEYIN01");
    // Both AcVComboBox steps are known, so building reports nothing.
    QVERIFY(m_notices.isEmpty());

    // Shapes: the edit shrinks to 80, the box stands beside it with a usable width.
    const entry::KeyInLayout& l = m_keyIn->layout();
    QCOMPARE(l.control("EditII1")->rect.width(), 80);
    const entry::ControlSpec* box = l.control("ComboBox1");
    QVERIFY(box);
    // The box starts 84 to the right of the edit's left edge, which is the edit's 80 width plus a
    // gap of 4.
    QCOMPARE(box->rect.left(), l.control("EditII1")->rect.left() + 84);
    QVERIFY(box->rect.width() >= entry::kComboMinWidth);
    // The box takes no tab stop of its own.
    QVERIFY(!box->tabStop);
    QCOMPARE(box->options, QStringList({"支票", "匯款"}));
    // Both on-demand fields start unreachable until an option shows them.
    QVERIFY(!m_keyIn->isReachable(2));
    QVERIFY(!m_keyIn->isReachable(3));

    // Number mode: the option's number is stored and its on-demand field is shown and focused.
    m_keyIn->enter(1);
    // Option index 0 is stored as the one-based number '1', so index 1 below stores '2'.
    m_keyIn->chooseOption(1, 0);
    QCOMPARE(m_keyIn->fieldText(1), QString("1"));
    QCOMPARE(dst(1), QString("1"));
    QVERIFY(m_keyIn->isReachable(2));
    QVERIFY(!m_keyIn->isReachable(3));
    QCOMPARE(m_keyIn->focusRequest(), 2);
    // Choosing the other option hides field 2 again and shows field 3, so only one on-demand field
    // of the pair is reachable at a time.
    m_keyIn->chooseOption(1, 1);
    QCOMPARE(dst(1), QString("2"));
    QVERIFY(!m_keyIn->isReachable(2));
    QVERIFY(m_keyIn->isReachable(3));
    QCOMPARE(m_keyIn->focusRequest(), 3);

    // Text mode: the option's text is stored.
    m_keyIn->enter(5);
    // Field 5 has DSTSORT 6, so the chosen text lands in DST column 6 rather than 5.
    QVERIFY(!m_keyIn->chooseOption(5, 1).refused);
    QCOMPARE(m_keyIn->fieldText(5), QString("美元"));
    QCOMPARE(dst(6), QString("美元"));
}

// The eighth Field value gives the memo height, 60, which the AcVMemo step keeps on the Memo
// control.
void TestKeyInController::memoBlankLines() {
    addPlainTemplate("KEYIN01", 1);
    addField("KEYIN01", Field{"QRDBText001", "說明", 1, 1, {}, false, {}, 60});
    addStep("KEYIN01", "QRDBText001", 1, "AcVMemo");
    build("KEYIN01");
    const entry::ControlSpec* memo = m_keyIn->layout().control("EditII1");
    QCOMPARE(int(memo->kind), int(ControlKind::Memo));
    QCOMPARE(memo->rect.height(), 60);
    m_keyIn->memoEnter(1);
    // The text begins with an empty line and has one empty line between its two paragraphs.
    m_keyIn->setFieldText(1, "\n第一段\n\n第二段");
    m_keyIn->memoLeave(1);
    // Leaving replaces the inner empty line with the ideographic space U+3000 but leaves the
    // leading empty line, so the screen keeps its leading newline.
    const QString expected = QString("\n第一段\n") + QChar(0x3000) + "\n第二段";
    QCOMPARE(m_keyIn->fieldText(1), expected);
    QCOMPARE(dst(1), expected.mid(1)); // trimmed into the row
}

// AcButPrintAdd starts a new entry. The fields and the working row are emptied while the DST row
// itself stays, each field keeps its last value in previous, and _KeepEditText is left alone.
void TestKeyInController::newEntryKeepsPreviousValues() {
    addPlainTemplate("KEYIN01", 2);
    addField("KEYIN01", Field{"QRDBText001", "甲", 1, 1});
    addField("KEYIN01", Field{"QRDBText002", "乙", 2, 2});
    build("KEYIN01");
    QCOMPARE(m_keyIn->focusRequest(), 1); // EditII1 takes the focus
    m_keyIn->enter(1);
    m_keyIn->change(1, "一");
    m_keyIn->leave(1);
    // _KeepEditText is set directly so the test can see that starting a new entry does not clear
    // it.
    m_keyIn->_KeepEditText[1] = "kept";
    m_keyIn->AcButPrintAdd();
    QCOMPARE(m_keyIn->fieldText(1), QString());
    QCOMPARE(dst(1), QString());
    // The row is emptied, not deleted: DST still holds exactly one row.
    QCOMPARE(one("SELECT COUNT(*) FROM DST"), QString("1"));
    QCOMPARE(m_keyIn->field(1).previous, QString("一"));
    QCOMPARE(m_keyIn->_KeepEditText[1], QString("kept"));
    // Without _PreviewClear the fields and the row stay.
    m_keyIn->change(2, "二");
    // Field 2 is changed without an enter first, and leaving still writes it to DST.
    m_keyIn->leave(2);
    m_keyIn->_PreviewClear = false;
    m_keyIn->AcButPrintAdd();
    QCOMPARE(m_keyIn->fieldText(2), QString("二"));
    QCOMPARE(dst(2), QString("二"));
}

// A saved DSTRECORD row, keyed by its ORGNO timestamp, is shown again. It is loaded into
// CDSDSTRec, copied into DSTSRC for that key, and then put on the screen field by field.
void TestKeyInController::restoreSavedRecord() {
    addPlainTemplate("KEYIN01", 3);
    addField("KEYIN01", Field{"QRDBText001", "受款人", 1, 1});
    addField("KEYIN01", Field{"QRDBText002", "日期", 2, 2});
    addField("KEYIN01", Field{"QRDBText003", "種類", 3, 3});
    addStep("KEYIN01", "QRDBText002", 1, "AcDNoDelimiterRocDate");
    addStep("KEYIN01", "QRDBText003", 1, "AcVComboBox", "0", {"甲", "乙"});
    using fb::Value;
    // A2 is saved in Gregorian form, and A3 as the one-based option number 2.
    insert("DSTRECORD", {{"ITEM_NO", Value(1)},
                         {"A1", Value("青嵐")},
                         {"A2", Value("2024/04/15")},
                         {"A3", Value("2")},
                         {"COUNTRYSN", Value("TW")},
                         {"CORPNO", Value("998")},
                         {"FORMNO", Value("KEYIN01")},
                         {"FORMCODE", Value("範本一")},
                         {"ORGNO", Value("2024/04/15 10:00:00")}});
    build("KEYIN01");
    entry::AcExtendKeyinShow(*m_dm);
    QCOMPARE(m_dm->CDSDSTRec->recordCount(), 1);
    // Copying by the ORGNO value leaves exactly one DSTSRC row.
    entry::AcDSTRecordToKeyinEditValueShow(*m_dm, "2024/04/15 10:00:00");
    QCOMPARE(one("SELECT COUNT(*) FROM DSTSRC"), QString("1"));
    entry::AcIIDataShowForDSTSrc(*m_keyIn);
    QCOMPARE(m_keyIn->fieldText(1), QString("青嵐"));
    // Field 2 has the AcDNoDelimiterRocDate step, so the saved 2024/04/15 shows as 113/4/15: 2024
    // − 1911 = 113, with the zeros dropped from month and day.
    QCOMPARE(m_keyIn->fieldText(2), QString("113/4/15"));
    // The stored '2' becomes option index 1.
    QCOMPARE(m_keyIn->field(3).option, 1);
    // Leaving another field writes that field's own text, not a pending date.
    m_keyIn->enter(1);
    m_keyIn->leave(1);
    QCOMPARE(dst(1), QString("青嵐"));

    // Template mode: the saved non-blank values over the typed ones.
    m_keyIn->AcButPrintAdd();
    // After AcButPrintAdd, new values are typed and copied to DSTSRC, then
    // AcDSTRecordToDSTSRCPrtValue lays the saved record over them.
    m_keyIn->setFieldText(1, "別人");
    m_keyIn->setFieldText(2, "113/5/1");
    entry::AcKeyInTEditToDSTSRC(*m_keyIn);
    entry::AcDSTRecordToDSTSRCPrtValue(*m_keyIn, "2024/04/15 10:00:00");
    QCOMPARE(one("SELECT A1 FROM DSTSRC WHERE ITEM_NO = 1"), QString("青嵐"));
    // The saved date is written back in its saved Gregorian form, not as the Minguo text typed on
    // screen.
    QCOMPARE(one("SELECT A2 FROM DSTSRC WHERE ITEM_NO = 1"), QString("2024/04/15"));
}

// Each row types a date into a field with the AcDNoDelimiterRocDate step and expects the given
// value in DSTSRC column A1 after the check; a Minguo year gets 1911 added, so 113 becomes 2024.
void TestKeyInController::rocDateCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // "!" refused
    QTest::newRow("minguo") << "113/4/15"
                            << "2024/4/15";
    // A zero-padded month and day come through unchanged after a Minguo year.
    QTest::newRow("minguo month and day as written") << "113/05/01"
                                                     << "2024/05/01";
    // A padded Gregorian date comes back with the zeros dropped from month and day.
    QTest::newRow("gregorian stays gregorian") << "2024/04/15"
                                               << "2024/4/15";
    QTest::newRow("empty") << ""
                           << "";
    // February 2024 has 29 days, so day 30 is refused.
    QTest::newRow("no such day") << "113/2/30"
                                 << "!";
    QTest::newRow("not a date") << "明天"
                                << "!";
}

void TestKeyInController::rocDateCheck() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    addPlainTemplate("KEYIN01", 1);
    addField("KEYIN01", Field{"QRDBText001", "開票日期", 1, 1});
    addStep("KEYIN01", "QRDBText001", 1, "AcDNoDelimiterRocDate");
    build("KEYIN01");
    // The typed text is copied to DSTSRC first; the check's result is read from DSTSRC column A1.
    m_keyIn->setFieldText(1, typed);
    entry::AcKeyInTEditToDSTSRC(*m_keyIn);
    try {
        entry::AcRocDateCheck(*m_keyIn);
        QVERIFY2(stored != "!", "a date that does not exist was taken");
        QCOMPARE(one("SELECT A1 FROM DSTSRC WHERE ITEM_NO = 1"), stored);
    } catch (const quillon::InputError& e) {
        // A refusal is an InputError whose message names the field's caption, 開票日期.
        QVERIFY2(stored == "!", qPrintable(e.message()));
        QVERIFY2(e.message().contains("開票日期"), qPrintable(e.message()));
    }
}

// An account with its own FORMITEM rows gets its own layout, and its organisation is filled in
// from ACCOUNT. An account without such rows falls back to PATTERN, and an account missing from
// ACCOUNT is refused.
void TestKeyInController::accountOwnItems() {
    using fb::Value;
    addPlainTemplate("KEYIN01", 1);
    addField("KEYIN01", Field{"QRDBText001", "甲", 1, 1});
    // The account's own layout: only FORMITEM rows under its number, no FORM row.
    insert("FORMITEM", {{"COUNTRYSN", Value("TW")},
                        {"CORPNO", Value("998")},
                        {"FORMNO", Value("KEYIN01")},
                        {"FORMUSER", Value("0012")},
                        {"QRNAME", Value("QRDBText001")},
                        {"DSTSORT", Value(qint64(1))},
                        {"DSSORT", Value(qint64(1))}});
    // Both accounts belong to ORG1; only 0012 has items of its own.
    for (const QString accno : {"0012", "0099"})
        insert("ACCOUNT", {{"COUNTRYSN", Value("TW")},
                           {"CORPNO", Value("998")},
                           {"ORGNO", Value("ORG1")},
                           {"ORGNAME", Value("青嵐實業")},
                           {"ACCNO", Value(accno)}});
    build("KEYIN01", "0012");
    // _FormUser takes the account number when the account's own items are used, and _ACCNO, _ORGNO
    // and _ORGNAME come from its ACCOUNT row.
    QCOMPARE(m_dm->sel._FormUser, QString("0012"));
    QCOMPARE(m_dm->sel._ACCNO, QString("0012"));
    QCOMPARE(m_dm->sel._ORGNO, QString("ORG1"));
    QCOMPARE(m_dm->sel._ORGNAME, QString("青嵐實業"));
    // Only the account's single FORMITEM row is loaded.
    QCOMPARE(m_dm->CDSFormItem->recordCount(), 1);
    build("KEYIN01", "0099");
    QCOMPARE(m_dm->sel._FormUser, QString("PATTERN"));
    // 7777 has no ACCOUNT row, and building for it throws InputError.
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, build("KEYIN01", "7777"));
}

// Header cells may be captions or item names and map to field numbers. A cell is refused if it is
// unknown, if two cells name one field, or if it matches one field's name and another field's
// caption.
void TestKeyInController::headerNames_data() {
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("refused"); // empty: taken
    QTest::newRow("captions and names") << QStringList{"受款人", "QRDBText002"} << "";
    QTest::newRow("unknown") << QStringList{"收款人"} << "不是這個範本的輸入欄位";
    QTest::newRow("repeated") << QStringList{"受款人", "QRDBText001"} << "重複";
    QTest::newRow("ambiguous") << QStringList{"QRDBText003"} << "無法分辨";
}

void TestKeyInController::headerNames() {
    QFETCH(QStringList, header);
    QFETCH(QString, refused);
    addPlainTemplate("KEYIN01", 4);
    addField("KEYIN01", Field{"QRDBText001", "受款人", 1, 1});
    addField("KEYIN01", Field{"QRDBText002", "金額", 2, 2});
    addField("KEYIN01", Field{"QRDBText003", "日期", 3, 3});
    addField("KEYIN01", Field{"QRDBText004", "QRDBText003", 4, 4}); // a caption that is another's name
    build("KEYIN01", {}, false);
    try {
        // 受款人 is field 1's caption and QRDBText002 is field 2's name, giving columns 1 and 2.
        const QList<int> columns = entry::keyInColumns(m_keyIn->inputInterface(), header);
        QVERIFY2(refused.isEmpty(), "refused nothing");
        QCOMPARE(columns, QList<int>({1, 2}));
    } catch (const quillon::InputError& e) {
        QVERIFY2(!refused.isEmpty() && e.message().contains(refused) && e.message().contains("第 1 行"),
                 qPrintable(e.message()));
    }
}

void TestKeyInController::keyInWalk_data() {
    QTest::addColumn<QStringList>("line");    // 種類, 支票號碼, 匯款帳號, 金額, 說明
    QTest::addColumn<QString>("refused");     // empty: taken
    QTest::addColumn<QStringList>("working"); // A1 ... A5 when taken
    QTest::newRow("option shows its field")
        << QStringList{"支票", "A123", "", "100"} << "" << QStringList{"1", "A123", "", "100", ""};
    QTest::newRow("other option, other field")
        << QStringList{"匯款", "", "0012-3", "100"} << "" << QStringList{"2", "", "0012-3", "100", ""};
    // 匯款 hides 支票號碼, so a value in that cell is refused.
    QTest::newRow("a hidden field's cell")
        << QStringList{"匯款", "A123", "", "100"} << "第 7 行「支票號碼」" << QStringList{};
    // 說明 is dropped from the layout by its sixth Field value, so a value for it is refused.
    QTest::newRow("a field left out of the layout")
        << QStringList{"支票", "", "", "1", "x"} << "第 7 行「說明」" << QStringList{};
    QTest::newRow("unknown option") << QStringList{"現金"} << "第 7 行「種類」：沒有「現金」"
                                    << QStringList{};
    // Six cells against five header columns are refused.
    QTest::newRow("too many cells") << QStringList{"支票", "", "", "", "", "多"} << "第 7 行：有 6 欄"
                                    << QStringList{};
}

void TestKeyInController::keyInWalk() {
    QFETCH(QStringList, line);
    QFETCH(QString, refused);
    QFETCH(QStringList, working);
    using fb::Value;
    // This builds a template item the same way as in the option box test, with its top at 5 +
    // DSSORT × 6.
    const auto item = [](const QString& name, int dst, int dss, const QString& group = {},
                         const QString& extra = {}) {
        return testsupport::Item{name,
                                 QRectF(10, 5 + dss * 6, 50, 5),
                                 {{"DSTSORT", Value(qint64(dst))},
                                  {"DSSORT", Value(qint64(dss))},
                                  {"GROUPFIELD", Value(group)},
                                  {"EXTRAFIELD", Value(extra)}}};
    };
    // The shape matches the option box test, with QRDBText006 as the DSTSORT 0 item and
    // QRDBText005 present as 說明.
    addTemplate(testsupport::Template{"KEYIN01"},
                {item("QRDBText001", 1, 1, "QRDBText001"), item("QRDBText006", 0, 2),
                 item("QRDBText002", 2, 3, {}, "QRDBText001"), item("QRDBText003", 3, 4, {}, "QRDBText006"),
                 item("QRDBText004", 4, 5, "QRDBText001"), item("QRDBText005", 5, 6)});
    addField("KEYIN01", Field{"QRDBText001", "種類", 1, 1});
    addField("KEYIN01", Field{"Extra002", "支票號碼", 2, 2, "QRDBText001"});
    addField("KEYIN01", Field{"Extra003", "匯款帳號", 3, 3, "QRDBText006"});
    addField("KEYIN01", Field{"QRDBText004", "金額", 4, 4});
    addField("KEYIN01", Field{"QRDBText005", "說明", 5, 5, {}, true});
    addStep("KEYIN01", "QRDBText001", 1, "AcVComboBox", "0", {"支票", "匯款"});
    // The five header captions are mapped to field numbers once, and both lines use that mapping.
    build("KEYIN01", {}, false);
    const QList<int> columns =
        entry::keyInColumns(m_keyIn->inputInterface(), {"種類", "支票號碼", "匯款帳號", "金額", "說明"});
    try {
        const entry::KeyInRows rows = entry::keyInLines(
            *m_keyIn, columns, {QStringList{"匯款", "", "9", "5"}, line}, 6, [](int) { return 64; });
        QVERIFY2(refused.isEmpty(), "nothing refused");
        QCOMPARE(rows.working.size(), 2);
        // In working[1] the option is stored as its number, the hidden field's column is empty,
        // and A5 is empty for the dropped 說明.
        QCOMPARE(rows.working[1].mid(0, 5), working);
        // The source row holds the same values by field number, with the cell of whichever field
        // the option hides left empty.
        QCOMPARE(rows.source[1].mid(0, 4), line.mid(0, 1) == QStringList{"支票"}
                                               ? QStringList({"1", line[1], "", line[3]})
                                               : QStringList({"2", "", line[2], line[3]}));
        // Nothing was written while keying in.
        QCOMPARE(one("SELECT COUNT(*) FROM DST WHERE A4 > ''"), QString("0"));
    } catch (const quillon::InputError& e) {
        // A refusal message names the line number and, where one cell is at fault, that field's
        // caption.
        QVERIFY2(!refused.isEmpty() && e.message().contains(refused), qPrintable(e.message()));
    }
}

// QTEST_MAIN builds the main function that runs every private slot of the class.
QTEST_MAIN(TestKeyInController)
#include "tst_keyincontroller.moc"
