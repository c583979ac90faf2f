// The key-in screen offscreen on the demo cheque, through its named controls: typing into a
// field and leaving it fills the working row, Enter moves on, a window activation is no leave,
// rebuilding clears the panel, and a picture of the panel at 1280 x 800 for a look. Steps on the
// screen: a jump moves the focus, a choice hides a field, a message box does not leave twice, and
// the demo cheque's date typed as seven digits shows and prints as a Minguo date.

#include "KeyInFixture.h"
#include "PdfText.h"
#include "entry/FrmKeyinLib.h"
#include "platform/widgets/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using testsupport::Field;

namespace {

// Types text as the keyboard would, one key event per character (Chinese too).
void type(QWidget* w, const QString& text) {
    // Each character goes out as a press and a release carrying Qt::Key_unknown, with the
    // character as the event text, so an editor inserts it by its text. This lets Chinese arrive
    // as typed keys, which QTest::keyClicks, sending Latin-1 only, cannot do.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

// Messages in a real modal box, as the user sees them: the box takes the focus and gives it back.
class BoxDialogs : public widgets::ScriptedDialogs {
public:
    // The message is first recorded through ScriptedDialogs, so informations() still lists it.
    // Then a real modal box opens and a 50 ms timer accepts it. The box takes the focus from the
    // field while open, and the window is activated again afterwards, so messageBoxLeavesOnce can
    // check that this round trip of the focus is not a second leave.
    void information(QWidget* parent, const QString& title, const QString& text) override {
        widgets::ScriptedDialogs::information(parent, title, text);
        // The box is parented to the caller's window so it is modal to it; with no parent it opens
        // as a window of its own.
        QDialog box(parent ? parent->window() : nullptr);
        box.setModal(true);
        // The box is the timer's context object, so the accept belongs to this box and is dropped
        // if the box is gone before it fires.
        QTimer::singleShot(50, &box, &QDialog::accept);
        // exec() runs a nested event loop until the timer accepts, so the focus events from the
        // box opening and closing are handled before information returns.
        box.exec();
        // The window system activates the window again.
        if (parent)
            parent->window()->activateWindow();
    }
};

} // namespace

// Each test function builds its own window and library through open(), bracketed by init and
// cleanup, so no widget, library or dialog override carries over from one test to the next.
class TestFrmKeyInLib : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT
    std::unique_ptr<QWidget> m_window;
    // A child of m_window, destroyed when m_window is reset; it is valid only between open() and
    // cleanup().
    QWidget* m_panel = nullptr;
    std::unique_ptr<TFormKeyInLib> m_lib;
    widgets::ScriptedDialogs m_dialogs;
    // Created in init after startUp and reset last in cleanup, so m_dialogs is handed to the
    // override for the whole of each test function.
    std::unique_ptr<widgets::DialogsOverride> m_override;

