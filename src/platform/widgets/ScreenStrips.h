#pragma once
// The strips across the top of the editing screens: the title, and the bar of tool buttons below it.

#include <QSize>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace widgets {

// Adds the dark title strip ("PanTitle") to `outer`.
QLabel* addTitleStrip(QWidget* screen, QBoxLayout* outer, const QString& title);

// The light bar ("PanBar") of tool buttons, added to `outer`. Its buttons are never default
// buttons, so Enter in a box does not press them.
class ToolStrip {
public:
    ToolStrip(QWidget* screen, QBoxLayout* outer);
    QPushButton* addButton(const char* name, const QString& caption, QSize minimum = QSize(88, 34));
    QWidget* bar() const { return m_bar; }
    QHBoxLayout* layout() const { return m_layout; }

private:
    QWidget* m_bar;
    QHBoxLayout* m_layout;
};

} // namespace widgets
