// The printer settings screen on the demo cheque's PRINTER row, against a private print server with
// a PDF printer (the default) and a printer with trays, and against a made-up printer whose bins
// carry large numbers.

#include "CupsTestServer.h"
#include "TemplateFixture.h"
#include "TestSupport.h"
#include "data/FrmDM_.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/CupsPrinterSource.h"
#include "printing/FrmPrtSet1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {

// A printer whose automatic bin and other bins have driver numbers of several digits.
class BigNumberPrinters : public data::PrinterSource {
public:
    // The printer list holds this one name only, so the screen's printer box offers nothing else
    // while this source is in use.
    QStringList printerNames() const override { return {"Cheque Printer"}; }
    // The requested name is trimmed before the comparison, so a stored name padded with blanks
    // still gets the bins; every other name gets an empty list.
    QList<print::PaperBin> paperBins(const QString& printer) const override {
        if (printer.trimmed() != "Cheque Printer")
            return {};
        // The automatic bin carries 7000, yet binsStored expects TRAY 0 when it is chosen; the
        // other bins store their own numbers, 1 and all four digits of 1234.
        return {{"自動選取", 7000}, {"紙匣 1", 1}, {"大容量紙匣", 1234}};
    }
};

// The screen with its messages collected instead of shown.
class Screen : public TFormPrtSet1 {
public:
    using TFormPrtSet1::TFormPrtSet1;
    // After save(), messages() holds every text the screen reported and errors() only those
    // reported as failures; offsetsOnlyNumbers compares both.
    widgets::ScriptedDialogs dialogs;

    // Looks a child up by object name and ends the whole test run with qFatal when there is none,
    // so a renamed control stops the run instead of being dereferenced as null.
    template <class T> T* control(const char* name) {
        T* w = findChild<T*>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Selects by item data, the bare printer name, because a printer that is not installed shows
    // extra text after its name. QComboBox emits activated only for a user's choice, not for
    // setCurrentIndex, so it is emitted here; the fresh bin list that showsTheStoredRow expects
    // comes after it.
    void pickPrinter(const QString& name) {
        auto* cb = control<QComboBox>("CBPrint");
        const int i = cb->findData(name);
        // On failure QVERIFY2 returns from this helper only; the calling test goes on, but the
        // failure is already recorded.
        QVERIFY2(i >= 0, qPrintable(name));
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    }
    // Unlike pickPrinter this emits no activated signal; only the current index of the bin box
    // changes before save.
    void pickBin(const QString& name) {
        auto* cb = control<QComboBox>("CBTray");
        const int i = cb->findData(name);
        QVERIFY2(i >= 0, qPrintable(name));
        cb->setCurrentIndex(i);
    }
    // Returns the display texts in order, including the empty first entry that the bin box
    // carries.
    QStringList items(const char* name) {
        auto* cb = control<QComboBox>(name);
        QStringList out;
        for (int i = 0; i < cb->count(); ++i)
            out << cb->itemText(i);
        return out;
    }
    // Saving goes through the button as a user would; results are read from the database and from
    // dialogs.
    void save() { control<QPushButton>("ButSave")->click(); }
};

} // namespace

class TestFrmPrtSet1 : public QObject {
    Q_OBJECT
    testsupport::CupsTestServer m_server;
    // Made only in initTestCase, after the database exists and the current directory is its
    // folder.
    std::unique_ptr<TDM> m_dm;
    // Handed to the data module in initTestCase and to every Screen that is not given
    // BigNumberPrinters.
    printing::CupsPrinterSource m_cups;

