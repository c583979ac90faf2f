// The input operations on the key-in without widgets, on a real database: one table of steps run
// on a small template of six fields (field n writes working column n), the settings the steps
// make while the screen is built, and the catalogue the designer offers them from.

#include "KeyInFixture.h"
#include "entry/InputOps.h"

#include <QSet>
#include <QtTest>

using testsupport::Field;

namespace {

// Six field texts; missing ones are empty.
QStringList six(const QStringList& given = {}) {
    // Pads with empty strings up to six entries; a longer list is returned as given.
    QStringList t = given;
    while (t.size() < 6)
        t << QString();
    return t;
}

// The message shown by the Gregorian and Minguo no-delimiter date steps when a date is refused but
// its text is kept.
const QString kDateMessage = QStringLiteral("請輸入正確的日期格式，例如： 1130415 或 20240415");

// Rows in operations_data are built by positional brace initialisation, so member order is part of
// every row: inserting or moving a member shifts the meaning of all rows. The defaults let most
// accepted cases stop after working.
struct Case {
    QString ac = {};
    QString p1 = {};
    QString p2 = {};
    int field = 3;       // the field the step belongs to
    QStringList before;  // the six texts before the event
    // operations() drops the first seven characters, the length of "change:", so "change:x" types
    // x.
    QString event;       // "leave", "enter", "click" or "change:" + typed text
    QStringList after;   // the six texts after it
    QStringList working; // working columns A1 ... A6 after it
    // Compared with focusRequest() after the event; 0 means no field was asked for.
    int focus = 0;       // the field a step asked the focus for, 0 none
    // One character per field, field 1 first: '1' expects the field visible, anything else hidden.
    QString visible = "111111";
    QString enabled = "111111";
    // Matched with contains, and for a refused leave also against the refusal's reason.
    QString message = {}; // a message the step showed (contained), empty none
    bool refused = false; // leaving was refused
    // The account the key-in is built for: 0012 has organisation ORG1 and a name, 0099 has blank
    // ones, and an empty string matches neither account inserted in initTestCase.
    QString account = "0012";
    int select = 0; // the field whose text is shown selected
};

} // namespace

// Lets QTest::addColumn and QFETCH carry a Case through QVariant.
Q_DECLARE_METATYPE(Case)

class TestInputOps : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT
    bool m_started = false;

    // Every case starts from a template whose only step is the case's own, as step 1 of field
    // c.field, named with three digits as in initTestCase. The clock is fixed after build to 15
    // April 2024, 10:30, so the rows for today and now compare exact texts.
    void buildWith(const Case& c) {
        db().execute("DELETE FROM INPUTPROC WHERE FORMNO = 'OPS01'");
        addStepWith("OPS01", QString("QRDBText%1").arg(c.field, 3, 10, QChar('0')), 1, c.ac, c.p1, c.p2);
        build("OPS01", c.account, false);
        m_keyIn->clock = [] { return QDateTime(QDate(2024, 4, 15), QTime(10, 30)); };
    }

private slots:
    void initTestCase();
    void operations_data();
    void operations();
    void previousAndKeptValues();
    void copiesAndChangeHandler();
    void creationSettings_data();
    void creationSettings();
    void catalogue();
};

// Runs once for all test functions: six fields where field n has caption 欄n, plus two accounts for
// TW and 998.
void TestInputOps::initTestCase() {
    startUp();
    using fb::Value;
    addPlainTemplate("OPS01", 6);
    for (int n = 1; n <= 6; ++n)
        addField("OPS01",
                 Field{QString("QRDBText%1").arg(n, 3, 10, QChar('0')), QString("欄%1").arg(n), n, n});
    insert("ACCOUNT", {{"COUNTRYSN", Value("TW")},
                       {"CORPNO", Value("998")},
                       {"ORGNO", Value("ORG1")},
                       {"ORGNAME", Value("青嵐實業")},
                       {"ACCNO", Value("0012")}});
    // The account with a blank organisation number and name, for the rows that expect a message
    // instead of a fill-in.
    insert("ACCOUNT", {{"COUNTRYSN", Value("TW")},
                       {"CORPNO", Value("998")},
                       {"ORGNO", Value("")},
                       {"ORGNAME", Value("")},
                       {"ACCNO", Value("0099")}});
}

