#pragma once
// What the item designer draws: the template's page with its form picture and every item, drawn
// through the report layer from the same elements the print run builds (PrintItem.h), so that the
// designer shows what prints. Texts show their content (a data text the content typed for it), a
// data picture is an empty frame, a shape a circle.

#include "PrintItemModel.h"
#include "platform/report/PreparedPages.h"

#include <QSizeF>
#include <QString>

namespace design {

// The page the items lie on.
struct PageSetup {
    QSizeF formSizeMm;  // FORMWIDTH x FORMLENGTH
    QString picture;    // the stored path of the form picture; empty: none
    QString programDir; // where stored paths start
};

// The stored path of the page picture: none when FORMBASEPICTURE is empty; for "PATTERN" the
// picture kept for the template and form user ("\Image\FormImage\" + country + institution +
// form + form user + ".png") when that file exists; else FORMBASEPICTURE.
QString pagePicture(const ItemOwner& owner, const QString& formBasePicture, const QString& programDir);

// The elements of the items on the page, in drawing order. A row whose colour or alignment is not
// a number is drawn with the defaults rather than stopping the designer.
QList<report::Element> designerElements(const PrintItemModel& model);

// The page prepared for drawing (one page, millimetres).
report::PreparedReport preparePage(const PageSetup& setup, const PrintItemModel& model);

// The name of the topmost item whose box holds `mm`, empty when none does.
QString itemAt(const PrintItemModel& model, const QPointF& mm);

// Size in millimetres that a one-line text takes in the given font (what "自動縮放" gives it).
QSizeF textSizeMm(const QString& text, const QString& fontName, double pointSize, bool bold);

} // namespace design
