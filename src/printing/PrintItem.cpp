/*
 * Turns one FORMITEM row into a page element. itemRowOf copies the dataset's current row into an
 * ItemRow keyed by upper-case column name, and ItemRow's accessors read those columns with
 * fallbacks for NULL or missing columns. itemKind picks the element kind from the first five
 * characters of the item's name. itemElement then builds text kinds through textElement and
 * pictures and shapes through Element's factory functions.
 */
#include "PrintItem.h"

#include "platform/dataset/Dataset.h"
#include "platform/fb/FbError.h"
#include "platform/text/Text.h"

namespace printing {

using report::Element;
using report::ElementKind;

const fb::Value& ItemRow::value(const QString& column) const {
    // A missing column returns a reference to this static default value, so the returned reference
    // stays valid after the call.
    static const fb::Value null;
    const auto it = m_columns.constFind(column);
    return it == m_columns.constEnd() ? null : *it;
}

QString ItemRow::text(const QString& column) const {
    return value(column).toString();
}

QString ItemRow::trimmed(const QString& column) const {
    return ::text::trimmed(text(column));
}

double ItemRow::real(const QString& column) const {
    // An empty optional becomes 0.0, so a missing QRWIDTH gives a zero-width box rather than an
    // error.
    return value(column).toDouble().value_or(0.0);
}

bool ItemRow::flag(const QString& column) const {
    return ::text::isTrue(text(column));
}

bool ItemRow::exactlyT(const QString& column) const {
    // Case-sensitive and untrimmed, unlike flag: "t" or " T" both give false.
    return text(column) == QLatin1String("T");
}

ItemRow itemRowOf(const ds::Dataset& items) {
    QHash<QString, fb::Value> columns;
    const QStringList names = items.fieldNames();
    for (int i = 0; i < names.size(); ++i)
        columns.insert(names[i].toUpper(), items.value(i));
    return ItemRow(std::move(columns));
}

std::optional<ElementKind> itemKind(const QString& name) {
    // A name shorter than five characters stays whole and matches no prefix, so "QRL" gives
    // nullopt.
    const QStringView prefix = QStringView(name).left(5);
    if (prefix == u"QRLab")
        return ElementKind::Label;
    if (prefix == u"QRDBT")
        return ElementKind::DataText;
    if (prefix == u"QRIma")
        return ElementKind::Image;
    if (prefix == u"QRDBI")
        return ElementKind::DataImage;
    if (prefix == u"QRSha")
        return ElementKind::Shape;
    return std::nullopt;
}

namespace {

// A column that must hold a whole number (colours, alignments): anything else stops the build.
qint64 number(const ItemRow& row, const QString& templateName, const char* column) {
    const QString raw = row.trimmed(column);
    bool ok = false;
    // The text is trimmed first, so " 255 " parses. An empty or NULL column fails to parse and
    // throws.
    const qint64 value = raw.toLongLong(&ok);
    if (!ok)
        throw fb::DbError(QString("範本 %1 項目 %2 的 %3「%4」不是數字，無法建立列印頁面")
                              .arg(templateName, row.name(), QLatin1String(column), raw));
    return value;
}

report::HAlign hAlignOf(qint64 v) {
    // 1 gives Right and 2 gives Centre; 0 or any other value gives Left.
    return v == 1 ? report::HAlign::Right : v == 2 ? report::HAlign::Centre : report::HAlign::Left;
}

report::VAlign vAlignOf(qint64 v) {
    // 1 gives Centre and 2 gives Bottom; any other value gives Top.
    return v == 1 ? report::VAlign::Centre : v == 2 ? report::VAlign::Bottom : report::VAlign::Top;
}

QRectF boxOf(const ItemRow& row, const QPointF& offset) {
    return QRectF(row.real("QRLEFT") + offset.x(), row.real("QRTOP") + offset.y(), row.real("QRWIDTH"),
                  row.real("QRHEIGHT"));
}

Element textElement(const ItemRow& row, const QString& templateName, const QPointF& offset,
                    ElementKind kind) {
    Element e;
    e.kind = kind;
    e.name = row.name();
    e.autoSize = row.flag("QRAUTOSIZE");
    e.setRect(boxOf(row, offset));
    e.fontFace = row.trimmed("QRFONTNAME");
    const double size = row.real("QRFONTSIZE");
    // A zero or negative size leaves the element's default font size.
    if (size > 0)
        e.fontSize = size;
    e.fontColor = int(number(row, templateName, "QRFONTCOLOR"));
    e.backColor = int(number(row, templateName, "QRCOLOR"));
    e.transparent = true;
    e.frame.setAll(row.exactlyT("QRFRAME"));
    e.vAlign = vAlignOf(number(row, templateName, "QRVALIGNMENT"));
    e.hAlign = hAlignOf(number(row, templateName, "QRLALIGNMENT"));
    // Only a trimmed "0" wraps at spaces; NULL, "1" or anything else wraps anywhere.
    e.wrapStyle = row.trimmed("QRWRAPSTYLE") == QLatin1String("0") ? report::WrapStyle::AtSpaces
                                                                   : report::WrapStyle::Anywhere;
    e.bold = row.exactlyT("QRFONTSTYLEBOLD");
    e.wordWrap = true;
    // A data text gets no text and takes its rotation from EXTRANUMBER truncated to an int, so
    // 90.7 becomes 90.
    if (kind == ElementKind::Label)
        e.text = row.trimmed("QRVALUE");
    else
        e.rotation = int(row.real("EXTRANUMBER"));
    return e;
}

} // namespace

Element itemElement(const ItemRow& row, const QString& templateName, const QPointF& offset) {
    const auto kind = itemKind(row.name());
    // A name without a known prefix stops the page build.
    if (!kind)
        throw fb::DbError(QString("範本 %1 項目 %2 不是套印項目").arg(templateName, row.name()));
    switch (*kind) {
    case ElementKind::Label:
    case ElementKind::DataText:
        return textElement(row, templateName, offset, *kind);
    case ElementKind::Image: {
        Element e = Element::image(row.name(), boxOf(row, offset), row.trimmed("QRVALUE"));
        e.autoSize = row.flag("QRAUTOSIZE");
        e.stretch = row.flag("QRSTRETCH");
        return e;
    }
    case ElementKind::DataImage: {
        // A data picture starts with no picture name, and QRAUTOSIZE is not read for it.
        Element e = Element::dataImage(row.name(), boxOf(row, offset), QString());
        e.stretch = row.flag("QRSTRETCH");
        return e;
    }
    case ElementKind::Shape:
        break;
    }
    // The Shape case breaks out to here, so every shape is a circle whatever its row holds.
    return Element::shapeElement(row.name(), boxOf(row, offset), report::ShapeKind::Circle);
}

} // namespace printing
