#pragma once
// The program as a test starts it: a program directory of its own with a new database (the demo
// by default), made current, the data module started on it and the print host beside it. Test
// classes derive from it (directly, or through the chain and template fixtures) and use its
// helpers for templates and rows.

#include "TestSupport.h"
#include "data/FrmDM_.h"
#include "data/RowTables.h"
#include "printing/FrmPrt.h"
#include "printing/PrintControls.h"
#include "processing/ChainEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtTest>
#include <memory>

namespace testsupport {

class ProgramFixture {
protected:
    QString m_dir;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFormPrt> m_prt;

    // Creates the program directory and makes it current, then starts the data module and the
    // print host. A failure fails the test: check QTest::currentTestFailed() after it.
    void startUp(bool demo = true) {
        const fb::ConnectOptions o = newDatabase(demo);
        m_dir = QFileInfo(o.database).absolutePath();
        QVERIFY(QDir::setCurrent(m_dir));
        m_dm = std::make_unique<TDM>();
        QVERIFY2(m_dm->StartUp(), qPrintable(m_dm->startError()));
        m_prt = std::make_unique<TFormPrt>(*m_dm);
    }

    fb::Connection& db() { return m_dm->SQLConnection1; }

    // A print run that processes its working rows `rows` at a time while it writes; the chunk size
    // goes back to the program's own however the run ends.
    void printInChunks(const printing::PrintRequest& request, int rows) {
        struct Restore {
            printing::PrintControlRun& run;
            ~Restore() { run.chunkRows = processing::ChunkedRun::kChunkRows; }
        } restore{*m_prt->printControlRun};
        m_prt->printControlRun->chunkRows = rows;
        m_prt->AcGoPrinting(request);
    }

    // The first column of the first row a query returns, as text.
    QString one(const QString& sql) { return db().execute(sql).rows.value(0).value(0).toString(); }

    void insert(const QString& table, const QHash<QString, fb::Value>& row) {
        QStringList names, marks;
        QList<fb::Value> values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            names << it.key();
            marks << "?";
            values << it.value();
        }
        db().execute("INSERT INTO " + table + " (" + names.join(',') + ") VALUES (" + marks.join(',') + ")",
                     values);
    }

    // Empties a row table and puts in one row per list: ITEM_NO 1, 2, … with columns A1, A2, ….
    void setRows(const QString& table, const QList<QStringList>& rows) {
        fb::Transaction tx(db());
        db().execute("DELETE FROM " + table);
        for (int r = 0; r < rows.size(); ++r) {
            QHash<QString, fb::Value> row{{"ITEM_NO", fb::Value(qint64(r + 1))}};
            for (int c = 0; c < rows[r].size(); ++c)
                row.insert(rows::columnName(c + 1), fb::Value(rows[r][c]));
            insert(table, row);
        }
        tx.commit();
    }

    // The same rows keyed in: the key-in source rows and the working rows.
    void keyIn(const QList<QStringList>& rows) {
        setRows("DSTSRC", rows);
        setRows("DST", rows);
    }
};

} // namespace testsupport