    // Callers that only write ignore the result.
    fb::Result query(const QString& sql) { return m_dm->SQLConnection1.execute(sql); }
    // The demo cheque's PRINTER row set to these values, then the template selected again.
    void storeRow(const QString& assignments);
    // Only the first row is read; each value is trimmed and a null becomes "<null>", so a null and
    // an empty string can be told apart. No row gives an empty list.
    QStringList demoRow(const QString& columns);
    // Selecting the template again loads the row just written into the data module's template
    // fields.
    void selectDemo() { testsupport::selectTemplate(*m_dm, "TWDEMO01"); }

private slots:
    void initTestCase();
    void cleanupTestCase() { m_server.stop(); }
    void showsTheStoredRow();
    void paperKeptOrMapped_data();
    void paperKeptOrMapped();
    void binsStored_data();
    void binsStored();
    void trayOfRealPrinter();
    void printerNotInstalledStays();
    void offsetsOnlyNumbers_data();
    void offsetsOnlyNumbers();
    void closingGivesEveryRowABin();
    void enterMovesOn();
};

// The print server is started and set up before the data module exists, so the module's first look
// at the printers already finds TestPDF and TestTrays.
void TestFrmPrtSet1::initTestCase() {
    const QString error = m_server.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The three setup calls run in order while the list is built, before the loop checks any of
    // them; each returns error text, empty on success. TestPDF is made the default only after it
    // has been added.
    for (const QString& failed : {m_server.lpadmin({"-p", "TestPDF", "-E", "-v", "cups-pdf:/", "-m",
                                                    "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"}),
                                  m_server.addTrayPrinter(), m_server.lpadmin({"-d", "TestPDF"})})
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const fb::ConnectOptions o = testsupport::newDatabase(true);
    QVERIFY(QDir::setCurrent(QFileInfo(o.database).absolutePath()));
    m_dm = std::make_unique<TDM>();
    // The printer source is set before StartUp so start-up works with the test server's printers.
    m_dm->setPrinterSource(&m_cups);
    QVERIFY2(m_dm->StartUp(), qPrintable(m_dm->startError()));
}

// The assignments are pasted into the SQL as they are, so text values must come with their own
// single quotes, as every caller writes them.
void TestFrmPrtSet1::storeRow(const QString& assignments) {
    query("UPDATE PRINTER SET " + assignments + " WHERE FORMNO = 'TWDEMO01'");
    selectDemo();
}

