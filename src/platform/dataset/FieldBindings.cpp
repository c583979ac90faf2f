/*
 * Keeps text controls and the fields of a Dataset's current row in step. show() puts a field's
 * trimmed value into a control's "text" property. write() turns a control's text into the field's
 * type and sets it on the current row. Dataset signals show the current row again in every
 * following binding, except while write() is setting a value itself (m_writing), so a control
 * being typed into is not rewritten. Edits made while typing swallow conversion errors; store()
 * and storeOne() let them through to the caller.
 */
#include "FieldBindings.h"

#include "platform/base/Error.h"
#include "platform/text/Text.h"

#include <QVariant>

namespace ds {

namespace {

bool isWhole(fb::FieldType t) {
    return t == fb::FieldType::SmallInt || t == fb::FieldType::Integer || t == fb::FieldType::BigInt;
}

bool isReal(fb::FieldType t) {
    return t == fb::FieldType::Float || t == fb::FieldType::Double || t == fb::FieldType::Numeric;
}

} // namespace

FieldBindings::FieldBindings(Dataset* dataset, QObject* parent) : QObject(parent), m_ds(dataset) {
    connect(m_ds, &Dataset::reset, this, &FieldBindings::followCursor);
    connect(m_ds, &Dataset::currentChanged, this, &FieldBindings::followCursor);
    connect(m_ds, &Dataset::rowChanged, this, &FieldBindings::followCursor);
}

void FieldBindings::bind(QObject* control, const QString& field, bool follow, bool writeBack) {
    m_bindings.append({control, field, follow, writeBack});
    // The string-based connect lets any control class that declares the signal take part without
    // its type being known here.
    if (writeBack && control->metaObject()->indexOfSignal("textEdited(QString)") >= 0)
        connect(control, SIGNAL(textEdited(QString)), this, SLOT(edited(QString)));
    show(m_bindings.last());
}

void FieldBindings::show(const Binding& b) {
    if (!b.control)
        return;
    QString value;
    // With no open dataset, no current row or no such field the control is cleared to an empty
    // text.
    if (m_ds->isOpen() && m_ds->recNo() > 0 && m_ds->hasField(b.field))
        value = m_ds->trimmed(b.field);
    // The property is written only when the text differs, so a control that already shows the
    // value is left untouched.
    if (b.control->property("text").toString() != value)
        b.control->setProperty("text", value);
}

void FieldBindings::load() {
    for (const Binding& b : m_bindings)
        show(b);
}

void FieldBindings::followCursor() {
    // Skipped while write() is setting a value, so the text a user is typing is not replaced by
    // the row's stored form.
    if (m_writing)
        return;
    for (const Binding& b : m_bindings)
        if (b.follow)
            show(b);
}

void FieldBindings::write(const Binding& b, const QString& typed) {
    if (!m_ds->isOpen() || m_ds->recNo() == 0)
        return;
    // Example: "  12 " typed into an Integer field is trimmed to "12" and stored as the number 12;
    // "1.5" raises InputError naming the field.
    const QString value = text::trimmed(typed);
    const int i = m_ds->fieldIndex(b.field);
    if (i < 0)
        return;
    const fb::FieldType type = m_ds->fields().at(i).type;
    fb::Value v(value);
    // A blank number becomes NULL rather than 0; a blank text field keeps an empty string.
    if (value.isEmpty() && (isWhole(type) || isReal(type))) {
        v = fb::Value::null();
    } else if (isWhole(type)) {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok)
            throw quillon::InputError(QString("「%1」必須是整數，而不是「%2」").arg(b.field, value));
        v = fb::Value(n);
    } else if (isReal(type)) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw quillon::InputError(QString("「%1」必須是數字，而不是「%2」").arg(b.field, value));
        v = fb::Value(d);
    }
    // Guards followCursor() against the rowChanged that setValue() may raise for this very edit.
    m_writing = true;
    m_ds->setValue(b.field, v);
    m_writing = false;
}

void FieldBindings::store() {
    for (const Binding& b : m_bindings)
        if (b.control)
            write(b, b.control->property("text").toString());
}

void FieldBindings::storeOne(QObject* control) {
    // Every binding of the control is written, so a control bound to two fields writes both.
    for (const Binding& b : m_bindings)
        if (b.control == control)
            write(b, control->property("text").toString());
}

void FieldBindings::edited(const QString& typed) {
    for (const Binding& b : m_bindings)
        if (b.control == sender() && b.writeBack) {
            try {
                // A failed conversion leaves the row's previous value in place while the user is
                // still typing.
                write(b, typed);
            } catch (const quillon::Error&) {
                // A number half typed; store() refuses it when the row is saved.
            }
        }
}

} // namespace ds
