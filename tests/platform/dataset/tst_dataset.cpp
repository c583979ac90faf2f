// The client dataset against the real engine: cursor, change log, and the all-or-nothing write
// back that matches rows by every column as read, on its own or inside the caller's transaction.

#include "TestSupport.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/text/Text.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QtTest>

using fb::Value;

class TestDataset : public QObject {
    Q_OBJECT
    fb::ConnectOptions m_opts;
    // Shared by every test and never reopened, so rows one test leaves behind stay for the next;
    // tests that read CORP call fillCorp first, and the others clear or delete their own rows.
    fb::Connection m_conn;

    // Runs sql on the shared connection and returns the first column of the first row as text; the
    // asserts use it to read back what an apply actually wrote.
    QString one(const QString& sql) { return m_conn.execute(sql).rows.value(0).value(0).toString(); }
    // Resets CORP to exactly three rows, which the tests reach in CORPNO order as 001, 002, 003:
    // 002 has an apostrophe in its name and a NULL ACCOUNTTL, and 003 leaves ACCOUNTTL out.
    void fillCorp();

private slots:
    void initTestCase();
    void openStandsOnFirstRow();
    void emptyResultAndExecute();
    void cursorAndLocate();
    void changeLogKeepsOneEntryPerRow();
    void applyWritesEveryKindOfChange();
    void applyMatchesNullColumns();
    void applyChangesOneOfTwoIdenticalRows();
    void applyRefusesRowChangedBehindItsBack();
    void applyTakesBackStoredValues();
    void failedStatementRollsBackEverything();
    void applyJoinsCallersCommit();
    void applyJoinsCallersRollback();
    void applyFailureLeavesCallersTransaction();
    void applyAgainInsideOneTransaction();
    void applyInRolledBackSavepoint();
    void freeChainsAreReadOnly();
    void textRules_data();
    void textRules();
    void modelFollowsCursorAndEdits();
};

void TestDataset::initTestCase() {
    m_opts = testsupport::newDatabase(false);
    m_conn.open(m_opts);
}

void TestDataset::fillCorp() {
    m_conn.execute("DELETE FROM CORP");
    m_conn.execute(
        "INSERT INTO CORP (COUNTRYSN, CORPNO, CORPNAME, ACCOUNTTL) VALUES ('TW', '001', '台灣銀行', 12)");
    // The doubled quote is SQL's escape, so the stored name holds a single apostrophe; later tests
    // delete this row to show the quote is carried through the write.
    m_conn.execute("INSERT INTO CORP (COUNTRYSN, CORPNO, CORPNAME, ACCOUNTTL) VALUES ('TW', '002', 'O''Brien "
                   "Bank', NULL)");
    m_conn.execute("INSERT INTO CORP (COUNTRYSN, CORPNO, CORPNAME) VALUES ('HK', '003', '香港銀行')");
}

void TestDataset::openStandsOnFirstRow() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    QVERIFY(d.isOpen());
    QCOMPARE(d.tableName(), QString("CORP"));
    QCOMPARE(d.recordCount(), 3);
    // recNo counts from 1, so after open the cursor stands on the first of the three rows.
    QCOMPARE(d.recNo(), 1);
    QCOMPARE(d.text("CORPNAME"), QString("台灣銀行")); // CHAR(40) without its padding
    QCOMPARE(d.asInt("ACCOUNTTL"), 12);
    // An unknown field throws rather than returning null; this differs from the empty-result case,
    // where known fields answer null without throwing.
    QVERIFY_THROWS_EXCEPTION(fb::DbError, d.value("NOSUCH"));
    // The read transaction is over: another connection may change the table at once.
    fb::Connection other;
    other.open(m_opts);
    // If the dataset had kept its read transaction open, this update from a second connection
    // could wait or fail; three affected rows shows open released it.
    QCOMPARE(other.execute("UPDATE CORP SET CORPTYPE = 'X'").affected, 3);
}

void TestDataset::emptyResultAndExecute() {
    ds::Dataset d("CDS");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP WHERE CORPNO = 'none'");
    QCOMPARE(d.recordCount(), 0);
    QCOMPARE(d.recNo(), 0);
    // With no rows, recNo is 0 and the cursor is at both ends at once; the accessors below still
    // answer null, empty, 0 and false.
    QVERIFY(d.bof() && d.eof());
    QVERIFY(d.value("CORPNAME").isNull());
    QCOMPARE(d.text("CORPNAME"), QString());
    QCOMPARE(d.asInt("ACCOUNTTL"), 0);
    QVERIFY(!d.flag("CORPTYPE"));
    d.execute("DELETE FROM CORP WHERE CORPNO = 'none'");
    // execute runs a statement through the dataset and leaves it closed, so value afterwards
    // throws like any read on a closed dataset.
    QVERIFY(!d.isOpen());
    QVERIFY_THROWS_EXCEPTION(fb::DbError, d.value("CORPNAME"));
}

