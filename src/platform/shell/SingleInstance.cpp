/*
 * Guards against a second running copy with a QLockFile at a path built by instanceLockPath. The
 * lock is held from a successful acquire() until the object is destroyed, and error() turns the
 * lock's failure code into a message for the user.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

QString instanceLockPath(const QString& programName, const QString& directory) {
    const QString dir = directory.isEmpty() ? QDir::tempPath() : directory;
    return QDir(dir).filePath(programName + ".lock");
}

SingleInstance::SingleInstance(const QString& programName, const QString& directory)
    : m_path(instanceLockPath(programName, directory)), m_lock(m_path) {
    // Only a lock whose process has ended is stale: the window may stay open for days.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (m_lock.isLocked())
        m_lock.unlock();
}

bool SingleInstance::acquire() {
    if (m_lock.isLocked())
        return true;
    // mkpath creates a custom lock directory that does not exist yet.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // tryLock(0) returns at once instead of waiting for the other process.
    return m_lock.tryLock(0);
}

QString SingleInstance::error() const {
    switch (m_lock.error()) {
    case QLockFile::NoError:
        return {};
    case QLockFile::LockFailedError:
        return QString("Quillon 已經開啟（%1）").arg(m_path);
    case QLockFile::PermissionError:
        return QString("無法建立鎖定檔 %1：沒有權限").arg(m_path);
    case QLockFile::UnknownError:
        // Unknown errors share the generic message below with any other value.
        break;
    }
    return QString("無法建立鎖定檔 %1").arg(m_path);
}

} // namespace shell