void TestInputOps::operations_data() {
    QTest::addColumn<Case>("c");
    const auto row = [](const char* name, const Case& c) { QTest::newRow(name) << c; };
    // 300 characters each, half-width a and its full-width form U+FF41, so the width conversions
    // are shown to keep long texts whole.
    const QString sent = QString(300, QChar('a'));
    const QString sentFull = QString(300, QChar(0xFF41));

    // checks and conversions
    row("number: commas dropped", {"AcEKeyNumber",
                                   {},
                                   {},
                                   2,
                                   six({"", " 1,234.50 "}),
                                   "leave",
                                   six({"", "1234.50"}),
                                   six({"", "1234.50"})});
    // Spaces around the number are trimmed and commas dropped; a leading minus and a decimal part
    // are kept.
    row("number: signed",
        {"AcEKeyNumber", {}, {}, 2, six({"", "-12.5"}), "leave", six({"", "-12.5"}), six({"", "-12.5"})});
    // Each bad text empties the field and working column 2, asks the focus back for field 2, and
    // refuses the leave with one message. Exponents, inf and nan are refused just like letters.
    for (const char* bad : {"12a", "1e5", "inf", "nan", "1.2.3", "--1"})
        row(qPrintable(QString("number refused: %1").arg(bad)), {"AcEKeyNumber",
                                                                 {},
                                                                 {},
                                                                 2,
                                                                 six({"", bad}),
                                                                 "leave",
                                                                 six(),
                                                                 six(),
                                                                 2,
                                                                 "111111",
                                                                 "111111",
                                                                 "請輸入數字",
                                                                 true});
    row("date: accepted", {"AcEKeyDate",
                           {},
                           {},
                           3,
                           six({"", "", "113/4/15"}),
                           "leave",
                           six({"", "", "113/4/15"}),
                           six({"", "", "113/4/15"})});
    // Month 13 is refused and the text emptied; the focus goes back to field 3.
    row("date: refused", {"AcEKeyDate",
                          {},
                          {},
                          3,
                          six({"", "", "2024/13/01"}),
                          "leave",
                          six(),
                          six(),
                          3,
                          "111111",
                          "111111",
                          "日期格式錯誤",
                          true});
    // P1 gives the number of places: 1,234.5 loses its comma and gains a zero, giving 1234.50.
    row("decimal: two places",
        {"AcLDecimal", "2", {}, 1, six({"1,234.5"}), "leave", six({"1234.50"}), six({"1234.50"})});
    // An empty P1 means no places, and -2.5 rounds away from zero to -3.
    row("decimal: rounds half away",
        {"AcLDecimal", "", {}, 1, six({"-2.5"}), "leave", six({"-3"}), six({"-3"})});
    // Unlike the number check, a text with no number is refused silently: no message and no focus
    // request.
    row("decimal: no number empties",
        {"AcLDecimal", "2", {}, 1, six({"abc"}), "leave", six(), six(), 0, "111111", "111111", "", true});
    row("half width",
        {"AcLHalfWidth", {}, {}, 1, six({"ＡＢ　１２￥（"}), "leave", six({"AB 12¥("}), six({"AB 12¥("})});
    row("full width", {"AcLFullWidth",
                       {},
                       {},
                       1,
                       six({"AB 12¥~"}),
                       "leave",
                       six({"ＡＢ　１２￥～"}),
                       six({"ＡＢ　１２￥～"})});
    // 300 characters in, 300 out, in both directions.
    row("full width is never cut",
        {"AcLFullWidth", {}, {}, 1, six({sent}), "leave", six({sentFull}), six({sentFull})});
    row("half width is never cut",
        {"AcLHalfWidth", {}, {}, 1, six({sentFull}), "leave", six({sent}), six({sent})});
    // P1 is the width and zeros fill it; an empty P2 pads on the left and P2 "1" on the right,
    // while a text already longer than P1 stays as it is.
    row("pad left", {"AcLAddSpToVar", "6", "", 1, six({"123"}), "leave", six({"000123"}), six({"000123"})});
    row("pad right", {"AcLAddSpToVar", "6", "1", 1, six({"123"}), "leave", six({"123000"}), six({"123000"})});
    row("pad: longer stays",
        {"AcLAddSpToVar", "3", "", 1, six({"12345"}), "leave", six({"12345"}), six({"12345"})});
    // This variant acts on entering the field, not leaving it, and writes working column 2 at
    // once.
    row("pad on enter writes the row",
        {"AcFAddSpToVar", "5", "", 2, six({"", "12"}), "enter", six({"", "00012"}), six({"", "00012"})});
    // Any typed text is replaced by P1 trimmed, and the working column takes it; a single blank
    // stays and leaves the column empty.
    row("fixed text on change",
        {"AcAVarToStr", " 已收 ", {}, 2, six(), "change:x", six({"", "已收"}), six({"", "已收"})});
    row("fixed text: blank stays", {"AcAVarToStr", "已收", {}, 2, six(), "change: ", six({"", " "}), six()});

    // dates
    row("gregorian: eight digits", {"AcDNoDelimiter",
                                    {},
                                    {},
                                    3,
                                    six({"", "", "20240415"}),
                                    "leave",
                                    six({"", "", "2024/4/15"}),
                                    six({"", "", "2024/4/15"})});
    // 1130415 splits into year 113, month 04 and day 15; 113 + 1911 = 2024, and the result drops
    // the leading zeros.
    row("gregorian: seven minguo digits", {"AcDNoDelimiter",
                                           {},
                                           {},
                                           3,
                                           six({"", "", "1130415"}),
                                           "leave",
                                           six({"", "", "2024/4/15"}),
                                           six({"", "", "2024/4/15"})});
    // A date typed with separators is kept as typed, zeros included.
    row("gregorian: separators kept", {"AcDNoDelimiter",
                                       {},
                                       {},
                                       3,
                                       six({"", "", "2024/04/15"}),
                                       "leave",
                                       six({"", "", "2024/04/15"}),
                                       six({"", "", "2024/04/15"})});
    // A Minguo year with separators is refused, yet the text stays in the field and in working
    // column 3, and is shown selected for correction.
    row("gregorian: minguo with separators", {"AcDNoDelimiter",
                                              {},
                                              {},
                                              3,
                                              six({"", "", "113/04/15"}),
                                              "leave",
                                              six({"", "", "113/04/15"}),
                                              six({"", "", "113/04/15"}),
                                              3,
                                              "111111",
                                              "111111",
                                              kDateMessage,
                                              true,
                                              "0012",
                                              3});
    row("gregorian: too short", {"AcDNoDelimiter",
                                 {},
                                 {},
                                 3,
                                 six({"", "", "240415"}),
                                 "leave",
                                 six({"", "", "240415"}),
                                 six({"", "", "240415"}),
                                 3,
                                 "111111",
                                 "111111",
                                 kDateMessage,
                                 true,
                                 "0012",
                                 3});
    // A non-number before the first slash empties the field and refuses silently, unlike the other
    // refused dates.
    row("gregorian: no number before the slash", {"AcDNoDelimiter",
                                                  {},
                                                  {},
                                                  3,
                                                  six({"", "", "abc/04/15"}),
                                                  "leave",
                                                  six(),
                                                  six(),
                                                  0,
                                                  "111111",
                                                  "111111",
                                                  "",
                                                  true});
    // The Minguo step shows the Minguo date while working column 3 holds the Gregorian one; an
    // eight-digit Gregorian input ends the same way.
    row("minguo: seven digits", {"AcDNoDelimiterRocDate",
                                 {},
                                 {},
                                 3,
                                 six({"", "", "1130415"}),
                                 "leave",
                                 six({"", "", "113/4/15"}),
                                 six({"", "", "2024/4/15"})});
    row("minguo: eight digits", {"AcDNoDelimiterRocDate",
                                 {},
                                 {},
                                 3,
                                 six({"", "", "20240415"}),
                                 "leave",
                                 six({"", "", "113/4/15"}),
                                 six({"", "", "2024/4/15"})});
    row("minguo: with separators", {"AcDNoDelimiterRocDate",
                                    {},
                                    {},
                                    3,
                                    six({"", "", "113/04/15"}),
                                    "leave",
                                    six({"", "", "113/04/15"}),
                                    six({"", "", "2024/04/15"})});
    // A separated Gregorian date shows as Minguo with its zeros kept, and the working column gets
    // slashes in place of dashes.
    row("minguo: gregorian with separators", {"AcDNoDelimiterRocDate",
                                              {},
                                              {},
                                              3,
                                              six({"", "", "2024-04-15"}),
                                              "leave",
                                              six({"", "", "113/04/15"}),
                                              six({"", "", "2024/04/15"})});
    // Year 113 is 2024, a leap year, so 29 February passes.
    row("minguo: a leap day", {"AcDNoDelimiterRocDate",
                               {},
                               {},
                               3,
                               six({"", "", "113/2/29"}),
                               "leave",
                               six({"", "", "113/2/29"}),
                               six({"", "", "2024/2/29"})});
    // The year 112 stands for 2023, which has no 29 February (the year 112 itself would have one).
    row("minguo: judged as gregorian", {"AcDNoDelimiterRocDate",
                                        {},
                                        {},
                                        3,
                                        six({"", "", "112/02/29"}),
                                        "leave",
                                        six({"", "", "112/02/29"}),
                                        six({"", "", "112/02/29"}),
                                        3,
                                        "111111",
                                        "111111",
                                        kDateMessage,
                                        true,
                                        "0012",
                                        3});
    // Year 100 is 2011, which has no 29 February, so the seven digits are refused and kept.
    row("minguo: seven digits judged as gregorian", {"AcDNoDelimiterRocDate",
                                                     {},
                                                     {},
                                                     3,
                                                     six({"", "", "1000229"}),
                                                     "leave",
                                                     six({"", "", "1000229"}),
                                                     six({"", "", "1000229"}),
                                                     3,
                                                     "111111",
                                                     "111111",
                                                     kDateMessage,
                                                     true,
                                                     "0012",
                                                     3});
    // 1911 lies before Minguo year 1, so the date is refused.
    row("minguo: before the first minguo year", {"AcDNoDelimiterRocDate",
                                                 {},
                                                 {},
                                                 3,
                                                 six({"", "", "19110101"}),
                                                 "leave",
                                                 six({"", "", "19110101"}),
                                                 six({"", "", "19110101"}),
                                                 3,
                                                 "111111",
                                                 "111111",
                                                 kDateMessage,
                                                 true,
                                                 "0012",
                                                 3});
    row("minguo: too short", {"AcDNoDelimiterRocDate",
                              {},
                              {},
                              3,
                              six({"", "", "113415"}),
                              "leave",
                              six({"", "", "113415"}),
                              six({"", "", "113415"}),
                              3,
                              "111111",
                              "111111",
                              kDateMessage,
                              true,
                              "0012",
                              3});
    // The fixed clock gives 2024/04/15, zero-padded unlike the converted dates.
    row("today",
        {"AcFAutoAddDate", {}, {}, 2, six(), "enter", six({"", "2024/04/15"}), six({"", "2024/04/15"})});
    // With P1 "1" and P2 "-1", the filled date moves from 2024/04/15 to 2024/05/14.
    row("today moved",
        {"AcFAutoAddDate", "1", "-1", 2, six(), "enter", six({"", "2024/05/14"}), six({"", "2024/05/14"})});
    // A field that already has text keeps it, and entering writes nothing to the working column.
    row("today: a text stays", {"AcFAutoAddDate", {}, {}, 2, six({"", "x"}), "enter", six({"", "x"}), six()});
    row("now", {"AcFAutoAddTime",
                {},
                {},
                2,
                six(),
                "enter",
                six({"", "2024/04/15 10:30:00"}),
                six({"", "2024/04/15 10:30:00"})});

    // jumps and choices
    row("jump: empty moves on", {"AcEJumpAddress", "2", {}, 2, six(), "leave", six(), six(), 4});
    // On an empty field 2 with P1 "2", the focus request goes to field 4; with a text there is no
    // jump and the text is stored.
    row("jump: a text stays",
        {"AcEJumpAddress", "2", {}, 2, six({"", "x"}), "leave", six({"", "x"}), six({"", "x"})});
    row("jump to field", {"AcEJumpEditNo", "5", {}, 2, six(), "leave", six(), six(), 5});
    // "09" names a field the template lacks, so no focus is requested.
    row("jump to a missing field", {"AcEJumpEditNo", "09", {}, 2, six(), "leave", six(), six(), 0});
    // Choice 1 in field n hides field n+2 and asks for n+1; choice 2 hides n+1 and asks for n+2.
    // Here, field 2 with 1 hides 4 and focuses 3, and with 2 hides 3 and focuses 4. Other numbers
    // change nothing.
    row("choose one",
        {"AcLChooseOne", {}, {}, 2, six({"", "1"}), "leave", six({"", "1"}), six({"", "1"}), 3, "111011"});
    row("choose two",
        {"AcLChooseOne", {}, {}, 2, six({"", "2"}), "leave", six({"", "2"}), six({"", "2"}), 4, "110111"});
    row("choose: other numbers",
        {"AcLChooseOne", {}, {}, 2, six({"", "3"}), "leave", six({"", "3"}), six({"", "3"})});
    // On field 5, choice 2 hides field 6 and would focus field 7, which is missing, so no focus is
    // requested.
    row("choose: missing field", {"AcLChooseOne",
                                  {},
                                  {},
                                  5,
                                  six({"", "", "", "", "2"}),
                                  "leave",
                                  six({"", "", "", "", "2"}),
                                  six({"", "", "", "", "2"}),
                                  0,
                                  "111110"});
    row("choose: no number", {"AcLChooseOne",
                              {},
                              {},
                              2,
                              six({"", "x"}),
                              "leave",
                              six(),
                              six(),
                              0,
                              "111111",
                              "111111",
                              "請輸入數字",
                              true});
    // Fields are listed two digits at a time, 04 and 05 in P1, 06 in P2. Choice 1 disables P2's
    // field and focuses field 4. Choice 2, and also 10, disables fields 4 and 5 and focuses field
    // 6.
    row("range 1", {"AcLRange", "0405", "06", 3, six({"", "", "1"}), "leave", six({"", "", "1"}),
                    six({"", "", "1"}), 4, "111111", "111110"});
    row("range 2", {"AcLRange", "0405", "06", 3, six({"", "", "2"}), "leave", six({"", "", "2"}),
                    six({"", "", "2"}), 6, "111111", "111001"});
    row("range 10 acts as 2", {"AcLRange", "0405", "06", 3, six({"", "", "10"}), "leave", six({"", "", "10"}),
                               six({"", "", "10"}), 6, "111111", "111001"});
    row("range 3 does nothing",
        {"AcLRange", "0405", "06", 3, six({"", "", "3"}), "leave", six({"", "", "3"}), six({"", "", "3"})});
    // The missing fields 09 and 08 are passed over, so choice 1 disables field 6 only.
    row("range: missing fields skipped", {"AcLRange", "0409", "0608", 3, six({"", "", "1"}), "leave",
                                          six({"", "", "1"}), six({"", "", "1"}), 4, "111111", "111110"});

    // marks
    row("check: mark", {"AcEInputCheckButton", "", {}, 1, six({"x"}), "leave", six({"√"}), six({"√"})});
    // An empty P1 marks with √; a given P1 is used as the mark instead.
    row("check: own mark", {"AcEInputCheckButton", "V", {}, 1, six({"x"}), "leave", six({"V"}), six({"V"})});
    // P2 lists the group fields 03 and 05; marking field 3 clears field 5, and a missing group
    // field 09 is skipped.
    row("radio typed: the group 0305", {"AcEInputRadioButton", "", "0305", 3, six({"", "", "x", "", "√"}),
                                        "leave", six({"", "", "√"}), six({"", "", "√"})});
    row("radio typed: missing group field", {"AcEInputRadioButton", "", "0309", 3, six({"", "", "x"}),
                                             "leave", six({"", "", "√"}), six({"", "", "√"})});
    // A click toggles: an empty field gets the mark, a marked one is cleared.
    row("check click: on", {"AcMCheckButton", "", {}, 2, six(), "click", six({"", "√"}), six({"", "√"})});
    row("check click: off", {"AcMCheckButton", "", {}, 2, six({"", "√"}), "click", six(), six()});
    // A click marks field 2 with P1 and clears field 3 of the group 0203; on an already marked
    // field 2, both are cleared.
    row("radio click: on",
        {"AcMRadioButton", "○", "0203", 2, six({"", "", "○"}), "click", six({"", "○"}), six({"", "○"})});
    row("radio click: off", {"AcMRadioButton", "", "0203", 2, six({"", "√", "√"}), "click", six(), six()});

    // fill-ins
    row("default", {"AcFDefaultVlue", "台北", {}, 2, six(), "enter", six({"", "台北"}), six({"", "台北"})});
    // Only an empty field is filled; a present text stays, and entering does not write the working
    // column.
    row("default: a text stays",
        {"AcFDefaultVlue", "台北", {}, 2, six({"", "高雄"}), "enter", six({"", "高雄"}), six()});
    // An empty field 3 takes field 1's text on entering; working column 1 stays empty because
    // field 1 was only filled through setFieldText.
    row("other field",
        {"AcFNullGetAssign", "1", {}, 3, six({"甲"}), "enter", six({"甲", "", "甲"}), six({"", "", "甲"})});
    row("other field missing", {"AcFNullGetAssign", "09", {}, 3, six({"甲"}), "enter", six({"甲"}), six()});
    // ORG1 comes from account 0012, the one the key-in is built for.
    row("organisation number", {"AcFORGNO", {}, {}, 1, six(), "enter", six({"ORG1"}), six({"ORG1"})});
    // A blank organisation number leaves the field empty and shows a message, but entering is not
    // refused.
    row("organisation number blank", {"AcFORGNO",
                                      {},
                                      {},
                                      1,
                                      six(),
                                      "enter",
                                      six(),
                                      six(),
                                      0,
                                      "111111",
                                      "111111",
                                      "先設定「常用 > 基本資料 > 銀行帳號管理」新增「",
                                      false,
                                      "0099"});
    row("organisation name",
        {"AcFORGName", {}, {}, 1, six({"舊"}), "enter", six({"青嵐實業"}), six({"青嵐實業"})});
    // With no account, the old text is removed as well.
    row("organisation name, no account", {"AcFORGName",
                                          {},
                                          {},
                                          1,
                                          six({"舊"}),
                                          "enter",
                                          six(),
                                          six(),
                                          0,
                                          "111111",
                                          "111111",
                                          "先設定「常用 > 基本資料」，才能自動引用「套印者名稱」。",
                                          false,
                                          ""});
    row("account number", {"AcFAccNo", {}, {}, 1, six(), "enter", six({"0012"}), six({"0012"})});
    row("account number, no account", {"AcFAccNo",
                                       {},
                                       {},
                                       1,
                                       six(),
                                       "enter",
                                       six(),
                                       six(),
                                       0,
                                       "111111",
                                       "111111",
                                       "先設定「常用 > 基本資料 > 銀行帳號」，才能自動引用「銀行帳號」。",
                                       false,
                                       ""});

    // steps that only shape the field do nothing when run
    for (const char* shaping : {"AcEKeyInLength", "AcEUpperCase", "AcELowerCase", "AcEJumpSave"})
        row(shaping, {shaping, "2", {}, 1, six({"abc"}), "leave", six({"abc"}), six({"abc"})});
}