QStringList TestFrmPrtSet1::demoRow(const QString& columns) {
    const fb::Result r = query("SELECT " + columns + " FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    QStringList out;
    for (const fb::Value& v : r.rows.value(0))
        out << (v.isNull() ? QString("<null>") : v.toString().trimmed());
    return out;
}

// TRAY 2 with the note 'Tray 2' and direction 1 are values the default TestPDF could not offer, so
// the screen must have listed TestTrays' bins.
void TestFrmPrtSet1::showsTheStoredRow() {
    // The default printer has no trays: the bins shown must be those of the row's printer.
    storeRow("PNAME = 'TestTrays', PNOTE = 'Tray 2', TRAY = 2, FORMPAPER = '自訂', PDIRECT = 1, "
             "PBTOP = 1.5, PBLEFT = -2, PHOLD = 1");
    Screen s(*m_dm, m_cups);
    // The title is set before the screen is shown so the check below proves the screen clears it.
    s.setWindowTitle("x");
    s.show();

    QCOMPARE(s.windowTitle(), QString());
    auto* tabs = s.control<QTabWidget>("PageControl1");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QString("列印設定"));
    QCOMPARE(s.control<QLabel>("LabFormName")->text(), QString("青嵐範例商業銀行 - 支票範例"));
    // 203 and 89 are the demo template's form width and length, the size paperKeptOrMapped also
    // relies on.
    QCOMPARE(s.control<QLabel>("LabFormWidth")->text(), QString("203"));
    QCOMPARE(s.control<QLabel>("LabFormLength")->text(), QString("89"));
    QVERIFY(s.control<QRadioButton>("RBPD1")->isChecked());

    QCOMPARE(s.items("CBPrint"), QStringList({"TestPDF", "TestTrays"}));
    QCOMPARE(s.control<QComboBox>("CBPrint")->currentText(), QString("TestTrays"));
    // The empty first entry comes before the automatic bin and the bins of TestTrays.
    QCOMPARE(s.items("CBTray"), QStringList({"", "自動選取", "Tray 1", "Tray 2", "Manual Feed", "Envelope",
                                             "Large Capacity Feeder Tr"}));
    QCOMPARE(s.control<QComboBox>("CBTray")->currentText(), QString("Tray 2"));
    auto* trayNo = s.control<QComboBox>("CBTrayNo");
    // The bin number box stays hidden but follows the chosen bin; here it shows the stored TRAY 2.
    QVERIFY(trayNo->isHidden());
    QCOMPARE(trayNo->currentText(), QString("2"));
    QCOMPARE(s.items("CBPaper"), QStringList({"預設", "自訂"}));
    QCOMPARE(s.control<QComboBox>("CBPaper")->currentText(), QString("自訂"));
    QVERIFY(s.control<QWidget>("RGDirect")->findChild<QRadioButton*>("RGDirect1")->isChecked());
    QCOMPARE(s.control<QLineEdit>("EdPBTOP")->text(), QString("1.5"));
    QCOMPARE(s.control<QLineEdit>("EdPBLeft")->text(), QString("-2"));
    QVERIFY(s.control<QCheckBox>("chkCloseNewPage")->isChecked());

    // Saving without a change writes the row back as it was.
    s.save();
    // Exactly one message, the one for a completed save.
    QCOMPARE(s.dialogs.messages(), QStringList{"存檔完成"});
    QCOMPARE(demoRow("PNAME, PNOTE, TRAY, FORMPAPER, PDIRECT, PBTOP, PBLEFT, PHOLD"),
             QStringList({"TestTrays", "Tray 2", "2", "自訂", "1", "1.5", "-2", "1"}));
    // Saving with direction 1 also sets the data module's template orientation to "1".
    QCOMPARE(m_dm->tpl._Orientation, QString("1"));

    // Choosing the printer again lists its bins afresh with the automatic bin chosen.
    s.pickPrinter("TestPDF");
    // TestPDF offers only the automatic bin, and choosing the printer selects it with bin number
    // 0.
    QCOMPARE(s.items("CBTray"), QStringList({"", "自動選取"}));
    QCOMPARE(s.control<QComboBox>("CBTray")->currentText(), QString("自動選取"));
    QCOMPARE(trayNo->currentText(), QString("0"));
    // Closed without saving, so the row keeps what was saved above.
    s.reject();
}

// Each row stores a paper, checks what the paper box shows, optionally picks another entry, then
// checks what is saved and what form size the data module has after closing.
void TestFrmPrtSet1::paperKeptOrMapped_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("choice"); // empty: left as shown
    QTest::addColumn<QString>("saved");
    QTest::addColumn<double>("width"); // data module's form size after closing
    QTest::addColumn<double>("length");
    // Selection leaves the form size at the template's 203 x 89; the test sets 1 x 1 before closing.
    QTest::newRow("A3 kept") << "A3"
                             << "A3"
                             << ""
                             << "A3" << 1.0 << 1.0;
    // A stored A4 shows as the default entry; saving writes A4 back, and closing sets A4's 210 x
    // 297. In the "A3 kept" row above, closing leaves the 1 x 1 the test wrote.
    QTest::newRow("A4 is the default") << "A4"
                                       << "預設"
                                       << ""
                                       << "A4" << 210.0 << 297.0;
    // Picking the default entry on a custom row saves A4.
    QTest::newRow("default saves A4") << "自訂"
                                      << "自訂"
                                      << "預設"
                                      << "A4" << 210.0 << 297.0;
    // Picking the custom entry saves it, and closing restores the template's own 203 x 89.
    QTest::newRow("custom is the form's size") << "A4"
                                               << "預設"
                                               << "自訂"
                                               << "自訂" << 203.0 << 89.0;
    // Giving A3 up for the default entry saves A4 as well.
    QTest::newRow("A3 given up") << "A3"
                                 << "A3"
                                 << "預設"
                                 << "A4" << 210.0 << 297.0;
}

