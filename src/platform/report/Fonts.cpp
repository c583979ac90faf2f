/*
 * Resolves stored font face names to installed families and measures text for layout at a fixed 96
 * dpi. resolveFontFamily caches its answer per face, and printFont builds drawing fonts from that
 * answer. TextMeasure instead builds a pixel-sized font and a QFontMetricsF on a shared 1x1 image
 * whose resolution is 96 dpi. breakLines splits text at line breaks through splitLineBreaks and
 * hands each line too wide for the box to breakLine, which shapes the line once and wraps it
 * greedily by words or by grapheme clusters.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace report {

namespace {

const QString kKai = QStringLiteral("AR PL UKai TW");
const QString kMing = QStringLiteral("AR PL UMing TW");

// A tiny image set to 96 dpi: the device every measurement is taken on.
const QImage& measureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 96 / 0.0254 is about 3779.5, stored as 3780 dots per metre.
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont measureFont(const QString& face, double pointSize, bool bold) {
    QFont font(resolveFontFamily(face));
    // A pixel size, not a point size, so the font's size does not depend on the device: 10 pt
    // gives 13.33, rounded to 13 px; 12 pt gives 16 px; anything that rounds below 1 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(pointSize * kMeasureDpi / 72.0))));
    font.setBold(bold);
    return font;
}

// Room for rounding when a text is compared with a width.
constexpr double kFitSlack = 0.001;

} // namespace

QString resolveFontFamily(const QString& face) {
    // Keyed by the face as stored, before trimming; each answer is kept for the life of the
    // program, so the installed family list is scanned at most once per face.
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(face);
    if (found != resolved.constEnd())
        return *found;

    const QString name = face.trimmed();
    QString family;
    if (name == QStringLiteral("標楷體") || name.compare("DFKai-SB", Qt::CaseInsensitive) == 0)
        family = kKai;
    else if (name == QStringLiteral("細明體") || name == QStringLiteral("新細明體") ||
             name.compare("MingLiU", Qt::CaseInsensitive) == 0 ||
             name.compare("PMingLiU", Qt::CaseInsensitive) == 0)
        family = kMing;
    else {
        const QStringList families = QFontDatabase::families();
        for (const QString& f : families) {
            // Yields the installed spelling of the family; an empty name never matches and falls
            // back to UMing.
            if (!name.isEmpty() && f.compare(name, Qt::CaseInsensitive) == 0) {
                family = f;
                break;
            }
        }
        if (family.isEmpty())
            family = kMing;
    }
    resolved.insert(face, family);
    return family;
}

QFont printFont(const QString& face, double pointSize, bool bold) {
    QFont font(resolveFontFamily(face));
    // A zero or negative size becomes 1 point.
    font.setPointSizeF(pointSize > 0 ? pointSize : 1);
    font.setBold(bold);
    return font;
}

QFont printFont(const Element& element) {
    return printFont(element.fontFace, element.fontSize, element.bold);
}

// m_metrics is built from m_font, which relies on m_font being declared before m_metrics.
TextMeasure::TextMeasure(const QString& face, double pointSize, bool bold)
    : m_font(measureFont(face, pointSize, bold)), m_metrics(m_font, &measureDevice()) {}

TextMeasure::TextMeasure(const Element& element)
    : TextMeasure(element.fontFace, element.fontSize, element.bold) {}

double TextMeasure::width(const QString& line) const {
    return m_metrics.horizontalAdvance(line);
}

double TextMeasure::lineHeight() const {
    return m_metrics.height();
}

QSizeF TextMeasure::size(const QString& text) const {
    const QStringList lines = splitLineBreaks(text);
    double w = 0;
    for (const QString& line : lines)
        w = std::max(w, width(line));
    // The height is the line count times one line height, so three lines are three times
    // lineHeight whatever their content.
    return QSizeF(w, lines.size() * lineHeight());
}

QStringList TextMeasure::breakLines(const QString& text, double widthPx, WrapStyle style) const {
    QStringList out;
    for (const QString& line : splitLineBreaks(text)) {
        // A width of zero or less turns wrapping off. An empty text is one empty line, which
        // always fits.
        if (widthPx <= 0 || width(line) <= widthPx + kFitSlack)
            out.append(line);
        else
            breakLine(line, widthPx, style, out);
    }
    return out;
}

void TextMeasure::breakLine(const QString& line, double widthPx, WrapStyle style, QStringList& out) const {
    // One shaping of the whole line gives the position of every character in it.
    QTextLayout layout(line, m_font, &measureDevice());
    // NoWrap keeps the whole text on one line, so cursorToX gives each position measured along it,
    // with shaping and kerning included.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine shaped = layout.createLine();
    layout.endLayout();
    const auto fits = [&shaped, widthPx](qsizetype from, qsizetype to) {
        return shaped.cursorToX(int(to)) - shaped.cursorToX(int(from)) <= widthPx + kFitSlack;
    };

    qsizetype start = 0; // first character of the line being filled
    if (style == WrapStyle::AtSpaces) {
        // Greedy by words; the space at a break is dropped.
        qsizetype fitEnd = -1; // end of the words that fit so far (-1: none yet)
        qsizetype from = 0;
        while (true) {
            const qsizetype space = line.indexOf(QLatin1Char(' '), from);
            const qsizetype end = space < 0 ? line.size() : space;
            if (fitEnd >= 0 && !fits(start, end)) {
                out.append(line.mid(start, fitEnd - start));
                start = fitEnd + 1;
            }
            fitEnd = end;
            if (space < 0)
                break;
            from = space + 1;
        }
        out.append(line.mid(start));
        return;
    }
    // Greedy by characters (grapheme clusters, so surrogate pairs and marks stay together).
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype previous = 0; // last boundary on the line being filled
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        // previous > start keeps at least one cluster on each line, so a cluster wider than the
        // width still stands alone; when a cluster overflows, the line ends at the boundary before
        // it.
        if (previous > start && !fits(start, end)) {
            out.append(line.mid(start, previous - start));
            start = previous;
        }
        previous = end;
    }
    out.append(line.mid(start));
}

QStringList splitLineBreaks(const QString& text) {
    // Text without breaks is returned as it is, and no copy is normalised.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
    QString normal = text;
    // CR LF is replaced first so that it gives one break, not two: "a\r\nb\rc" splits into a, b
    // and c. A trailing break gives a last empty line.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.split(QLatin1Char('\n'));
}

} // namespace report