void TestDataset::cursorAndLocate() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    d.next();
    d.next();
    QCOMPARE(d.recNo(), 3);
    QVERIFY(!d.eof());
    d.next();
    QVERIFY(d.eof());
    // next past the last row only sets eof; recNo stays at 3 rather than moving beyond the data.
    QCOMPARE(d.recNo(), 3);
    d.first();
    QVERIFY(d.bof());
    d.prior();
    QVERIFY(d.bof());
    // The padded ' 003 ' still finds the row stored as '003', so locate ignores the blanks around
    // its values.
    QVERIFY(d.locate({"COUNTRYSN", "CORPNO"}, {"HK", " 003 "}));
    QCOMPARE(d.text("CORPNAME"), QString("香港銀行"));
    QVERIFY(!d.locate({"CORPNO"}, {"999"}));
    // A locate that finds nothing leaves the cursor where the previous locate put it, on row 3.
    QCOMPARE(d.recNo(), 3);
    // Moving posts a pending edit.
    d.first();
    // setValue on a browsed row starts the edit by itself; no edit() call is needed before it.
    d.setValue("CORPTYPE", Value("BANK"));
    d.next();
    QCOMPARE(d.state(), ds::Dataset::State::Browse);
    QCOMPARE(d.changeCount(), 1);
    d.first();
    QCOMPARE(d.text("CORPTYPE"), QString("BANK"));
}

void TestDataset::changeLogKeepsOneEntryPerRow() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    d.append();
    d.setValue("CORPNO", Value("010"));
    d.post();
    d.edit();
    d.setValue("CORPNAME", Value("新銀行"));
    d.post();
    // The log keeps one entry per row, so a row inserted and then edited is still written as a
    // single insert carrying the edited values.
    QCOMPARE(d.changeCount(), 1); // inserted then edited: one insert
    d.append();
    d.setValue("CORPNO", Value("011"));
    d.post();
    d.remove();
    // A row inserted and deleted before any apply never reaches the database, so it leaves no
    // entry.
    QCOMPARE(d.changeCount(), 1); // inserted then deleted: nothing
    d.first();
    d.edit();
    d.setValue("CORPTYPE", Value("A"));
    d.post();
    d.edit();
    d.setValue("CORPTYPE", Value("B"));
    d.post();
    // Two posted edits of row 001 merge into one update; with the insert of 010 that makes 2.
    QCOMPARE(d.changeCount(), 2);
    d.edit();
    d.setValue("CORPTYPE", Value("C"));
    d.cancel();
    // cancel drops only the unposted edit ("C"); the posted "B" remains.
    QCOMPARE(d.text("CORPTYPE"), QString("B"));
    d.cancelUpdates();
    QCOMPARE(d.changeCount(), 0);
    // cancelUpdates drops every pending change, including the inserted row 010, so the count is
    // back to the three rows that were read.
    QCOMPARE(d.recordCount(), 3);
}

void TestDataset::applyWritesEveryKindOfChange() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    d.setValue("CORPNAME", Value("台灣銀行總行"));
    d.post();
    d.next();
    d.remove(); // O'Brien
    d.append();
    d.setValue("COUNTRYSN", Value("CN"));
    d.setValue("CORPNO", Value("004"));
    d.setValue("ACCOUNTTL", Value("8"));
    d.post();
    // One apply writes an update, a delete and an insert together; the ACCOUNTTL given as the text
    // "8" reaches the SMALLINT column as 8.
    d.applyUpdates();
    QCOMPARE(d.changeCount(), 0);
    QCOMPARE(one("SELECT CORPNAME FROM CORP WHERE CORPNO = '001'"), QString("台灣銀行總行"));
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNAME = 'O''Brien Bank'"), QString("0"));
    QCOMPARE(one("SELECT ACCOUNTTL FROM CORP WHERE CORPNO = '004'"), QString("8"));
    QCOMPARE(one("SELECT COUNT(*) FROM CORP"), QString("3"));
    // The applied rows can be changed again.
    QVERIFY(d.locate({"CORPNO"}, {"004"}));
    QCOMPARE(d.value("ACCOUNTTL").toString(), QString("8"));
    d.setValue("ACCOUNTTL", Value(qint64(9)));
    // Row 004 was an insert until the apply; now it is matched as an existing row by the values
    // the apply stored, so this second apply is an update.
    d.applyUpdates();
    QCOMPARE(one("SELECT ACCOUNTTL FROM CORP WHERE CORPNO = '004'"), QString("9"));
}