// The six texts are set first, then the event runs. "leave" enters before leaving, "enter" and
// "click" run alone, and a change enters first and then passes the typed text. Each field's text,
// working column, visibility and enablement are compared, then the focus and select requests, the
// refusal and the message.
void TestInputOps::operations() {
    QFETCH(Case, c);
    buildWith(c);
    QStringList messages;
    m_keyIn->onMessage = [&messages](const QString& m) { messages << m; };
    for (int n = 1; n <= 6; ++n)
        m_keyIn->setFieldText(n, c.before[n - 1]);
    m_keyIn->clearFocusRequest(); // the new entry's field 1
    // Keeps its default for every event other than leave, so refused is compared against that
    // default.
    entry::LeaveResult left;
    if (c.event == "leave") {
        m_keyIn->enter(c.field);
        left = m_keyIn->leave(c.field);
    } else if (c.event == "enter") {
        m_keyIn->enter(c.field);
    } else if (c.event == "click") {
        m_keyIn->click(c.field);
    } else {
        m_keyIn->enter(c.field);
        m_keyIn->change(c.field, c.event.mid(7));
    }
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(m_keyIn->fieldText(n), c.after[n - 1]);
        QCOMPARE(m_keyIn->workingRow()[n - 1], c.working[n - 1]);
        QCOMPARE(m_keyIn->field(n).visible, c.visible[n - 1] == '1');
        QCOMPARE(m_keyIn->field(n).enabled, c.enabled[n - 1] == '1');
    }
    QCOMPARE(m_keyIn->focusRequest(), c.focus);
    QCOMPARE(m_keyIn->selectRequest(), c.select);
    QCOMPARE(left.refused, c.refused);
    if (c.message.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(c.message), qPrintable(messages[0]));
        if (c.refused)
            QVERIFY2(left.reason.contains(c.message), qPrintable(left.reason));
    }
    // _AcErr must be false after every row, refused ones included.
    QVERIFY(m_keyIn->_TWDate.isEmpty()); // written and cleared, or never set
    QVERIFY(!m_keyIn->_AcErr);
}

