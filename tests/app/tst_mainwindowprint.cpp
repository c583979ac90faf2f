// The main window with its key-in, as the program starts it, on the demo database: the demo bank,
// its cheque template and the demo account chosen through the named controls, payee, amount,
// date and memo typed into the key-in controls, then printed to PDF (where the words land),
// printed with copies, previewed, filed with "輸入存檔" and recalled from the saved records; the
// print records in PRTRECORD; a print on a printer of a test print server; a failed print keeps
// the typed form. Screenshots of the filled window and of the preview.

#include "CupsTestServer.h"
#include "PdfText.h"
#include "ProgramFixture.h"
#include "app/FrmReport_.h"
#include "app/KeyInWindow.h"
#include "app/ReportSelection.h"
#include "app/WindowPrint.h"
#include "entry/FrmKeyinLib.h"
#include "platform/print/PrintJob.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/CupsPrinterSource.h"
#include "printing/FrmPreView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

const QString kAccount = QStringLiteral("0123-456789-0");
const QString kPayee = QStringLiteral("台灣範例實業股份有限公司");
const QString kAmountWords = QStringLiteral("壹萬貳仟參佰肆拾伍元整");

QString screenshotDir(const QString& fallback) {
    QString dir = qEnvironmentVariable("QUILLON_TEST_ROOT");
    dir = dir.isEmpty() ? fallback : QFileInfo(dir).absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

// A box in millimetres, with a little room for the font's side bearings.
bool within(const QRectF& line, const QRectF& word) {
    return line.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word);
}

QString describe(const QRectF& r) {
    return QString("%1, %2 - %3, %4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

} // namespace

class TestMainWindowPrint : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsTheDemoCheque();
    void copiesGiveThatManyForms();
    void saveOnlyThenRecallAndPrint();
    void previewAndScreenshots();
    void customerIntoFieldAndFailedPrint();
    void failedPrintKeepsTheForm();
    void copiesOfAOneFieldTemplate();

private:
    std::unique_ptr<widgets::ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormReport> m_w;
    std::unique_ptr<app::WindowKeyIn> m_keyIn;
    printing::CupsPrinterSource m_printers;

    // The window as the program starts it: the window, its print host, the key-in on it.
    void openWindow() {
        m_w = std::make_unique<TFormReport>(*m_dm, nullptr, &m_printers);
        m_w->setPrintHost(m_prt.get());
        m_keyIn = std::make_unique<app::WindowKeyIn>(*m_w, *m_dm, *m_prt);
        m_w->resize(1280, 800);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
        // A display without a window manager activates the window only when asked.
        m_w->activateWindow();
        QApplication::setActiveWindow(m_w.get());
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    }
    template <class T> T* get(const QString& name) {
        T* c = m_w->findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    void clickRow(const QString& grid, int row) {
        auto* v = get<QTableView>(grid);
        v->setCurrentIndex(v->model()->index(row, v->horizontalHeader()->logicalIndex(0)));
        emit v->clicked(v->currentIndex());
    }
    // The demo bank, its cheque template and the demo account, as a user picks them.
    void chooseDemoCheque() {
        auto* box = get<QComboBox>("CBForm");
        const int bank = box->findText("998", Qt::MatchStartsWith);
        QVERIFY(bank >= 0);
        box->setCurrentIndex(bank);
        emit box->activated(bank);
        ds::Dataset* forms = m_dm->CDSForm;
        int formRow = -1;
        for (int r = 1; r <= forms->recordCount(); ++r)
            if (forms->valueAt(r, forms->fieldIndex("FORMNO")).toString().trimmed() == "TWDEMO01")
                formRow = r - 1;
        QVERIFY(formRow >= 0);
        clickRow("DBGForm", formRow);
        ds::Dataset* acc = m_dm->CDSAcc;
        int accRow = -1;
        for (int r = 1; r <= acc->recordCount(); ++r)
            if (acc->valueAt(r, acc->fieldIndex("ACCNO")).toString().trimmed() == kAccount)
                accRow = r - 1;
        QVERIFY(accRow >= 0);
        clickRow("DBGAcc", accRow);
        QCOMPARE(m_dm->sel._FormNO, QString("TWDEMO01"));
        QCOMPARE(m_dm->sel._ACCNO, kAccount);
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join('\n')));
    }
    // Types into key-in field n as a user does: into the field, the text, Enter to move on.
    void type(int n, const QString& text) {
        auto* edit = get<QLineEdit>("EditII" + QString::number(n));
        edit->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitFor([&] { return edit->hasFocus(); }));
        edit->selectAll(); // typing replaces what the field holds
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        QCOMPARE(edit->text(), text);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !edit->hasFocus(); }));
    }
    void keyInCheque(const QString& payee) {
        type(1, payee);
        type(2, "12345");
        type(3, "2024/05/01");
        type(4, "三月份貨款");
    }
    void print(const QString& pdf) {
        m_w->setPdfOutput(pdf);
        QTest::mouseClick(get<QPushButton>("ButPrint"), Qt::LeftButton);
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join('\n')));
        QVERIFY(!m_w->_Printing);
    }
    QStringList printRecords() {
        QStringList rows;
        const fb::Result r = db().execute("SELECT CUSTNAME, MONEY1, DATE1, ACCNO, ORGNO FROM PRTRECORD "
                                          "WHERE FORMNO = 'TWDEMO01' ORDER BY ITEMNO");
        for (const fb::Row& row : r.rows) {
            QStringList cols;
            for (const fb::Value& v : row)
                cols << v.toString().trimmed();
            rows << cols.join('|');
        }
        return rows;
    }
};

