/*
 * Runs pdftotext with -bbox on a PDF and turns its XML into pages of words whose boxes are
 * converted from points to millimetres. It also offers lookups by text on one page and a report of
 * where two readings first differ. readPdf fills the PdfPage list in the order pdftotext writes
 * pages and words. The lookups and pageDifference only read those lists, so that order decides
 * which match comes first and which difference is reported.
 */
#include "PdfText.h"

#include <QDebug>
#include <QProcess>
#include <QXmlStreamReader>

namespace testsupport {

namespace {
// A point is 1/72 inch and an inch is 25.4 mm, so one point is about 0.3528 mm; a page 612 pt wide
// becomes 215.9 mm.
constexpr double kMmPerPt = 25.4 / 72.0;
}

QList<PdfWord> PdfPage::all(const QString& text) const {
    QList<PdfWord> found;
    for (const PdfWord& w : words)
        if (w.text == text)
            found << w;
    return found;
}

// Returns a pointer into words, so it stays valid only while the page and its list are left
// unchanged.
const PdfWord* PdfPage::word(const QString& text) const {
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

const PdfWord* PdfPage::startingWith(const QString& text) const {
    for (const PdfWord& w : words)
        if (w.text.startsWith(text))
            return &w;
    return nullptr;
}

QList<PdfPage> readPdf(const QString& file) {
    QProcess p;
    p.start("pdftotext", {"-bbox", file, "-"});
    // A timeout or nonzero exit only logs the error output; whatever the process wrote is still
    // parsed below.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << "pdftotext" << file << p.readAllStandardError();
    QList<PdfPage> pages;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            PdfPage page;
            page.sizeMm = QSizeF(a.value("width").toDouble(), a.value("height").toDouble()) * kMmPerPt;
            pages.append(page);
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const double x0 = a.value("xMin").toDouble(), y0 = a.value("yMin").toDouble();
            const double x1 = a.value("xMax").toDouble(), y1 = a.value("yMax").toDouble();
            // QRectF takes width and height, so the max corners become differences: xMin 72 and
            // xMax 144 give x 25.4 mm and width 25.4 mm.
            const QRectF mm(x0 * kMmPerPt, y0 * kMmPerPt, (x1 - x0) * kMmPerPt, (y1 - y0) * kMmPerPt);
            // The attributes are already copied and converted above, because readElementText moves
            // the reader past the end of the word element.
            pages.last().words.append(PdfWord{xml.readElementText(), mm});
        }
    }
    return pages;
}

QString pageDifference(const QList<PdfPage>& a, const QList<PdfPage>& b) {
    if (a.size() != b.size())
        return QString("%1 pages against %2").arg(a.size()).arg(b.size());
    for (int p = 0; p < a.size(); ++p) {
        if (a[p].words.size() != b[p].words.size())
            return QString("page %1: %2 words against %3")
                .arg(p + 1)
                .arg(a[p].words.size())
                .arg(b[p].words.size());
        for (int w = 0; w < a[p].words.size(); ++w) {
            const PdfWord& x = a[p].words[w];
            const PdfWord& y = b[p].words[w];
            // Boxes are compared exactly, with no tolerance, so any shift in layout counts as a
            // difference.
            if (x.text != y.text || x.mm != y.mm)
                return QString("page %1 word %2: \"%3\" at %4,%5 against \"%6\" at %7,%8")
                    .arg(p + 1)
                    .arg(w + 1)
                    .arg(x.text)
                    .arg(x.mm.x())
                    .arg(x.mm.y())
                    .arg(y.text)
                    .arg(y.mm.x())
                    .arg(y.mm.y());
        }
    }
    return {};
}

} // namespace testsupport
