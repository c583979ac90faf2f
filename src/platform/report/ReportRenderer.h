#pragma once
// Drawing prepared pages: on any QPainter (the preview's page viewer), to PNG-ready images and to
// PDF. Millimetres are turned into device units by hand; the painter is never scaled, so font
// point sizes keep their meaning. Printing goes through the PDF (it is submitted to the printer).

#include "PreparedPages.h"
#include "ReportModel.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <memory>

class QPdfWriter;

namespace shell {
class AtomicFile;
}

namespace report {

// Screen pixels per millimetre of the preview at zoom 100.
constexpr double kPreviewPxPerMm = 4.16;

// Pixels per millimetre of the preview at `zoomPercent`.
double previewPxPerMm(int zoomPercent);
// Size in pixels of a page of `pageSizeMm` in the preview (each side truncated).
QSize previewPageSize(const QSizeF& pageSizeMm, int zoomPercent);

// Draws `page` with its top left corner at `origin` (device pixels), `pxPerMm` device pixels per
// millimetre. Fonts are sized for that scale whatever the device's own resolution. Nothing is
// drawn under the page: the caller paints the paper.
void renderPage(QPainter& painter, const PreparedPage& page, const PageResources& resources, double pxPerMm,
                const QPointF& origin = QPointF());

// Draws page `pageIndex` as the preview shows it at `zoomPercent`.
void renderPreviewPage(QPainter& painter, const PreparedReport& report, int pageIndex, int zoomPercent,
                       const QPointF& origin = QPointF());

// Page `pageIndex` on white paper, `pxPerMm` pixels per millimetre (the image's resolution says so).
QImage renderPageImage(const PreparedReport& report, int pageIndex, double pxPerMm);

// A PDF file written page by page; every page is the report's page size (the final sheet). The
// file is written in full or not at all (shell::AtomicFile): the pages go to a temporary file
// beside it, every write is checked, and only commit() puts the complete file in its place. A
// PdfOutput destroyed before commit() leaves the target as it was.
class PdfOutput {
public:
    PdfOutput(const QString& fileName, const QSizeF& pageSizeMm);
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // Adds one page; false (see errorString()) when the file cannot be written.
    bool addPage(const PreparedPage& page, const PageResources& resources);
    // Completes the file and flushes it to disk, not yet in place. False when it could not be
    // written or holds no page.
    bool finish();
    // finish() when not done, then puts the file in place of the target.
    bool commit();
    int pageCount() const { return m_pages; }
    const QString& errorString() const { return m_error; }

private:
    class Painter;
    bool failed(const QString& error);

    QString m_fileName;
    std::unique_ptr<shell::AtomicFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<Painter> m_painter;
    int m_pages = 0;
    bool m_failed = false;
    bool m_finished = false;
    QString m_error;
};

// Writes prepared pages to a PDF file, in full or not at all. On failure returns false and, with
// `error`, says why.
bool writePdf(const PreparedReport& report, const QString& fileName, QString* error = nullptr);

// Prepares the report and writes each page as it is prepared, without keeping the pages; in full
// or not at all, stopping at the first failure. `pages` receives the number of pages written.
bool writePdf(const Report& report, const ReportData& data, const QString& fileName, QString* error = nullptr,
              int* pages = nullptr);

} // namespace report