// AcButPrintAdd starts the next entry and empties field 2; entering field 2 again brings back the
// previous text, writes working column 2, and selects it.
void TestInputOps::previousAndKeptValues() {
    Case c;
    c.ac = "AcFPreviousData";
    c.field = 2;
    buildWith(c);
    m_keyIn->enter(2);
    m_keyIn->change(2, "上次");
    m_keyIn->leave(2);
    m_keyIn->AcButPrintAdd();
    QCOMPARE(m_keyIn->fieldText(2), QString());
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("上次"));
    QCOMPARE(m_keyIn->workingRow()[1], QString("上次"));
    QCOMPARE(m_keyIn->selectRequest(), 2);

    // Kept values: kept when field 2 is left, taken when field 4 is entered under its own number.
    db().execute("DELETE FROM INPUTPROC WHERE FORMNO = 'OPS01'");
    // Step 1 keeps the text in _KeepEditText under field number 2 when the field is left; step 2
    // fills it back on entering after the next entry starts.
    addStepWith("OPS01", "QRDBText002", 1, "AcLKeepData", {});
    addStepWith("OPS01", "QRDBText002", 2, "AcFKeepData", {});
    // Built without an account this time.
    build("OPS01", {}, false);
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString());
    m_keyIn->change(2, "保留");
    m_keyIn->leave(2);
    QCOMPARE(m_keyIn->_KeepEditText[2], QString("保留"));
    m_keyIn->AcButPrintAdd();
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("保留"));
    QCOMPARE(m_keyIn->workingRow()[1], QString("保留"));
    QCOMPARE(m_keyIn->selectRequest(), 2);
}

