// Dates typed without separators, and today's date or time filled in.

#include "OpHelpers.h"
#include "Ops.h"
#include "entry/KeyInController.h"
#include "platform/base/Error.h"
#include "platform/text/Dates.h"

#include <QRegularExpression>

namespace entry::ops {

namespace {

// The number before the first "/" or "-" ("-" when both occur); 0 when there is neither. A part
// that is no number fails the step (the field is emptied).
qint64 yearBeforeSeparator(const QString& s) {
    qsizetype at = s.indexOf(QLatin1Char('-'));
    if (at < 0)
        at = s.indexOf(QLatin1Char('/'));
    if (at < 0)
        return 0;
    const auto y = text::readInteger(text::trimmed(s.left(at)));
    if (!y)
        throw quillon::InputError(QString("「%1」不是日期").arg(s));
    return *y;
}

// Month and day as typed after the year ("04/15" of 113/04/15, "-" read as "/"); empty when the
// date is not written year, month and day with "/" or "-".
QString monthAndDayAsTyped(const QString& s) {
    static const QRegularExpression form(QStringLiteral("^\\d{1,4}[/-](\\d{1,2})[/-](\\d{1,2})$"));
    const auto m = form.match(s);
    return m.hasMatch() ? m.captured(1) + '/' + m.captured(2) : QString();
}

} // namespace

void AcDNoDelimiter(StepContext& c) {
    QString s = text::trimmed(textOf(c));
    const qint64 y = yearBeforeSeparator(s);
    if (s.size() < 7 || (y >= 1 && y <= 1910)) {
        dateMessage(c);
        return;
    }
    const text::DateReading typed = text::readDate(s, {});
    if (typed.ok() && typed.calendar == text::Calendar::Gregorian) {
        setText(c, s);
        return;
    }
    if (typed.ok()) { // a Minguo date written with separators is no Gregorian date
        dateMessage(c);
        return;
    }
    const text::DateReading compact = text::readCompactDate(s, {});
    if (!compact.ok()) {
        dateMessage(c);
        return;
    }
    setText(c, text::gregorianDateText(compact.date));
}

void AcDNoDelimiterRocDate(StepContext& c) {
    const QString s = text::trimmed(textOf(c));
    if (s.size() <= 6) {
        dateMessage(c);
        return;
    }
    // Every date is judged by the Gregorian date it stands for.
    text::DateReading d = text::readDate(s, {});
    QString shown;
    QString gregorian;
    if (d.ok()) {
        const QString rest = monthAndDayAsTyped(s);
        if (text::hasMinguoYear(d.date) && !rest.isEmpty()) {
            shown = QString::number(text::minguoYear(d.date)) + '/' + rest;
            gregorian = QString::number(d.date.year()) + '/' + rest;
        } else if (text::hasMinguoYear(d.date)) {
            shown = text::minguoDateText(d.date);
            gregorian = text::gregorianDateText(d.date);
        }
    } else {
        d = text::readCompactDate(s, {});
        if (d.ok() && text::hasMinguoYear(d.date)) {
            shown = text::minguoDateText(d.date);
            gregorian = text::gregorianDateText(d.date);
        }
    }
    if (shown.isEmpty()) {
        dateMessage(c);
        return;
    }
    setText(c, shown);
    c.keyIn._TWDate = gregorian;
}

void AcFAutoAddDate(StepContext& c) {
    if (!textOf(c).isEmpty())
        return;
    QDate d = c.keyIn.now().date();
    if (const auto months = readCount(c.step.p1))
        d = d.addMonths(int(std::clamp<qint64>(*months, -120000, 120000)));
    if (const auto days = readCount(c.step.p2))
        d = d.addDays(std::clamp<qint64>(*days, -3650000, 3650000));
    if (!d.isValid())
        throw quillon::InputError("日期超出範圍");
    setText(c, text::dateText(d));
}

void AcFAutoAddTime(StepContext& c) {
    if (textOf(c).isEmpty())
        setText(c, text::dateTimeText(c.keyIn.now()));
}

} // namespace entry::ops
