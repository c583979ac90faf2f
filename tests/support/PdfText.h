#pragma once
// The text of a PDF as pdftotext (poppler) sees it: pages and words with their boxes in
// millimetres from the top left corner of the page. For checking where printed values landed.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace testsupport {

struct PdfWord {
    QString text;
    QRectF mm;
};

struct PdfPage {
    QSizeF sizeMm;
    QList<PdfWord> words;

    // Every word with exactly this text.
    QList<PdfWord> all(const QString& text) const;
    // The first word with exactly this text, or nullptr.
    const PdfWord* word(const QString& text) const;
    // The first word that starts with this text, or nullptr.
    const PdfWord* startingWith(const QString& text) const;
};

QList<PdfPage> readPdf(const QString& file);

// Empty when both documents have the same pages with the same words at the same places; else
// where they first differ.
QString pageDifference(const QList<PdfPage>& a, const QList<PdfPage>& b);

} // namespace testsupport
