/*
 * Builds the title strip and the tool bar of an editing screen and appends them to its outer
 * layout in call order. Each style sheet selects by object name, so renaming a strip loses its
 * colours.
 */
#include "ScreenStrips.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace widgets {

QLabel* addTitleStrip(QWidget* screen, QBoxLayout* outer, const QString& title) {
    auto* label = new QLabel(title, screen);
    label->setObjectName("PanTitle");
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("#PanTitle { background: #34507a; color: white; font-size: 16pt; padding: 6px; }");
    outer->addWidget(label);
    return label;
}

ToolStrip::ToolStrip(QWidget* screen, QBoxLayout* outer) : m_bar(new QWidget(screen)) {
    m_bar->setObjectName("PanBar");
    m_bar->setStyleSheet("#PanBar { background: #e8edf5; border-bottom: 1px solid #b8c4d6; }");
    m_layout = new QHBoxLayout(m_bar);
    m_layout->setContentsMargins(6, 4, 6, 4);
    outer->addWidget(m_bar);
}

QPushButton* ToolStrip::addButton(const char* name, const QString& caption, QSize minimum) {
    auto* b = new QPushButton(caption, m_bar);
    b->setObjectName(name);
    b->setMinimumSize(minimum);
    // A button that becomes the default on focus would be pressed by Enter; this keeps tool
    // buttons out of that.
    b->setAutoDefault(false);
    m_layout->addWidget(b);
    return b;
}

} // namespace widgets