void TestDataset::applyMatchesNullColumns() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP WHERE CORPNO = '002'");
    // The row is matched by every column as read, and ACCOUNTTL is NULL here; a plain "column =
    // value" test would never match NULL, so this apply succeeds only if NULL columns are matched
    // as NULL.
    QVERIFY(d.isNull("ACCOUNTTL"));
    d.setValue("ACCOUNTTL", Value(qint64(6)));
    d.applyUpdates();
    QCOMPARE(one("SELECT ACCOUNTTL FROM CORP WHERE CORPNO = '002'"), QString("6"));
    d.setValue("ACCOUNTTL", Value::null());
    // The second apply matches the stored 6 and writes NULL, which covers the reverse direction.
    d.applyUpdates();
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNO = '002' AND ACCOUNTTL IS NULL"), QString("1"));
}

void TestDataset::applyChangesOneOfTwoIdenticalRows() {
    m_conn.execute("DELETE FROM COUNTRY WHERE SN = 'ZZ'");
    // Two identical rows with nothing to tell them apart, so a match on every column finds both.
    m_conn.execute("INSERT INTO COUNTRY (SN, NAME) VALUES ('ZZ', 'twin')");
    m_conn.execute("INSERT INTO COUNTRY (SN, NAME) VALUES ('ZZ', 'twin')");
    ds::Dataset d("CDSCountry");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM COUNTRY WHERE SN = 'ZZ'");
    d.setValue("NAME", Value("one"));
    d.applyUpdates();
    QCOMPARE(one("SELECT COUNT(*) FROM COUNTRY WHERE SN = 'ZZ' AND NAME = 'one'"), QString("1"));
    // Only one of the twins changes: the update touches a single row even though two match.
    QCOMPARE(one("SELECT COUNT(*) FROM COUNTRY WHERE SN = 'ZZ' AND NAME = 'twin'"), QString("1"));
    d.last();
    d.remove();
    d.applyUpdates();
    // Deleting the remaining twin likewise removes just one row of the two identical ones.
    QCOMPARE(one("SELECT COUNT(*) FROM COUNTRY WHERE SN = 'ZZ'"), QString("1"));
    m_conn.execute("DELETE FROM COUNTRY WHERE SN = 'ZZ'");
}

void TestDataset::applyRefusesRowChangedBehindItsBack() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    d.setValue("CORPTYPE", Value("MINE")); // row 001
    d.post();
    d.next();
    d.setValue("CORPTYPE", Value("MINE")); // row 002, changed by someone else below
    d.post();
    // Row 002 no longer holds the values the dataset read, so its update matches no row.
    m_conn.execute("UPDATE CORP SET CORPNAME = 'changed' WHERE CORPNO = '002'");
    try {
        d.applyUpdates();
        QFAIL("a row changed since it was read was overwritten");
    } catch (const fb::DbError& e) {
        // The refusal comes as a DbError whose message holds this fixed phrase; the message is
        // printed if the check fails.
        QVERIFY2(e.message().contains("已被修改或刪除"), qPrintable(e.message()));
    }
    // Row 001's update was valid, yet it is undone with the rest: the apply writes all or nothing.
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPTYPE = 'MINE'"), QString("0")); // nothing written
    // A refused apply keeps both pending changes and the edited values, so the user can still
    // decide what to do.
    QCOMPARE(d.changeCount(), 2); // the dataset is as it was
    QCOMPARE(d.text("CORPTYPE"), QString("MINE"));
    // A deleted row that is already gone is refused the same way.
    d.cancelUpdates();
    d.last();
    d.remove();
    m_conn.execute("DELETE FROM CORP WHERE CORPNO = '003'");
    // The delete of row 003 matches nothing because the row is already gone, and is refused like
    // the update.
    QVERIFY_THROWS_EXCEPTION(fb::DbError, d.applyUpdates());
}

