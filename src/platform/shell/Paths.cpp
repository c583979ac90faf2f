/*
 * Converts between the database's backslash-separated, case-free stored paths and real paths under
 * the program directory. resolveStoredPath walks the stored names one at a time and matches each
 * through matchEntry against the directory built so far. storedPathOf goes the other way: it cuts
 * the program directory off a chosen file and checks the stored length.
 */
#include "Paths.h"

#include "platform/base/Error.h"
#include "platform/text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace shell {

namespace {

// The entry of `dir` named `name`, matched exactly first and then without regard to case.
QString matchEntry(const QString& dir, const QString& name) {
    // The exact name is tried first so the usual case needs no directory listing.
    if (QFileInfo::exists(dir + '/' + name))
        return name;
    // Hidden and system entries are listed too. With QDir::Name sorting, names that differ only in
    // case resolve to the first in sorted order.
    const QStringList entries = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // Once one name misses, later names are looked up in a folder that does not exist; listing it
    // finds nothing, so they are kept as written too.
    return name;
}

} // namespace

QString resolveStoredPath(const QString& programDir, const QString& storedPath) {
    const QString stored = text::trimmed(storedPath);
    if (stored.isEmpty())
        return {};
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    QString path = QDir::cleanPath(programDir);
    // SkipEmptyParts drops empty names, so "\\image//A.png" gives just "image" and "A.png".
    for (const QString& name : stored.split(separators, Qt::SkipEmptyParts)) {
        if (name == QLatin1String("."))
            continue;
        // A single ".." rejects the whole stored path rather than climbing.
        if (name == QLatin1String(".."))
            return {};
        // The check avoids doubling the slash when programDir is the root "/".
        if (!path.endsWith('/'))
            path += '/';
        path += matchEntry(path, name);
    }
    return path;
}

QString storedPathOf(const QString& programDir, const QString& chosenFile, int maxLength) {
    const QString dir = QDir::cleanPath(QFileInfo(programDir).absoluteFilePath());
    QString file = QDir::cleanPath(QFileInfo(chosenFile).absoluteFilePath());
    // The same folder reached through a link counts as inside.
    const QString realDir = QFileInfo(dir).canonicalFilePath();
    const QString realFile = QFileInfo(file).canonicalFilePath();
    QString relative;
    // Requiring dir + '/' keeps /opt/q from counting /opt/qq/a.png as inside. For dir /opt/q and
    // file /opt/q/image/A.png, the relative part is "/image/A.png", which becomes "\image\A.png".
    if (file.startsWith(dir + '/'))
        relative = file.mid(dir.size());
    else if (!realDir.isEmpty() && !realFile.isEmpty() && realFile.startsWith(realDir + '/'))
        relative = realFile.mid(realDir.size());
    else
        throw quillon::InputError(QString("圖檔必須放在程式目錄 %1 之下，無法使用 %2").arg(dir, chosenFile));
    relative.replace('/', '\\');
    // The length counts the leading backslash, since it is measured on the stored form.
    if (relative.size() > maxLength)
        throw quillon::InputError(
            QString("圖檔路徑 %1 超過 %2 個字元，請把圖檔放在較短的路徑下").arg(relative).arg(maxLength));
    return relative;
}

} // namespace shell