void TestMainWindowPrint::initTestCase() {
    QApplication::setFont(QFont("Noto Sans CJK TC", 10));
}

void TestMainWindowPrint::init() {
    startUp(true);
    m_dialogs = std::make_unique<widgets::ScriptedDialogs>();
}

void TestMainWindowPrint::cleanup() {
    m_keyIn.reset();
    m_w.reset();
    m_dialogs.reset();
    m_prt.reset();
    m_dm.reset();
}

void TestMainWindowPrint::printsTheDemoCheque() {
    openWindow();
    chooseDemoCheque();
    // The key-in built the template's four fields on Panel1, captioned.
    auto* panel = get<QWidget>("Panel1");
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(get<QLineEdit>("EditII" + QString::number(n))->parentWidget(), panel);
    QVERIFY(!m_w->findChild<QWidget*>("LabKeyInHint"));
    keyInCheque(kPayee);
    const QString pdf = m_dir + "/cheque.pdf";
    print(pdf);
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    const testsupport::PdfPage& page = pages[0];
    // The payee on the 憑票支付 line, the amount in words on the 新臺幣 line, the Minguo year in
    // its gap of the date line.
    QRectF payee;
    QString printed;
    for (const testsupport::PdfWord& w : page.words)
        if (kPayee.contains(w.text)) {
            printed += w.text;
            payee = payee.isNull() ? w.mm : payee.united(w.mm);
        }
    QCOMPARE(printed, kPayee);
    QVERIFY2(within(QRectF(30, 32, 109, 7), payee), qPrintable(describe(payee)));
    const testsupport::PdfWord* amount = page.word(kAmountWords);
    QVERIFY(amount);
    QVERIFY2(within(QRectF(26, 44, 168, 7), amount->mm), qPrintable(describe(amount->mm)));
    const testsupport::PdfWord* year = page.word("113");
    QVERIFY(year);
    QVERIFY2(within(QRectF(125.5, 20.5, 21, 6.5), year->mm), qPrintable(describe(year->mm)));
    QVERIFY(page.word("三月份貨款"));
    // The print record of the account, with the kept values.
    QCOMPARE(printRecords(), QStringList{kPayee + "|12345.00|2024/05/01|" + kAccount + "|DEMO01"});
    // A new entry follows the print: the fields are empty again.
    QCOMPARE(get<QLineEdit>("EditII1")->text(), QString());
    QCOMPARE(get<QSpinBox>("EditCopies")->value(), 1);
}

void TestMainWindowPrint::copiesGiveThatManyForms() {
    openWindow();
    chooseDemoCheque();
    keyInCheque(kPayee);
    get<QTabWidget>("PC1")->setCurrentIndex(2);
    get<QSpinBox>("EditCopies")->setValue(3);
    const QString pdf = m_dir + "/three.pdf";
    print(pdf);
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    QCOMPARE(pages.size(), 3);
    for (const testsupport::PdfPage& p : pages)
        QVERIFY(p.word(kAmountWords));
    // One print record for each form.
    QCOMPARE(printRecords(), QStringList(3, kPayee + "|12345.00|2024/05/01|" + kAccount + "|DEMO01"));
    // The copies held for that print only.
    QCOMPARE(m_dm->tpl._FormNum, 1);
}

