/*
 * Draws prepared pages onto a QPainter and writes them to images or PDF. OpRenderer replays a
 * page's draw operations in order, turning millimetres into device pixels with a
 * pixels-per-millimetre factor and an origin, and it keeps the fonts it scaled for each style
 * index. Preview, image and PDF output all draw through OpRenderer, so each output draws the same
 * operations. PdfOutput writes into an atomic file one page at a time, records only the first
 * error and discards the file on any failure; the file is kept only when commit() succeeds.
 * writePdf drives it either from a prepared report or straight from prepare() through a page sink.
 */
#include "ReportRenderer.h"

#include "Fonts.h"
#include "ReportEngine.h"
#include "platform/shell/OutputFile.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cmath>

namespace report {

namespace {

// Draws operations on one painter; keeps the fonts scaled for that device between pages.
class OpRenderer {
public:
    // Qt sizes a font by the device's logical dpi, so the font is scaled by the requested px/mm
    // over the device's own: at 4 px/mm on a 96 dpi device that is 4 x 25.4 / 96 ≈ 1.058.
    OpRenderer(QPainter& painter, double pxPerMm) : m_painter(painter), m_pxPerMm(pxPerMm) {
        const QPaintDevice* device = painter.device();
        const double dpi = device ? device->logicalDpiY() : kMeasureDpi;
        m_fontScale = pxPerMm * 25.4 / dpi;
    }

    // Resetting the current style makes the first text op of each page set font and pen again. The
    // font cache is kept, so a style index must mean the same style in every resources object
    // given to one renderer.
    void draw(const PreparedPage& page, const PageResources& resources, const QPointF& origin) {
        m_resources = &resources;
        m_origin = origin;
        m_currentStyle = -1;
        for (const DrawOp& op : page.ops) {
            switch (op.kind) {
            case OpKind::Fill:
                m_painter.fillRect(toDevice(op.rect), QColor(op.color));
                break;
            case OpKind::Text:
                drawText(op);
                break;
            case OpKind::Image:
                drawImage(op);
                break;
            case OpKind::Frame:
                drawFrame(op);
                break;
            case OpKind::Shape:
                drawShape(op);
                break;
            }
        }
    }

private:
    // At 4 px/mm with origin (10, 20), a 50 x 10 mm box at (5, 5) becomes a 200 x 40 px box at
    // (30, 40).
    QRectF toDevice(const QRectF& mm) const {
        return QRectF(m_origin.x() + mm.x() * m_pxPerMm, m_origin.y() + mm.y() * m_pxPerMm,
                      mm.width() * m_pxPerMm, mm.height() * m_pxPerMm);
    }

    // Fonts are built in index order up to the one asked for, so m_fonts[i] and m_lineHeights[i]
    // always belong to style i. Asking for style 3 first builds styles 0 to 3.
    void useStyle(int index) {
        if (index == m_currentStyle)
            return;
        while (m_fonts.size() <= size_t(index)) {
            const TextStyle& style = m_resources->styles[m_fonts.size()];
            QFont font = style.font;
            if (std::abs(m_fontScale - 1.0) > 1e-9)
                font.setPointSizeF(font.pointSizeF() * m_fontScale);
            m_fonts.push_back(font);
            // The line height is measured on this painter's device, so it matches the scaled font
            // as drawn.
            m_lineHeights.push_back(QFontMetricsF(font, m_painter.device()).height());
        }
        m_painter.setFont(m_fonts[size_t(index)]);
        m_painter.setPen(m_resources->styles[size_t(index)].color);
        m_currentStyle = index;
    }

    void drawText(const DrawOp& op) {
        useStyle(op.index);
        QRectF box = toDevice(op.rect);
        const bool rotated = op.rotation != 0;
        if (rotated) {
            m_painter.save();
            m_painter.translate(box.center());
            // Qt's rotate turns clockwise with y pointing down, so the counter-clockwise tenths
            // are negated.
            m_painter.rotate(-op.rotation / 10.0);
            // Normalised into 0..3599, so -900 becomes 2700. Between 45° and 135°, or between 225°
            // and 315°, the lines run along the box's height and width and height swap.
            const int a = ((op.rotation % 3600) + 3600) % 3600;
            const bool quarter = (a > 450 && a < 1350) || (a > 2250 && a < 3150);
            const QSizeF size = quarter ? box.size().transposed() : box.size();
            box = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
        }

        // The block is one line height per line, placed by vAlign. Three 5 px lines centred in a
        // 40 px box at top 0 start at 20 - 7.5 = 12.5 px.
        const double lineHeight = m_lineHeights[size_t(op.index)];
        const bool multiLine = op.text.contains(QLatin1Char('\n'));
        const QStringList lines = multiLine ? op.text.split(QLatin1Char('\n')) : QStringList();
        const qsizetype count = multiLine ? lines.size() : 1;
        const double blockHeight = count * lineHeight;
        double y = box.top();
        if (op.vAlign == VAlign::Centre)
            y = box.center().y() - blockHeight / 2;
        else if (op.vAlign == VAlign::Bottom)
            y = box.bottom() - blockHeight;

        // Lines break only at '\n' here. TextSingleLine stops Qt from breaking them again, and
        // TextDontClip lets a line wider than its box run past it.
        int flags = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
        flags |= op.hAlign == HAlign::Left    ? Qt::AlignLeft
                 : op.hAlign == HAlign::Right ? Qt::AlignRight
                                              : Qt::AlignHCenter;
        for (qsizetype i = 0; i < count; ++i) {
            const QRectF lineBox(box.left(), y + i * lineHeight, box.width(), lineHeight);
            m_painter.drawText(lineBox, flags, multiLine ? lines[i] : op.text);
        }
        if (rotated)
            m_painter.restore();
    }

