// The dialogs of the screens: the Qt boxes carry the icon of what they say (a failure the error
// icon, never the information icon), questions press their default on Enter and answer no on
// Escape; the scripted dialogs record every call and give scripted or default answers; overrides
// nest and end.

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ScriptedDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using widgets::Answers;
using widgets::ScriptedDialogs;

namespace {

// Runs `look` on the modal box or dialog `show` opens, once it is open.
void whileOpen(const std::function<void()>& show, const std::function<void(QWidget*)>& look) {
    // show() runs a modal event loop and does not return until the dialog closes, so the check is
    // armed on a timer first and fires from inside that loop.
    bool looked = false;
    std::function<void()> poll;
    poll = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            // No modal widget yet, so poll again in 10 ms until the box or dialog is active.
            QTimer::singleShot(10, poll);
            return;
        }
        looked = true;
        look(modal);
    };
    QTimer::singleShot(0, poll);
    // Blocks here until look closes the modal widget.
    show();
    // Fails if show() returned without the modal widget ever being seen.
    QVERIFY(looked);
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void messageIcons_data();
    void messageIcons();
    void questionDefaults_data();
    void questionDefaults();
    void saveFileProposes();
    void scriptedAnswers();
    void overridesNest();
};

void TestDialogs::messageIcons_data() {
    QTest::addColumn<bool>("failure");
    QTest::addColumn<int>("icon");
    // A failure must show the critical icon, while an ordinary message shows the information icon.
    QTest::newRow("information") << false << int(QMessageBox::Information);
    QTest::newRow("error") << true << int(QMessageBox::Critical);
}

void TestDialogs::messageIcons() {
    QFETCH(bool, failure);
    QFETCH(int, icon);
    widgets::QtDialogs qt;
    QWidget parent;
    // The parent is shown so the box can be checked for having it as its parent widget.
    parent.show();
    whileOpen(
        [&] {
            if (failure)
                qt.error(&parent, "標題", "內容");
            else
                qt.information(&parent, "標題", "內容");
        },
        [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(int(box->icon()), icon);
            QCOMPARE(box->windowTitle(), QString("標題"));
            QCOMPARE(box->text(), QString("內容"));
            QCOMPARE(box->parentWidget(), &parent);
            QTest::keyClick(box, Qt::Key_Escape); // Escape closes it
        });
}

void TestDialogs::questionDefaults_data() {
    QTest::addColumn<bool>("defaultAnswer");
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("defaultText"); // the button Enter presses
    // The expected texts are Qt's own standard button labels, including the "&" mnemonic marker.
    QTest::newRow("Enter, yes by default")
        << true << int(Answers::YesNo) << int(Qt::Key_Return) << true << "&Yes";
    QTest::newRow("Enter, no by default")
        << false << int(Answers::YesNo) << int(Qt::Key_Return) << false << "&No";
    // Escape answers no even when yes is the default button.
    QTest::newRow("Escape is no") << true << int(Answers::YesNo) << int(Qt::Key_Escape) << false << "&Yes";
    QTest::newRow("OK by default") << true << int(Answers::OkCancel) << int(Qt::Key_Return) << true << "OK";
    QTest::newRow("Cancel by default")
        << false << int(Answers::OkCancel) << int(Qt::Key_Return) << false << "Cancel";
}

void TestDialogs::questionDefaults() {
    QFETCH(bool, defaultAnswer);
    QFETCH(int, answers);
    QFETCH(int, key);
    QFETCH(bool, answer);
    QFETCH(QString, defaultText);
    widgets::QtDialogs qt;
    // Starting from the opposite of the expected answer means a stale value cannot pass the check.
    bool got = !answer;
    whileOpen(
        [&] { got = qt.question(nullptr, "確認", "要刪除這筆記錄嗎?", defaultAnswer, Answers(answers)); },
        [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Question);
            QCOMPARE(box->buttons().size(), 2);
            QVERIFY(box->defaultButton());
            QCOMPARE(box->defaultButton()->text(), defaultText);
            QTest::keyClick(box, Qt::Key(key));
        });
    QCOMPARE(got, answer);
}

