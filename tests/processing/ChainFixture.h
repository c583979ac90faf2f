/*
 * Sets up a fresh database with a data module and a print form, then lets a test build a template
 * named CHAIN from items and processing steps, fill working rows, run the processing and read back
 * print rows. open must come first. reset clears the CHAIN definitions and both row tables and
 * points the data module at TW/T01/CHAIN/PATTERN. After that, addItem, addStep and setWork fill
 * the tables, run processes them, and printed reads table DS.
 */
#pragma once
// A small template of our own on a fresh database, for running processing chains: items, their
// steps and working rows are put in by the test, the chains run, and the print rows come back.

#include "TestSupport.h"
#include "data/FrmDM_.h"
#include "printing/FrmPrt.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

class ChainFixture {
public:
    // prt is built from *dm, and members are destroyed in reverse order, so prt goes before the dm
    // it refers to.
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFormPrt> prt;

    void open() {
        const fb::ConnectOptions o = testsupport::newDatabase(true);
        QDir::setCurrent(QFileInfo(o.database).absolutePath());
        dm = std::make_unique<TDM>();
        if (!dm->StartUp())
            qFatal("%s", qPrintable(dm->startError()));
        prt = std::make_unique<TFormPrt>(*dm);
    }

    fb::Connection& db() { return dm->SQLConnection1; }

    // Empties the test template and the row tables.
    void reset() {
        // Only the CHAIN template's items and steps are removed; DST and DS are emptied
        // completely.
        for (const char* t : {"FORMITEM", "DATAPROC"})
            db().execute(QString("DELETE FROM %1 WHERE FORMNO = 'CHAIN'").arg(t));
        db().execute("DELETE FROM DST");
        db().execute("DELETE FROM DS");
        dm->_CountrySN = "TW";
        dm->_CorpNO = "T01";
        dm->_FormNO = "CHAIN";
        dm->_FormUser = "PATTERN";
    }

    // boxes of zero or less stores NULL group number; an empty importFrom stores NULL for both
    // import field and import sort, otherwise the import sort is 1.
    void addItem(const QString& name, const fb::Value& dstsort, const fb::Value& dssort, int boxes = 0,
                 const QString& user = "PATTERN", const QString& importFrom = {}) {
        db().execute(
            "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRTYPE, QRNAME, DSTSORT, DSSORT, "
            "QRGROUPNUMBER, QRIMPORTFIELD, QRIMPORTSORT) VALUES ('TW', 'T01', 'CHAIN', ?, '1', ?, ?, ?, ?, "
            "?, ?)",
            {fb::Value(user), fb::Value(name), dstsort, dssort,
             boxes > 0 ? fb::Value(boxes) : fb::Value::null(),
             importFrom.isEmpty() ? fb::Value::null() : fb::Value(importFrom),
             importFrom.isEmpty() ? fb::Value::null() : fb::Value(1)});
    }

    // p1 and p2 default to empty strings, which are stored as empty strings, not NULL.
    void addStep(const QString& item, int sort, const QString& ac, const QString& p1 = {},
                 const QString& p2 = {}) {
        db().execute("INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, DPSORT, AC, P1, P2) "
                     "VALUES ('TW', 'T01', 'CHAIN', ?, ?, ?, ?, ?)",
                     {fb::Value(item), fb::Value(sort), fb::Value(ac), fb::Value(p1), fb::Value(p2)});
    }

    // One working row per value, in working column `column`; "<null>" stores NULL.
    void setWork(int column, const QStringList& values) {
        for (int i = 0; i < values.size(); ++i) {
            const fb::Value v = values[i] == "<null>" ? fb::Value::null() : fb::Value(values[i]);
            // Values map to ITEM_NO 1, 2, 3 and so on. The UPDATE runs first and the INSERT only
            // runs when no row matched, so columns fill the same rows. For example, setWork(1,
            // {"a","b"}) then setWork(2, {"x"}) gives row 1 A1=a, A2=x and row 2 A1=b.
            const qint64 item = i + 1;
            if (db().execute("UPDATE DST SET A" + QString::number(column) + " = ? WHERE ITEM_NO = ?",
                             {v, fb::Value(item)})
                    .affected == 0)
                db().execute("INSERT INTO DST (ITEM_NO, A" + QString::number(column) + ") VALUES (?, ?)",
                             {fb::Value(item), v});
        }
    }

    void run() {
        dm->AcFormItemShow();
        prt->AcInsDSItenNo();
        prt->AcDataProc();
    }

    // Print columns first..last of every print row, in ITEM_NO order.
    QList<QStringList> printed(int first, int last) {
        QStringList cols;
        for (int c = first; c <= last; ++c)
            cols << "A" + QString::number(c);
        QList<QStringList> rows;
        // For example, printed(1, 3) selects A1,A2,A3, with each value turned to text through
        // toString.
        for (const fb::Row& r : db().execute("SELECT " + cols.join(',') + " FROM DS ORDER BY ITEM_NO").rows) {
            QStringList row;
            for (const fb::Value& v : r)
                row << v.toString();
            rows << row;
        }
        return rows;
    }
};
