/*
 * Writes user output files so the target is either fully replaced or left untouched, and compares
 * paths for sameness. AtomicFile::open creates a uniquely named temporary file beside the target.
 * Writes collect in a buffer that is flushed with raw write() calls. finish() flushes, fsyncs and
 * closes that file, and commit() renames it over the target. Every failure path goes through
 * fail(), which keeps only the first error and marks the object failed. The destructor, discard()
 * and close() remove the temporary file unless commit() succeeded. canonicalPlace and sameFile
 * compare paths through inode identity or resolved paths.
 */
#include "OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

// Bytes collect in m_buffer until they reach 64 KiB, and only then go to the file in one
// flushBuffer() call.
constexpr qsizetype kBufferSize = 64 * 1024;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

// The target is made absolute once, so the temporary file's folder and the rename destination do
// not depend on the working directory at later calls.
AtomicFile::AtomicFile(const QString& target) : m_target(QFileInfo(target).absoluteFilePath()) {}

AtomicFile::~AtomicFile() {
    if (!m_committed)
        discard();
}

// Only the first failure's message survives; later failures keep it. The result is always false so
// callers can write `return fail(...)` or `ok = fail(...)`.
bool AtomicFile::fail(const QString& what, int error) {
    if (!m_failed) {
        m_failed = true;
        setErrorString(QString("%1：%2").arg(what, systemReason(error)));
    }
    return false;
}

bool AtomicFile::open(OpenMode mode) {
    // The checks refuse a second open, any read mode, and a mode without WriteOnly.
    if (isOpen() || m_finished || (mode & ReadOnly) || !(mode & WriteOnly)) {
        setErrorString(QString("無法寫入 %1：只能開啟一次，而且只能寫入").arg(m_target));
        return false;
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link passes even when it points at a folder; a
    // missing target (lstat fails) passes too.
    if (::lstat(nativeName(m_target).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        setErrorString(S_ISDIR(st.st_mode) ? QString("無法寫入 %1：這是資料夾").arg(m_target)
                                           : QString("無法寫入 %1：這不是一般檔案").arg(m_target));
        return false;
    }
    const QFileInfo target(m_target);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        setErrorString(QString("無法寫入 %1：資料夾 %2 不存在").arg(m_target, folder));
        return false;
    }
    // Names look like ".<name>.<8 hex digits>.tmp" in the target's folder, so the later rename
    // stays within one file system. O_EXCL never reuses an existing file: EEXIST draws a new
    // random name, up to 100 tries, and any other error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QString("%1/.%2.%3.tmp")
                                      .arg(folder, target.fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const int fd =
            ::open(nativeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            // Unbuffered makes QIODevice hand each write straight to writeData, which does its own
            // buffering.
            return QIODevice::open(WriteOnly | Unbuffered);
        }
        if (errno != EEXIST) {
            const int error = errno;
            setErrorString(QString("無法在 %1 建立暫存檔：%2").arg(folder, systemReason(error)));
            return false;
        }
    }
    setErrorString(QString("無法在 %1 建立暫存檔").arg(folder));
    return false;
}

qint64 AtomicFile::readData(char*, qint64) {
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    // Once a failure is recorded, every write returns -1.
    if (m_failed || m_fd < 0)
        return -1;
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBufferSize && !flushBuffer())
        return -1;
    // The full size is reported even when the bytes are only buffered; a failure of a later flush
    // shows up in a later write or in finish().
    return size;
}

bool AtomicFile::flushBuffer() {
    const char* p = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        // write() may take fewer bytes than asked, so the loop advances by n. EINTR retries the
        // same bytes. A return of 0 is recorded as EIO so the loop cannot spin.
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QString("無法寫入 %1").arg(m_target), n < 0 ? errno : EIO);
        p += n;
        left -= n;
    }
    m_buffer.clear();
    return true;
}

bool AtomicFile::finish() {
    // A repeated call reports the earlier outcome without touching the file again.
    if (m_finished)
        return !m_failed;
    if (m_fd < 0) {
        m_finished = true;
        // Reached when open() never succeeded; the object becomes finished and failed.
        return fail(QString("無法寫入 %1").arg(m_target), EBADF);
    }
    bool ok = !m_failed && flushBuffer();
    // fsync comes before close and before the rename in commit(), so the data is on disk before
    // the file can replace the target.
    if (ok && ::fsync(m_fd) != 0)
        ok = fail(QString("無法把 %1 寫入磁碟").arg(m_target), errno);
    const int closed = ::close(m_fd);
    // errno is saved right after close, before any other call can change it. The descriptor is
    // closed even when an earlier step failed, so it is never leaked.
    const int closeError = errno;
    m_fd = -1;
    if (ok && closed != 0)
        ok = fail(QString("無法寫完 %1").arg(m_target), closeError);
    m_finished = true;
    QIODevice::close();
    if (!ok)
        removeTemporary();
    return ok;
}

bool AtomicFile::commit() {
    if (m_committed)
        return true;
    if (!finish())
        return false;
    // rename replaces the target entry itself, including a symbolic link, in one step. On failure
    // the temporary file is removed and the target keeps its old content.
    if (::rename(nativeName(m_temporary).constData(), nativeName(m_target).constData()) != 0) {
        const int error = errno;
        removeTemporary();
        return fail(QString("無法把檔案放到 %1").arg(m_target), error);
    }
    m_temporary.clear();
    // m_committed stops the destructor and close() from discarding the file that now sits at the
    // target.
    m_committed = true;
    // The new name reaches the disk with the folder; a folder that cannot be flushed keeps the
    // complete file all the same.
    const int dir = ::open(nativeName(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::discard() {
    // The descriptor is closed without flushing, so buffered bytes are dropped.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    removeTemporary();
    m_buffer.clear();
    // Marking the object finished makes a later finish() or commit() return false. The message is
    // set only when no earlier failure already explains the result.
    if (!m_finished) {
        m_finished = true;
        if (!m_failed) {
            m_failed = true;
            setErrorString(QString("%1 沒有寫入").arg(m_target));
        }
    }
    if (isOpen())
        QIODevice::close();
}

void AtomicFile::close() {
    // Closing before finish() or commit() throws the written data away.
    if (!m_finished)
        discard();
    else if (isOpen())
        QIODevice::close();
}

void AtomicFile::removeTemporary() {
    if (!m_temporary.isEmpty()) {
        ::unlink(nativeName(m_temporary).constData());
        // Clearing the name makes repeat calls do nothing. commit() clears it after the rename, so
        // the file now at the target is never unlinked.
        m_temporary.clear();
    }
}

QString canonicalPlace(const QString& path) {
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // At most 40 link hops are followed.
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info = QFileInfo(info.symLinkTarget());
    // If the final path exists, canonicalFilePath resolves everything. Otherwise only the folder
    // is resolved, and the folder is just cleaned when it is missing as well.
    if (info.exists())
        return info.canonicalFilePath();
    const QFileInfo folder(info.absolutePath());
    const QString base =
        folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(folder.absoluteFilePath());
    return QDir::cleanPath(base + '/' + info.fileName());
}

bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so matching device and inode numbers catch links and hard links. When
    // either path cannot be stat'ed, comparison falls back to the resolved places, e.g. "out.pdf"
    // and "./sub/../out.pdf" both missing give the same place.
    if (::stat(nativeName(a).constData(), &sa) == 0 && ::stat(nativeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return canonicalPlace(a) == canonicalPlace(b);
}

} // namespace shell
