#pragma once
// The editing screens' Enter key: it moves the focus to the next control as Tab would, except in
// grids, lists and multi-line text, which keep it for themselves.

class QKeyEvent;
class QWidget;

namespace widgets {

// Return or Enter, without other modifiers than the keypad's.
bool isPlainEnter(const QKeyEvent* event);

// Call first in a screen's keyPressEvent: true when the key was a plain Enter and the focus moved
// on; the screen then does nothing more with it.
bool enterMovesFocus(QWidget* screen, QKeyEvent* event);

// As enterMovesFocus, and an Enter the focus keeps (a grid's) or one with modifiers is swallowed
// too, so that Enter never reaches the dialog's default button and closes the screen. True when the
// key was Return or Enter.
bool enterNeverCloses(QWidget* screen, QKeyEvent* event);

} // namespace widgets
