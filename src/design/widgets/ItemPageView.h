#pragma once
// The item designer's page: the prepared page drawn at the designer's zoom (4.16 x zoom / 100
// pixels per millimetre), the selected item outlined, its eight resize handles ("DragSpot" + code,
// 4 x 4 black squares with their cursors) when asked for, and the snap grid as dots. Presses, moves
// and releases on the page and on the handles are reported in pixels from the page's top left
// corner; arrow keys are reported as nudges.

#include "platform/report/PreparedPages.h"

#include <QRectF>
#include <QWidget>
#include <optional>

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
    QPointF toMm(const QPointF& px) const;
    // The box of the selected item in millimetres; none without a selected item.
    void setSelection(const std::optional<QRectF>& mm);
    // The resize handles stand around the selected item while shown.
    void setHandlesShown(bool shown);
    // Dots on the snap grid (every `stepMm`, or a multiple of it where dots would crowd).
    void setGrid(bool shown, double stepMm);
    // Shows the crosshair cursor while adding is armed.
    void setArmed(bool armed);

    QSize sizeHint() const override;

signals:
    void pressed(const QPointF& px);
    void moved(const QPointF& px);
    // The mouse button was released at `px` (pixels from the page's top left corner).
    void released(const QPointF& px);
    // A resize handle was pressed.
    void handlePressed(const QString& code, const QPointF& px);
    // An arrow key: one step right/left (dx) or down/up (dy); `large` with Shift.
    void nudged(int dx, int dy, bool large);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeHandles();
    void paintGrid(QPainter& p);

    report::PreparedReport m_page;
    int m_zoom = 100;
    std::optional<QRectF> m_selection;
    bool m_handlesShown = false;
    bool m_gridShown = false;
    double m_gridStepMm = 1.0;
    QList<QWidget*> m_handles;
};

} // namespace design