void TestDataset::applyTakesBackStoredValues() {
    m_conn.execute("DELETE FROM PRTRECORD");
    ds::Dataset d("CDSPrtRecord");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM PRTRECORD");
    d.append();
    d.setValue("FORMNO", Value("F1"));
    // MONEY1 receives "1.005"; the database stores it rounded to two places, and the apply reads
    // the stored row back into the dataset.
    d.setValue("MONEY1", Value("1.005"));
    d.setValue("ACCNO", Value("123"));
    d.post();
    d.applyUpdates();
    // Rounding, padding and the generated row number come back from the database.
    QCOMPARE(d.text("MONEY1"), QString("1.01"));
    QVERIFY(!d.isNull("ITEMNO"));
    // ACCNO reads back as "123" without the padding that a fixed-width column would add.
    QCOMPARE(d.text("ACCNO"), QString("123"));
    // ... so the next update still finds its row.
    d.setValue("NOTE1", Value("second"));
    // This update matches the row by the values taken back (1.01 and the generated ITEMNO); had
    // the dataset kept 1.005 and a NULL ITEMNO, no row would match.
    d.applyUpdates();
    QCOMPARE(one("SELECT NOTE1 FROM PRTRECORD WHERE FORMNO = 'F1'"), QString("second"));
}

void TestDataset::failedStatementRollsBackEverything() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    d.setValue("CORPTYPE", Value("OK"));
    d.post();
    d.next();
    // 70000 is beyond SMALLINT's range of -32768..32767, so the second statement of the apply
    // fails.
    d.setValue("ACCOUNTTL", Value("70000")); // does not fit SMALLINT
    d.post();
    QVERIFY_THROWS_EXCEPTION(fb::DbError, d.applyUpdates());
    // The first statement had succeeded, and its CORPTYPE is gone too: the whole apply rolled
    // back.
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPTYPE = 'OK'"), QString("0"));
    QCOMPARE(d.changeCount(), 2);
    // An apply that starts its own transaction ends it even when it fails, so no transaction is
    // left open on the shared connection.
    QVERIFY(!m_conn.inTransaction());
}

// Inside the caller's transaction the rows are written at once but taken over (stored values,
// change log cleared) only when the caller commits.
void TestDataset::applyJoinsCallersCommit() {
    m_conn.execute("DELETE FROM PRTRECORD");
    m_conn.execute("INSERT INTO PRTRECORD (FORMNO, NOTE1) VALUES ('OLD', 'gone soon')");
    ds::Dataset d("CDSPrtRecord");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM PRTRECORD");
    d.remove();
    d.append();
    d.setValue("FORMNO", Value("F1"));
    d.setValue("MONEY1", Value("1.005"));
    d.post();
    // A second connection sees only committed data; it shows what has reached the database for
    // others.
    fb::Connection other;
    other.open(m_opts);
    {
        fb::Transaction tx(m_conn);
        m_conn.execute("INSERT INTO PRTRECORD (FORMNO) VALUES ('CALLER')");
        d.applyUpdates();
        // Inside the caller's transaction the apply leaves no nesting behind; only the caller's
        // level remains open.
        QCOMPARE(m_conn.transactionDepth(), 1);
        // Written in the caller's transaction, not yet committed nor taken over.
        QCOMPARE(one("SELECT LIST(TRIM(FORMNO), ',') FROM (SELECT FORMNO FROM PRTRECORD ORDER BY FORMNO)"),
                 QString("CALLER,F1"));
        // The other connection still sees only OLD: the delete and insert are uncommitted.
        QCOMPARE(other.execute("SELECT LIST(TRIM(FORMNO)) FROM PRTRECORD").rows[0][0].toString(),
                 QString("OLD"));
        QCOMPARE(d.changeCount(), 2);
        QCOMPARE(d.text("MONEY1"), QString("1.005"));
        // Until the caller commits, the dataset keeps its own values and its pending log, since a
        // rollback could still undo the writes.
        QVERIFY(d.isNull("ITEMNO"));
        tx.commit();
    }
    QCOMPARE(d.changeCount(), 0);
    QCOMPARE(d.text("MONEY1"), QString("1.01"));
    QVERIFY(!d.isNull("ITEMNO"));
    // Once committed, the other connection sees CALLER and F1; OLD was deleted.
    QCOMPARE(other.execute("SELECT COUNT(*) FROM PRTRECORD").rows[0][0].toString(), QString("2"));
    // The taken-over values find the row again.
    d.setValue("NOTE1", Value("second"));
    d.applyUpdates();
    QCOMPARE(one("SELECT NOTE1 FROM PRTRECORD WHERE FORMNO = 'F1'"), QString("second"));
}

