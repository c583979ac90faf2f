#pragma once
// The item designer's page: the prepared page drawn at the designer's zoom (4.16 x zoom / 100
// pixels per millimetre), the selected item outlined, and mouse releases reported in pixels from
// the page's top left corner.

#include "platform/report/PreparedPages.h"

#include <QRectF>
#include <QWidget>

namespace design {

class ItemPageView : public QWidget {
    Q_OBJECT
public:
    explicit ItemPageView(QWidget* parent = nullptr);

    // The page to draw and its size in millimetres.
    void setPage(report::PreparedReport page);
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    double pxPerMm() const;
    // The box of the selected item in millimetres; an empty rect shows none.
    void setSelection(const QRectF& mm);
    // Shows the crosshair cursor while adding is armed.
    void setArmed(bool armed);

    QSize sizeHint() const override;

signals:
    // The mouse button was released at `px` (pixels from the page's top left corner).
    void released(const QPointF& px);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    report::PreparedReport m_page;
    int m_zoom = 100;
    QRectF m_selection;
};

} // namespace design