    // The panel is handed to the library before AcCreateItemExecute, because the field controls
    // are later looked up as direct children of m_panel. The window is shown and activated last,
    // since the focus checks compare QApplication::focusWidget(), which needs an active window.
    void open(const QString& form) {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_panel = new QWidget(m_window.get());
        m_panel->setObjectName("PanKeyIn");
        m_panel->setGeometry(656, 60, 354, 700);
        m_lib = std::make_unique<TFormKeyInLib>(*m_dm, m_prt.get());
        m_lib->_FormPanel = m_panel;
        entry::chooseTemplate(*m_dm, "TW", "998", form, {});
        m_lib->AcFormDBGridExecute();
        m_lib->AcCreateItemExecute();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // Only the panel's direct children are searched, by object name, so a control nested deeper
    // yields null; tests guard with QVERIFY where a null would crash.
    template <class T> T* control(const QString& name) {
        return m_panel->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    }

private slots:
    void init() {
        startUp();
        m_override = std::make_unique<widgets::DialogsOverride>(m_dialogs);
    }
    // The library goes first, while the panel it was given still exists, then the window with the
    // panel, then the dialog override.
    void cleanup() {
        m_lib.reset();
        m_window.reset();
        m_override.reset();
    }
    void typeLeaveAndEnterMovesOn();
    void activationIsNoLeave();
    void rebuildingClearsThePanel();
    void optionBoxAndThreeDigitNumbers();
    void dateThatIsNoDateStopsThePrint();
    void enterStaysInMemos();
    void demoChequePicture();
    void jumpOnEmptyFieldMovesFocus();
    void chooseTwoHidesNextField();
    void messageBoxLeavesOnce();
    void demoChequeSevenDigitDate();
    void formulaFieldOnScreen();
};

void TestFrmKeyInLib::typeLeaveAndEnterMovesOn() {
    open("TWDEMO01");
    auto* payee = control<QLineEdit>("EditII1");
    QVERIFY(payee);
    // QTRY waits because the focus is placed by events after the window shows.
    QTRY_COMPARE(QApplication::focusWidget(), payee); // a new entry starts in field 1
    type(payee, "青嵐貿易");
    // Return both moves on to field 2 and leaves field 1, copying its text into working column 1
    // and recording EditII1 as the field last left.
    QTest::keyClick(payee, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>("EditII2"));
    QCOMPARE(dst(1), QString("青嵐貿易"));
    QCOMPARE(m_lib->keyIn()._LeaveEdit, QString("EditII1"));
    type(control<QLineEdit>("EditII2"), "12345");
    // Tab leaves just as Return does, filling working column 2.
    QTest::keyClick(control<QLineEdit>("EditII2"), Qt::Key_Tab);
    QCOMPARE(dst(2), QString("12345"));
    // The print sequence without widgets: DSTSRC takes the fields.
    m_lib->AcKeyInTEditToDSTSRCExecute();
    // Row 1 of DSTSRC takes the working row, so A1 holds field 1's text.
    QCOMPARE(one("SELECT A1 FROM DSTSRC WHERE ITEM_NO = 1"), QString("青嵐貿易"));
}

void TestFrmKeyInLib::activationIsNoLeave() {
    open("TWDEMO01");
    auto* payee = control<QLineEdit>("EditII1");
    QTRY_COMPARE(QApplication::focusWidget(), payee);
    type(payee, "甲");
    // The focus-out events are sent straight to the editor, so the real focus never moves. For an
    // activation or popup reason the leave is ignored: nothing is recorded, and working column 1
    // stays empty despite the typed text.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(payee, &out);
        QCOMPARE(m_lib->keyIn()._LeaveEdit, QString());
        QCOMPARE(dst(1), QString());
    }
    // A Tab reason counts as leaving: the field is recorded and its text reaches the working row.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(payee, &out);
    QCOMPARE(m_lib->keyIn()._LeaveEdit, QString("EditII1"));
    QCOMPARE(dst(1), QString("甲"));
}

void TestFrmKeyInLib::rebuildingClearsThePanel() {
    open("TWDEMO01");
    // A stray widget with a field-like name checks that rebuilding removes whatever the panel
    // holds, not only the controls it made.
    auto* stray = new QLabel("old", m_panel);
    stray->setObjectName("EditII9");
    m_lib->AcCreateItemExecute();
    QCOMPARE(m_panel->findChildren<QWidget*>("EditII9").size(), 0);
    // The demo cheque has four fields, so exactly four editors and four captions remain as direct
    // children.
    QCOMPARE(m_panel->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size(), 4);
    QCOMPARE(m_panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 4);
}