void TestMainWindowPrint::saveOnlyThenRecallAndPrint() {
    openWindow();
    chooseDemoCheque();
    get<QTabWidget>("PC1")->setCurrentIndex(2);
    get<QCheckBox>("CBKeyInSaveToDSTRecord")->setChecked(true);
    get<QLineEdit>("EditDSTSRC_ORGName")->setText("每月房租");
    keyInCheque("青嵐大樓管理委員會");
    const QString notPrinted = m_dir + "/not-printed.pdf";
    print(notPrinted);
    QVERIFY(!QFileInfo::exists(notPrinted));
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD"), QString("0"));
    // The typed values are the saved record, listed with its description.
    const fb::Result rec = db().execute("SELECT A1, A2, A3, A4, ORGNAME, ACCNO FROM DSTRECORD");
    QCOMPARE(rec.rows.size(), 1);
    QStringList saved;
    for (const fb::Value& v : rec.rows[0])
        saved << v.toString().trimmed();
    QCOMPARE(saved,
             (QStringList{"青嵐大樓管理委員會", "12345", "2024/05/01", "三月份貨款", "每月房租", kAccount}));
    auto* records = get<QTableView>("DBGDSTRECORD");
    QCOMPARE(records->model()->rowCount(), 1);
    QCOMPARE(records->model()->headerData(m_dm->CDSDSTRec->fieldIndex("A1"), Qt::Horizontal).toString(),
             QString("受款人"));
    QCOMPARE(get<QLineEdit>("EditII1")->text(), QString());

    // Recalled into the key-in controls and printed.
    clickRow("DBGDSTRECORD", 0);
    QCOMPARE(get<QLineEdit>("EditII1")->text(), QString("青嵐大樓管理委員會"));
    QCOMPARE(get<QLineEdit>("EditII2")->text(), QString("12345"));
    QCOMPARE(get<QLineEdit>("EditII4")->text(), QString("三月份貨款"));
    get<QCheckBox>("CBKeyInSaveToDSTRecord")->setChecked(false);
    const QString pdf = m_dir + "/recalled.pdf";
    print(pdf);
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].word(kAmountWords));
    QCOMPARE(printRecords(), QStringList{"青嵐大樓管理委員會|12345.00|2024/05/01|" + kAccount + "|DEMO01"});
}

void TestMainWindowPrint::previewAndScreenshots() {
    openWindow();
    TFormPreView preview(*m_dm);
    connectPreview(preview, *m_prt);
    chooseDemoCheque();
    keyInCheque(kPayee);
    const QString dir = screenshotDir(m_dir);
    // The same pictures from a real X display (xvfb-run) carry the display's name.
    const QString prefix = QGuiApplication::platformName() == "offscreen" ? "" : "xvfb-";
    QCoreApplication::processEvents();
    QVERIFY(m_w->grab().save(dir + "/" + prefix + "main-window-keyin-1280x800.png"));
    // Nothing of the key-in is cut off: every field lies inside the key-in area.
    auto* area = get<QScrollArea>("ScrollBox1");
    for (int n = 1; n <= 4; ++n) {
        QWidget* edit = get<QLineEdit>("EditII" + QString::number(n));
        const QRect inArea(edit->mapTo(area->viewport(), QPoint(0, 0)), edit->size());
        QVERIFY2(area->viewport()->rect().contains(inArea), qPrintable(edit->objectName()));
    }

    // The preview goes through the same print: the cheque over its form picture, nothing filed.
    get<QCheckBox>("CBPreview")->click();
    QCOMPARE(get<QCheckBox>("CBPreviewFormImg")->text(), QString("底圖預覽"));
    get<QCheckBox>("CBPreviewFormImg")->setChecked(true);
    // The preview window runs its own loop: looked at and closed from a timer once it is up.
    bool shown = false;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, &preview, [&] {
        if (!preview.isVisible())
            return;
        poll.stop();
        shown = true;
        preview.resize(1100, 640);
        QCoreApplication::processEvents();
        preview.grab().save(dir + "/" + prefix + "preview-demo-cheque.png");
        preview.reject();
    });
    poll.start();
    get<QPushButton>("ButPrint")->click();
    poll.stop();
    QVERIFY(shown);
    QVERIFY(QFileInfo::exists(dir + "/" + prefix + "preview-demo-cheque.png"));
    QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join('\n')));
    QVERIFY(!m_w->_Printing);
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD"), QString("0"));
}

