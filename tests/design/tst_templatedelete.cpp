// Deleting a template on a real database: exactly its rows go, by the key columns, in one
// transaction; an account's layout takes only its own rows. Also the rules of template
// management that need no window, and the stored picture paths.

#include "ProgramFixture.h"
#include "design/TemplateDelete.h"
#include "design/TemplateRules.h"
#include "platform/base/Error.h"
#include "platform/shell/Paths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using design::DeleteScope;
using design::TemplateKey;

// Three templates of corporation 004 are rebuilt before every test, and each deletion or query is
// checked by row counts per table, both for the target and for its neighbours.
class TestTemplateDelete : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    // Every table a template has rows in, with the rows one template gets.
    void fillTemplate(const QString& form) {
        // The row is taken by value, so each call adds the three key columns to its own copy.
        const auto key = [&](QHash<QString, fb::Value> row) {
            row.insert("COUNTRYSN", fb::Value("TW"));
            row.insert("CORPNO", fb::Value("004"));
            row.insert("FORMNO", fb::Value(form));
            return row;
        };
        // Two FORM rows, one per user, with PATTERN owning two items and ACC1 one; this is what
        // lets the account layout be deleted apart from the library.
        insert("FORM", key({{"FORMUSER", fb::Value("PATTERN")}, {"FORMNAME", fb::Value(form)}}));
        insert("FORM", key({{"FORMUSER", fb::Value("ACC1")}, {"FORMNAME", fb::Value(form)}}));
        insert("FORMITEM", key({{"FORMUSER", fb::Value("PATTERN")}, {"QRNAME", fb::Value("QRDBText001")}}));
        insert("FORMITEM", key({{"FORMUSER", fb::Value("PATTERN")}, {"QRNAME", fb::Value("QRLabel001")}}));
        insert("FORMITEM", key({{"FORMUSER", fb::Value("ACC1")}, {"QRNAME", fb::Value("QRDBText001")}}));
        insert("DATAPROC", key({{"DCFIELDNAME", fb::Value("QRDBText001")}, {"AC", fb::Value("AcS0002")}}));
        insert("PRTPROC", key({{"PCFIELDNAME", fb::Value("QRDBText001")}, {"AC", fb::Value("AcP0001")}}));
        insert("INPUTITEM", key({{"ICNAME", fb::Value("QRDBText001")}}));
        insert("INPUTPROC", key({{"ICFIELDNAME", fb::Value("QRDBText001")}, {"AC", fb::Value("AcV1")}}));
        // A second input step on another field, so INPUTPROC counts 2 per template.
        insert("INPUTPROC", key({{"ICFIELDNAME", fb::Value("QRDBText002")}, {"AC", fb::Value("AcV2")}}));
        insert("INPUTPROCITEM", key({{"ICFIELDNAME", fb::Value("QRDBText001")}, {"AC", fb::Value("AcV1")}}));
        // The lookup's AC embeds country, corporation and form: for CHK01 it is ACSQLTW004CHK011,
        // and CHK012's ACSQLTW004CHK0121 begins with the same text.
        insert("SQLTXT", key({{"AC", fb::Value("ACSQLTW004" + form + "1")}}));
        insert("PRINTER", key({{"FORMNAME", fb::Value(form)}}));
        insert("PRTRECORD", key({{"FORMCODE", fb::Value("A0001")}}));
    }

    // Rows of every table for the form, as "TABLE:n" (FORM and FORMITEM by user).
    QStringList rowsOf(const QString& form) {
        QStringList out;
        // The apostrophe is doubled so CH'K can be counted with a literal.
        const QString where = " WHERE COUNTRYSN = 'TW' AND CORPNO = '004' AND FORMNO = '" +
                              QString(form).replace("'", "''") + "'";
        // FORM and FORMITEM are counted per user; the other tables get no FORMUSER in fillTemplate
        // and are counted for the whole form.
        for (const QString& user : {QString("PATTERN"), QString("ACC1")})
            for (const QString& table : {QString("FORM"), QString("FORMITEM")})
                out << table + "/" + user + ":" +
                           one("SELECT COUNT(*) FROM " + table + where + " AND FORMUSER = '" + user + "'");
        for (const char* table : {"DATAPROC", "PRTPROC", "INPUTITEM", "INPUTPROC", "INPUTPROCITEM", "SQLTXT",
                                  "PRINTER", "PRTRECORD"})
            out << QString(table) + ":" + one(QString("SELECT COUNT(*) FROM ") + table + where);
        return out;
    }

    // What rowsOf returns for a template right after fillTemplate, in rowsOf's order.
    static QStringList full() {
        return {"FORM/PATTERN:1",  "FORMITEM/PATTERN:2", "FORM/ACC1:1", "FORMITEM/ACC1:1",
                "DATAPROC:1",      "PRTPROC:1",          "INPUTITEM:1", "INPUTPROC:2",
                "INPUTPROCITEM:1", "SQLTXT:1",           "PRINTER:1",   "PRTRECORD:1"};
    }

    // Clears every corporation 004 row from the ten tables, then refills three templates: CHK012
    // shares CHK01's prefix and CH'K carries an apostrophe.
    void reset() {
        for (const char* table : {"FORM", "FORMITEM", "DATAPROC", "PRTPROC", "INPUTITEM", "INPUTPROC",
                                  "INPUTPROCITEM", "SQLTXT", "PRINTER", "PRTRECORD"})
            db().execute(QString("DELETE FROM ") + table + " WHERE CORPNO = '004'");
        fillTemplate("CHK01");
        fillTemplate("CHK012");
        fillTemplate("CH'K");
    }

