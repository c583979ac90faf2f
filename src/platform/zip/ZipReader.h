#pragma once
// Reading members of a zip archive (workbooks, exchange archives) through libzip, with a bound on
// what inflating may produce: the bytes are counted as they come out, whatever the archive's
// directory claims, so that a small archive that inflates to gigabytes is refused early.
//
// Every failure is a quillon::InputError naming the archive (and the member).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct zip;

namespace zipfile {

struct Limits {
    qint64 maxMemberBytes = 256LL * 1024 * 1024; // one member, inflated
    qint64 maxTotalBytes = 1024LL * 1024 * 1024; // everything read from the archive, inflated
    // Inflated bytes per stored byte beyond which a member counts as a zip bomb, once it has
    // produced more than ratioFloorBytes (small members compress well and are harmless).
    qint64 maxRatio = 200;
    qint64 ratioFloorBytes = 1024LL * 1024;
};

class ZipReader {
public:
    // Opens the archive; a missing, unreadable or damaged file raises quillon::InputError.
    explicit ZipReader(const QString& path, const Limits& limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    QStringList names() const;
    bool contains(const QString& name) const;
    // The member's bytes handed over in pieces as they inflate; `sink` returns false to stop early.
    void stream(const QString& name, const std::function<bool(const QByteArray&)>& sink);
    // The whole member.
    QByteArray read(const QString& name);

    const QString& path() const { return m_path; }

private:
    QString m_path;
    Limits m_limits;
    zip* m_zip = nullptr;
    qint64 m_total = 0;
};

} // namespace zipfile