// A number of copies is taken on leaving and reported through onCopies. A non-number is refused,
// empties the field and leaves the count at 3.
void TestInputOps::copiesAndChangeHandler() {
    Case c;
    c.ac = "AcLCopies";
    c.field = 2;
    buildWith(c);
    QList<int> told;
    m_keyIn->onCopies = [&told](int n) { told << n; };
    m_keyIn->enter(2);
    m_keyIn->change(2, "3");
    QVERIFY(!m_keyIn->leave(2).refused);
    QCOMPARE(m_keyIn->copies(), 3);
    QCOMPARE(told, QList<int>({3}));
    m_keyIn->enter(2);
    m_keyIn->change(2, "兩張");
    const entry::LeaveResult r = m_keyIn->leave(2);
    QVERIFY(r.refused);
    QCOMPARE(m_keyIn->copies(), 3);
    QCOMPARE(m_keyIn->fieldText(2), QString());

    // The change handler belongs to fields with AcAVarToStr: another field's change runs nothing.
    c = Case();
    c.ac = "AcAVarToStr";
    c.p1 = "已收";
    c.field = 2;
    buildWith(c);
    // Field 3 has no step, so its change keeps x; field 2's change is replaced by P1.
    m_keyIn->change(3, "x");
    QCOMPARE(m_keyIn->fieldText(3), QString("x"));
    m_keyIn->change(2, "x");
    QCOMPARE(m_keyIn->fieldText(2), QString("已收"));
}