    void drawImage(const DrawOp& op) {
        const QImage& image = m_resources->images[size_t(op.index)];
        const QRectF box = toDevice(op.rect);
        if (op.stretch) {
            m_painter.drawImage(box, image);
            return;
        }
        // The unstretched size is the picture's pixels over kMeasurePxPerMm, which gives mm, times
        // this device's px/mm. The picture is anchored at the box's top left and cut at the box;
        // restore() drops the clip.
        const QSizeF natural = QSizeF(image.size()) / kMeasurePxPerMm * m_pxPerMm;
        m_painter.save();
        m_painter.setClipRect(box, Qt::IntersectClip);
        m_painter.drawImage(QRectF(box.topLeft(), natural), image);
        m_painter.restore();
    }

    // A width of zero would give Qt's one-pixel cosmetic pen, so the width has a tiny floor
    // instead. Square caps and mitre joins let frame sides meet at the corners.
    QPen pen(QRgb color, float widthMm) const {
        QPen p{QColor(color)};
        p.setWidthF(std::max(double(widthMm) * m_pxPerMm, 1e-3));
        p.setCapStyle(Qt::SquareCap);
        p.setJoinStyle(Qt::MiterJoin);
        return p;
    }

    void drawFrame(const DrawOp& op) {
        const QRectF box = toDevice(op.rect);
        m_painter.save();
        m_painter.setPen(pen(op.color, op.lineWidth));
        if (op.sides & SideLeft)
            m_painter.drawLine(box.topLeft(), box.bottomLeft());
        if (op.sides & SideTop)
            m_painter.drawLine(box.topLeft(), box.topRight());
        if (op.sides & SideRight)
            m_painter.drawLine(box.topRight(), box.bottomRight());
        if (op.sides & SideBottom)
            m_painter.drawLine(box.bottomLeft(), box.bottomRight());
        m_painter.restore();
    }

    void drawShape(const DrawOp& op) {
        const QRectF box = toDevice(op.rect);
        m_painter.save();
        m_painter.setPen(pen(op.color, op.lineWidth));
        // Horizontal and vertical lines run through the box's centre, so the box height or width
        // only places them.
        m_painter.setBrush(op.filled ? QBrush(QColor(op.fill)) : QBrush(Qt::NoBrush));
        switch (op.shape) {
        case ShapeKind::Rectangle:
            m_painter.drawRect(box);
            break;
        case ShapeKind::Circle:
            m_painter.drawEllipse(box);
            break;
        case ShapeKind::HorizontalLine:
            m_painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
            break;
        case ShapeKind::VerticalLine:
            m_painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
            break;
        }
        m_painter.restore();
    }