void TestDataset::applyJoinsCallersRollback() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    d.setValue("CORPTYPE", Value("MINE"));
    d.post();
    d.last();
    d.remove(); // 003
    d.append();
    d.setValue("CORPNO", Value("004"));
    d.post();
    QCOMPARE(d.changeCount(), 3);
    // begin and rollback called on the connection itself, not through a Transaction object, are
    // followed the same way.
    m_conn.begin();
    d.applyUpdates();
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPTYPE = 'MINE' OR CORPNO = '004'"), QString("2"));
    m_conn.rollback();
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPTYPE = 'MINE' OR CORPNO = '004'"), QString("0"));
    QCOMPARE(one("SELECT COUNT(*) FROM CORP"), QString("3"));
    // As if nothing had been applied: the same changes, written once by the next apply.
    QCOMPARE(d.changeCount(), 3);
    QCOMPARE(d.recordCount(), 3);
    d.first();
    QCOMPARE(d.text("CORPTYPE"), QString("MINE"));
    d.applyUpdates();
    QCOMPARE(d.changeCount(), 0);
    // Each change is written once by the second apply: 003 deleted, 004 inserted, 001 updated.
    QCOMPARE(one("SELECT LIST(CORPNO, ',') FROM (SELECT CORPNO FROM CORP ORDER BY CORPNO)"),
             QString("001,002,004"));
    QCOMPARE(one("SELECT CORPTYPE FROM CORP WHERE CORPNO = '001'"), QString("MINE"));
}

void TestDataset::applyFailureLeavesCallersTransaction() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    d.setValue("CORPTYPE", Value("OK"));
    d.post();
    d.next();
    d.setValue("ACCOUNTTL", Value("70000")); // does not fit SMALLINT
    d.post();
    fb::Transaction tx(m_conn);
    // This update belongs to the caller and must survive the failed apply.
    m_conn.execute("UPDATE CORP SET CORPNAME = 'caller' WHERE CORPNO = '003'");
    QVERIFY_THROWS_EXCEPTION(fb::DbError, d.applyUpdates());
    // Only the apply's own work is undone; the dataset is as it was; the caller carries on.
    QCOMPARE(m_conn.transactionDepth(), 1);
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPTYPE = 'OK'"), QString("0"));
    QCOMPARE(one("SELECT CORPNAME FROM CORP WHERE CORPNO = '003'"), QString("caller"));
    QCOMPARE(d.changeCount(), 2);
    QCOMPARE(d.text("ACCOUNTTL"), QString("70000"));
    d.setValue("ACCOUNTTL", Value("7"));
    // After the bad value is corrected, the same transaction accepts the apply, and the commit
    // then takes over its result.
    d.applyUpdates();
    tx.commit();
    QCOMPARE(d.changeCount(), 0);
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPTYPE = 'OK' OR ACCOUNTTL = 7 OR CORPNAME = 'caller'"),
             QString("3"));
}

// A second apply in the same transaction writes only what changed since the first, matching the
// rows as the first one left them; a change made after the last apply stays pending at commit.
void TestDataset::applyAgainInsideOneTransaction() {
    m_conn.execute("DELETE FROM PRTRECORD");
    ds::Dataset d("CDSPrtRecord");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM PRTRECORD");
    d.append();
    d.setValue("FORMNO", Value("F1"));
    d.setValue("MONEY1", Value("1.005"));
    d.post();
    {
        fb::Transaction tx(m_conn);
        d.applyUpdates();
        // Nothing has changed since the first apply, so the second writes nothing; the row count
        // stays 1.
        d.applyUpdates(); // nothing new: nothing written twice
        QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD"), QString("1"));
        d.setValue("NOTE1", Value("edited"));
        d.post();
        // The update has to match the inserted row as the database now holds it (MONEY1 1.01),
        // although the dataset still shows 1.005 until commit.
        d.applyUpdates(); // the inserted row, found as the database now holds it
        QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE NOTE1 = 'edited' AND MONEY1 = 1.01"),
                 QString("1"));
        // Posted after the last apply, this change is not written by the commit and stays pending
        // afterwards.
        d.setValue("NOTE2", Value("later"));
        d.post();
        tx.commit();
    }
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE ITEMNO IS NOT NULL"), QString("1"));
    QCOMPARE(d.text("NOTE1"), QString("edited"));
    QCOMPARE(d.text("NOTE2"), QString("later"));
    QVERIFY(!d.isNull("ITEMNO"));
    // The one remaining change is NOTE2; the commit took over only what had been applied.
    QCOMPARE(d.changeCount(), 1);
    d.applyUpdates();
    QCOMPARE(d.changeCount(), 0);
    QCOMPARE(one("SELECT NOTE2 FROM PRTRECORD"), QString("later"));
    QCOMPARE(d.text("MONEY1"), QString("1.01"));
}

