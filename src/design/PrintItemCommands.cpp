/*
 * Wraps each designer change in a QUndoCommand whose constructor makes the change at once. m_done
 * starts true, so the first redo() (the one QUndoStack::push calls) does nothing. After an undo
 * clears it, redo writes again. Row commands write the database through the model, each batch
 * inside one transaction via atomically(). Geometry commands change only the model.
 * GeometryCommand steps with the same positive drag number merge, keeping each item's earliest
 * before-rectangle and its latest after-rectangle.
 */
#include "PrintItemCommands.h"

#include "platform/fb/FbConnection.h"

namespace design {

namespace {

// Runs `work` in one transaction on the model's connection.
template <class F> void atomically(PrintItemModel& model, F work) {
    // The transaction opens before `work` runs. If work throws, commit() is never reached, so the
    // rows of a batch are committed only together.
    fb::Transaction tx(model.connection());
    work();
    tx.commit();
}

} // namespace

AddItemsCommand::AddItemsCommand(PrintItemModel& model, const QList<ItemRow>& rows) : m_model(model) {
    setText(QStringLiteral("加入套印項目"));
    atomically(m_model, [&] {
        for (const ItemRow& row : rows) {
            m_model.insertRow(row);
            // Keeps the row as the model holds it after the insert, including the FINO the INSERT
            // returned, so redo writes the same rows back with the same FINO.
            m_rows << *m_model.item(row.name());
        }
    });
}

void AddItemsCommand::undo() {
    atomically(m_model, [&] {
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
            m_model.deleteRow(m_rows[i].name());
    });
    m_done = false;
}

void AddItemsCommand::redo() {
    // The constructor already made the change, so the redo triggered by pushing must be skipped.
    // Only after undo has cleared m_done does redo write again.
    if (m_done)
        return;
    atomically(m_model, [&] {
        for (const ItemRow& row : m_rows)
            m_model.insertRow(row);
    });
    m_done = true;
}

DeleteItemCommand::DeleteItemCommand(PrintItemModel& model, const QString& name) : m_model(model) {
    setText(QStringLiteral("刪除 %1").arg(name));
    // deleteRow returns the full model row, which undo inserts again unchanged.
    m_row = m_model.deleteRow(name);
}

void DeleteItemCommand::undo() {
    atomically(m_model, [&] { m_model.insertRow(m_row); });
    m_done = false;
}

void DeleteItemCommand::redo() {
    if (m_done)
        return;
    atomically(m_model, [&] { m_model.deleteRow(m_row.name()); });
    m_done = true;
}

ChangeItemsCommand::ChangeItemsCommand(PrintItemModel& model, const QList<ItemRow>& after,
                                       const QString& text)
    : m_model(model), m_after(after) {
    setText(text);
    // Before-rows are read from the model before write() changes it. An item the model does not
    // hold gets no before-row, so undo leaves it with its after values.
    for (const ItemRow& row : after)
        if (const ItemRow* before = m_model.item(row.name()))
            m_before << *before;
    write(m_after);
}

void ChangeItemsCommand::write(const QList<ItemRow>& rows) {
    atomically(m_model, [&] {
        for (const ItemRow& row : rows)
            m_model.updateRow(row);
    });
}

void ChangeItemsCommand::undo() {
    write(m_before);
    m_done = false;
}

void ChangeItemsCommand::redo() {
    if (m_done)
        return;
    write(m_after);
    m_done = true;
}

GeometryCommand::GeometryCommand(PrintItemModel& model, const QHash<QString, QRectF>& after, int drag)
    : m_model(model), m_after(after), m_drag(drag) {
    setText(QStringLiteral("移動套印項目"));
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        // The old rectangle is read before setGeometry replaces it. An unknown name records an
        // empty QRectF, and setGeometry ignores that name.
        m_before.insert(it.key(), m_model.geometry(it.key()));
        m_model.setGeometry(it.key(), it.value());
    }
}

void GeometryCommand::undo() {
    for (auto it = m_before.constBegin(); it != m_before.constEnd(); ++it)
        m_model.setGeometry(it.key(), it.value());
    m_done = false;
}

void GeometryCommand::redo() {
    if (m_done)
        return;
    for (auto it = m_after.constBegin(); it != m_after.constEnd(); ++it)
        m_model.setGeometry(it.key(), it.value());
    m_done = true;
}

// Example: steps of drag 7 move A, then A and B. A keeps the before-rectangle of the first step
// and B takes the second step's before-rectangle. Both end with the latest after-rectangle.
bool GeometryCommand::mergeWith(const QUndoCommand* other) {
    const auto* o = dynamic_cast<const GeometryCommand*>(other);
    // id() gives every positive drag the same id 1, so the stack may offer steps of another drag.
    // The m_drag comparison keeps different drags apart, and drag 0 never merges.
    if (!o || o->m_drag != m_drag || m_drag <= 0)
        return false;
    for (auto it = o->m_after.constBegin(); it != o->m_after.constEnd(); ++it) {
        if (!m_before.contains(it.key()))
            m_before.insert(it.key(), o->m_before.value(it.key()));
        m_after.insert(it.key(), it.value());
    }
    return true;
}

} // namespace design