void TestFrmKeyInLib::optionBoxAndThreeDigitNumbers() {
    addPlainTemplate("KEYIN01", 120);
    // Names run QRDBText001 to QRDBText123 with three digits; only the first 120 fields get their
    // own number as the fourth value, the last three get 0.
    for (int n = 1; n <= 123; ++n)
        addField("KEYIN01", Field{QString("QRDBText%1").arg(n, 3, 10, QChar('0')), QString("欄%1").arg(n), n,
                                  n <= 120 ? n : 0});
    addStep("KEYIN01", "QRDBText120", 1, "AcVComboBox", "1", {"新臺幣", "美元"});
    open("KEYIN01");
    auto* last = control<QLineEdit>("EditII123");
    QVERIFY(last);
    // _TEdit reaching 123 shows that field 123 became current; it follows the focus through
    // events, hence QTRY.
    last->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(m_lib->keyIn()._TEdit, 123);
    auto* box = control<QComboBox>("ComboBox120");
    QVERIFY(box);
    // The option box of field 120 stays visible while field 123 has the focus, and is at least
    // entry::kComboMinWidth wide.
    QVERIFY(box->width() >= entry::kComboMinWidth);
    QVERIFY(box->isVisible());
    // Emitting activated(1) directly stands for a user choosing the second option; its text
    // reaches field 120 and working column 120.
    box->activated(1);
    QCOMPARE(control<QLineEdit>("EditII120")->text(), QString("美元"));
    QCOMPARE(dst(120), QString("美元"));
}

void TestFrmKeyInLib::dateThatIsNoDateStopsThePrint() {
    addPlainTemplate("KEYIN01", 1);
    addField("KEYIN01", Field{"QRDBText001", "開票日期", 1, 1});
    addStep("KEYIN01", "QRDBText001", 1, "AcDNoDelimiterRocDate");
    open("KEYIN01");
    // Messages from opening are cleared, so the single one counted below comes from the date
    // check.
    m_dialogs.clear();
    control<QLineEdit>("EditII1")->setText("113/2/30");
    // Editor and model get the same text before the row is written; 30 February makes the check
    // return false with one message naming the field's caption.
    m_lib->keyIn().setFieldText(1, "113/2/30");
    m_lib->AcKeyInTEditToDSTSRCExecute();
    QVERIFY(!m_lib->AcRocDateCheckExecute());
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.messages()[0].contains("開票日期"), qPrintable(m_dialogs.messages()[0]));
}

void TestFrmKeyInLib::enterStaysInMemos() {
    addPlainTemplate("KEYIN01", 2);
    // The last value, 60, becomes the memo editor's height, checked below.
    addField("KEYIN01", Field{"QRDBText001", "說明", 1, 1, {}, false, {}, 60});
    addField("KEYIN01", Field{"QRDBText002", "金額", 2, 2});
    addStep("KEYIN01", "QRDBText001", 1, "AcVMemo");
    open("KEYIN01");
    auto* memo = control<QPlainTextEdit>("EditII1");
    QVERIFY(memo);
    QCOMPARE(memo->height(), 60);
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    type(memo, "甲");
    // In a memo, Return inserts a line break and keeps the focus; only Tab leaves, carrying both
    // lines into working column 1.
    QTest::keyClick(memo, Qt::Key_Return);
    type(memo, "乙");
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->toPlainText(), QString("甲\n乙"));
    QTest::keyClick(memo, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>("EditII2"));
    QCOMPARE(dst(1), QString("甲\n乙"));
}

void TestFrmKeyInLib::demoChequePicture() {
    open("TWDEMO01");
    type(control<QLineEdit>("EditII1"), "台灣範例實業股份有限公司");
    QTest::keyClick(control<QLineEdit>("EditII1"), Qt::Key_Return);
    type(control<QLineEdit>("EditII2"), "12345");
    QTest::keyClick(control<QLineEdit>("EditII2"), Qt::Key_Return);
    type(control<QLineEdit>("EditII3"), "113/5/1");
    QTest::keyClick(control<QLineEdit>("EditII3"), Qt::Key_Return);
    // No caption is clipped: each fits its label.
    for (int n = 1; n <= 4; ++n) {
        auto* caption = control<QLabel>("StaticText" + QString::number(n));
        QVERIFY(caption);
        // Each caption must fit its label's width in full; its height may exceed the label by at
        // most 2 pixels.
        QVERIFY2(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->width(),
                 qPrintable(caption->text()));
        QVERIFY(caption->fontMetrics().height() <= caption->height() + 2);
    }
    // Pictures go one level above the test root, or above the temp directory when
    // QUILLON_TEST_ROOT is unset.
    const QString png =
        qEnvironmentVariable("QUILLON_TEST_ROOT", QDir::tempPath()) + "/../keyin_demo_cheque.png";
    QVERIFY(m_window->grab().save(png));
    QVERIFY(m_panel->grab().save(QFileInfo(png).absolutePath() + "/keyin_demo_cheque_panel.png"));
}