void TestMainWindowPrint::customerIntoFieldAndFailedPrint() {
    db().execute("DELETE FROM CUSTOMER");
    insert("CUSTOMER", {{"CUSTNO", fb::Value("C001")}, {"CUSTNAME", fb::Value(kPayee)}});
    openWindow();
    chooseDemoCheque();
    // A customer clicked goes into the field being keyed, which is then left as by the user.
    auto* payee = get<QLineEdit>("EditII1");
    payee->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return payee->hasFocus(); }));
    get<QTabWidget>("PC1")->setCurrentIndex(1);
    clickRow("DBGCus", 0);
    QCOMPARE(payee->text(), QString("C001"));
    QCOMPARE(m_keyIn->keyInScreen().keyIn().workingRow().value(0), QString("C001"));

    // A print that fails shows its own message and leaves the print button working.
    keyInCheque(kPayee);
    m_w->setPdfOutput(m_dm->SQLConnection1.database());
    QTest::mouseClick(get<QPushButton>("ButPrint"), Qt::LeftButton);
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors()[0] != app::kTextInNumberField);
    QVERIFY(!m_w->_Printing);
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD"), QString("0"));
    m_dialogs->clear();
    keyInCheque(kPayee);
    const QString pdf = m_dir + "/after-failure.pdf";
    print(pdf);
    QCOMPARE(testsupport::readPdf(pdf).size(), 1);
}

void TestMainWindowPrint::failedPrintKeepsTheForm() {
    openWindow();
    chooseDemoCheque();
    keyInCheque(kPayee);
    get<QTabWidget>("PC1")->setCurrentIndex(2);
    get<QSpinBox>("EditCopies")->setValue(3);
    // The output cannot be written (it is the database file): the print fails after the copies
    // were made.
    m_w->setPdfOutput(m_dm->SQLConnection1.database());
    QTest::mouseClick(get<QPushButton>("ButPrint"), Qt::LeftButton);
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(!m_w->_Printing);
    // The typed cheque is still there, as one working row; nothing was filed or handed out.
    QCOMPARE(get<QLineEdit>("EditII1")->text(), kPayee);
    QCOMPARE(get<QLineEdit>("EditII2")->text(), QString("12345"));
    QCOMPARE(get<QSpinBox>("EditCopies")->value(), 3);
    QCOMPARE(one("SELECT COUNT(*) FROM DST"), QString("1"));
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD"), QString("0"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), QString("0"));
    m_dialogs->clear();
    // Printed again as it stands: three forms, not three of each of three.
    const QString pdf = m_dir + "/second-try.pdf";
    print(pdf);
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    QCOMPARE(pages.size(), 3);
    for (const testsupport::PdfPage& p : pages)
        QVERIFY(p.word(kAmountWords));
    QCOMPARE(printRecords(), QStringList(3, kPayee + "|12345.00|2024/05/01|" + kAccount + "|DEMO01"));
    QCOMPARE(get<QLineEdit>("EditII1")->text(), QString());
}

void TestMainWindowPrint::copiesOfAOneFieldTemplate() {
    // The demo cheque goes to a printer of a print server of this test's own.
    testsupport::CupsTestServer cups;
    const QString started = cups.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString added = cups.addTrayPrinter();
    QVERIFY2(added.isEmpty(), qPrintable(added));
    db().execute(
        "UPDATE PRINTER SET PNAME = 'TestTrays', PNOTE = 'Tray 2', TRAY = 2 WHERE FORMNO = 'TWDEMO01'");
    // Only the payee is keyed in: the copies are the printer's copies of one form.
    db().execute("DELETE FROM INPUTITEM WHERE FORMNO = 'TWDEMO01' AND ICNAME <> 'QRDBText001'");
    openWindow();
    chooseDemoCheque();
    QVERIFY(!m_w->findChild<QLineEdit*>("EditII2"));
    type(1, kPayee);
    get<QTabWidget>("PC1")->setCurrentIndex(2);
    get<QSpinBox>("EditCopies")->setValue(3);
    print(QString());
    const QStringList summary = m_prt->lastRunSummary.split("工作 ");
    QVERIFY2(summary.size() == 2, qPrintable(m_prt->lastRunSummary));
    const int job = summary[1].section(QChar(u'，'), 0, 0).toInt();
    const QMap<QString, QString> attrs = print::jobAttributes(job);
    QVERIFY(attrs.value("job-printer-uri").endsWith("/printers/TestTrays"));
    QCOMPARE(attrs.value("copies"), QString("3"));
    QCOMPARE(attrs.value("InputSlot"), QString("Tray2"));
    // Each copy is a printed form with its record; the copies held for that print only.
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE CUSTNAME = '" + kPayee + "'"), QString("3"));
    QCOMPARE(m_dm->tpl._FormNum, 1);
    cups.stop();
}

QTEST_MAIN(TestMainWindowPrint)
#include "tst_mainwindowprint.moc"
