#pragma once
// The editing screens' Enter key: it moves the focus to the next control as Tab would, except in
// grids, lists and multi-line text, which keep it for themselves.

class QKeyEvent;
class QWidget;

namespace widgets {

// Call first in a screen's keyPressEvent: true when the key was Enter (or Return, without other
// modifiers than the keypad's) and the focus moved on; the screen then does nothing more with it.
bool enterMovesFocus(QWidget* screen, QKeyEvent* event);

} // namespace widgets
