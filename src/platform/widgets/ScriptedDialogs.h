#pragma once
// Dialogs for tests: nothing is shown; every call is recorded, and questions and file choices get
// the answers the test scripted, in order. An unscripted question gets its default answer and an
// unscripted file choice is cancelled (empty), so a test sees what the user gets by pressing Enter
// or Escape. Installed for its lifetime, like a DialogsOverride.

#include "Dialogs.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace widgets {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Information, Warning, Error, Question, SaveFile, OpenFile, Color };

    struct Call {
        Kind kind;
        QPointer<QWidget> parent;
        QString title; // the caption of a file choice
        QString text;  // the proposed file of a file choice
        QString filter;
        bool defaultAnswer = false;
        Answers answers = Answers::YesNo;
        QString answer; // what was answered: "true"/"false" or the file
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // The next questions are answered so, in order.
    void answerQuestions(const QList<bool>& answers) { m_questions += answers; }
    // The next file choices (save or open) are answered so, in order; an empty text cancels.
    void answerFiles(const QStringList& files) { m_files += files; }
    // The next colour choices are answered so, in order; an invalid colour cancels.
    void answerColors(const QList<QColor>& colors) { m_colors += colors; }

    QList<Call> calls;
    // The texts of the information, warning and error messages, in order.
    QStringList messages() const;
    QStringList informations() const { return texts(Kind::Information); }
    QStringList warnings() const { return texts(Kind::Warning); }
    QStringList errors() const { return texts(Kind::Error); }
    QList<Call> questions() const;
    // Forgets the calls (the scripted answers not yet given stay).
    void clear() { calls.clear(); }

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

private:
    QStringList texts(Kind kind) const;
    QString nextFile();

    QList<bool> m_questions;
    QStringList m_files;
    QList<QColor> m_colors;
    DialogsOverride m_install;
};

} // namespace widgets
