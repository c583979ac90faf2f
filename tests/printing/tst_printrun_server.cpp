// Two `quillon print` runs at the same time against one database on a Firebird server, with
// different rows: each prints exactly its own rows (working and print rows are private to each
// connection).

#include "ServerSupport.h"

#include <QProcess>
#include <QtTest>

// Runs two print processes at the same time against one fresh server database. Each runs from its
// own program directory with its own rows file. Each PDF is then read back as text through
// pdftotext and must hold only that station's payees, with one page per row. The slot writes both
// rows files and starts both runs before waiting on either, so the runs overlap, and only then
// checks each output.
class TestPrintRunServer : public QObject {
    Q_OBJECT
private slots:
    void twoStationsPrintTheirOwnRows();
};

// pdftotext with "-" writes the text to standard output and marks each page end with a form feed,
// which the page count below relies on; if the tool fails or exceeds 30 seconds, whatever was read
// is returned and the content checks then fail.
static QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestPrintRunServer::twoStationsPrintTheirOwnRows() {
    const testsupport::TestServer srv = testsupport::TestServer::fromEnvironment();
    if (!srv.available())
        QSKIP("no test server (run through CTest)");
    // Clears these so the Firebird client cannot fall back to them and each run must use the
    // credentials kept in its station directory.
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    const QString dbDir = srv.newDatabaseDir();
    QStringList stations;
    for (int i = 0; i < 2; ++i)
        stations << srv.newProgramDir(dbDir, /*qlns5Marker=*/true);
    // One demo database is created with station 0's credentials and is shared by both stations.
    srv.createDatabase(dbDir, "QLNS5.FDB", data::loadCredentials(stations[0]), /*demo=*/true);

    const QList<QStringList> payees = {{"甲站受款人一", "甲站受款人二", "甲站受款人三"},
                                       {"乙站受款人一", "乙站受款人二"}};
    QList<QProcess*> runs;
    for (int i = 0; i < 2; ++i) {
        QFile rows(stations[i] + "/rows.txt");
        QVERIFY(rows.open(QIODevice::WriteOnly));
        for (int r = 0; r < payees[i].size(); ++r)
            rows.write((payees[i][r] + "\t" + QString::number(100 * (r + 1)) + "\t2024/05/01\t\n").toUtf8());
        rows.close();
        auto* p = new QProcess(this);
        // Merged channels let the readAll in the failure message below show both standard output
        // and standard error.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QUILLON_EXE, {"print", "--template", "TW/998/TWDEMO01", "--rows", stations[i] + "/rows.txt",
                               "--pdf", stations[i] + "/out.pdf", "--dir", stations[i]});
        runs << p;
    }
    // Waiting only starts after both processes were launched, which keeps the two runs concurrent.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(runs[i]->waitForFinished(120000));
        QVERIFY2(runs[i]->exitCode() == 0, runs[i]->readAll().constData());
        const QString text = pdfText(stations[i] + "/out.pdf");
        for (const QString& mine : payees[i])
            QVERIFY2(text.contains(mine), qPrintable(mine));
        for (const QString& theirs : payees[1 - i])
            QVERIFY2(!text.contains(theirs), qPrintable(theirs));
        QCOMPARE(text.count(QChar(u'\f')), payees[i].size()); // one page per own row
    }
}

QTEST_GUILESS_MAIN(TestPrintRunServer)
#include "tst_printrun_server.moc"
