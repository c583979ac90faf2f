/*
 * Turns a plain Enter into a Tab key press sent to the focused widget. This is skipped when the
 * focus sits in an item view or multi-line editor, or inside one within the same window.
 * enterNeverCloses builds on this and accepts every other Return or Enter.
 */
#include "EnterAsTab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace widgets {

namespace {

bool keepsEnter(const QWidget* w) {
    // Stops at the window, so an item view in an enclosing window does not keep Enter.
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QTextEdit*>(w))
            return true;
        if (w->isWindow())
            return false;
    }
    return false;
}

} // namespace

bool isPlainEnter(const QKeyEvent* event) {
    // The keypad flag is masked off, so the keypad's Enter counts; Shift+Enter or Ctrl+Enter does
    // not.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & ~Qt::KeypadModifier);
}

bool enterMovesFocus(QWidget* screen, QKeyEvent* event) {
    if (!isPlainEnter(event))
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (keepsEnter(focus))
        return false;
    // Tab itself, so the focus moves exactly as the Tab key moves it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // With no focused widget, the Tab goes to the screen itself.
    QApplication::sendEvent(focus ? focus : screen, &tab);
    return true;
}

bool enterNeverCloses(QWidget* screen, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (!enterMovesFocus(screen, event))
        event->accept();
    return true;
}

} // namespace widgets
