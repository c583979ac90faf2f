/*
 * Implements the Qt dialogs and the process-wide switch between them and test overrides. dialogs()
 * returns the override installed last, or else one QtDialogs created on first use. Each
 * DialogsOverride remembers the pointer it replaced and puts it back when destroyed, so overrides
 * must end in the reverse order of their creation.
 */
#include "Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace widgets {

namespace {

// Null while no override is alive; it never owns the object it points at.
Dialogs* installed = nullptr;

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // Both Enter and Escape close a message through its single button.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    showBox(parent, QMessageBox::Information, title, text);
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    showBox(parent, QMessageBox::Warning, title, text);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    showBox(parent, QMessageBox::Critical, title, text);
}

bool QtDialogs::question(QWidget* parent, const QString& title, const QString& text, bool defaultAnswer,
                         Answers answers) {
    const bool okCancel = answers == Answers::OkCancel;
    // OkCancel only relabels the buttons: OK plays the role of yes and Cancel that of no.
    const QMessageBox::StandardButton yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox box(QMessageBox::Question, title, text, yes | no, parent);
    box.setDefaultButton(defaultAnswer ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // Escape and the close button press the escape button, which is no, so only the yes button
    // answers true.
    return box.clickedButton() == box.button(yes);
}

QString QtDialogs::saveFile(QWidget* parent, const QString& caption, const QString& proposed,
                            const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

QString QtDialogs::openFile(QWidget* parent, const QString& caption, const QString& proposed,
                            const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, proposed, filter);
}

QColor QtDialogs::chooseColor(QWidget* parent, const QString& title, const QColor& initial) {
    return QColorDialog::getColor(initial, parent, title);
}

Dialogs& dialogs() {
    static QtDialogs qt;
    return installed ? *installed : qt;
}

DialogsOverride::DialogsOverride(Dialogs& dialogs) : m_previous(installed) {
    installed = &dialogs;
}

DialogsOverride::~DialogsOverride() {
    installed = m_previous;
}

} // namespace widgets
