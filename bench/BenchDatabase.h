#pragma once
// The database a bench measures: in BENCH_DIR when that is set (kept there for the next run),
// else in `tmp`; made and filled by `fill` only when it does not exist yet.

#include "data/Database.h"
#include "platform/fb/FbConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace bench {

// The program directory holding the database; `what` says what `fill` puts in it.
inline QString benchDatabase(const QTemporaryDir& tmp, const QString& what,
                             const std::function<void(fb::Connection&)>& fill) {
    const QString dir =
        qEnvironmentVariableIsSet("BENCH_DIR") ? qEnvironmentVariable("BENCH_DIR") : tmp.path();
    QDir().mkpath(dir);
    if (!QFileInfo::exists(data::connectOptions(dir).database)) {
        QElapsedTimer t;
        t.start();
        data::createDatabase(dir, false, false);
        fb::Connection c;
        c.open(data::connectOptions(dir));
        fill(c);
        c.close();
        std::printf("database of %s made in %.1f s\n", qPrintable(what), t.elapsed() / 1000.0);
    }
    return dir;
}

} // namespace bench
