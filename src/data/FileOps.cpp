/*
 * Moves and copies files so that a name only ever points at a complete file. copyFileSynced
 * streams the source into a uniquely named partial file beside the target, sets its permission
 * bits and fsyncs it. It then hands that file to moveIntoPlace, which renames without replacing;
 * replaceFile renames over an existing file. After each successful rename the containing directory
 * is synced, and every failure throws quillon::InputError with the system's reason.
 */
#include "FileOps.h"

#include "platform/base/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes a rename in `dir` durable.
void syncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened is skipped silently: the rename has already happened, and
    // only its flush is lost.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes all of `data` to `fd`; false with errno set when the system refuses.
bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write also counts as failure, so the loop cannot spin; errno may then be
        // unset, which copyFileSynced maps to EIO.
        if (n <= 0)
            return false;
        // A partial write advances and loops: 600000 of 1048576 bytes written leaves 448576 to go.
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

void moveIntoPlace(const QString& from, const QString& to, const QString& existsMessage) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the existence check and the rename one step, so EEXIST comes from the
    // kernel.
    int rc = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    int error = rc == 0 ? 0 : errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace rename: a hard link fails as well on an existing name.
        rc = ::link(src.constData(), dst.constData());
        error = rc == 0 ? 0 : errno;
        // The source name is removed only after the link succeeded, so a failed link leaves `from`
        // untouched.
        if (rc == 0)
            ::unlink(src.constData());
    }
    if (error == 0) {
        syncDirectory(QFileInfo(to).absolutePath());
        return;
    }
    if (error == EEXIST)
        throw quillon::InputError(existsMessage.arg(to));
    throw quillon::InputError(QString("無法把 %1 改名為 %2：%3").arg(from, to, reason(error)));
}

void replaceFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw quillon::InputError(QString("無法把 %1 改名為 %2：%3").arg(from, to, reason(errno)));
    syncDirectory(QFileInfo(to).absolutePath());
}

void copyFileSynced(const QString& from, const QString& to) {
    if (QFileInfo::exists(to))
        throw quillon::InputError(QString("檔案已存在，不會覆蓋：%1").arg(to));
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw quillon::InputError(QString("無法讀取 %1：%2").arg(from, reason(errno)));
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        const int error = errno;
        ::close(in);
        throw quillon::InputError(QString("無法讀取 %1：%2").arg(from, reason(error)));
    }
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    const mode_t mode = st.st_mode & 07777;
    const QString partial = to + ".copying-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QByteArray partialName = QFile::encodeName(partial);
    // While it is written, the partial file has at most the owner's read and write bits of the
    // original; O_EXCL refuses an existing name.
    const int out = ::open(partialName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        throw quillon::InputError(QString("無法建立 %1：%2").arg(partial, reason(error)));
    }
    int error = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out, buffer.constData(), n)) {
            error = errno ? errno : EIO;
            break;
        }
    }
    // The copy gets the original's permission bits whatever the umask says.
    if (error == 0 && ::fchmod(out, mode) != 0)
        error = errno;
    // The data reaches the disk before the copy takes its name.
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    ::close(in);
    // A failed close also fails the copy, since write errors may surface only there.
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(partialName.constData());
        throw quillon::InputError(QString("無法把 %1 複製到 %2：%3").arg(from, to, reason(error)));
    }
    try {
        moveIntoPlace(partial, to);
    } catch (...) {
        ::unlink(partialName.constData());
        throw;
    }
}

} // namespace data