    QPainter& m_painter;
    double m_pxPerMm;
    double m_fontScale = 1;
    const PageResources* m_resources = nullptr;
    QPointF m_origin;
    int m_currentStyle = -1;
    std::vector<QFont> m_fonts;
    std::vector<double> m_lineHeights;
};

} // namespace

double previewPxPerMm(int zoomPercent) {
    // The zoom is a percentage of the preview scale: 200 doubles it, 50 halves it.
    return kPreviewPxPerMm * zoomPercent / 100.0;
}

QSize previewPageSize(const QSizeF& pageSizeMm, int zoomPercent) {
    const double scale = previewPxPerMm(zoomPercent);
    // This truncates fractional pixels, while renderPageImage rounds them up.
    return QSize(int(pageSizeMm.width() * scale), int(pageSizeMm.height() * scale));
}

void renderPage(QPainter& painter, const PreparedPage& page, const PageResources& resources, double pxPerMm,
                const QPointF& origin) {
    // A new renderer is made on each call, so fonts are scaled again for every page drawn this
    // way.
    OpRenderer renderer(painter, pxPerMm);
    renderer.draw(page, resources, origin);
}

void renderPreviewPage(QPainter& painter, const PreparedReport& report, int pageIndex, int zoomPercent,
                       const QPointF& origin) {
    // An index outside the report draws nothing.
    if (pageIndex < 0 || pageIndex >= report.pageCount())
        return;
    renderPage(painter, report.pages[size_t(pageIndex)], report.resources, previewPxPerMm(zoomPercent),
               origin);
}

QImage renderPageImage(const PreparedReport& report, int pageIndex, double pxPerMm) {
    // The size is rounded up so a partial pixel column or row is kept. Dots per metre follow
    // pxPerMm (4 px/mm gives 4000), so the image prints at the page's size.
    const QSize size(int(std::ceil(report.pageSize.width() * pxPerMm)),
                     int(std::ceil(report.pageSize.height() * pxPerMm)));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(pxPerMm * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    // An index outside the report gives a blank white page rather than a null image.
    if (pageIndex < 0 || pageIndex >= report.pageCount())
        return image;
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    renderPage(painter, report.pages[size_t(pageIndex)], report.resources, pxPerMm);
    return image;
}

// Keeps the painter and its renderer together, so the font cache lasts for the whole PDF. The
// painter is declared first because the renderer reads the painter's device while it is being
// built. At 1200 dpi the scale is about 47.2 px/mm.
class PdfOutput::Painter {
public:
    explicit Painter(QPdfWriter* writer) : painter(writer), renderer(painter, writer->logicalDpiX() / 25.4) {}
    QPainter painter;
    OpRenderer renderer;
};

PdfOutput::PdfOutput(const QString& fileName, const QSizeF& pageSizeMm)
    : m_fileName(fileName), m_file(std::make_unique<shell::AtomicFile>(fileName)) {
    // If the file cannot open, no writer is made. m_failed is then set, so addPage returns false
    // before it uses the writer.
    if (!m_file->open(QIODevice::WriteOnly)) {
        failed(m_file->errorString());
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setCreator(QStringLiteral("Quillon"));
    m_writer->setResolution(1200);
    const QPageSize size(pageSizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // The page size already carries the report's orientation, so the layout stays portrait with no
    // margins. Pages are drawn from the paper's corner.
    m_writer->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

PdfOutput::~PdfOutput() {
    // The painter writes its last objects into the file, which is then dropped unless committed.
    m_painter.reset();
    m_writer.reset();
    m_file.reset();
}

// Only the first error is kept, but the file is discarded on every call. It returns false so
// callers can return its result directly.
bool PdfOutput::failed(const QString& error) {
    if (!m_failed) {
        m_failed = true;
        m_error = error;
    }
    if (m_file)
        m_file->discard();
    return false;
}

bool PdfOutput::addPage(const PreparedPage& page, const PageResources& resources) {
    if (m_failed || m_finished)
        return false;
    // Starting the painter begins the PDF's first page; each later page asks the writer for a new
    // one first. A painter that does not become active means the writer could not start. The
    // file's own error is preferred over the generic message.
    if (!m_painter) {
        m_painter = std::make_unique<Painter>(m_writer.get());
        if (!m_painter->painter.isActive()) {
            m_painter.reset();
            return failed(m_file->hasFailed() ? m_file->errorString()
                                              : QString("無法寫入 PDF 檔 %1").arg(m_fileName));
        }
    } else if (!m_writer->newPage()) {
        return failed(m_file->hasFailed() ? m_file->errorString()
                                          : QString("無法寫入 PDF 檔 %1").arg(m_fileName));
    }
    m_painter->renderer.draw(page, resources, QPointF());
    ++m_pages;
    // A write that failed (a full disk) is known to the file at once: stop here.
    if (m_file->hasFailed())
        return failed(m_file->errorString());
    return true;
}

bool PdfOutput::finish() {
    // A second call returns the first outcome.
    if (m_finished)
        return !m_failed;
    m_finished = true;
    if (m_painter) {
        // Ending the painter writes the PDF's last objects into the file before the file is
        // finished.
        m_painter->painter.end();
        m_painter.reset();
    }
    if (m_failed)
        return false;
    // A run with no pages fails, so an empty PDF is never kept.
    if (m_pages == 0)
        return failed(QString("沒有可列印的頁面：%1").arg(m_fileName));
    if (!m_file->finish())
        return failed(m_file->errorString());
    return true;
}

bool PdfOutput::commit() {
    if (!finish())
        return false;
    // Commit is reached only when finish() succeeded.
    if (!m_file->commit())
        return failed(m_file->errorString());
    return true;
}

namespace {

// Ends page preparation at the first page that cannot be written.
struct OutputFailed {};

} // namespace

bool writePdf(const PreparedReport& report, const QString& fileName, QString* error) {
    PdfOutput out(fileName, report.pageSize);
    // Stops at the first page that fails; commit() then returns false with that page's error.
    for (const PreparedPage& page : report.pages) {
        if (!out.addPage(page, report.resources))
            break;
    }
    const bool ok = out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

bool writePdf(const Report& report, const ReportData& data, const QString& fileName, QString* error,
              int* pages) {
    PdfOutput out(fileName, report.pageSize());
    try {
        // Pages are written as they are prepared and are not held together. Throwing OutputFailed
        // ends prepare() early. Only that type is caught, so an exception from a hook passes on to
        // the caller, and the output's destructor drops the uncommitted file.
        prepare(report, data, [&out](const PreparedPage& page, const PageResources& resources) {
            if (!out.addPage(page, resources))
                throw OutputFailed{};
        });
    } catch (const OutputFailed&) {
    }
    const bool ok = out.commit();
    if (!ok && error)
        *error = out.errorString();
    if (pages)
        *pages = out.pageCount();
    return ok;
}

} // namespace report
