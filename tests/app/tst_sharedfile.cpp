// One database file for the window and the command line at once: while this process holds the
// file open (as the main window does, with a grid's query running), two `quillon print`
// processes print from it at the same moment, and each PDF holds exactly its own rows.

#include "PdfText.h"
#include "TestSupport.h"
#include "data/Database.h"
#include "platform/fb/EngineRoot.h"
#include "platform/fb/FbCursor.h"

#include <QProcess>
#include <QtTest>
#include <memory>

namespace {

struct Station {
    QStringList payees;
    QStringList amounts; // as the demo cheque writes them out
    QString pdf;
    QString rows;
};

} // namespace

class TestSharedFile : public QObject {
    Q_OBJECT
private slots:
    void windowAndTwoPrintsAtOnce();
};

void TestSharedFile::windowAndTwoPrintsAtOnce() {
    const QString dir = testsupport::scratchDir();
    {
        QProcess init;
        init.setProcessChannelMode(QProcess::MergedChannels);
        init.start(QUILLON_EXE, {"init-db", "--demo", "--dir", dir});
        QVERIFY(init.waitForFinished(60000));
        QVERIFY2(init.exitCode() == 0, init.readAll().constData());
    }

    // The window's side: a connection held for the whole test, with a query still fetching.
    fb::Connection window;
    window.open(data::connectOptions(dir));
    QCOMPARE(window.database(), dir + "/QLNS5.FDB");
    fb::Cursor grid(window, "SELECT FORMNO FROM FORM ORDER BY FORMNO");
    QVERIFY(grid.count() > 0);
    QCOMPARE(grid.fetch(1).size(), 1);

    QList<Station> stations = {
        {{"甲子實業有限公司", "乙丑貿易股份有限公司", "丙寅工程行"},
         {"壹佰元整", "貳仟元整", "參萬元整"},
         dir + "/first.pdf",
         dir + "/first.txt"},
        {{"丁卯商店", "戊辰食品有限公司"}, {"肆元整", "伍拾元整"}, dir + "/second.pdf", dir + "/second.txt"},
    };
    const QStringList figures[] = {{"100", "2000", "30000"}, {"4", "50"}};
    for (int s = 0; s < stations.size(); ++s) {
        QFile f(stations[s].rows);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int r = 0; r < stations[s].payees.size(); ++r)
            f.write(QString("%1\t%2\t2024/05/0%3\t第 %4 站\n")
                        .arg(stations[s].payees[r], figures[s][r])
                        .arg(r + 1)
                        .arg(s + 1)
                        .toUtf8());
    }

    // Each command starts as from a shell of its own: it finds the engine's root by itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value("FIREBIRD") == fb::engineRoot())
        env.remove("FIREBIRD");
    std::vector<std::unique_ptr<QProcess>> prints;
    for (const Station& s : stations) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QUILLON_EXE,
                 {"print", "--template", "TW/998/TWDEMO01", "--rows", s.rows, "--pdf", s.pdf, "--dir", dir});
        prints.push_back(std::move(p));
    }
    for (auto& p : prints) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAll().constData());
    }

    for (int s = 0; s < stations.size(); ++s) {
        const QList<testsupport::PdfPage> pages = testsupport::readPdf(stations[s].pdf);
        QCOMPARE(pages.size(), stations[s].payees.size());
        for (int r = 0; r < pages.size(); ++r) {
            QVERIFY2(pages[r].word(stations[s].payees[r]), qPrintable(stations[s].pdf));
            QVERIFY2(pages[r].word(stations[s].amounts[r]), qPrintable(stations[s].amounts[r]));
            // No row of the other station anywhere.
            for (const QString& other : stations[1 - s].payees)
                QVERIFY2(!pages[r].word(other), qPrintable(other));
        }
    }

    // The window's connection and query carry on.
    QVERIFY(!grid.fetch(100).isEmpty() || grid.atEnd());
    QCOMPARE(window.execute("SELECT COUNT(*) FROM RDB$DATABASE").rows[0][0].toString(), QString("1"));
}

QTEST_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"