void TestFrmKeyInLib::jumpOnEmptyFieldMovesFocus() {
    addPlainTemplate("KEYIN01", 4);
    for (int n = 1; n <= 4; ++n)
        addField("KEYIN01",
                 Field{QString("QRDBText%1").arg(n, 3, 10, QChar('0')), QString("欄%1").arg(n), n, n});
    // With P1 "3", Return on an empty field 1 jumps straight to field 3.
    addStepWith("KEYIN01", "QRDBText001", 1, "AcEJumpEditNo", "3");
    open("KEYIN01");
    auto* first = control<QLineEdit>("EditII1");
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>("EditII3"));
    // With a text the jump is off: Enter moves on to the next field.
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    type(first, "甲");
    QTest::keyClick(first, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>("EditII2"));
    QVERIFY(!m_lib->keyIn().blAcEJumpAddress);
}

void TestFrmKeyInLib::chooseTwoHidesNextField() {
    addPlainTemplate("KEYIN01", 4);
    for (int n = 1; n <= 4; ++n)
        addField("KEYIN01",
                 Field{QString("QRDBText%1").arg(n, 3, 10, QChar('0')), QString("欄%1").arg(n), n, n});
    addStepWith("KEYIN01", "QRDBText001", 1, "AcLChooseOne", {});
    open("KEYIN01");
    auto* first = control<QLineEdit>("EditII1");
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Choosing 2 in field 1 hides field 2 together with its caption StaticText2 and moves on to
    // field 3; the choice itself reaches working column 1.
    type(first, "2");
    QTest::keyClick(first, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>("EditII3"));
    QVERIFY(control<QLineEdit>("EditII2")->isHidden());
    QVERIFY(control<QLabel>("StaticText2")->isHidden());
    QVERIFY(control<QLineEdit>("EditII3")->isVisible());
    QCOMPARE(dst(1), QString("2"));
}

void TestFrmKeyInLib::messageBoxLeavesOnce() {
    BoxDialogs boxes;
    addPlainTemplate("KEYIN01", 2);
    addField("KEYIN01", Field{"QRDBText001", "金額", 1, 1});
    addField("KEYIN01", Field{"QRDBText002", "附註", 2, 2});
    addStepWith("KEYIN01", "QRDBText001", 1, "AcEKeyNumber", {});
    open("KEYIN01");
    auto* amount = control<QLineEdit>("EditII1");
    QTRY_COMPARE(QApplication::focusWidget(), amount);
    // Chinese numerals are no number here: Tab is refused, the field and working column 1 are
    // emptied, and the focus stays.
    type(amount, "一萬");
    QTest::keyClick(amount, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), amount); // the field keeps the focus
    // Waiting longer than the box's 50 ms timer lets the box close and the window reactivate
    // before messages are counted; still one message, so the regained focus was no second leave.
    QTest::qWait(100);
    QCOMPARE(boxes.informations(), QStringList({"請輸入數字"}));
    QCOMPARE(amount->text(), QString());
    QCOMPARE(dst(1), QString());
    // With digits and a comma the leave succeeds, the comma is dropped, the focus moves to field
    // 2, and the box count stays at one.
    type(amount, "1,500");
    QTest::keyClick(amount, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>("EditII2"));
    QCOMPARE(amount->text(), QString("1500"));
    QCOMPARE(dst(1), QString("1500"));
    QCOMPARE(boxes.informations().size(), 1);
}

