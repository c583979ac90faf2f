/*
 * Builds what the item designer draws from the print-item model. Each accepted item row goes
 * through the print run's element builder; data texts then become labels showing QRVALUE, and data
 * pictures become grey rectangles. preparePage lays those elements over the form picture on one
 * portrait page the size of the form. itemAt and textSizeMm answer hit tests and text sizing in
 * millimetres.
 */
#include "DesignerPage.h"

#include "platform/base/Error.h"
#include "platform/report/Fonts.h"
#include "platform/report/ReportEngine.h"
#include "platform/shell/Paths.h"

#include <QFileInfo>

namespace design {

using report::Element;
using report::ElementKind;

QString pagePicture(const ItemOwner& owner, const QString& formBasePicture, const QString& programDir) {
    const QString base = formBasePicture.trimmed();
    if (base.isEmpty())
        return {};
    // Only the PATTERN form user looks for a picture of its own, and the stored path is returned,
    // not the resolved one. The joined name ends in ".png", so trimming drops only leading blanks
    // of the country; blanks inside the parts stay.
    if (owner.formUser == QLatin1String("PATTERN")) {
        const QString own = "\\Image\\FormImage\\" +
                            (owner.country + owner.corp + owner.form + owner.formUser + ".png").trimmed();
        if (QFileInfo(shell::resolveStoredPath(programDir, own)).isFile())
            return own;
    }
    return base;
}

namespace {

// The element as the designer shows it.
Element shownElement(const ItemRow& row) {
    Element e;
    try {
        e = printing::itemElement(row, QString());
    } catch (const quillon::Error&) {
        // A malformed colour or alignment: drawn plainly, so that the item can still be mended.
        printing::ItemRow plain = row;
        // The four fields are forced to "0" and the element is built again. If that second build
        // also throws, the error leaves shownElement.
        for (const char* c : {"QRFONTCOLOR", "QRCOLOR", "QRLALIGNMENT", "QRVALIGNMENT"})
            plain.set(c, fb::Value(QStringLiteral("0")));
        e = printing::itemElement(plain, QString());
    }
    if (e.kind == ElementKind::DataText) {
        e.kind = ElementKind::Label;
        e.text = row.trimmed("QRVALUE");
    } else if (e.kind == ElementKind::DataImage) {
        // The rectangle keeps only the data picture's name and box. Other styling of the original
        // element is not carried over.
        e = Element::shapeElement(e.name, e.rect(), report::ShapeKind::Rectangle);
        e.penColor = 0x808080;
    }
    return e;
}

} // namespace

QList<Element> designerElements(const PrintItemModel& model) {
    QList<Element> elements;
    for (const ItemRow& row : model.items())
        if (kindOfName(row.name()))
            elements << shownElement(row);
    return elements;
}

report::PreparedReport preparePage(const PageSetup& setup, const PrintItemModel& model) {
    report::Report page;
    page.paperSize = setup.formSizeMm;
    page.orientation = report::Orientation::Portrait;
    page.bandHeight = setup.formSizeMm.height();
    page.elements = designerElements(model);
    const QString programDir = setup.programDir;
    page.resolvePicture = [programDir](const QString& stored) {
        return shell::resolveStoredPath(programDir, stored);
    };
    if (!setup.picture.isEmpty()) {
        page.background.file = setup.picture;
        page.background.rect = QRectF(QPointF(0, 0), setup.formSizeMm);
        page.background.visible = true;
    }
    // One data row with no columns, so the report has exactly one row to lay out.
    const report::TableData oneRow(QStringList{}, QList<QStringList>{QStringList{}});
    return report::prepare(page, oneRow);
}

QString itemAt(const PrintItemModel& model, const QPointF& mm) {
    const QList<ItemRow>& items = model.items();
    // Walking from the last item back finds the topmost item first, because later items are drawn
    // over earlier ones.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QString name = items[i].name();
        if (kindOfName(name) && model.geometry(name).contains(mm))
            return name;
    }
    return {};
}

QSizeF textSizeMm(const QString& text, const QString& fontName, double pointSize, bool bold) {
    const report::TextMeasure measure(fontName, pointSize, bold);
    // An empty text is measured as one space, so it still gets a line height.
    const QSizeF px = measure.size(text.isEmpty() ? QStringLiteral(" ") : text);
    return QSizeF(px.width() / report::kMeasurePxPerMm, px.height() / report::kMeasurePxPerMm);
}

} // namespace design
