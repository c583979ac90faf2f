#pragma once
// Messages, questions and file choices of the screens. Every screen asks through dialogs(), never
// through QMessageBox or QFileDialog directly, so that tests answer instead of the user.
//
// One Dialogs is installed for the whole process (the program runs on its user-interface thread
// alone): the Qt one unless a DialogsOverride is alive, which installs another for its lifetime
// and puts the previous one back when it ends. Tests install a ScriptedDialogs (ScriptedDialogs.h)
// for the duration of a test, and no modal box can block them.

#include <QColor>
#include <QString>

class QWidget;

namespace widgets {

// The buttons of a question; the first one answers true.
enum class Answers { YesNo, OkCancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message for the user's information (information icon).
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    // A warning (warning icon).
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    // A failure (error icon).
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question answered yes (OK) or no (Cancel); `defaultAnswer` is the button Enter presses.
    // Escape and closing the box answer false.
    virtual bool question(QWidget* parent, const QString& title, const QString& text, bool defaultAnswer,
                          Answers answers = Answers::YesNo) = 0;
    // The file to write, `proposed` offered first; empty when the user cancels.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& proposed,
                             const QString& filter) = 0;
    // The existing file to read, starting at `proposed`; empty when the user cancels.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& proposed,
                             const QString& filter) = 0;
    // A colour chosen starting from `initial`; an invalid colour when the user cancels.
    virtual QColor chooseColor(QWidget* parent, const QString& title, const QColor& initial) = 0;
};

// Message boxes and file dialogs of Qt.
class QtDialogs : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text, bool defaultAnswer,
                  Answers answers = Answers::YesNo) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& proposed,
                     const QString& filter) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& proposed,
                     const QString& filter) override;
    QColor chooseColor(QWidget* parent, const QString& title, const QColor& initial) override;
};

// The dialogs installed now.
Dialogs& dialogs();

// Installs `dialogs` for its lifetime; overrides nest.
class DialogsOverride {
public:
    explicit DialogsOverride(Dialogs& dialogs);
    ~DialogsOverride();
    DialogsOverride(const DialogsOverride&) = delete;
    DialogsOverride& operator=(const DialogsOverride&) = delete;

private:
    Dialogs* m_previous;
};

} // namespace widgets
