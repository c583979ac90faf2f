#pragma once
// A small template of our own on a fresh database, for running processing chains: items, their
// steps and working rows are put in by the test, the chains run, and the print rows come back.

#include "ProgramFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <memory>

using Rows = QList<QStringList>;

// A table of single steps on item QRDBText001: the operation, its parameters, the item's boxes,
// the working values (column 1) and the print rows expected (from column 1).
struct StepCase {
    QString ac;
    QString p1;
    QString p2;
    int boxes = 0;
    QStringList values;
    Rows expected;

    static void addColumns() {
        QTest::addColumn<QString>("ac");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<Rows>("expected");
    }
    static void addRow(const char* name, const QString& ac, const QString& p1, const QString& p2, int boxes,
                       const QStringList& values, const Rows& expected) {
        QTest::newRow(name) << ac << p1 << p2 << boxes << values << expected;
    }
    // The row the test function runs with.
    static StepCase fetch() {
        QFETCH(QString, ac);
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(int, boxes);
        QFETCH(QStringList, values);
        QFETCH(Rows, expected);
        return {ac, p1, p2, boxes, values, expected};
    }
};

// The program on the demo database with a template of the test's own (TW/T01/CHAIN), used by a
// test class as a member.
class ChainFixture : public testsupport::ProgramFixture {
public:
    QString caption = "發票日期"; // QRCAPTION of the items added

    void open() {
        startUp();
        if (QTest::currentTestFailed())
            qFatal("the program could not start on a new database");
    }

    TDM& dm() { return *m_dm; }
    TFormPrt& prt() { return *m_prt; }
    using ProgramFixture::db;

    // Empties the test template and the row tables.
    void reset() {
        for (const char* t : {"FORMITEM", "DATAPROC", "INPUTITEM"})
            db().execute(QString("DELETE FROM %1 WHERE FORMNO = 'CHAIN'").arg(t));
        for (const char* t : {"DST", "DS", "DSTSRC"})
            db().execute(QString("DELETE FROM %1").arg(t));
        m_dm->sel._CountrySN = "TW";
        m_dm->sel._CorpNO = "T01";
        m_dm->sel._FormNO = "CHAIN";
        m_dm->sel._FormUser = "PATTERN";
    }

    void addItem(const QString& name, const fb::Value& dstsort, const fb::Value& dssort, int boxes = 0,
                 const QString& user = "PATTERN", const QString& importFrom = {}) {
        db().execute("INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRTYPE, QRNAME, QRCAPTION, "
                     "DSTSORT, DSSORT, QRGROUPNUMBER, QRIMPORTFIELD, QRIMPORTSORT) "
                     "VALUES ('TW', 'T01', 'CHAIN', ?, '1', ?, ?, ?, ?, ?, ?, ?)",
                     {fb::Value(user), fb::Value(name), fb::Value(caption), dstsort, dssort,
                      boxes > 0 ? fb::Value(boxes) : fb::Value::null(),
                      importFrom.isEmpty() ? fb::Value::null() : fb::Value(importFrom),
                      importFrom.isEmpty() ? fb::Value::null() : fb::Value(1)});
    }

    void addStep(const QString& item, int sort, const QString& ac, const QString& p1 = {},
                 const QString& p2 = {}) {
        db().execute("INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, DPSORT, AC, P1, P2) "
                     "VALUES ('TW', 'T01', 'CHAIN', ?, ?, ?, ?, ?)",
                     {fb::Value(item), fb::Value(sort), fb::Value(ac), fb::Value(p1), fb::Value(p2)});
    }

    // One row per value in column `column` of `table`, ITEM_NO 1, 2, ...; "<null>" stores NULL.
    void setColumn(const QString& table, int column, const QStringList& values) {
        const QString col = "A" + QString::number(column);
        for (int i = 0; i < values.size(); ++i) {
            const fb::Value v = values[i] == "<null>" ? fb::Value::null() : fb::Value(values[i]);
            const qint64 item = i + 1;
            if (db().execute("UPDATE " + table + " SET " + col + " = ? WHERE ITEM_NO = ?",
                             {v, fb::Value(item)})
                    .affected == 0)
                db().execute("INSERT INTO " + table + " (ITEM_NO, " + col + ") VALUES (?, ?)",
                             {fb::Value(item), v});
        }
    }
    void setWork(int column, const QStringList& values) { setColumn("DST", column, values); }

    void run() {
        m_dm->AcFormItemShow();
        m_prt->AcInsDSItenNo();
        m_prt->AcDataProc();
    }

    // Selects the demo cheque TW/998/TWDEMO01 (standard definition) and its print items.
    void selectDemoCheque() { m_dm->selectTemplate("TW", "998", "TWDEMO01", "PATTERN"); }

    // Runs the demo cheque's chains as the print run does, over one working row per entry of
    // `rows` (payee, amount, date, memo in A1 ... A4).
    void runDemoCheque(const QList<QStringList>& rows) {
        db().execute("DELETE FROM DST");
        db().execute("DELETE FROM DS");
        for (int c = 0; c < 4; ++c) {
            QStringList values;
            for (const QStringList& r : rows)
                values << r.value(c);
            setWork(c + 1, values);
        }
        selectDemoCheque();
        m_prt->AcDST2DST();
        m_prt->AcInsDSItenNo();
        m_prt->AcDataProc();
    }

    // Runs one step on item QRDBText001 (working column 1, print columns from 1) over the values;
    // returns print columns 1 … printColumns.
    Rows runOne(const QString& ac, const QString& p1, const QString& p2, int boxes, const QStringList& values,
                int printColumns) {
        reset();
        addItem("QRDBText001", fb::Value(1), fb::Value(1), boxes);
        addStep("QRDBText001", 1, ac, p1, p2);
        setWork(1, values);
        run();
        return printed(1, printColumns);
    }

    // Columns first..last of every row of `table`, in ITEM_NO order.
    QList<QStringList> columns(const QString& table, int first, int last) {
        QStringList cols;
        for (int c = first; c <= last; ++c)
            cols << "A" + QString::number(c);
        QList<QStringList> rows;
        for (const fb::Row& r :
             db().execute("SELECT " + cols.join(',') + " FROM " + table + " ORDER BY ITEM_NO").rows) {
            QStringList row;
            for (const fb::Value& v : r)
                row << v.toString();
            rows << row;
        }
        return rows;
    }
    QList<QStringList> printed(int first, int last) { return columns("DS", first, last); }
    QList<QStringList> working(int first, int last) { return columns("DST", first, last); }
};