private slots:
    // Started once; the test rows are rebuilt by init instead.
    void initTestCase() { startUp(); }
    // Runs before each test, so what one test deleted is back for the next.
    void init() { reset(); }

    void deletes_data();
    void deletes();
    void failurePartWayKeepsEveryRow();

    void counts_data();
    void counts();
    void formKindQuery();
    void corpSearch();
    void pictureSize();

    void storedPaths();
    void resolvedPaths_data();
    void resolvedPaths();
};

void TestTemplateDelete::deletes_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("left");
    // A whole library template loses its PATTERN rows and its per-form rows, but the account's
    // FORM and FORMITEM rows, INPUTPROCITEM, PRINTER and PRTRECORD stay.
    QTest::newRow("library template")
        << "CHK01"
        << "PATTERN" << int(DeleteScope::WholeTemplate)
        << QStringList{"FORM/PATTERN:0",  "FORMITEM/PATTERN:0", "FORM/ACC1:1", "FORMITEM/ACC1:1",
                       "DATAPROC:0",      "PRTPROC:0",          "INPUTITEM:0", "INPUTPROC:0",
                       "INPUTPROCITEM:1", "SQLTXT:0",           "PRINTER:1",   "PRTRECORD:1"};
    // An empty user gives the same result as PATTERN.
    QTest::newRow("empty user is the library")
        << "CHK01"
        << "" << int(DeleteScope::WholeTemplate)
        << QStringList{"FORM/PATTERN:0",  "FORMITEM/PATTERN:0", "FORM/ACC1:1", "FORMITEM/ACC1:1",
                       "DATAPROC:0",      "PRTPROC:0",          "INPUTITEM:0", "INPUTPROC:0",
                       "INPUTPROCITEM:1", "SQLTXT:0",           "PRINTER:1",   "PRTRECORD:1"};
    // Deleting an account's layout takes only that account's FORM and FORMITEM rows; every shared
    // table keeps its count.
    QTest::newRow("account layout keeps the chains")
        << "CHK01"
        << "ACC1" << int(DeleteScope::WholeTemplate)
        << QStringList{"FORM/PATTERN:1",  "FORMITEM/PATTERN:2", "FORM/ACC1:0", "FORMITEM/ACC1:0",
                       "DATAPROC:1",      "PRTPROC:1",          "INPUTITEM:1", "INPUTPROC:2",
                       "INPUTPROCITEM:1", "SQLTXT:1",           "PRINTER:1",   "PRTRECORD:1"};
    // KeepFormRow leaves PATTERN's FORM row and deletes the rest, as the whole-template case does.
    QTest::newRow("clearing keeps the FORM row")
        << "CHK01"
        << "PATTERN" << int(DeleteScope::KeepFormRow)
        << QStringList{"FORM/PATTERN:1",  "FORMITEM/PATTERN:0", "FORM/ACC1:1", "FORMITEM/ACC1:1",
                       "DATAPROC:0",      "PRTPROC:0",          "INPUTITEM:0", "INPUTPROC:0",
                       "INPUTPROCITEM:1", "SQLTXT:0",           "PRINTER:1",   "PRTRECORD:1"};
    // The same outcome as the library case, with the key holding an apostrophe.
    QTest::newRow("quote in the form number")
        << "CH'K"
        << "PATTERN" << int(DeleteScope::WholeTemplate)
        << QStringList{"FORM/PATTERN:0",  "FORMITEM/PATTERN:0", "FORM/ACC1:1", "FORMITEM/ACC1:1",
                       "DATAPROC:0",      "PRTPROC:0",          "INPUTITEM:0", "INPUTPROC:0",
                       "INPUTPROCITEM:1", "SQLTXT:0",           "PRINTER:1",   "PRTRECORD:1"};
}

