#include "ItemPageView.h"

#include "platform/report/ReportRenderer.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace design {

ItemPageView::ItemPageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void ItemPageView::setPage(report::PreparedReport page) {
    m_page = std::move(page);
    const QSize size = sizeHint();
    setFixedSize(size);
    update();
}

void ItemPageView::setZoom(int percent) {
    m_zoom = percent;
    setFixedSize(sizeHint());
    update();
}

double ItemPageView::pxPerMm() const {
    return report::previewPxPerMm(m_zoom);
}

void ItemPageView::setSelection(const QRectF& mm) {
    m_selection = mm;
    update();
}

void ItemPageView::setArmed(bool armed) {
    setCursor(armed ? Qt::CrossCursor : Qt::ArrowCursor);
}

QSize ItemPageView::sizeHint() const {
    return report::previewPageSize(m_page.pageSize, m_zoom).expandedTo(QSize(1, 1));
}

void ItemPageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (m_page.pageCount() > 0)
        report::renderPage(p, m_page.pages[0], m_page.resources, pxPerMm());
    if (!m_selection.isEmpty()) {
        const double k = pxPerMm();
        const QRectF box(m_selection.left() * k, m_selection.top() * k, m_selection.width() * k,
                         m_selection.height() * k);
        QPen pen(QColor(0x1e, 0x64, 0xc8));
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(-1, -1, 1, 1));
    }
}

void ItemPageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit released(event->position());
    QWidget::mouseReleaseEvent(event);
}

} // namespace design
