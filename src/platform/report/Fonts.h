#pragma once
// Fonts of printed elements and the one way text is measured for layout.
//
// Layout decisions (where lines break, how large an auto-sized box grows, whether a text fits) are
// taken on measurements at 96 dpi (3.779 px/mm) with the pixel size a 96 dpi screen gives a point
// size (rounded to whole pixels), whatever the screen or output device. So the layout of a page
// is the same in preview, PDF and print, and the print controls that size and place elements by
// the same measurements agree with it. Drawing then uses each device's own metrics.

#include "ReportModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace report {

constexpr double kMeasureDpi = 96.0;
constexpr double kMeasurePxPerMm = kMeasureDpi / 25.4;

// Installed font family for a face name stored in a template: 標楷體 is "AR PL UKai TW", 細明體
// and 新細明體 are "AR PL UMing TW"; an installed family is used as is (matched without regard
// to case); anything else falls back to "AR PL UMing TW".
QString resolveFontFamily(const QString& face);

// Font for drawing: the resolved family at `pointSize` points.
QFont printFont(const QString& face, double pointSize, bool bold);
QFont printFont(const Element& element);

// Text measurement at 96 dpi for one font. Widths and heights are in 96 dpi pixels.
class TextMeasure {
public:
    TextMeasure(const QString& face, double pointSize, bool bold);
    explicit TextMeasure(const Element& element);

    // Width of one line of text.
    double width(const QString& line) const;
    // Height of one line.
    double lineHeight() const;
    // Width of the widest line and height of all lines, lines split at line breaks only.
    QSizeF size(const QString& text) const;

    // The lines `text` is shown in within `widthPx`: split at its own line breaks, then long lines
    // broken per `style`. A word (AtSpaces) or character (Anywhere) wider than the width stays
    // whole on its own line. An empty text is one empty line.
    QStringList breakLines(const QString& text, double widthPx, WrapStyle style) const;

    const QFont& font() const { return m_font; }

private:
    void breakLine(const QString& line, double widthPx, WrapStyle style, QStringList& out) const;

    QFont m_font;
    QFontMetricsF m_metrics;
};

// Splits a text at its line breaks (CR LF, LF or CR).
QStringList splitLineBreaks(const QString& text);

} // namespace report