void TestTemplateDelete::deletes() {
    QFETCH(QString, form);
    QFETCH(QString, user);
    QFETCH(int, scope);
    QFETCH(QStringList, left);
    // A lookup of CHK012 whose AC also begins with CHK01's codes.
    insert("SQLTXT", {{"COUNTRYSN", fb::Value("TW")},
                      {"CORPNO", fb::Value("004")},
                      {"FORMNO", fb::Value("CHK012")},
                      {"AC", fb::Value("ACSQLTW004CHK01x")}});
    design::deleteTemplate(db(), TemplateKey{"TW", "004", form}, user, DeleteScope(scope));
    QCOMPARE(rowsOf(form), left);
    // The neighbours keep every row.
    QStringList other = full();
    // CHK012 now has two lookups: its own and the one added above.
    other.replace(other.indexOf("SQLTXT:1"), "SQLTXT:2");
    QCOMPARE(rowsOf("CHK012"), other);
    // The deleted form itself was already checked against the expected list, so it is skipped
    // here.
    if (form != "CH'K")
        QCOMPARE(rowsOf("CH'K"), full());
    if (form != "CHK01")
        QCOMPARE(rowsOf("CHK01"), full());
}

void TestTemplateDelete::failurePartWayKeepsEveryRow() {
    // The stored lookups refuse to go: by then the FORM row and the items are already deleted
    // inside the transaction.
    db().execute("CREATE EXCEPTION E_KEEP_SQLTXT 'stored lookups are kept'");
    db().execute("CREATE TRIGGER T_KEEP_SQLTXT FOR SQLTXT BEFORE DELETE AS BEGIN "
                 "EXCEPTION E_KEEP_SQLTXT; END");
    bool failed = false;
    try {
        // Default scope, which the expected full set of rows afterwards must undo completely.
        design::deleteTemplate(db(), TemplateKey{"TW", "004", "CHK01"}, "PATTERN");
    } catch (const fb::DbError& e) {
        // Only a database error carrying the trigger's message counts as the expected failure.
        failed = e.message().contains("stored lookups are kept");
    }
    // The trigger and exception are dropped before any check, since a failing QVERIFY returns at
    // once and would leave them for later tests.
    db().execute("DROP TRIGGER T_KEEP_SQLTXT");
    db().execute("DROP EXCEPTION E_KEEP_SQLTXT");
    QVERIFY(failed);
    // Every row of CHK01 is back, so the deletes before the failure were rolled back with it.
    QCOMPARE(rowsOf("CHK01"), full());
}

void TestTemplateDelete::counts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count"); // 0: refused
    // Blank, zero and negative input all become 1; leading zeros and surrounding blanks are
    // accepted.
    QTest::newRow("blank") << "  " << 1;
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("negative") << "-3" << 1;
    QTest::newRow("05") << "05" << 5;
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("blanks around") << " 7 " << 7;
    // Letters, fractions and 40000 are refused while 12 passes.
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("fraction") << "1.5" << 0;
    QTest::newRow("too large") << "40000" << 0;
}

void TestTemplateDelete::counts() {
    QFETCH(QString, typed);
    QFETCH(int, count);
    // A 0 in the table means the text must be refused with an InputError.
    if (count == 0) {
        QVERIFY_THROWS_EXCEPTION(quillon::InputError, design::countFromText(typed));
        return;
    }
    QCOMPARE(design::countFromText(typed), count);
}

void TestTemplateDelete::formKindQuery() {
    // For a type other than SELF there is no CORPNO condition; the expected strings are compared
    // exactly, spacing included.
    QCOMPARE(design::formKindSql("TW", "BANK", "004"),
             QString(" SELECT * FROM FORMKIND  WHERE COUNTRYSN = 'TW' AND (FORMTYPE = 'BANK' OR  FORMTYPE = "
                     "'004') ORDER BY FORMTYPE,FORMNO "));
    // SELF adds a CORPNO condition, and the apostrophe is doubled in both places it appears.
    QCOMPARE(design::formKindSql("TW", "SELF", "O'K"),
             QString(" SELECT * FROM FORMKIND  WHERE COUNTRYSN = 'TW' AND (FORMTYPE = 'SELF' OR  FORMTYPE = "
                     "'O''K') AND CORPNO = 'O''K' ORDER BY FORMTYPE,FORMNO "));
    // What a SELF institution is offered on a real database: only the kinds filed for itself.
    insert("CORP",
           {{"COUNTRYSN", fb::Value("TW")}, {"CORPNO", fb::Value("S01")}, {"CORPTYPE", fb::Value("SELF")}});
    const auto kind = [&](const QString& no, const QString& type, const QString& corp) {
        insert("FORMKIND", {{"COUNTRYSN", fb::Value("TW")},
                            {"FORMNO", fb::Value(no)},
                            {"FORMTYPE", fb::Value(type)},
                            {"CORPNO", fb::Value(corp)}});
    };
    // For SELF with S01: K1 (type S01, corp S01) and K4 (type SELF, corp S01) pass, K2 and K3 are
    // filed under 998 and fail the CORPNO condition.
    kind("K1", "S01", "S01");
    kind("K2", "S01", "998");
    kind("K3", "SELF", "998");
    kind("K4", "SELF", "S01");
    QStringList offered;
    for (const fb::Row& r : db().execute(design::formKindSql("TW", "SELF", "S01")).rows)
        offered << r.value(1).toString().trimmed();
    // ORDER BY FORMTYPE puts "S01" before "SELF" because '0' sorts before 'E'.
    QCOMPARE(offered, QStringList({"K1", "K4"}));
    // These rows are not under corporation 004, so reset would not clear them; they are removed
    // here.
    db().execute("DELETE FROM FORMKIND WHERE FORMNO IN ('K1', 'K2', 'K3', 'K4')");
    db().execute("DELETE FROM CORP WHERE CORPNO = 'S01'");
}