void TestFrmPrtSet1::paperKeptOrMapped() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, choice);
    QFETCH(QString, saved);
    QFETCH(double, width);
    QFETCH(double, length);
    // An empty PNAME is the default printer, TestPDF.
    storeRow("PNAME = '', PNOTE = '自動選取', TRAY = 0, FORMPAPER = '" + stored + "'");
    Screen s(*m_dm, m_cups);
    s.show();
    auto* paper = s.control<QComboBox>("CBPaper");
    QCOMPARE(paper->currentText(), shown);
    if (!choice.isEmpty())
        paper->setCurrentText(choice);
    s.save();
    QCOMPARE(demoRow("FORMPAPER"), QStringList{saved});

    // Form size and printer number are set to marker values before closing, so the checks below
    // show what closing writes: A3 leaves the size alone, A4 and custom overwrite it, and the
    // printer number goes back to 0 in every row.
    m_dm->tpl._FormWidth = 1;
    m_dm->tpl._FormLength = 1;
    m_dm->tpl._PrtNo = 5;
    s.reject();
    QCOMPARE(m_dm->tpl._PrtPaper, saved);
    QCOMPARE(m_dm->tpl._FormWidth, width);
    QCOMPARE(m_dm->tpl._FormLength, length);
    QCOMPARE(m_dm->tpl._PrtNo, 0);
}

// The bin chosen, with the PNOTE and TRAY that saving must write; the empty entry saves an empty
// note and a null TRAY.
void TestFrmPrtSet1::binsStored_data() {
    QTest::addColumn<QString>("bin");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("tray");
    QTest::newRow("automatic stores 0") << "自動選取"
                                        << "自動選取"
                                        << "0";
    QTest::newRow("four digits whole") << "大容量紙匣"
                                       << "大容量紙匣"
                                       << "1234";
    QTest::newRow("small number") << "紙匣 1"
                                  << "紙匣 1"
                                  << "1";
    QTest::newRow("no bin") << ""
                            << ""
                            << "<null>";
}

void TestFrmPrtSet1::binsStored() {
    QFETCH(QString, bin);
    QFETCH(QString, note);
    QFETCH(QString, tray);
    // Declared before the screen so that it is destroyed after it; the screen takes this source
    // instead of m_cups.
    BigNumberPrinters printers;
    storeRow("PNAME = 'Cheque Printer', PNOTE = '紙匣 1', TRAY = 1, FORMPAPER = 'A4'");
    Screen s(*m_dm, printers);
    s.show();
    // The source's three bins follow the empty entry, the automatic one included, in the order the
    // source gives them.
    QCOMPARE(s.items("CBTray"), QStringList({"", "自動選取", "紙匣 1", "大容量紙匣"}));
    s.pickBin(bin);
    s.save();
    QCOMPARE(s.dialogs.messages(), QStringList{"存檔完成"});
    QCOMPARE(demoRow("PNOTE, TRAY"), QStringList({note, tray}));
    s.reject();
}