void TestDataset::applyInRolledBackSavepoint() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT * FROM CORP ORDER BY CORPNO");
    d.append();
    d.setValue("CORPNO", Value("005"));
    d.post();
    d.first();
    d.setValue("ACCOUNTTL", Value(qint64(1)));
    d.post();
    fb::Transaction outer(m_conn);
    {
        fb::Transaction inner(m_conn);
        d.applyUpdates();
        QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNO = '005'"), QString("1"));
    } // rolled back: the rows are pending again
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNO = '005'"), QString("0"));
    QCOMPARE(d.changeCount(), 2);
    // A second apply under the outer transaction writes the same two changes, which the outer
    // commit then takes over.
    d.applyUpdates();
    outer.commit();
    QCOMPARE(d.changeCount(), 0);
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNO = '005'"), QString("1"));
    QCOMPARE(one("SELECT ACCOUNTTL FROM CORP WHERE CORPNO = '001'"), QString("1"));
}

void TestDataset::freeChainsAreReadOnly() {
    ds::Dataset d("CDSD");
    d.setConnection(&m_conn);
    d.setReadOnly(true);
    d.open("SELECT COUNT(*) AS N FROM CORP");
    QVERIFY(d.asInt("N") >= 0);
    // A read-only dataset, as here on an aggregate query, refuses both edit and append with
    // DbError.
    QVERIFY_THROWS_EXCEPTION(fb::DbError, d.edit());
    QVERIFY_THROWS_EXCEPTION(fb::DbError, d.append());
}

void TestDataset::textRules_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<bool>("flag");
    // The blanks row expects isTrue false for "  T  ", so isTrue does not trim its input; trimmed
    // removes ASCII blanks, tabs and line ends.
    QTest::newRow("blanks") << "  T  "
                            << "T" << false;
    QTest::newRow("tabs and newlines") << "\t\nY\r\n"
                                       << "Y" << false;
    // Full-width U+3000 spaces are kept by trimmed; only the plain trailing blank goes.
    QTest::newRow("full-width space kept") << "\u3000甲\u3000 "
                                           << "\u3000甲\u3000" << false;
    QTest::newRow("T") << "T"
                       << "T" << true;
    QTest::newRow("t") << "true"
                       << "true" << true;
    QTest::newRow("Y") << "Y"
                       << "Y" << true;
    QTest::newRow("y") << "yes"
                       << "yes" << true;
    QTest::newRow("F") << "F"
                       << "F" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
    // Only T, true, Y and yes count as true here; "1" and an empty string do not.
    QTest::newRow("1") << "1"
                       << "1" << false;
}

void TestDataset::textRules() {
    QFETCH(QString, in);
    QFETCH(QString, trimmed);
    QFETCH(bool, flag);
    QCOMPARE(text::trimmed(in), trimmed);
    QCOMPARE(text::isTrue(in), flag);
}

void TestDataset::modelFollowsCursorAndEdits() {
    fillCorp();
    ds::Dataset d("CDSCorp");
    d.setConnection(&m_conn);
    d.open("SELECT CORPNO, CORPNAME FROM CORP ORDER BY CORPNO");
    ds::DatasetModel model(&d);
    QItemSelectionModel sel(&model);
    // Links the selection to the cursor in both directions: selecting a grid row moves recNo, and
    // moving the cursor moves the current index.
    model.connectSelection(&sel);
    model.setCaption("CORPNAME", "銀行名稱");
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("銀行名稱"));
    sel.setCurrentIndex(model.index(2, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(d.recNo(), 3);
    d.first();
    QCOMPARE(sel.currentIndex().row(), 0);
    // An edit in the grid edits and posts the row, without moving other rows.
    QVERIFY(model.setData(model.index(1, 1), "改名銀行"));
    QCOMPARE(d.recNo(), 2);
    QCOMPARE(d.text("CORPNAME"), QString("改名銀行"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("台灣銀行"));
    d.applyUpdates();
    QCOMPARE(one("SELECT CORPNAME FROM CORP WHERE CORPNO = '002'"), QString("改名銀行"));
    d.close();
    // Closing the dataset empties the model.
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
