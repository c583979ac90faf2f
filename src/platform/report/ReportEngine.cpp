/*
 * Turns a report and its data rows into prepared pages. Preparer walks the rows once. For each row
 * it calls beforeBand and, when the row is printed, places the band's operations at the current
 * height. It starts a new page when the band would cross the bottom margin or afterBand left a
 * page break pending. Each finished page goes to the sink together with the resources gathered so
 * far. Fonts and pictures are stored once in PageResources, and operations refer to them by index.
 * One prepare keeps every page in a PreparedReport; the other only streams the pages and returns
 * the page count.
 */
#include "ReportEngine.h"

#include "Fonts.h"
#include "ImageCache.h"

#include <QHash>

#include <cmath>

namespace report {

namespace {

constexpr double kFitSlackMm = 1e-6;

bool isQuarterTurn(int tenths) {
    // Normalises to 0..3599 first, so -900 becomes 2700. Angles strictly between 45 and 135
    // degrees, or between 225 and 315, count as a quarter turn.
    const int a = ((tenths % 3600) + 3600) % 3600;
    return (a > 450 && a < 1350) || (a > 2250 && a < 3150);
}

class Preparer {
public:
    Preparer(const Report& report, const ReportData& data, const PageSink& sink)
        : m_report(report), m_data(data), m_sink(sink), m_elements(report.elements) {}

    int run();
    // Moves the resources out, so it is meaningful once, after run.
    PageResources takeResources() { return std::move(m_resources); }

private:
    void flushPage();
    void addBand(int row, double bandTop);
    void addText(const Element& e, QRectF box, int row);
    void addPicture(const Element& e, QRectF box, int row);
    void addShape(const Element& e, const QRectF& box);
    void addFrame(const Element& e, const QRectF& box);
    void addFill(const Element& e, const QRectF& box);

    QString pictureFile(const QString& name) const;
    int imageIndex(const QString& file);
    int styleIndex(const Element& e);
    const TextMeasure& measure(const Element& e);

    const Report& m_report;
    const ReportData& m_data;
    const PageSink& m_sink;
    // A copy of the report's elements; each BandEvent is given this list, and addBand draws from
    // it.
    QList<Element> m_elements;

    PageResources m_resources;
    QHash<QString, int> m_styles;
    QHash<QString, int> m_images; // file -> index, -1 when unreadable
    QHash<QString, TextMeasure> m_measures;