// Each row gives the step on field 2 with its parameters, the expected maximum length and hint,
// and what aBc becomes when typed.
void TestInputOps::creationSettings_data() {
    QTest::addColumn<QString>("ac");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<QString>("p2");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed"); // "aBc" becomes
    QTest::addColumn<QString>("hint");
    QTest::newRow("length") << "AcEKeyInLength"
                            << "4"
                            << "" << 4 << "aBc"
                            << "";
    // An empty P1 means no limit, kept as 0.
    QTest::newRow("length: empty is no limit") << "AcEKeyInLength"
                                               << ""
                                               << "" << 0 << "aBc"
                                               << "";
    QTest::newRow("upper case") << "AcEUpperCase"
                                << ""
                                << "" << 0 << "ABC"
                                << "";
    QTest::newRow("lower case") << "AcELowerCase"
                                << ""
                                << "" << 0 << "abc"
                                << "";
    QTest::newRow("sum: two fields by default") << "AcFAMount"
                                                << ""
                                                << "" << 0 << "aBc"
                                                << "2";
    // For sums of offsets and formulas the hint carries P1 as given, while a plain AcFAMount
    // defaults it to 2.
    QTest::newRow("sum of offsets") << "AcFAMountD"
                                    << "0102"
                                    << "" << 0 << "aBc"
                                    << "0102";
    QTest::newRow("formula") << "AcFCalculate"
                             << "01+02*"
                             << "" << 0 << "aBc"
                             << "01+02*";
    // A split step's hint is P2 when present, else P1.
    QTest::newRow("split: P2 first") << "AcEFontNumSplit"
                                     << "8"
                                     << "10" << 0 << "aBc"
                                     << "10";
    QTest::newRow("split: else P1") << "AcEFontNumSplit"
                                    << "8"
                                    << "" << 0 << "aBc"
                                    << "8";
    // Names are matched case-sensitively, so a lower-case name sets nothing.
    QTest::newRow("names compared exactly") << "acefontnumsplit"
                                            << "8"
                                            << "" << 0 << "aBc"
                                            << "";
}

