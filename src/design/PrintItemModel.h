#pragma once
// The print items of one template and form user as the item designer edits them: FORMITEM rows
// held in millimetres and points, the five name counters, and the writes the designer makes.
// New rows, deletions and property changes are written at once; moves and resizes stay in the
// model until saveAll() writes every row. Nothing here knows a zoom or a pixel except
// batchRows(), which turns the release point on the page into millimetres.

#include "printing/PrintItem.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

namespace fb {
class Connection;
}

namespace design {

using printing::ItemRow;

// The template whose items are designed, and whose items: "PATTERN" or an account number.
struct ItemOwner {
    QString country;
    QString corp;
    QString form;
    QString formUser;
};

// The five kinds of item the designer adds.
enum class ItemKind { Label, DataText, Image, DataImage, Shape };

struct KindInfo {
    ItemKind kind;
    QString type;   // QRTYPE
    QString prefix; // of QRNAME
    QString key;    // the first five letters of QRNAME
};
const KindInfo& kindInfo(ItemKind kind);
// The kind of an item name (by its first five letters); none for the page's own names.
std::optional<ItemKind> kindOfName(const QString& name);
bool isTextKind(ItemKind kind);

constexpr int kMaxPerKind = 999;

// The look a new text item takes from the designer's controls.
struct NewItemStyle {
    QString fontName = QStringLiteral("標楷體");
    int fontSize = 12; // points
    int fontColor = 0; // decimal colour
    int backColor = 0; // decimal colour (the window colour on screen)
    int angle = 0;     // data text: tenths of a degree
};

// One placement of "數量" items of a kind at the release point.
struct Batch {
    ItemKind kind = ItemKind::DataText;
    QPointF releasePx; // from the page's top left, screen pixels at `zoom`
    // When set, the first item's top left corner in millimetres instead, and further items exactly
    // `spacingMm` apart (placing on the snap grid); otherwise the release point and spacings in
    // whole pixels.
    std::optional<QPointF> releaseMm;
    int zoom = 100;    // percent
    int count = 1;     // "數量"
    int spacingMm = 3; // "間距"
    NewItemStyle style;
};

class PrintItemModel {
public:
    PrintItemModel(fb::Connection& conn, ItemOwner owner);

    const ItemOwner& owner() const { return m_owner; }
    fb::Connection& connection() { return m_conn; }

    // Reads the items (ordered by DSSORT, QRNAME), writes 1 into an empty QRWRAPSTYLE and 0 into an
    // empty QRVALIGNMENT, and sets each counter to the highest number of its kind.
    void load();

    const QList<ItemRow>& items() const { return m_items; }
    int indexOf(const QString& name) const; // -1 when there is none
    const ItemRow* item(const QString& name) const;
    int counter(ItemKind kind) const;
    void resetCounters();

    // The rows of a batch, named from the counters (which are not changed here): positions and
    // sizes in millimetres, the kind's row values and the batch's grouping. Throws
    // quillon::InputError when a kind would pass its 999th name.
    QList<ItemRow> batchRows(const Batch& batch) const;

    // Writes a new row (as given, FINO included when set) and takes it into the model; the
    // counter of its kind rises to its number. Throws fb::DbError.
    void insertRow(const ItemRow& row);
    // Deletes an item's row; returns the row as it was in the model.
    ItemRow deleteRow(const QString& name);
    // Writes every designer column of `row` into the item of the same name, at once.
    void updateRow(const ItemRow& row);
    // Changes position and size in the model only (written by saveAll()).
    void setGeometry(const QString& name, const QRectF& mm);
    QRectF geometry(const QString& name) const;

    // Another item of the template and form user already has this display name.
    bool captionTaken(const QString& caption, const QString& exceptName) const;

    // Writes every item's row that the model holds otherwise than the database, in one transaction.
    void saveAll();

    // Every item of the template and form user deleted (one statement); counters back to 0.
    void clearItems();

    // Called after every change of the model (rows added, removed or changed).
    std::function<void()> changed;

private:
    QString ownerWhere() const;
    QList<fb::Value> ownerParams() const;
    void notify();
    void raiseCounter(const QString& name);

    fb::Connection& m_conn;
    ItemOwner m_owner;
    QList<ItemRow> m_items;
    QHash<QString, ItemRow> m_stored; // each item's row as the database holds it
    int m_counters[5] = {0, 0, 0, 0, 0};
};

// The number in an item name (the three characters after its prefix), 0 without one.
int nameNumber(const QString& name);
// A pixel count rounded to the nearest whole number, halves to the even one.
int roundPixels(double px);

} // namespace design
