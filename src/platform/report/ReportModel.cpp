/*
 * Builds report elements and answers lookups on the model. The factory functions set the kind,
 * name and box, then the one field that kind reads. TableData finds cell values by row and column
 * name. Report and BandEvent find elements by name, and colorFromInt turns stored decimal colour
 * values into QColor.
 */
#include "ReportModel.h"

namespace report {

void Element::setRect(const QRectF& r) {
    left = r.left();
    top = r.top();
    width = r.width();
    height = r.height();
}

namespace {

// Every factory starts here, so each element keeps the other Element defaults: visible, 10-point
// font, transparent, no frame.
Element makeElement(ElementKind kind, const QString& name, const QRectF& rect) {
    Element e;
    e.kind = kind;
    e.name = name;
    e.setRect(rect);
    return e;
}

} // namespace

Element Element::label(const QString& name, const QRectF& rect, const QString& text) {
    Element e = makeElement(ElementKind::Label, name, rect);
    e.text = text;
    return e;
}

Element Element::dataText(const QString& name, const QRectF& rect, const QString& column) {
    Element e = makeElement(ElementKind::DataText, name, rect);
    e.column = column;
    return e;
}

Element Element::image(const QString& name, const QRectF& rect, const QString& picture) {
    Element e = makeElement(ElementKind::Image, name, rect);
    e.picture = picture;
    return e;
}

Element Element::dataImage(const QString& name, const QRectF& rect, const QString& column) {
    Element e = makeElement(ElementKind::DataImage, name, rect);
    e.column = column;
    return e;
}

Element Element::shapeElement(const QString& name, const QRectF& rect, ShapeKind shape) {
    Element e = makeElement(ElementKind::Shape, name, rect);
    e.shape = shape;
    return e;
}

TableData::TableData(const QStringList& columns, const QList<QStringList>& rows)
    : m_columns(columns), m_rows(rows) {}

void TableData::appendRow(const QStringList& row) {
    m_rows.append(row);
}

// Gives an empty text for a row outside 0..rowCount-1, for a column that is not found and for a
// row shorter than the column list.
QString TableData::value(int row, const QString& column) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    // The exact-case match is tried first, and the loop runs only when it fails. With columns
    // "Name" and "NAME", asking for "NAME" gets the second and "name" gets the first.
    int index = int(m_columns.indexOf(column));
    for (int c = 0; index < 0 && c < m_columns.size(); ++c) {
        if (m_columns[c].compare(column, Qt::CaseInsensitive) == 0)
            index = c;
    }
    const QStringList& values = m_rows[row];
    return index >= 0 && index < values.size() ? values[index] : QString();
}

// Case-sensitive match: the first element with the name wins and a missing name gives nullptr. The
// pointer points into the hook's element list.
Element* BandEvent::element(const QString& name) {
    for (Element& e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

QSizeF Report::pageSize() const {
    // Landscape swaps width and height: the default 210 x 297 becomes 297 x 210.
    return orientation == Orientation::Portrait ? paperSize : paperSize.transposed();
}

double Report::effectiveBandHeight() const {
    if (bandHeight > 0)
        return bandHeight;
    // For example, portrait 210 x 297 with 10 mm top and bottom margins gives a band of 297 - 10 -
    // 10 = 277 mm.
    return pageSize().height() - margins.top - margins.bottom;
}

Element* Report::element(const QString& name) {
    for (Element& e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

QColor colorFromInt(qint64 value) {
    // The low byte is red, the next green, the next blue: 33023 = 255 + 256 x 128 gives red 255,
    // green 128, blue 0.
    if (value >= 0 && value <= 0xFFFFFF)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    // System colours carry their index in the low byte.
    if ((value & 0xFF000000) == 0x80000000) {
        switch (value & 0xFF) {
        case 5: // window background
            return QColor(255, 255, 255);
        case 15: // button face
            return QColor(240, 240, 240);
        case 24: // tooltip background
            return QColor(255, 255, 225);
        default:
            break;
        }
    }
    // Every other value, including an unlisted system index, gives black.
    return QColor(0, 0, 0);
}

} // namespace report