    PreparedPage m_page;
    bool m_pageHasBands = false;
    double m_y = 0;
    int m_pageCount = 0;
};

int Preparer::run() {
    const int rows = m_data.rowCount();
    const double bandHeight = m_report.effectiveBandHeight();
    const double pageBottom = m_report.pageSize().height() - m_report.margins.bottom;
    m_y = m_report.margins.top;
    bool newPagePending = false;

    for (int row = 0; row < rows; ++row) {
        BandEvent event{row, rows, m_elements};
        if (m_report.beforeBand)
            m_report.beforeBand(event);
        const bool printed = event.print;
        if (printed) {
            // Example: top and bottom margins of 10 on a 297 mm page give pageBottom 287. 90 mm
            // bands start at 10, 100 and 190; the next, at 280, would end at 370, so it goes to a
            // new page. The m_pageHasBands test lets a band taller than the page still stand alone
            // on a page.
            if (m_pageHasBands && (newPagePending || m_y + bandHeight > pageBottom + kFitSlackMm))
                flushPage();
            // A pending break is cleared only by a printed band, so it carries over rows that
            // beforeBand suppressed.
            newPagePending = false;
            addBand(row, m_y);
            m_y += bandHeight;
            m_pageHasBands = true;
        }
        // print is reset to what was actually done before afterBand sees it. newPage defaults to
        // true for every row but the last unless pageHold is set, so without afterBand each
        // printed row gets its own page.
        event.print = printed;
        event.newPage = !m_report.pageHold && rows > 1 && row < rows - 1;
        if (m_report.afterBand)
            m_report.afterBand(event);
        if (event.newPage)
            newPagePending = true;
    }
    // Only a page with bands is flushed, so no rows, or no printed rows, give no pages and a count
    // of 0.
    if (m_pageHasBands)
        flushPage();
    return m_pageCount;
}

void Preparer::flushPage() {
    // The sink sees the resources gathered so far, which include everything this page refers to.
    m_sink(m_page, m_resources);
    m_page.ops.clear();
    m_pageHasBands = false;
    m_y = m_report.margins.top;
    ++m_pageCount;
}

void Preparer::addBand(int row, double bandTop) {
    // The offset shifts every band: a left margin of 15 and an offset x of 2 put an element at x 5
    // at 22 mm.
    const QPointF origin(m_report.margins.left + m_report.offset.x(), bandTop + m_report.offset.y());

    const BackgroundPicture& bg = m_report.background;
    // The background is drawn with each band, under its elements; an empty rect means the page
    // size placed at the band's origin.
    if (bg.visible && !bg.file.isEmpty()) {
        const int image = imageIndex(pictureFile(bg.file));
        if (image >= 0) {
            DrawOp op;
            op.kind = OpKind::Image;
            op.rect =
                (bg.rect.isEmpty() ? QRectF(QPointF(0, 0), m_report.pageSize()) : bg.rect).translated(origin);
            op.index = image;
            m_page.ops.push_back(op);
        }
    }

    // Element order is drawing order: a later element draws over earlier ones.
    for (const Element& e : m_elements) {
        if (!e.visible)
            continue;
        const QRectF box = e.rect().translated(origin);
        switch (e.kind) {
        case ElementKind::Label:
        case ElementKind::DataText:
            addText(e, box, row);
            break;
        case ElementKind::Image:
        case ElementKind::DataImage:
            addPicture(e, box, row);
            break;
        case ElementKind::Shape:
            addShape(e, box);
            break;
        }
    }
}

void Preparer::addText(const Element& e, QRectF box, int row) {
    const QString text = e.kind == ElementKind::Label ? e.text : m_data.value(row, e.column);
    QStringList lines;
    if (!text.isEmpty()) {
        const TextMeasure& m = measure(e);
        const bool quarter = isQuarterTurn(e.rotation);
        // For a quarter-turned text the lines run along the box's height, so the height is the
        // width to wrap in.
        const double layoutWidth = quarter ? box.height() : box.width();
        lines = e.wordWrap ? m.breakLines(text, layoutWidth * kMeasurePxPerMm, e.wrapStyle)
                           : splitLineBreaks(text);
        // Auto size applies only to unrotated text. The height becomes line count times line
        // height, in mm. Without word wrap the width becomes the widest line, anchored on the
        // alignment side: a right-aligned box from 20 to 80 mm with 30 mm of text becomes 50 to
        // 80.
        if (e.autoSize && e.rotation == 0) {
            box.setHeight(lines.size() * m.lineHeight() / kMeasurePxPerMm);
            if (!e.wordWrap) {
                double widest = 0;
                for (const QString& line : lines)
                    widest = std::max(widest, m.width(line));
                const double w = widest / kMeasurePxPerMm;
                if (e.hAlign == HAlign::Right)
                    box.setLeft(box.right() - w);
                else if (e.hAlign == HAlign::Centre)
                    box.setLeft(box.center().x() - w / 2);
                box.setWidth(w);
            }
        }
    }

    // Fill, text, frame in that order, so the frame lies over the text; an empty text still gets
    // its fill and frame.
    addFill(e, box);
    if (!text.isEmpty()) {
        DrawOp op;
        op.kind = OpKind::Text;
        op.rect = box;
        op.text = lines.size() == 1 ? lines.first() : lines.join(QLatin1Char('\n'));
        op.index = styleIndex(e);
        // The remainder keeps the turn within qint16: 3700 becomes 100, and a negative angle stays
        // negative.
        op.rotation = qint16(e.rotation % 3600);
        op.hAlign = e.hAlign;
        op.vAlign = e.vAlign;
        m_page.ops.push_back(op);
    }
    addFrame(e, box);
}

void Preparer::addPicture(const Element& e, QRectF box, int row) {
    const QString name = e.kind == ElementKind::Image ? e.picture : m_data.value(row, e.column).trimmed();
    const int image = name.isEmpty() ? -1 : imageIndex(pictureFile(name));
    // Auto size takes the picture's pixels at 96 dpi, so a 378 x 189 px picture becomes about 100
    // x 50 mm. A missing picture still gets fill and frame in the element's own box.
    if (image >= 0 && e.autoSize) {
        const QImage& picture = m_resources.images[size_t(image)];
        box.setSize(QSizeF(picture.width(), picture.height()) / kMeasurePxPerMm);
    }
    addFill(e, box);
    if (image >= 0) {
        DrawOp op;
        op.kind = OpKind::Image;
        op.rect = box;
        op.index = image;
        op.stretch = e.stretch;
        m_page.ops.push_back(op);
    }
    addFrame(e, box);
}

void Preparer::addShape(const Element& e, const QRectF& box) {
    DrawOp op;
    op.kind = OpKind::Shape;
    op.rect = box;
    op.shape = e.shape;
    op.color = colorFromInt(e.penColor).rgb();
    op.lineWidth = float(e.penWidth);
    // A shape carries its own fill, so no separate Fill operation is added.
    op.filled = !e.transparent;
    op.fill = colorFromInt(e.backColor).rgb();
    m_page.ops.push_back(op);
}

void Preparer::addFill(const Element& e, const QRectF& box) {
    if (e.transparent)
        return;
    DrawOp op;
    op.kind = OpKind::Fill;
    op.rect = box;
    op.color = colorFromInt(e.backColor).rgb();
    m_page.ops.push_back(op);
}

void Preparer::addFrame(const Element& e, const QRectF& box) {
    if (!e.frame.any())
        return;
    DrawOp op;
    op.kind = OpKind::Frame;
    op.rect = box;
    // Each side present sets its FrameSide bit; top and bottom, for example, give 2 | 8 = 10.
    op.sides = quint8((e.frame.left ? SideLeft : 0) | (e.frame.top ? SideTop : 0) |
                      (e.frame.right ? SideRight : 0) | (e.frame.bottom ? SideBottom : 0));
    op.color = colorFromInt(e.frame.color).rgb();
    op.lineWidth = float(e.frame.width);
    m_page.ops.push_back(op);
}

QString Preparer::pictureFile(const QString& name) const {
    return m_report.resolvePicture ? m_report.resolvePicture(name) : name;
}

int Preparer::imageIndex(const QString& file) {
    const auto found = m_images.constFind(file);
    if (found != m_images.constEnd())
        return *found;
    // cachedImage shares decoded pictures across runs; this map only numbers them within one run,
    // and a failed file is remembered as -1 so it is not tried again for every band.
    const QImage image = cachedImage(file);
    int index = -1;
    if (!image.isNull()) {
        index = int(m_resources.images.size());
        m_resources.images.push_back(image);
    }
    m_images.insert(file, index);
    return index;
}

int Preparer::styleIndex(const Element& e) {
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(e.fontFace).arg(e.fontSize).arg(e.bold ? 1 : 0).arg(e.fontColor);
    const auto found = m_styles.constFind(key);
    if (found != m_styles.constEnd())
        return *found;
    const int index = int(m_resources.styles.size());
    m_resources.styles.push_back(TextStyle{printFont(e), colorFromInt(e.fontColor)});
    m_styles.insert(key, index);
    return index;
}

const TextMeasure& Preparer::measure(const Element& e) {
    // The key leaves out the colour, which does not change measurements, so differently coloured
    // elements share one TextMeasure.
    const QString key = QStringLiteral("%1|%2|%3").arg(e.fontFace).arg(e.fontSize).arg(e.bold ? 1 : 0);
    auto found = m_measures.find(key);
    if (found == m_measures.end())
        found = m_measures.insert(key, TextMeasure(e));
    return *found;
}

} // namespace

PreparedReport prepare(const Report& report, const ReportData& data) {
    PreparedReport prepared;
    prepared.pageSize = report.pageSize();
    // Each page is copied into the report as it is finished; resources are taken only after run,
    // because they keep growing until the last page.
    const PageSink keep = [&prepared](const PreparedPage& page, const PageResources&) {
        prepared.pages.push_back(page);
    };
    Preparer preparer(report, data, keep);
    preparer.run();
    prepared.resources = preparer.takeResources();
    return prepared;
}

int prepare(const Report& report, const ReportData& data, const PageSink& sink) {
    // The sink receives each page as it is finished and nothing is kept here; the return value is
    // the number of pages sent.
    Preparer preparer(report, data, sink);
    return preparer.run();
}

} // namespace report
