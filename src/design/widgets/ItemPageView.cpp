/*
 * Draws the first page of a prepared report at the current zoom, with an optional dot grid and a
 * dashed box around the selection's millimetre rectangle. Child DragSpot handles are placed around
 * that box. The view edits nothing itself. Left-button presses, moves and releases, on the page or
 * on a handle, are emitted as signals in page pixels, and arrow keys emit nudged. Listeners
 * convert pixels with pxPerMm() or toMm(). Changing the selection, zoom or handle visibility calls
 * placeHandles(), so the handles follow the box.
 */
#include "ItemPageView.h"

#include "design/Placement.h"
#include "platform/report/ReportRenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace design {

// One resize handle: a black square that passes its mouse to the page, in page pixels.
class DragSpot : public QWidget {
public:
    // The handle code follows the eight-character "DragSpot" prefix of the object name, which
    // placeHandles() reads back with mid(8).
    DragSpot(const QString& code, ItemPageView* page) : QWidget(page), m_code(code), m_page(page) {
        setObjectName("DragSpot" + code);
        setFixedSize(kHandleSizePx, kHandleSizePx);
        setCursor(handleCursor(code));
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            emit m_page->handlePressed(m_code, mapToParent(e->position()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton)
            emit m_page->moved(mapToParent(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            emit m_page->released(mapToParent(e->position()));
    }

private:
    QString m_code;
    ItemPageView* m_page;
};

ItemPageView::ItemPageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    for (const QString& code : handleCodes())
        m_handles << new DragSpot(code, this);
}

void ItemPageView::setPage(report::PreparedReport page) {
    m_page = std::move(page);
    const QSize size = sizeHint();
    // A fixed size follows the page's size at the current zoom.
    setFixedSize(size);
    update();
}

void ItemPageView::setZoom(int percent) {
    m_zoom = percent;
    setFixedSize(sizeHint());
    placeHandles();
    update();
}

double ItemPageView::pxPerMm() const {
    return report::previewPxPerMm(m_zoom);
}

QPointF ItemPageView::toMm(const QPointF& px) const {
    const double k = pxPerMm();
    return QPointF(px.x() / k, px.y() / k);
}

void ItemPageView::setSelection(const std::optional<QRectF>& mm) {
    m_selection = mm;
    placeHandles();
    update();
}

void ItemPageView::setHandlesShown(bool shown) {
    m_handlesShown = shown;
    placeHandles();
}

void ItemPageView::setGrid(bool shown, double stepMm) {
    m_gridShown = shown;
    m_gridStepMm = stepMm;
    update();
}

void ItemPageView::placeHandles() {
    const bool shown = m_handlesShown && m_selection.has_value();
    for (QWidget* h : m_handles) {
        if (shown) {
            // Reads the code back from the object name set in the DragSpot constructor.
            const QString code = h->objectName().mid(8);
            h->setGeometry(handleRectPx(code, *m_selection, pxPerMm()));
            // raise() keeps the handle above siblings.
            h->raise();
        }
        h->setVisible(shown);
    }
}

void ItemPageView::setArmed(bool armed) {
    setCursor(armed ? Qt::CrossCursor : Qt::ArrowCursor);
}

QSize ItemPageView::sizeHint() const {
    // expandedTo keeps the widget at least 1x1 pixel while no page is set.
    return report::previewPageSize(m_page.pageSize, m_zoom).expandedTo(QSize(1, 1));
}

void ItemPageView::paintGrid(QPainter& p) {
    if (!m_gridShown || m_gridStepMm <= 0)
        return;
    // Every grid point, or every 2nd, 5th, 10th ... where the points would stand closer than 8 pixels.
    double step = m_gridStepMm;
    // Example: a 1 mm step at 3 px/mm gives 3 px, below 8, so the step becomes 2 mm (6 px), then 5
    // mm (15 px), and the loop stops. If no multiple passes the check, the step ends at 50 times
    // the grid step.
    for (int k : {2, 5, 10, 20, 50}) {
        if (step * pxPerMm() >= 8)
            break;
        step = m_gridStepMm * k;
    }
    const double k = pxPerMm();
    QPolygonF dots;
    // Points are stepped in millimetres from the page's top left corner and converted to pixels,
    // ending at the widget's edges.
    for (double y = 0; y * k <= height(); y += step)
        for (double x = 0; x * k <= width(); x += step)
            dots << QPointF(x * k, y * k);
    p.setPen(QPen(QColor(0x50, 0x78, 0xb4), 1.5));
    p.drawPoints(dots);
}

void ItemPageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Only the first page is drawn, and nothing is drawn while the report has no pages.
    if (m_page.pageCount() > 0)
        report::renderPage(p, m_page.pages[0], m_page.resources, pxPerMm());
    paintGrid(p);
    if (m_selection) {
        const double k = pxPerMm();
        const QRectF box(m_selection->left() * k, m_selection->top() * k, m_selection->width() * k,
                         m_selection->height() * k);
        QPen pen(QColor(0x1e, 0x64, 0xc8));
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The box grows one pixel on each side, so the dashes sit just outside the item's edges.
        p.drawRect(box.adjusted(-1, -1, 1, 1));
    }
}

void ItemPageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit pressed(event->position());
    // The base handler still runs after the signal.
    QWidget::mousePressEvent(event);
}

void ItemPageView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        emit moved(event->position());
    QWidget::mouseMoveEvent(event);
}

void ItemPageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit released(event->position());
    QWidget::mouseReleaseEvent(event);
}

void ItemPageView::keyPressEvent(QKeyEvent* event) {
    const bool large = event->modifiers() & Qt::ShiftModifier;
    // Shift asks for the large step, and the keypad flag is ignored so keypad arrows also nudge.
    // Any other modifier, such as Ctrl, lets the key pass to QWidget.
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        break;
    }
    // Only plain arrow keys are taken; every other key goes to the base handler.
    if ((dx || dy) && others == Qt::NoModifier) {
        emit nudged(dx, dy, large);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace design
