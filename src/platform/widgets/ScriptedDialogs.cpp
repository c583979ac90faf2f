/*
 * Records every dialog call in `calls` and answers from three queues that tests fill beforehand,
 * each consumed from the front. The constructor installs the object through its DialogsOverride
 * member, so dialogs() returns it until it is destroyed. The query methods filter the recorded
 * calls by kind and keep their order.
 */
#include "ScriptedDialogs.h"

namespace widgets {

// m_install is declared last, so it is constructed after the queues and destroyed first, restoring
// the previous dialogs before the queues go away.
ScriptedDialogs::ScriptedDialogs() : m_install(*this) {}

ScriptedDialogs::~ScriptedDialogs() = default;

QStringList ScriptedDialogs::texts(Kind kind) const {
    QStringList out;
    for (const Call& c : calls)
        if (c.kind == kind)
            out << c.text;
    return out;
}

QStringList ScriptedDialogs::messages() const {
    QStringList out;
    for (const Call& c : calls)
        if (c.kind == Kind::Information || c.kind == Kind::Warning || c.kind == Kind::Error)
            out << c.text;
    return out;
}

QList<ScriptedDialogs::Call> ScriptedDialogs::questions() const {
    QList<Call> out;
    for (const Call& c : calls)
        if (c.kind == Kind::Question)
            out << c;
    return out;
}

void ScriptedDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    // A message has no answer, so filter and answer stay empty.
    calls << Call{Kind::Information, parent, title, text, {}, false, Answers::YesNo, {}};
}

void ScriptedDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    calls << Call{Kind::Warning, parent, title, text, {}, false, Answers::YesNo, {}};
}

void ScriptedDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    calls << Call{Kind::Error, parent, title, text, {}, false, Answers::YesNo, {}};
}

bool ScriptedDialogs::question(QWidget* parent, const QString& title, const QString& text, bool defaultAnswer,
                               Answers answers) {
    // An empty queue falls back to defaultAnswer, as pressing Enter would. The answer is recorded
    // as the text "true" or "false".
    const bool answer = m_questions.isEmpty() ? defaultAnswer : m_questions.takeFirst();
    calls << Call{Kind::Question, parent, title, text, {}, defaultAnswer, answers, answer ? "true" : "false"};
    return answer;
}

QString ScriptedDialogs::nextFile() {
    // Save and open share this one queue, so answerFiles answers them in the order they are asked,
    // whichever kind each is.
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::saveFile(QWidget* parent, const QString& caption, const QString& proposed,
                                  const QString& filter) {
    const QString answer = nextFile();
    // For file choices the caption goes into title and the proposed file into text.
    calls << Call{Kind::SaveFile, parent, caption, proposed, filter, false, Answers::YesNo, answer};
    return answer;
}

QString ScriptedDialogs::openFile(QWidget* parent, const QString& caption, const QString& proposed,
                                  const QString& filter) {
    const QString answer = nextFile();
    calls << Call{Kind::OpenFile, parent, caption, proposed, filter, false, Answers::YesNo, answer};
    return answer;
}

QColor ScriptedDialogs::chooseColor(QWidget* parent, const QString& title, const QColor& initial) {
    // An unscripted colour is an invalid QColor, as a cancel gives. The initial colour and the
    // answer are recorded as their name() texts.
    const QColor answer = m_colors.isEmpty() ? QColor() : m_colors.takeFirst();
    calls << Call{Kind::Color, parent, title, initial.name(), {}, false, Answers::YesNo, answer.name()};
    return answer;
}

} // namespace widgets
