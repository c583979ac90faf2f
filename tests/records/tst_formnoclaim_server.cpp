// Two stations print from one account's registered range at the same time: two
// `quillon print --keyin` runs of 20 lines each against one database on a Firebird server, repeated
// a few times. Together they print the range's first 40 numbers, each once, and each of those is
// "已簽發" exactly once.

#include "FormNoRunSupport.h"
#include "ServerSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// Runs one concurrency test against a Firebird server supplied by the test environment.
class TestFormNoClaimServer : public QObject {
    Q_OBJECT
private slots:
    void twoStationsNeverShareANumber();
};

void TestFormNoClaimServer::twoStationsNeverShareANumber() {
    const testsupport::TestServer srv = testsupport::TestServer::fromEnvironment();
    // Without a configured server the test is skipped instead of failing.
    if (!srv.available())
        QSKIP("no test server (run through CTest)");
    // Clearing these Firebird client variables makes the runs and connections use the credentials
    // of the program directories instead of ones inherited from the environment.
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    for (int round = 0; round < 3; ++round) {
        // Each of the three rounds uses a fresh database and two fresh station directories, so no
        // round sees another's numbers.
        const QString dbDir = srv.newDatabaseDir();
        QStringList stations;
        for (int i = 0; i < 2; ++i)
            stations << srv.newProgramDir(dbDir, /*qlns5Marker=*/true);
        // The database is created once and shared by both stations through dbDir.
        srv.createDatabase(dbDir, "QLNS5.FDB", data::loadCredentials(stations[0]), /*demo=*/true);
        {
            // The data module needs the station directory as its working directory. The previous
            // one is restored afterwards so later paths resolve as before.
            const QString cwd = QDir::currentPath();
            QVERIFY(QDir::setCurrent(stations[0]));
            TDM dm;
            QVERIFY2(dm.StartUp(), qPrintable(dm.startError()));
            testsupport::useRegisteredNumbers(dm.SQLConnection1);
            QVERIFY(QDir::setCurrent(cwd));
        }
        // Registers 000001 to 000050, so the 40 printed numbers leave 10 blank and the runs never
        // run out.
        testsupport::registerDemoRange(stations[0], "000001", 50);

        QList<QProcess*> runs;
        // Both processes are started before either is waited on, so the two runs overlap in time.
        for (int i = 0; i < 2; ++i) {
            QList<QPair<QString, QString>> lines;
            for (int l = 0; l < 20; ++l)
                lines << qMakePair(QString("站%1受款人%2").arg(i).arg(l), QString());
            QFile f(stations[i] + "/keyin.txt");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(testsupport::keyInFile(lines));
            f.close();
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QUILLON_EXE, {"print", "--template", testsupport::kNumbersTemplate, "--keyin",
                                   stations[i] + "/keyin.txt", "--user", testsupport::kDemoAccount, "--pdf",
                                   stations[i] + "/out.pdf", "--dir", stations[i]});
            runs << p;
        }
        QStringList printed;
        // Matches six-digit words starting with 0000, such as 000001 to 000050. Amounts 100 to 119
        // and the date 2024/05/01 do not match.
        static const QRegularExpression number("\\b0000[0-9]{2}\\b");
        for (int i = 0; i < 2; ++i) {
            QVERIFY(runs[i]->waitForFinished(180000));
            // Output is merged, so on failure the run's messages are shown.
            QVERIFY2(runs[i]->exitCode() == 0, runs[i]->readAll().constData());
            const QString text = testsupport::pdfText(stations[i] + "/out.pdf");
            QStringList mine;
            for (auto it = number.globalMatch(text); it.hasNext();)
                mine << it.next().captured();
            // Each PDF must show exactly its 20 numbers.
            QCOMPARE(mine.size(), 20);
            printed += mine;
            delete runs[i];
        }
        QStringList expected;
        for (int n = 1; n <= 40; ++n)
            expected << QString("%1").arg(n, 6, 10, QChar('0'));
        // After sorting, the union must equal 000001 to 000040. A number printed by both stations,
        // or a skipped one, breaks the comparison.
        std::sort(printed.begin(), printed.end());
        QCOMPARE(printed, expected);
        fb::Connection db;
        db.open(data::connectOptions(stations[0]));
        // The database must agree with the PDFs: the same 40 numbers are issued.
        QCOMPARE(testsupport::numbersIn(db, "已簽發"), expected);
        // Counting by form and state alone confirms that nothing beyond those 40 was issued.
        QCOMPARE(
            db.execute("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'TWDEMO01' AND FORMSTATE = '已簽發'")
                .rows[0][0]
                .toString(),
            QString("40"));
    }
}

QTEST_GUILESS_MAIN(TestFormNoClaimServer)
#include "tst_formnoclaim_server.moc"
