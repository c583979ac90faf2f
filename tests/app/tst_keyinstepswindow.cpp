// The key-in's steps in the main window as the program starts it, on the demo database: the demo
// cheque's date typed as seven Minguo digits shows as a Minguo date and prints in the year, month
// and day gaps; a step on the memo field that sets the copies sets the window's copies box, and
// the print makes that many forms.

#include "PdfText.h"
#include "ProgramFixture.h"
#include "app/FrmReport_.h"
#include "app/KeyInWindow.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/CupsPrinterSource.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

class TestKeyInStepsWindow : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT
private slots:
    // Set before any window is built, so every widget created later draws its Chinese captions
    // with this CJK font.
    void initTestCase() { QApplication::setFont(QFont("Noto Sans CJK TC", 10)); }
    void sevenDigitDateAndCopies();

private:
    // qFatal ends the whole test program when a named control is missing, so callers never receive
    // null.
    template <class T> T* get(const QString& name) {
        T* c = m_w->findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    void clickRow(const QString& grid, int row) {
        auto* v = get<QTableView>(grid);
        // logicalIndex(0) is the column shown first. setCurrentIndex does not emit clicked, so the
        // signal is emitted by hand for the window's click handler to run.
        v->setCurrentIndex(v->model()->index(row, v->horizontalHeader()->logicalIndex(0)));
        emit v->clicked(v->currentIndex());
    }
    // Dataset records are numbered from 1; the grid row returned is r - 1, or -1 when no record
    // matches.
    int rowOf(ds::Dataset* d, const QString& field, const QString& value) {
        for (int r = 1; r <= d->recordCount(); ++r)
            if (d->valueAt(r, d->fieldIndex(field)).toString().trimmed() == value)
                return r - 1;
        return -1;
    }
    // Types into key-in field n as a user does, then Enter.
    void type(int n, const QString& text) {
        auto* edit = get<QLineEdit>("EditII" + QString::number(n));
        // Focus is awaited because the window must be active for key events to reach the edit.
        edit->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitFor([&] { return edit->hasFocus(); }));
        // Selecting all first makes the typed text replace whatever the field held.
        edit->selectAll();
        for (const QChar c : text) {
            // Each character is sent with key code 0 and only its text, so Chinese characters are
            // inserted the way an input method delivers them.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        QTest::keyClick(edit, Qt::Key_Return);
        // Focus leaving the edit shows that Enter was handled and the window moved on to the next
        // field.
        QVERIFY(QTest::qWaitFor([&] { return !edit->hasFocus(); }));
    }

    std::unique_ptr<widgets::ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormReport> m_w;
    // Holds references to *m_w, so it is reset before m_w at the end of the case.
    std::unique_ptr<app::WindowKeyIn> m_keyIn;
    printing::CupsPrinterSource m_printers;
};

void TestKeyInStepsWindow::sevenDigitDateAndCopies() {
    startUp(true);
    m_dialogs = std::make_unique<widgets::ScriptedDialogs>();
    // A step on the memo field (QRDBText004) with the action AcLCopies: the value typed there sets
    // the copies box.
    db().execute("INSERT INTO INPUTPROC (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, IPSORT, CAPTION, AC) "
                 "VALUES ('TW', '998', 'TWDEMO01', 'QRDBText004', 1, '設定列印份數', 'AcLCopies')");
    // Built without a print host; one is attached through setPrintHost before the key-in
    // controller is made on the window.
    m_w = std::make_unique<TFormReport>(*m_dm, nullptr, &m_printers);
    m_w->setPrintHost(m_prt.get());
    m_keyIn = std::make_unique<app::WindowKeyIn>(*m_w, *m_dm, *m_prt);
    m_w->resize(1280, 800);
    m_w->show();
    // The window is made active so the focus waits in type succeed.
    QApplication::setActiveWindow(m_w.get());
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));

    auto* banks = get<QComboBox>("CBForm");
    // Item texts start with the institution number, so MatchStartsWith finds "998".
    const int bank = banks->findText("998", Qt::MatchStartsWith);
    QVERIFY(bank >= 0);
    banks->setCurrentIndex(bank);
    // setCurrentIndex emits no activated signal, so it is emitted here for the window to load the
    // institution's templates.
    emit banks->activated(bank);
    const int form = rowOf(m_dm->CDSForm, "FORMNO", "TWDEMO01");
    QVERIFY(form >= 0);
    clickRow("DBGForm", form);
    const int account = rowOf(m_dm->CDSAcc, "ACCNO", "0123-456789-0");
    QVERIFY(account >= 0);
    clickRow("DBGAcc", account);
    // Clicking the form and account rows must have made TWDEMO01 the selected template.
    QCOMPARE(m_dm->sel._FormNO, QString("TWDEMO01"));

    type(1, "台灣範例實業股份有限公司");
    // The grouping comma is dropped: "12,345" shows as 12345.
    type(2, "12,345");
    // Seven Minguo digits: year 113, month 04, day 15, shown as 113/4/15 with leading zeros
    // dropped.
    type(3, "1130415");
    QCOMPARE(get<QLineEdit>("EditII2")->text(), QString("12345"));
    QCOMPARE(get<QLineEdit>("EditII3")->text(), QString("113/4/15"));
    QCOMPARE(get<QSpinBox>("EditCopies")->value(), 1);
    // Typing 2 in the memo field runs the AcLCopies step and sets the copies box to 2.
    type(4, "2");
    QCOMPARE(get<QSpinBox>("EditCopies")->value(), 2);
    QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->messages().join('\n')));

    const QString pdf = m_dir + "/cheque.pdf";
    m_w->setPdfOutput(pdf);
    get<QTabWidget>("PC1")->setCurrentIndex(2);
    QTest::mouseClick(get<QPushButton>("ButPrint"), Qt::LeftButton);
    QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join('\n')));
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    QCOMPARE(pages.size(), 2);
    // Two pages, one per copy. On each, the Minguo year, month and day must each fall in their own
    // gap, found by exact word text within the gap's left and right edges (2 mm slack) and between
    // 17 and 30 mm from the top.
    for (const testsupport::PdfPage& page : pages) {
        const auto inGap = [&page](const QString& word, double left, double right) {
            for (const testsupport::PdfWord& w : page.words)
                if (w.text == word && w.mm.left() >= left - 2 && w.mm.right() <= right + 2 &&
                    w.mm.top() > 17 && w.mm.bottom() < 30)
                    return true;
            return false;
        };
        QVERIFY(inGap("113", 125, 147));
        QVERIFY(inGap("4", 152, 164));
        QVERIFY(inGap("15", 169, 181));
    }
    // Both copies keep the Gregorian date: 113 + 1911 = 2024, so 2024-04-15.
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'TWDEMO01' AND DATE1 = '2024-04-15'"),
             QString("2"));

    // Torn down in reverse order of dependence: the key-in controller, then the window it refers
    // to, then the scripted dialogs.
    m_keyIn.reset();
    m_w.reset();
    m_dialogs.reset();
}

QTEST_MAIN(TestKeyInStepsWindow)
#include "tst_keyinstepswindow.moc"
