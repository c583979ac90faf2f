#include "PdfText.h"

#include <QDebug>
#include <QProcess>
#include <QXmlStreamReader>

namespace testsupport {

namespace {
constexpr double kMmPerPt = 25.4 / 72.0;
}

QList<PdfWord> PdfPage::all(const QString& text) const {
    QList<PdfWord> found;
    for (const PdfWord& w : words)
        if (w.text == text)
            found << w;
    return found;
}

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
            const QRectF mm(x0 * kMmPerPt, y0 * kMmPerPt, (x1 - x0) * kMmPerPt, (y1 - y0) * kMmPerPt);
            pages.last().words.append(PdfWord{xml.readElementText(), mm});
        }
    }
    return pages;
}

} // namespace testsupport