void TestTemplateDelete::corpSearch() {
    // The search text is trimmed, its apostrophe doubled and wrapped in % on both sides for both
    // columns.
    QCOMPARE(
        design::corpSearchSql(" O'K "),
        QString(
            "SELECT * FROM CORP  WHERE CORPNO LIKE '%O''K%' OR CORPNAME LIKE '%O''K%'  ORDER BY CORPNO "));
    // Running the built text on the real database shows it is accepted; no corporation matches.
    QVERIFY(db().execute(design::corpSearchSql("O'K")).rows.isEmpty());
}

void TestTemplateDelete::pictureSize() {
    // An image larger than the limit is scaled down with its ratio kept: 371 × 600 / 845 = 263.4
    // gives 263; a smaller one keeps its size.
    QCOMPARE(design::shownPictureSize(QSize(1000, 500), 400), QSize(400, 200));
    QCOMPARE(design::shownPictureSize(QSize(300, 200), 400), QSize(300, 200));
    QCOMPARE(design::shownPictureSize(QSize(845, 371), 600), QSize(600, 263));
}

void TestTemplateDelete::storedPaths() {
    QDir(m_dir).mkpath("image/FormImage");
    QFile f(m_dir + "/image/FormImage/New.png");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // A file inside the program directory is stored relative to it, with backslashes and a leading
    // backslash.
    QCOMPARE(shell::storedPathOf(m_dir, m_dir + "/image/FormImage/New.png", 80),
             QString("\\image\\FormImage\\New.png"));
    // The ".." is resolved first, so the detour stores the same path.
    QCOMPARE(shell::storedPathOf(m_dir, m_dir + "/image/../image/FormImage/New.png", 80),
             QString("\\image\\FormImage\\New.png"));
    // Outside the program directory, a neighbour whose name begins the same, or too long.
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, shell::storedPathOf(m_dir, "/tmp/New.png", 80));
    // A sibling directory whose name starts with m_dir's name is outside, so a plain string prefix
    // test must not accept it.
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, shell::storedPathOf(m_dir, m_dir + "x/New.png", 80));
    // A name of 80 letters makes the stored path longer than the limit of 80 passed in.
    QVERIFY_THROWS_EXCEPTION(quillon::InputError,
                             shell::storedPathOf(m_dir, m_dir + "/image/" + QString(80, 'a') + ".png", 80));
}

void TestTemplateDelete::resolvedPaths_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("relative"); // empty: nothing
    // The stored "image" resolves to the folder spelled "Image" on disk.
    QTest::newRow("found in Image") << "\\image\\Pictures\\p.png"
                                    << "Image/Pictures/p.png";
    QTest::newRow("up and out") << "..\\secret.png"
                                << "";
    // Even a ".." that would stay inside the directory resolves to nothing.
    QTest::newRow("up inside") << "\\Image\\..\\Image\\Pictures\\p.png"
                               << "";
    QTest::newRow("far up") << "\\image\\..\\..\\..\\etc\\passwd"
                            << "";
}

void TestTemplateDelete::resolvedPaths() {
    QFETCH(QString, stored);
    QFETCH(QString, relative);
    // A program directory whose picture folder is spelled "Image".
    static const QString dir = testsupport::scratchDir();
    QDir(dir).mkpath("Image/Pictures");
    QFile f(dir + "/Image/Pictures/p.png");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // An empty expected path means resolveStoredPath must return a null QString.
    QCOMPARE(shell::resolveStoredPath(dir, stored), relative.isEmpty() ? QString() : dir + "/" + relative);
}

QTEST_GUILESS_MAIN(TestTemplateDelete)
#include "tst_templatedelete.moc"
