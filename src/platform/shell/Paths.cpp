#include "Paths.h"

#include "platform/text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace shell {

namespace {

// The entry of `dir` named `name`, matched exactly first and then without regard to case.
QString matchEntry(const QString& dir, const QString& name) {
    if (QFileInfo::exists(dir + '/' + name))
        return name;
    const QStringList entries = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

} // namespace

QString resolveStoredPath(const QString& programDir, const QString& storedPath) {
    const QString stored = text::trimmed(storedPath);
    if (stored.isEmpty())
        return {};
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    QString path = QDir::cleanPath(programDir);
    for (const QString& name : stored.split(separators, Qt::SkipEmptyParts)) {
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            path = QDir::cleanPath(path + QStringLiteral("/.."));
            continue;
        }
        if (!path.endsWith('/'))
            path += '/';
        path += matchEntry(path, name);
    }
    return path;
}

} // namespace shell
