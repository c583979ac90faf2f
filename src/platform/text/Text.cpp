#include "Text.h"

namespace text {

QString trimmed(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

bool isTrue(const QString& s) {
    if (s.isEmpty())
        return false;
    const QChar c = s[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

QString quoted(const QString& s) {
    QString q = s;
    q.replace('\'', "''");
    return "'" + q + "'";
}

QString dateText(const QDate& d) {
    return d.isValid() ? d.toString("yyyy/MM/dd") : QString();
}
QString timeText(const QTime& t) {
    return t.isValid() ? t.toString("HH:mm:ss") : QString();
}
QString dateTimeText(const QDateTime& t) {
    return t.isValid() ? t.toString("yyyy/MM/dd HH:mm:ss") : QString();
}

} // namespace text