void TestFrmPrtSet1::trayOfRealPrinter() {
    storeRow("PNAME = '', PNOTE = '自動選取', TRAY = 0, FORMPAPER = 'A4'");
    {
        Screen s(*m_dm, m_cups);
        s.show();
        // An empty name is the default printer: its bins are listed.
        QCOMPARE(s.control<QComboBox>("CBPrint")->currentIndex(), -1);
        QCOMPARE(s.items("CBTray"), QStringList({"", "自動選取"}));
        s.pickPrinter("TestTrays");
        // Manual Feed follows Tray 2 in TestTrays' list and is expected to save as TRAY 3.
        s.pickBin("Manual Feed");
        s.control<QRadioButton>("RGDirect1")->setChecked(true);
        s.control<QCheckBox>("chkCloseNewPage")->setChecked(true);
        s.save();
        // The block ends this screen before the row is read and a second screen opens on the same
        // data module.
        s.reject();
    }
    QCOMPARE(demoRow("PNAME, PNOTE, TRAY, PDIRECT, PHOLD"),
             QStringList({"TestTrays", "Manual Feed", "3", "1", "1"}));
    // Checking RGDirect1 gives orientation "1", as in showsTheStoredRow.
    QCOMPARE(m_dm->tpl._Orientation, QString("1"));

    // Shown again as stored; unchecking "關閉自動換頁" stores null.
    Screen again(*m_dm, m_cups);
    again.show();
    QCOMPARE(again.control<QComboBox>("CBTray")->currentText(), QString("Manual Feed"));
    again.control<QCheckBox>("chkCloseNewPage")->setChecked(false);
    again.save();
    // Unchecking writes null, not 0.
    QCOMPARE(demoRow("PNOTE, PHOLD"), QStringList({"Manual Feed", "<null>"}));
    again.reject();
}

void TestFrmPrtSet1::printerNotInstalledStays() {
    storeRow("PNAME = 'Branch Printer', PNOTE = 'Tray 9', TRAY = 9, FORMPAPER = 'A4'");
    Screen s(*m_dm, m_cups);
    s.show();
    // Marked texts show a printer that is not installed and a bin that printer lacks; saving
    // writes the stored names and number back without the marks.
    QCOMPARE(s.control<QComboBox>("CBPrint")->currentText(), QString("Branch Printer（未安裝）"));
    QCOMPARE(s.control<QComboBox>("CBTray")->currentText(), QString("Tray 9（此印表機無此紙匣）"));
    s.save();
    QCOMPARE(demoRow("PNAME, PNOTE, TRAY"), QStringList({"Branch Printer", "Tray 9", "9"}));

    // Until the user picks another printer.
    s.pickPrinter("TestTrays");
    s.save();
    QCOMPARE(demoRow("PNAME, PNOTE, TRAY"), QStringList({"TestTrays", "自動選取", "0"}));
    s.reject();
}

// Offsets are plain decimals with an optional sign and surrounding blanks: " 2.5 " saves as 2.5, a
// blank as 0. Letters, a comma or an exponent are refused, and then the stored 7 and 8 stay.
void TestFrmPrtSet1::offsetsOnlyNumbers_data() {
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("numbers") << " 2.5 "
                             << "-1"
                             << "" << QStringList({"2.5", "-1"});
    QTest::newRow("blank is 0") << ""
                                << "3"
                                << "" << QStringList({"0", "3"});
    QTest::newRow("letters at top") << "abc"
                                    << "0"
                                    << "邊界「上」必須是數字：abc" << QStringList({"7", "8"});
    QTest::newRow("comma at left") << "1"
                                   << "1,5"
                                   << "邊界「左」必須是數字：1,5" << QStringList({"7", "8"});
    QTest::newRow("exponent") << "1e3"
                              << "0"
                              << "邊界「上」必須是數字：1e3" << QStringList({"7", "8"});
}

