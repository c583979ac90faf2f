#pragma once
// The item designer's changes as undoable steps on one QUndoStack. Each step is done before it is
// pushed (a change the database refuses never reaches the stack); undo and redo write the database
// again at once, in one transaction each, so the rows are back exactly as they were. A drag is
// one step however many moves it makes (mergeWith).

#include "PrintItemModel.h"

#include <QRectF>
#include <QUndoCommand>

namespace design {

// Rows added (a batch of one placement). Undo deletes them; redo writes the same rows again.
class AddItemsCommand : public QUndoCommand {
public:
    // Writes the rows now; throws fb::DbError (nothing written) when the database refuses.
    AddItemsCommand(PrintItemModel& model, const QList<ItemRow>& rows);
    void undo() override;
    void redo() override;
    const QList<ItemRow>& rows() const { return m_rows; }

private:
    PrintItemModel& m_model;
    QList<ItemRow> m_rows; // as written (FINO included)
    bool m_done = true;
};

// An item deleted. Undo writes its row back as it was.
class DeleteItemCommand : public QUndoCommand {
public:
    DeleteItemCommand(PrintItemModel& model, const QString& name);
    void undo() override;
    void redo() override;

private:
    PrintItemModel& m_model;
    ItemRow m_row;
    bool m_done = true;
};

// Properties of items changed (one item, or a group changed together).
class ChangeItemsCommand : public QUndoCommand {
public:
    ChangeItemsCommand(PrintItemModel& model, const QList<ItemRow>& after, const QString& text);
    void undo() override;
    void redo() override;

private:
    void write(const QList<ItemRow>& rows);
    PrintItemModel& m_model;
    QList<ItemRow> m_before;
    QList<ItemRow> m_after;
    bool m_done = true;
};

// Items moved or resized (in the model; written by saving). Steps of one drag merge into one.
class GeometryCommand : public QUndoCommand {
public:
    // `drag` > 0 names the drag the step belongs to; steps of the same drag merge.
    GeometryCommand(PrintItemModel& model, const QHash<QString, QRectF>& after, int drag = 0);
    void undo() override;
    void redo() override;
    int id() const override { return m_drag > 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    PrintItemModel& m_model;
    QHash<QString, QRectF> m_before;
    QHash<QString, QRectF> m_after;
    int m_drag = 0;
    bool m_done = true;
};

} // namespace design
