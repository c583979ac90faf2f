#pragma once
// A private print server (cupsd) for tests: its own configuration, spool and log directories in a
// scratch directory, a free port on 127.0.0.1 and no authentication. start() points this process's
// print clients (and the lpadmin it runs) at it. The daemon is this process's child and is told to
// end with this process, so a test that crashes leaves no daemon behind.

#include "TestSupport.h"

#include <cups/cups.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

namespace testsupport {

class CupsTestServer {
public:
    CupsTestServer() = default;
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;
    ~CupsTestServer() { stop(); }

    // Starts the daemon; returns an error text, empty when it runs and answers.
    QString start() {
        m_dir = scratchDir() + "/cups";
        for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "out"})
            QDir().mkpath(m_dir + "/" + sub);
        QString error;
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = freePort();
            error = startOn(m_port);
            if (error.isEmpty()) {
                const QByteArray address = this->address().toUtf8();
                qputenv("CUPS_SERVER", address);
                qputenv("CUPS_SERVERROOT", QFile::encodeName(m_dir + "/conf"));
                qunsetenv("LPDEST");
                qunsetenv("PRINTER");
                cupsSetServer(address.constData());
                return {};
            }
            stop();
        }
        return error;
    }

    // Ends the daemon (by its process id) and waits for it.
    void stop() {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }

    QString address() const { return QString("127.0.0.1:%1").arg(m_port); }
    // The server's own directory; out/ in it is free for printers that write to a file.
    QString dir() const { return m_dir; }

    // Adds the PostScript queue with paper trays (trays.ppd beside this file: Tray 1, Tray 2,
    // Manual Feed, Envelope, Large Capacity Feeder Tray and the automatic choice), which writes
    // what it would print into out/trays.ps. Returns lpadmin's error text, empty on success.
    QString addTrayPrinter(const QString& name = QStringLiteral("TestTrays")) const {
        return lpadmin({"-p", name, "-E", "-v", "file://" + m_dir + "/out/trays.ps", "-P", traysPpd()});
    }

    // The PPD of the queue with trays.
    static QString traysPpd() { return QStringLiteral(QUILLON_TESTS_DIR "/support/trays.ppd"); }

    // Runs lpadmin against this server; returns its error text, empty on success.
    QString lpadmin(const QStringList& args) const {
        QProcess p;
        p.start("/usr/sbin/lpadmin", args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return "lpadmin " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }

private:
    // A port in 20000-29999 that nothing on 127.0.0.1 listens to right now.
    static quint16 freePort() {
        for (;;) {
            const auto port = quint16(QRandomGenerator::global()->bounded(20000, 30000));
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, port))
                return port;
        }
    }

    void writeFile(const QString& path, const QString& text) const {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }

    QString startOn(quint16 port) {
        const QString conf = m_dir + "/conf";
        writeFile(conf + "/cupsd.conf",
                  QString("Listen 127.0.0.1:%1\n"
                          "LogLevel warn\n"
                          "Browsing No\n"
                          "BrowseLocalProtocols none\n"
                          "WebInterface No\n"
                          "DefaultAuthType None\n"
                          "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                          "  </Limit>\n</Policy>\n")
                      .arg(port));
        writeFile(conf + "/cups-files.conf", QString("ServerRoot %1/conf\n"
                                                     "RequestRoot %1/spool\n"
                                                     "TempDir %1/spool/tmp\n"
                                                     "CacheDir %1/cache\n"
                                                     "StateDir %1/state\n"
                                                     "AccessLog %1/log/access_log\n"
                                                     "ErrorLog %1/log/error_log\n"
                                                     "PageLog %1/log/page_log\n"
                                                     "FileDevice Yes\n")
                                                 .arg(m_dir));
        m_process = std::make_unique<QProcess>();
        m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process->setStandardOutputFile(m_dir + "/log/cupsd.out");
        m_process->setStandardErrorFile(m_dir + "/log/cupsd.out");
        m_process->start("/usr/sbin/cupsd",
                         {"-f", "-c", conf + "/cupsd.conf", "-s", conf + "/cups-files.conf"});
        if (!m_process->waitForStarted(10000))
            return "cupsd did not start: " + m_process->errorString();

        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            if (m_process->state() != QProcess::Running)
                return "cupsd ended at once; see " + m_dir + "/log";
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(500))
                return {};
            QThread::msleep(100);
        }
        return "cupsd does not answer on port " + QString::number(port);
    }

    std::unique_ptr<QProcess> m_process;
    QString m_dir;
    quint16 m_port = 0;
};

} // namespace testsupport
