#pragma once
// Runs a program to its end and measures it from outside: wall time and the child's own peak
// resident memory (the child is reaped with wait4 to read its usage).

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <utility>

namespace bench {

// Wall time in seconds and peak resident memory in MB; a run that fails is said on stderr.
inline std::pair<double, double> timed(const QString& program, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    p.waitForStarted(-1);
    const qint64 pid = p.processId();
    int status = 0;
    struct rusage usage {};
    wait4(pid_t(pid), &status, 0, &usage);
    const double secs = t.elapsed() / 1000.0;
    p.waitForFinished(100);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed\n", qPrintable(args.join(' ')));
    return {secs, usage.ru_maxrss / 1024.0};
}

} // namespace bench