void TestFrmPrtSet1::offsetsOnlyNumbers() {
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(QString, refusal);
    QFETCH(QStringList, stored);
    storeRow(
        "PNAME = '', PNOTE = '自動選取', TRAY = 0, FORMPAPER = 'A4', PBTOP = 7, PBLEFT = 8, PDIRECT = 0");
    Screen s(*m_dm, m_cups);
    s.show();
    // The paper change shows that a refused save writes nothing at all: FORMPAPER must stay A4
    // then.
    s.control<QComboBox>("CBPaper")->setCurrentText("自訂");
    s.control<QLineEdit>("EdPBTOP")->setText(top);
    s.control<QLineEdit>("EdPBLeft")->setText(left);
    s.save();
    // The message list holds a single entry, the refusal or the save notice, never both.
    QCOMPARE(s.dialogs.messages(), QStringList{refusal.isEmpty() ? QString("存檔完成") : refusal});
    // A refusal is a failure, never a piece of information.
    QCOMPARE(s.dialogs.errors(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(demoRow("PBTOP, PBLEFT"), stored);
    QCOMPARE(demoRow("FORMPAPER"), QStringList{refusal.isEmpty() ? "自訂" : "A4"});
    s.reject();
}

void TestFrmPrtSet1::closingGivesEveryRowABin() {
    // The demo row gets an empty note and a printer that is not installed; three other forms get a
    // null note, a note of blanks and 'Tray 1'.
    storeRow("PNAME = 'Branch Printer', PNOTE = '', TRAY = 0");
    query("INSERT INTO PRINTER (COUNTRYSN, CORPNO, FORMNO, PNAME, PNOTE) VALUES ('TW', '998', 'OTHER1', 'X', "
          "NULL)");
    query("INSERT INTO PRINTER (COUNTRYSN, CORPNO, FORMNO, PNAME, PNOTE) VALUES ('TW', '997', 'OTHER2', 'X', "
          "'   ')");
    query("INSERT INTO PRINTER (COUNTRYSN, CORPNO, FORMNO, PNAME, PNOTE) VALUES ('TW', '997', 'OTHER3', 'X', "
          "'Tray 1')");
    {
        Screen s(*m_dm, m_cups);
        s.show();
        // A not-installed printer's row stays without a bin while the screen is open.
        QCOMPARE(s.control<QComboBox>("CBTray")->currentText(), QString());
        // Closed without saving; the checks below expect every row with a null or blank note to
        // hold the automatic bin after closing, the other forms' rows too.
        s.reject(); // closed without saving
    }
    const fb::Result r = query("SELECT FORMNO, PNOTE FROM PRINTER ORDER BY FORMNO");
    QCOMPARE(r.rows.size(), 4);
    for (const fb::Row& row : r.rows) {
        // Only OTHER3, which had a bin, keeps it.
        const QString expected = row[0].toString() == "OTHER3" ? "Tray 1" : "自動選取";
        QCOMPARE(row[1].toString().trimmed(), expected);
    }
    // The data module's open PRINTER rows show the new note as well, not only the table.
    QCOMPARE(m_dm->CDSPrt->trimmed("PNOTE"), QString("自動選取"));
    // The extra rows are removed so later tests find only the demo row.
    query("DELETE FROM PRINTER WHERE FORMNO LIKE 'OTHER%'");
}

void TestFrmPrtSet1::enterMovesOn() {
    storeRow("PNAME = '', PNOTE = '自動選取', TRAY = 0, FORMPAPER = 'A4'");
    Screen s(*m_dm, m_cups);
    s.show();
    // The window must be active before key clicks, or they would not reach the focused box.
    QApplication::setActiveWindow(&s);
    QVERIFY(QTest::qWaitForWindowActive(&s));
    auto* top = s.control<QLineEdit>("EdPBTOP");
    top->setFocus();
    QTRY_VERIFY(top->hasFocus());
    // Return moves focus to the left offset and leaves the screen open instead of pressing a
    // default button.
    QTest::keyClick(top, Qt::Key_Return);
    QVERIFY(s.control<QLineEdit>("EdPBLeft")->hasFocus());
    QVERIFY(s.isVisible());
    // Letters cannot be typed into an offset box.
    top->clear();
    // The letters are dropped as they are typed; the digits and the point remain, "1.5".
    QTest::keyClicks(top, "x1.y5");
    QCOMPARE(top->text(), QString("1.5"));
    s.reject();
}

QTEST_MAIN(TestFrmPrtSet1)
#include "tst_frmprtset1.moc"
