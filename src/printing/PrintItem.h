#pragma once
// One print item (a FORMITEM row) as an element of the page. The print run builds its page from
// these elements and the item designer draws the same elements, so that what is designed is what
// prints.

#include "platform/fb/FbValue.h"
#include "platform/report/ReportModel.h"

#include <QHash>
#include <QPointF>
#include <optional>

namespace ds {
class Dataset;
}

namespace printing {

// The columns of one FORMITEM row by name (upper case), NULL for a column not read.
class ItemRow {
public:
    ItemRow() = default;
    explicit ItemRow(QHash<QString, fb::Value> columns) : m_columns(std::move(columns)) {}

    const fb::Value& value(const QString& column) const;
    void set(const QString& column, const fb::Value& v) { m_columns.insert(column, v); }
    bool has(const QString& column) const { return m_columns.contains(column); }
    const QHash<QString, fb::Value>& columns() const { return m_columns; }

    QString text(const QString& column) const;    // as stored
    QString trimmed(const QString& column) const; // trimmed
    double real(const QString& column) const;     // 0 for NULL or a non-number
    bool flag(const QString& column) const;       // T, t, Y or y first
    bool exactlyT(const QString& column) const;   // exactly "T"
    QString name() const { return trimmed("QRNAME"); }

    bool operator==(const ItemRow& o) const { return m_columns == o.m_columns; }

private:
    QHash<QString, fb::Value> m_columns;
};

// The current row of a dataset of FORMITEM rows.
ItemRow itemRowOf(const ds::Dataset& items);

// The element kind of a print item, told by the first five characters of its name: "QRLab" fixed
// text, "QRDBT" data text, "QRIma" picture, "QRDBI" data picture, "QRSha" shape; none otherwise.
std::optional<report::ElementKind> itemKind(const QString& name);

// The element of a print item, placed `offset` further (the printer offsets): position, size,
// font, colours, alignment, wrap, frame, angle, size-to-content and stretching as the row says. A
// label shows its trimmed content; a data text is left for the print to bind to its column; a
// picture names its stored picture (unchecked); a shape is a circle. A colour or alignment column
// that is not a whole number throws fb::DbError naming `templateName`, the item and the column.
report::Element itemElement(const ItemRow& row, const QString& templateName, const QPointF& offset = {});

} // namespace printing
