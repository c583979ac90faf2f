/*
 * Parses keyed-in dates and formats dates for forms. readDate and readCompactDate both trim the
 * text and convert it to half-width. They then split it into year, month and day texts, by
 * separators or by position. build() checks those texts, chooses the calendar from the year's
 * length and validates the date. The formatting functions convert back with minguoOffset.
 */
#include "Dates.h"

#include "Text.h"

#include <algorithm>

namespace text {

namespace {

// Full-width digits and separators as their half-width forms.
QString halfWidth(const QString& s) {
    // Only full-width digits, ／ and － change; 年, 月 and 日 stay as they are. For example, "１１３／４／１５"
    // becomes "113/4/15".
    QString out = s;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'／')
            c = QChar(u'/');
        else if (u == u'－')
            c = QChar(u'-');
    }
    return out;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads a run of ASCII digits starting at `pos`; returns its length (0 when none).
qsizetype digitRun(const QString& s, qsizetype pos) {
    qsizetype n = 0;
    while (pos + n < s.size() && isDigit(s[pos + n]))
        ++n;
    return n;
}

struct Parts {
    QString year;
    QString month;
    QString day;
};

// Splits "y<sep1>m<sep2>d[<end>]" into its three digit runs; false when the text has another shape.
bool splitParts(const QString& s, Parts& p) {
    qsizetype pos = 0;
    const qsizetype yl = digitRun(s, pos);
    // Requiring pos + yl < size guarantees that a separator character follows the year.
    if (yl == 0 || pos + yl >= s.size())
        return false;
    p.year = s.mid(pos, yl);
    pos += yl;
    const QChar sep1 = s[pos++];
    QChar sep2;
    QString end;
    if (sep1 == u'/' || sep1 == u'-') {
        sep2 = sep1; // one separator throughout: 2024/4-15 is not a date
    } else if (sep1 == u'年') {
        sep2 = u'月';
        end = QStringLiteral("日");
    } else {
        return false;
    }
    const qsizetype ml = digitRun(s, pos);
    if (ml == 0 || pos + ml >= s.size() || s[pos + ml] != sep2)
        return false;
    p.month = s.mid(pos, ml);
    pos += ml + 1;
    const qsizetype dl = digitRun(s, pos);
    if (dl == 0)
        return false;
    p.day = s.mid(pos, dl);
    pos += dl;
    const QString rest = s.mid(pos);
    return rest.isEmpty() || (!end.isEmpty() && rest == end);
}

QString notADate(const QString& text, const QString& field) {
    return QString("%1：「%2」不是正確的日期，請輸入例如 113/4/15 或 2024/4/15").arg(field, text);
}

// Builds the date from year, month and day texts of the right lengths, checking that it exists.
DateReading build(const QString& original, const Parts& p, const QString& field) {
    DateReading r;
    if (p.year.size() > 4 || p.month.size() > 2 || p.day.size() > 2) {
        r.error = notADate(original, field);
        return r;
    }
    const int y = p.year.toInt();
    const int m = p.month.toInt();
    const int d = p.day.toInt();
    r.calendar = p.year.size() <= 3 ? Calendar::Minguo : Calendar::Gregorian;
    const int gregorian = r.calendar == Calendar::Minguo ? y + minguoOffset : y;
    // Minguo years start at 1; a four-digit year starting with 0 (0113) is no year of a form.
    if ((r.calendar == Calendar::Minguo && y < 1) || (r.calendar == Calendar::Gregorian && y < 1000)) {
        r.error = QString("%1：「%2」的年份不正確").arg(field, original);
        return r;
    }
    const QDate date(gregorian, m, d);
    if (!date.isValid()) {
        r.error = QString("%1：沒有「%2」這一天（西元 %3 年 %4 月沒有 %5 日）")
                      .arg(field, original)
                      .arg(gregorian)
                      .arg(m)
                      .arg(d);
        return r;
    }
    r.date = date;
    return r;
}

} // namespace

DateReading readDate(const QString& text, const QString& field) {
    // The error messages quote the trimmed original text, not the half-width form, so the user
    // sees what they typed.
    const QString s = halfWidth(trimmed(text));
    Parts p;
    if (!splitParts(s, p)) {
        DateReading r;
        r.error = notADate(trimmed(text), field);
        return r;
    }
    return build(trimmed(text), p, field);
}

DateReading readCompactDate(const QString& text, const QString& field) {
    const QString s = halfWidth(trimmed(text));
    const bool digitsOnly = !s.isEmpty() && std::all_of(s.begin(), s.end(), isDigit);
    if (!digitsOnly || (s.size() != 7 && s.size() != 8)) {
        DateReading r;
        r.error = notADate(trimmed(text), field);
        return r;
    }
    const qsizetype yl = s.size() - 4;
    // The year is everything before the last four digits: "1130415" splits into "113", "04" and
    // "15", and "20240415" into "2024", "04" and "15".
    return build(trimmed(text), Parts{s.left(yl), s.mid(yl, 2), s.right(2)}, field);
}

int minguoYear(const QDate& d) {
    return d.year() - minguoOffset;
}

bool hasMinguoYear(const QDate& d) {
    // An invalid QDate counts as having no Minguo year.
    return d.isValid() && minguoYear(d) >= 1;
}

QString minguoDateText(const QDate& d, const QString& afterYear, const QString& afterMonth,
                       const QString& suffix) {
    return QString::number(minguoYear(d)) + afterYear + QString::number(d.month()) + afterMonth +
           QString::number(d.day()) + suffix;
}

QString gregorianDateText(const QDate& d, const QString& afterYear, const QString& afterMonth,
                          const QString& suffix) {
    return QString::number(d.year()) + afterYear + QString::number(d.month()) + afterMonth +
           QString::number(d.day()) + suffix;
}

QString minguoCompactText(const QDate& d) {
    // The year is padded to three digits, so Minguo 5/1/2 gives "0050102".
    return QString("%1%2%3")
        .arg(minguoYear(d), 3, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'));
}

QString gregorianCompactText(const QDate& d) {
    return d.toString("yyyyMMdd");
}

} // namespace text
