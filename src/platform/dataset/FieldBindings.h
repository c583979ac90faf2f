#pragma once
// Data-aware edits: controls that show a field of a dataset's current row and, when asked, write
// what the user typed back into that row. A control is any object with a "text" property (a line
// edit, an editable combo box); one that also has the signal textEdited(QString) writes each
// edit into the row as it is typed.

#include "Dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace ds {

class FieldBindings : public QObject {
    Q_OBJECT
public:
    explicit FieldBindings(Dataset* dataset, QObject* parent = nullptr);

    // Shows `field` in `control`. `follow`: the control shows the current row again whenever the
    // cursor moves, a row changes or the dataset is reloaded (otherwise only on load()).
    // `writeBack`: the user's edits go into the current row (trimmed) at once.
    void bind(QObject* control, const QString& field, bool follow = true, bool writeBack = false);

    // The current row into every control (empty texts when there is no current row).
    void load();
    // The texts of every control into the current row, trimmed; a numeric field takes the number,
    // NULL when blank. Raises quillon::InputError naming the field for a text that is no number.
    void store();
    // One control's text into its field, as store() does.
    void storeOne(QObject* control);

private slots:
    void followCursor();
    void edited(const QString& text);

private:
    struct Binding {
        QPointer<QObject> control;
        QString field;
        bool follow = true;
        bool writeBack = false;
    };
    void show(const Binding& b);
    void write(const Binding& b, const QString& text);

    Dataset* m_ds;
    QList<Binding> m_bindings;
    bool m_writing = false;
};

} // namespace ds