void TestDialogs::saveFileProposes() {
    // The process id keeps the directory apart from other test runs.
    const QString dir =
        QDir::tempPath() + "/quillon-dialogs-" + QString::number(QCoreApplication::applicationPid());
    QVERIFY(QDir().mkpath(dir));
    widgets::QtDialogs qt;
    for (bool accept : {true, false}) {
        // The marker shows whether saveFile returned anything at all, including the empty text of
        // a cancel.
        QString got = "unchanged";
        whileOpen([&] { got = qt.saveFile(nullptr, "列印至 PDF", dir + "/a.pdf", "PDF (*.pdf)"); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<QFileDialog*>(w);
                      QVERIFY(d);
                      QCOMPARE(d->windowTitle(), QString("列印至 PDF"));
                      QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
                      if (accept)
                          QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
                      else
                          d->reject();
                  });
        // Accepting returns the proposed path, and cancelling returns an empty string.
        QCOMPARE(got, accept ? dir + "/a.pdf" : QString());
    }
    QDir(dir).removeRecursively();
}

void TestDialogs::scriptedAnswers() {
    ScriptedDialogs d;
    QWidget parent;
    // Constructing a ScriptedDialogs makes it the object that widgets::dialogs() returns.
    QCOMPARE(&widgets::dialogs(), &d);
    widgets::dialogs().information(&parent, "t", "done");
    widgets::dialogs().error(nullptr, "t", "failed");
    // Unscripted: the default answer, and a cancelled file choice.
    QCOMPARE(widgets::dialogs().question(nullptr, "確認", "q1", false, Answers::OkCancel), false);
    QCOMPARE(widgets::dialogs().question(nullptr, "確認", "q2", true), true);
    QCOMPARE(widgets::dialogs().saveFile(nullptr, "c", "/p/a.pdf", "PDF (*.pdf)"), QString());
    // Scripted, in order.
    d.answerQuestions({true, false});
    d.answerFiles({"/x/1.pdf", "/x/2.xls"});
    QCOMPARE(widgets::dialogs().question(nullptr, "確認", "q3", false), true);
    QCOMPARE(widgets::dialogs().question(nullptr, "確認", "q4", true), false);
    QCOMPARE(widgets::dialogs().saveFile(nullptr, "c", "/p/b.pdf", "PDF (*.pdf)"), QString("/x/1.pdf"));
    QCOMPARE(widgets::dialogs().openFile(nullptr, "o", "/p", "*.xls"), QString("/x/2.xls"));
    // The question queue is used up, so q5 falls back to its default of true.
    QCOMPARE(widgets::dialogs().question(nullptr, "確認", "q5", true), true); // script used up

    // messages holds information and error texts together, in call order.
    QCOMPARE(d.messages(), QStringList({"done", "failed"}));
    QCOMPARE(d.informations(), QStringList{"done"});
    QCOMPARE(d.errors(), QStringList{"failed"});
    QCOMPARE(d.calls[0].parent.data(), &parent);
    const QList<ScriptedDialogs::Call> q = d.questions();
    QCOMPARE(q.size(), 5);
    QCOMPARE(q[0].answers, Answers::OkCancel);
    QStringList answered;
    for (const ScriptedDialogs::Call& c : q)
        answered << c.text + "=" + c.answer;
    QCOMPARE(answered, QStringList({"q1=false", "q2=true", "q3=true", "q4=false", "q5=true"}));
    // The calls run information, error, q1, q2 and then the save, so index 4 is the first
    // saveFile, and its text records the proposed path.
    QCOMPARE(d.calls[4].kind, ScriptedDialogs::Kind::SaveFile);
    QCOMPARE(d.calls[4].text, QString("/p/a.pdf"));
    QCOMPARE(d.calls[4].filter, QString("PDF (*.pdf)"));
    QCOMPARE(d.calls.last().kind, ScriptedDialogs::Kind::Question);
    // clear empties the recorded calls.
    d.clear();
    QVERIFY(d.calls.isEmpty());
}

void TestDialogs::overridesNest() {
    widgets::Dialogs& qt = widgets::dialogs();
    // While no ScriptedDialogs exists, dialogs() is the Qt implementation.
    QVERIFY(dynamic_cast<widgets::QtDialogs*>(&qt));
    {
        ScriptedDialogs outer;
        {
            ScriptedDialogs inner;
            // The innermost live override takes the calls; when it ends, the outer one takes over
            // again.
            widgets::dialogs().information(nullptr, "", "inner");
            QCOMPARE(inner.messages(), QStringList{"inner"});
        }
        widgets::dialogs().information(nullptr, "", "outer");
        QCOMPARE(outer.messages(), QStringList{"outer"});
    }
    // Once both overrides end, the original Qt dialogs are back.
    QCOMPARE(&widgets::dialogs(), &qt);
}

// QTEST_MAIN creates the application object that message boxes and file dialogs need.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
