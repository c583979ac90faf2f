#pragma once
// One desktop window per program file name: a lock file named after the program in the
// temporary directory, held for as long as the SingleInstance lives. A lock left behind by a
// process that has ended (a crash, a kill) is taken over; a lock of a running process is never
// taken, however old it is.

#include <QLockFile>
#include <QString>

namespace shell {

class SingleInstance {
public:
    // `programName` is the program file's name without its directory ("quillon"). The lock lives
    // in `directory`, the temporary directory when empty: <directory>/<programName>.lock.
    explicit SingleInstance(const QString& programName, const QString& directory = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; false when another running process holds it (or the directory cannot
    // hold a lock file: error() says which).
    bool acquire();
    bool isHeld() const { return m_lock.isLocked(); }
    const QString& lockPath() const { return m_path; }
    // Why acquire() failed: empty when held, else a sentence for the user.
    QString error() const;

private:
    QString m_path;
    QLockFile m_lock;
};

// The lock file of a program name in a directory (the temporary directory when empty).
QString instanceLockPath(const QString& programName, const QString& directory = {});

} // namespace shell