void TestFrmKeyInLib::demoChequeSevenDigitDate() {
    open("TWDEMO01");
    // The date goes in as seven Minguo digits: year 113 plus 1911 gives 2024, so the editor shows
    // 113/4/15 while working column 3 holds 2024/4/15; the amount loses its comma.
    const QStringList typed{"台灣範例實業股份有限公司", "12,345", "1130415"};
    for (int n = 1; n <= 3; ++n) {
        auto* e = control<QLineEdit>("EditII" + QString::number(n));
        QTRY_COMPARE(QApplication::focusWidget(), e);
        type(e, typed[n - 1]);
        QTest::keyClick(e, Qt::Key_Return);
    }
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>("EditII4"));
    QCOMPARE(control<QLineEdit>("EditII3")->text(), QString("113/4/15"));
    QCOMPARE(control<QLineEdit>("EditII2")->text(), QString("12345"));
    QCOMPARE(dst(3), QString("2024/4/15"));
    QVERIFY(m_panel->grab().save(qEnvironmentVariable("QUILLON_TEST_ROOT", QDir::tempPath()) +
                                 "/../keyin_demo_cheque_date.png"));

    // The printed cheque carries the date in the year, month and day gaps.
    printing::PrintRequest request;
    request.pdfFile = m_dir + "/cheque.pdf";
    entry::printKeyIn(m_lib->keyIn(), *m_prt, request, {1, false});
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(request.pdfFile);
    QCOMPARE(pages.size(), 1);
    // A word counts when it lies on page 1 inside the given horizontal band in millimetres,
    // widened by 2 mm on each side, and between 17 mm and 30 mm from the top.
    const auto inGap = [&](const QString& word, double left, double right) {
        for (const testsupport::PdfWord& w : pages[0].words)
            if (w.text == word && w.mm.left() >= left - 2 && w.mm.right() <= right + 2 && w.mm.top() > 17 &&
                w.mm.bottom() < 30)
                return true;
        return false;
    };
    // The Minguo year is printed, not the Gregorian one, and month and day appear without leading
    // zeros.
    QVERIFY(inGap("113", 125, 147));
    QVERIFY(inGap("4", 152, 164));
    QVERIFY(inGap("15", 169, 181));
}

// A formula left in a calculator field shows its value; a refused one says so in a warning box
// titled "出錯" and empties the field, and the focus stays.
void TestFrmKeyInLib::formulaFieldOnScreen() {
    addPlainTemplate("KEYIN01", 2);
    addField("KEYIN01", Field{"QRDBText001", "金額", 1, 1});
    addField("KEYIN01", Field{"QRDBText002", "附註", 2, 2});
    addStepWith("KEYIN01", "QRDBText001", 1, "AcCalRun", {});
    m_dialogs.clear();
    open("KEYIN01");
    auto* amount = control<QLineEdit>("EditII1");
    QTRY_COMPARE(QApplication::focusWidget(), amount);
    // On leaving, 1200*3 is replaced by its value 3600, which also becomes working column 1, with
    // no message.
    type(amount, "1200*3");
    QTest::keyClick(amount, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>("EditII2"));
    QCOMPARE(amount->text(), QString("3600"));
    QCOMPARE(dst(1), QString("3600"));
    QVERIFY2(m_dialogs.messages().isEmpty(), qPrintable(m_dialogs.messages().join(" | ")));
    amount->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), amount);
    amount->clear();
    // An incomplete formula cannot be evaluated, so it is the refused case.
    type(amount, "1200*");
    QTest::keyClick(amount, Qt::Key_Tab);
    QTRY_COMPARE(m_dialogs.warnings(), QStringList{"計算式輸入錯誤或超出計算範圍！！"});
    QCOMPARE(m_dialogs.calls.last().title, QString("出錯"));
    QCOMPARE(amount->text(), QString());
    QCOMPARE(dst(1), QString());
}

QTEST_MAIN(TestFrmKeyInLib)
#include "tst_frmkeyinlib.moc"
