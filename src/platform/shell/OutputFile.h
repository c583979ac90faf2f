#pragma once
// Files the program writes for the user (PDF output, spool files): written in full or not at all.
//
// The bytes go to a new temporary file beside the target. Every write, the flush to disk and the
// close are checked; the first failure is kept with the system's reason and every later write
// fails too. commit() renames the complete file over the target, so a reader never sees a
// half-written file, a failed write never damages what was there, and a symbolic link at the
// target is replaced by the new file instead of being written through. Without commit() (a
// failure, an exception, discard()) the temporary file is removed and the target is left as it was.

#include <QIODevice>
#include <QString>

namespace shell {

class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The absolute path of the target.
    const QString& target() const { return m_target; }

    // Creates the temporary file (WriteOnly only). Refuses a target that exists and is neither a
    // regular file nor a symbolic link (a folder, a device), and a folder that does not exist.
    bool open(OpenMode mode) override;
    // Writes what is buffered, flushes the file to disk and closes it; false (errorString()) on
    // any failure, and the temporary file is removed then. The target is not touched yet.
    bool finish();
    // finish() when not done yet, then puts the file in place of the target. False (errorString())
    // on failure; the temporary file is gone either way.
    bool commit();
    // Drops what was written; the target stays as it was.
    void discard();

    // A write, flush or close has failed (errorString() says why); nothing more is written.
    bool hasFailed() const { return m_failed; }

    bool isSequential() const override { return true; }
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    bool fail(const QString& what, int error);
    void removeTemporary();

    QString m_target;
    QString m_temporary;
    QByteArray m_buffer;
    int m_fd = -1;
    bool m_failed = false;
    bool m_finished = false;
    bool m_committed = false;
};

// The same file: both name one existing file (after following symbolic links; hard links too),
// or, where a path does not exist yet, both name the same place once relative paths, "." and
// "..", and the symbolic links of the folders are resolved.
bool sameFile(const QString& a, const QString& b);

// The place a path names, absolute, with the symbolic links of its folders resolved and, when
// the path itself is a symbolic link, the link followed (also when it leads nowhere).
QString canonicalPlace(const QString& path);

} // namespace shell