// The settings come from building: field 2 gets the maximum length and hint, and a change to field
// 2 passes through any case conversion. Field 1, having no step, keeps length 0 and the text as
// typed.
void TestInputOps::creationSettings() {
    QFETCH(QString, ac);
    QFETCH(QString, p1);
    QFETCH(QString, p2);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    Case c;
    c.ac = ac;
    c.p1 = p1;
    c.p2 = p2;
    c.field = 2;
    buildWith(c);
    QCOMPARE(m_keyIn->field(2).maxLength, maxLength);
    QCOMPARE(m_keyIn->field(2).hint, hint);
    m_keyIn->change(2, "aBc");
    QCOMPARE(m_keyIn->fieldText(2), typed);
    // The other fields keep their defaults.
    QCOMPARE(m_keyIn->field(1).maxLength, 0);
    m_keyIn->change(1, "aBc");
    QCOMPARE(m_keyIn->fieldText(1), QString("aBc"));
}

// The catalogue must list each AC once, with a non-empty caption used nowhere else, one group name
// per ICTYPE, and parameter columns filled exactly as each operation takes parameters.
void TestInputOps::catalogue() {
    const fb::Result r = db().execute(
        "SELECT TRIM(ICTYPE), TRIM(ICNAME), TRIM(CAPTION), TRIM(AC), COALESCE(TRIM(PL1), ''), "
        "COALESCE(TRIM(PL2), ''), COALESCE(TRIM(PL3), '') FROM INPUTCTRL ORDER BY ICTYPE, ICTYPESORT");
    QHash<QString, QStringList> byAc;
    QSet<QString> captions;
    QHash<QString, QString> groupOfType;
    for (const fb::Row& row : r.rows) {
        QStringList v;
        for (const fb::Value& x : row)
            v << x.toString();
        QVERIFY2(!byAc.contains(v[3]), qPrintable("twice: " + v[3]));
        byAc.insert(v[3], v);
        QVERIFY2(!v[2].isEmpty() && !captions.contains(v[2]), qPrintable("caption: " + v[2]));
        captions.insert(v[2]);
        // A QString comparison: every ICTYPE must sort before "Z".
        QVERIFY2(v[0] < "Z", qPrintable(v[0]));
        // One name per group.
        QVERIFY(groupOfType.value(v[0], v[1]) == v[1]);
        groupOfType.insert(v[0], v[1]);
    }
    const QStringList names = entry::inputOpNames();
    QVERIFY(names.size() >= 35);
    for (const QString& name : names) {
        QVERIFY2(byAc.contains(name), qPrintable("not in the catalogue: " + name));
        const QStringList v = byAc.value(name);
        const entry::InputOp* op = entry::findInputOp(name);
        // The option box is checked apart: both labels set and PL3 "1", whatever its params say.
        if (name == entry::kComboBoxOp) {
            QVERIFY(!v[4].isEmpty() && !v[5].isEmpty());
            QCOMPARE(v[6], QString("1"));
            continue;
        }
        // PL1 is present exactly when the operation takes any parameter, PL2 exactly when it takes
        // two.
        QCOMPARE(!v[4].isEmpty(), op->params != entry::OpParams::None);
        QCOMPARE(!v[5].isEmpty(), op->params == entry::OpParams::P1P2);
    }
    // The reverse direction: every catalogue row names an operation the code knows.
    for (const QString& ac : byAc.keys())
        QVERIFY2(entry::findInputOp(ac), qPrintable("no such operation: " + ac));
    QCOMPARE(groupOfType.value("A"), QString("輸入檢查"));
    QCOMPARE(groupOfType.value("B"), QString("日期"));
    QCOMPARE(groupOfType.value("C"), QString("自動帶入"));
    QCOMPARE(groupOfType.value("E"), QString("流程"));
    QCOMPARE(groupOfType.value("F"), QString("勾選"));
    QCOMPARE(groupOfType.value("H"), QString("控制項"));
}

QTEST_MAIN(TestInputOps)
#include "tst_inputops.moc"
