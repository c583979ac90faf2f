// Template management offscreen on a real database, driven through its named controls: a new
// template through the drop-downs with size and pictures, the count boxes, incomplete input, the
// institution look-up while typing, a changed form number, deleting, pictures inside and outside
// the program directory, and the list editors reached from the " .." buttons. Screenshots at
// 1280 x 800 go into the build directory.

#include "ProgramFixture.h"
#include "ScreenControls.h"
#include "design/FrmCorp.h"
#include "design/FrmCountry.h"
#include "design/FrmFormKind.h"
#include "design/FrmManage1.h"
#include "platform/widgets/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using testsupport::control;

// Drives the template-management dialog TFormManage1 offscreen over the fixture's shared database
// and data module m_dm, and checks both the visible controls and the FORM rows the screen writes.
// initTestCase seeds institutions, form kinds, the template CNT01 and a copied picture once.
// QtTest then runs the private slots in declaration order, so later tests see what earlier ones
// leave, such as the CHK01 template, and several tests restore the rows they change. Each test
// builds a fresh screen on m_dm and installs a ScriptedDialogs that answers file and question
// prompts and records every message. The helpers find controls by object name, pick drop-down
// items by the code in their item data, and flatten a FORM row into a bar-joined string for
// comparison.
class TestFrmManage1 : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    // Chooses the item of a drop-down whose code is `code`, as the user does.
    static void choose(QWidget& screen, const char* list, const QString& code) {
        auto* c = control<QComboBox>(screen, list);
        for (int i = 0; i < c->count(); ++i)
            if (c->itemData(i, TFormManage1::kCode).toString() == code) {
                // setCurrentIndex does not emit activated, which QComboBox raises only for user
                // interaction, so it is emitted by hand to run the screen's handler as a real pick
                // would.
                c->setCurrentIndex(i);
                emit c->activated(i);
                return;
            }
        // Reached only when no item carries the code; the failure names both the list and the
        // missing code.
        QFAIL(qPrintable(QString("%1 offers no %2").arg(list, code)));
    }
    // Collects the codes, not the shown texts, of every item in display order, so expectations do
    // not depend on the labels.
    static QStringList codes(QWidget& screen, const char* list) {
        QStringList out;
        auto* c = control<QComboBox>(screen, list);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemData(i, TFormManage1::kCode).toString();
        return out;
    }
    // Clears first, then sends real key presses, so the screen's text and key handlers run as when
    // typing; an empty text leaves the edit cleared and sends no keys.
    static void type(QWidget& screen, const char* edit, const QString& text) {
        auto* e = control<QLineEdit>(screen, edit);
        e->clear();
        QTest::keyClicks(e, text);
    }
    static void shot(QWidget& screen, const QString& name) {
        // Screenshots go next to the executable named by QUILLON_EXE; a failed save fails the
        // test, and the path is logged for finding the file.
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/" + name;
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));
    }
    // The fixed size keeps viewport widths, and with them the scaled picture sizes, the same on
    // every run; waiting for exposure lets layout settle before any check.
    void open(TFormManage1& screen) {
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
    }
    // Reads the listed columns for one form number, trims each value and joins cells with '|' and
    // rows with newlines, so an absent row gives an empty string and an unset column shows as an
    // empty cell between two bars.
    QString formRow(const QString& form) {
        const fb::Result r = db().execute(
            "SELECT COUNTRYSN, CORPNO, CORP, FORMNO, FORMNAME, FORMWIDTH, FORMLENGTH, FORMBASEPICTURE, "
            "FORMBASEPICTURE2, KI_HANDLE, PRTSAVE, FORMCODE, FORMBASEPRINT, PRINTTYPE, QRFIELD_NUM, FORMUSER "
            "FROM FORM WHERE FORMNO = ?",
            {fb::Value(form)});
        QStringList rows;
        for (const fb::Row& row : r.rows) {
            QStringList cells;
            for (const fb::Value& v : row)
                cells << v.toString().trimmed();
            rows << cells.join('|');
        }
        return rows.join('\n');
    }
    // Inserts a complete template under TW / 004 owned by PATTERN, 200 by 90, print type 0 with
    // QRFIELD_NUM 2, plus one FORMITEM so it already has a print item; the picture defaults to
    // empty.
    void addTemplate(const QString& form, const QString& picture = {}) {
        insert("FORM", {{"COUNTRYSN", fb::Value("TW")},
                        {"CORPNO", fb::Value("004")},
                        {"CORP", fb::Value("測試銀行")},
                        {"FORMNO", fb::Value(form)},
                        {"FORMNAME", fb::Value("已有表格")},
                        {"FORMUSER", fb::Value("PATTERN")},
                        {"FORMWIDTH", fb::Value(200.0)},
                        {"FORMLENGTH", fb::Value(90.0)},
                        {"FORMBASEPICTURE", fb::Value(picture)},
                        {"PRINTTYPE", fb::Value(qint64(0))},
                        {"QRFIELD_NUM", fb::Value(qint64(2))}});
        insert("FORMITEM", {{"COUNTRYSN", fb::Value("TW")},
                            {"CORPNO", fb::Value("004")},
                            {"FORMNO", fb::Value(form)},
                            {"FORMUSER", fb::Value("PATTERN")},
                            {"QRNAME", fb::Value("QRLabel001")}});
    }
    // Points the data module's selection at one template of TW / 004, so a screen built afterwards
    // opens on it.
    void selectTemplate(const QString& form) { m_dm->selectTemplate("TW", "004", form); }

private slots:
    void initTestCase();
    void newTemplateThroughTheLists();
    void countBoxes_data();
    void countBoxes();
    void incomplete();
    void institutionTyping();
    void changedFormNumber();
    void deleteTemplate();
    void pictures();
    void listButtons();
    void keys();
};

void TestFrmManage1::initTestCase() {
    // Every later test depends on these rows.
    startUp();
    insert("CORP", {{"COUNTRYSN", fb::Value("TW")},
                    {"CORPNO", fb::Value("004")},
                    {"CORPNAME", fb::Value("測試銀行")},
                    {"CORPTYPE", fb::Value("BANK")}});
    // The second institution number starts with 004, which makes typing "004" ambiguous in
    // institutionTyping.
    insert("CORP", {{"COUNTRYSN", fb::Value("TW")},
                    {"CORPNO", fb::Value("0041")},
                    {"CORPNAME", fb::Value("第二銀行")},
                    {"CORPTYPE", fb::Value("BANK")}});
    // CHK01 is a kind of type BANK and OWN01 one filed under the institution code 004, so both are
    // offered for institution 004.
    insert("FORMKIND", {{"COUNTRYSN", fb::Value("TW")},
                        {"FORMNO", fb::Value("CHK01")},
                        {"FORMTYPE", fb::Value("BANK")},
                        {"FORMNAME", fb::Value("支票一")}});
    insert("FORMKIND", {{"COUNTRYSN", fb::Value("TW")},
                        {"FORMNO", fb::Value("OWN01")},
                        {"FORMTYPE", fb::Value("004")},
                        {"FORMNAME", fb::Value("自有表格")}});
    addTemplate("CNT01");
    // CHK01.png is a copy of TWDEMO01.png, so a picture named after the new form exists inside the
    // program's picture folder; QFile::copy refuses an existing target, so the directory must be
    // fresh.
    QVERIFY(QFile::copy(m_dir + "/image/FormImage/TWDEMO01.png", m_dir + "/image/FormImage/CHK01.png"));
}

void TestFrmManage1::newTemplateThroughTheLists() {
    widgets::ScriptedDialogs dialogs;
    // With the template list closed, the screen starts with nothing loaded.
    m_dm->CDSForm->close();
    TFormManage1 screen(*m_dm);
    int designer = 0;
    // Replaces the item designer with a counter; at each call the selected form must already be
    // CHK01, so the save and selection happen before the designer opens.
    screen.openItemDesigner = [&] {
        ++designer;
        QCOMPARE(m_dm->sel._FormNO, QString("CHK01"));
    };
    open(screen);
    QCOMPARE(codes(screen, "CBCountry"), QStringList({"CN", "HK", "TW"}));

    screen.CBCountryEnter();
    choose(screen, "CBCountry", "TW");
    QCOMPARE(control<QLineEdit>(screen, "EdCountry")->text(), QString("台灣"));
    screen.CBCORPEnter();
    QCOMPARE(codes(screen, "CBCORP"), QStringList({"004", "0041", "998"}));
    choose(screen, "CBCORP", "004");
    QCOMPARE(control<QLineEdit>(screen, "EdCorp")->text(), QString("測試銀行"));
    // Append empties the entry, so country and institution are picked again for the new row.
    screen.SBtnAppendClick();
    screen.CBCountryEnter();
    choose(screen, "CBCountry", "TW");
    screen.CBCORPEnter();
    choose(screen, "CBCORP", "004");
    screen.CBFormKindEnter();
    // The kinds of its type and those filed under its own code.
    QCOMPARE(codes(screen, "CBFormKind"), QStringList({"OWN01", "CHK01", "TWDEMO01"}));
    choose(screen, "CBFormKind", "CHK01");
    QCOMPARE(control<QLineEdit>(screen, "DBEdForm")->text(), QString("支票一"));
    // Width 203 and length 89.5 reappear in the saved row, the fractional length included.
    type(screen, "DBEdWidth", "203");
    type(screen, "DBEdLength", "89.5");

    // The base picture, from the program's picture folder.
    dialogs.answerFiles({m_dir + "/image/FormImage/CHK01.png"});
    // The picture button opens PopupMenu1; its add action runs the file prompt, which
    // ScriptedDialogs answers with the queued file, and the menu is hidden by hand because no
    // click closes it.
    control<QPushButton>(screen, "ButImage")->click();
    screen.findChild<QAction*>("PMAddPicTure")->trigger();
    screen.findChild<QMenu*>("PopupMenu1")->hide();
    // The prompt must start in the program's picture folder; the failure message shows where it
    // started instead.
    QVERIFY2(dialogs.calls.last().text.endsWith("/image/FormImage/"), qPrintable(dialogs.calls.last().text));
    // The path is stored relative to the program directory, with a leading backslash and backslash
    // separators.
    QCOMPARE(control<QLineEdit>(screen, "DBEdImagePath")->text(), QString("\\image\\FormImage\\CHK01.png"));
    auto* image = control<QLabel>(screen, "Image1");
    // The picture is scaled to the viewport width with its 1598 to 701 aspect kept: a 1200-pixel
    // viewport would give round(701 * 1200 / 1598) = 526 pixels of height.
    const int free = control<QScrollArea>(screen, "ScrollImage")->viewport()->width();
    QCOMPARE(image->pixmap().width(), free);
    QCOMPARE(image->pixmap().height(), int(std::lround(701.0f * float(free) / 1598.0f)));

    // Showing "進階設定" saves: no items yet, so the designer opens.
    auto* pc = control<QTabWidget>(screen, "PC");
    // Just switching to TabSheet1 saves and checks for print items; none exist yet, so a message
    // appears and the designer opens.
    pc->setCurrentWidget(control<QWidget>(screen, "TabSheet1"));
    QCOMPARE(dialogs.messages(), QStringList({"找不到套印項目，請先設定套印內容)"}));
    QCOMPARE(designer, 1);
    // The flags after the pictures are KI_HANDLE, PRTSAVE, FORMCODE, FORMBASEPRINT, PRINTTYPE and
    // QRFIELD_NUM: T|T|F|F|0|1 is an ordinary template with a count of 1, and the second picture
    // is still empty.
    QCOMPARE(
        formRow("CHK01"),
        QString("TW|004|測試銀行|CHK01|支票一|203|89.5|\\image\\FormImage\\CHK01.png||T|T|F|F|0|1|PATTERN"));

    // Multi-column, three a row, with its own picture.
    control<QRadioButton>(screen, "RBFormStype2")->click();
    // Multi-column shows its group with its own count edit and hides the ordinary count box.
    QVERIFY(control<QGroupBox>(screen, "GBMutilField")->isVisible());
    QVERIFY(!control<QComboBox>(screen, "CBFSNum")->isVisible());
    type(screen, "DBEdit2", "3");
    control<QCheckBox>(screen, "CBFormBasePrint")->click();
    dialogs.answerFiles({m_dir + "/image/FormImage/TWDEMO01.png"});
    // The second picture button uses the same popup menu, but the chosen file lands in DBEdit4,
    // not in the base picture path.
    control<QPushButton>(screen, "Button3")->click();
    screen.findChild<QAction*>("PMAddPicTure")->trigger();
    screen.findChild<QMenu*>("PopupMenu1")->hide();
    QCOMPARE(control<QLineEdit>(screen, "DBEdit4")->text(), QString("\\image\\FormImage\\TWDEMO01.png"));
    dialogs.clear();
    // This save again finds no print items, so it reports that, then completion, and opens the
    // designer a second time.
    control<QPushButton>(screen, "SBtnSave")->click();
    QCOMPARE(dialogs.messages(), QStringList({"找不到套印項目，請先設定套印內容)", "存檔完成"}));
    QCOMPARE(designer, 2);
    // Compared with the first save, the second picture is filled, FORMBASEPRINT became T from the
    // check box, PRINTTYPE 1 marks multi-column and QRFIELD_NUM is the typed 3.
    QCOMPARE(formRow("CHK01"), QString("TW|004|測試銀行|CHK01|支票一|203|89.5|\\image\\FormImage\\CHK01.png|"
                                       "\\image\\FormImage\\TWDEMO01.png|T|T|F|T|1|3|PATTERN"));
    // Found in the template list.
    auto* grid = control<QTableView>(screen, "DBGrid1");
    QStringList listed;
    // Reads each grid row through CDSForm's FORMNO column, proving the list was reloaded with the
    // new template and left current on it.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        listed << grid->model()->index(r, m_dm->CDSForm->fieldIndex("FORMNO")).data().toString().trimmed();
    QCOMPARE(listed, QStringList({"CHK01", "CNT01"}));
    QCOMPARE(m_dm->CDSForm->trimmed("FORMNO"), QString("CHK01"));

    // With one item the save just ends.
    insert("FORMITEM", {{"COUNTRYSN", fb::Value("TW")},
                        {"CORPNO", fb::Value("004")},
                        {"FORMNO", fb::Value("CHK01")},
                        {"FORMUSER", fb::Value("PATTERN")},
                        {"QRNAME", fb::Value("QRLabel001")}});
    dialogs.clear();
    // With one FORMITEM present the save reports only completion and the designer count stays at
    // 2.
    control<QPushButton>(screen, "SBtnSave")->click();
    QCOMPARE(dialogs.messages(), QStringList({"存檔完成"}));
    QCOMPARE(designer, 2);
    pc->setCurrentIndex(0);
    shot(screen, "frmmanage1.png");
    pc->setCurrentWidget(control<QWidget>(screen, "TabSheet1"));
    shot(screen, "frmmanage1_advanced.png");
    // After closing, no FORM row may lack a country, so none of the saves or tab changes above
    // wrote a blank row.
    screen.reject();
    QCOMPARE(one("SELECT COUNT(*) FROM FORM WHERE COUNTRYSN IS NULL OR COUNTRYSN = ''"), QString("0"));
}

// Each count input is tried in both print styles; blank and 0 both save as 1, 05 as 5, 12 as is,
// and abc is refused.
void TestFrmManage1::countBoxes_data() {
    QTest::addColumn<bool>("multiColumn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused, the row keeps 2
    for (const bool multi : {false, true}) {
        const char* style = multi ? "multi-column" : "ordinary";
        QTest::addRow("%s blank", style) << multi << ""
                                         << "1";
        QTest::addRow("%s 0", style) << multi << "0"
                                     << "1";
        QTest::addRow("%s 05", style) << multi << "05"
                                      << "5";
        QTest::addRow("%s 12", style) << multi << "12"
                                      << "12";
        QTest::addRow("%s abc", style) << multi << "abc"
                                       << "";
    }
}

void TestFrmManage1::countBoxes() {
    QFETCH(bool, multiColumn);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Each data row resets CNT01 to count 2 and print type 0, since earlier rows' saves changed
    // them.
    db().execute("UPDATE FORM SET QRFIELD_NUM = 2, PRINTTYPE = 0 WHERE FORMNO = 'CNT01'");
    selectTemplate("CNT01");
    widgets::ScriptedDialogs dialogs;
    TFormManage1 screen(*m_dm);
    open(screen);
    QCOMPARE(control<QLineEdit>(screen, "DBEdFormNO")->text(), QString("CNT01"));
    QCOMPARE(control<QComboBox>(screen, "CBFSNum")->currentText(), QString("2"));
    control<QRadioButton>(screen, multiColumn ? "RBFormStype2" : "RBFormStype1")->click();
    if (multiColumn) {
        type(screen, "DBEdit2", typed);
    } else {
        auto* box = control<QComboBox>(screen, "CBFSNum");
        // setCurrentText puts the raw input in the ordinary count box, including text such as abc
        // that the save has to reject.
        box->setCurrentText(typed);
    }
    control<QPushButton>(screen, "SBtnSave")->click();
    if (stored.isEmpty()) {
        // A refused value gives exactly one error naming the input and no information message, and
        // the row keeps count 2 and type 0.
        QCOMPARE(dialogs.informations(), QStringList());
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY2(dialogs.errors()[0].contains("abc"), qPrintable(dialogs.errors()[0]));
        QCOMPARE(one("SELECT QRFIELD_NUM || '/' || PRINTTYPE FROM FORM WHERE FORMNO = 'CNT01'"),
                 QString("2/0"));
    } else {
        QCOMPARE(dialogs.messages(), QStringList({"存檔完成"}));
        // The stored pair is count/type: multi-column with 05 gives "5/1", ordinary with blank
        // gives "1/0".
        QCOMPARE(one("SELECT QRFIELD_NUM || '/' || PRINTTYPE FROM FORM WHERE FORMNO = 'CNT01'"),
                 stored + (multiColumn ? "/1" : "/0"));
    }
}

void TestFrmManage1::incomplete() {
    selectTemplate("CNT01");
    // The row count before, to prove that no refused save appended anything.
    const QString before = one("SELECT COUNT(*) FROM FORM");
    widgets::ScriptedDialogs dialogs;
    TFormManage1 screen(*m_dm);
    open(screen);
    control<QPushButton>(screen, "SBtnAppend")->click();
    QCOMPARE(control<QLineEdit>(screen, "DBEdFormNO")->text(), QString());
    control<QPushButton>(screen, "SBtnSave")->click();
    control<QTabWidget>(screen, "PC")->setCurrentWidget(control<QWidget>(screen, "TabSheet1"));
    // Both the save and the switch to the advanced tab are refused with the same message, hence
    // two copies.
    QCOMPARE(dialogs.messages(), QStringList({"資料輸入不完整無法存檔", "資料輸入不完整無法存檔"}));
    // A loaded template with its width removed.
    control<QTabWidget>(screen, "PC")->setCurrentIndex(0);
    selectTemplate("CNT01");
    // The grid-click handler reloads the selected CNT01 into the edits before its width is
    // removed.
    screen.AcDBGridClick();
    control<QLineEdit>(screen, "DBEdWidth")->clear();
    dialogs.clear();
    control<QPushButton>(screen, "SBtnSave")->click();
    QCOMPARE(dialogs.messages(), QStringList({"資料輸入不完整無法存檔"}));
    // Neither attempt wrote: the row count is unchanged and CNT01 keeps width 200.
    QCOMPARE(one("SELECT COUNT(*) FROM FORM"), before);
    QCOMPARE(one("SELECT FORMWIDTH FROM FORM WHERE FORMNO = 'CNT01'"), QString("200"));
}

void TestFrmManage1::institutionTyping() {
    widgets::ScriptedDialogs dialogs;
    m_dm->CDSForm->close();
    TFormManage1 screen(*m_dm);
    open(screen);
    screen.CBCountryEnter();
    choose(screen, "CBCountry", "TW");
    // Entering the number field prepares the institution look-up for the chosen country before
    // typing.
    screen.EdCorpNOEnter();
    QTest::keyClicks(control<QLineEdit>(screen, "EdCorpNO"), "004");
    // "004" and "0041" both match: the dependent edits are emptied and the list closed.
    QCOMPARE(control<QLineEdit>(screen, "EdCorp")->text(), QString());
    QVERIFY(!m_dm->CDSForm->isOpen());
    // Adding "1" leaves only 0041, whose name fills EdCorp; its template list opens empty since no
    // template exists under it.
    QTest::keyClicks(control<QLineEdit>(screen, "EdCorpNO"), "1");
    QCOMPARE(control<QLineEdit>(screen, "EdCorp")->text(), QString("第二銀行"));
    QVERIFY(m_dm->CDSForm->isOpen());
    QCOMPARE(m_dm->CDSForm->recordCount(), 0);
    // Backspace makes the number ambiguous again, which closes the list.
    QTest::keyClick(control<QLineEdit>(screen, "EdCorpNO"), Qt::Key_Backspace);
    QVERIFY(!m_dm->CDSForm->isOpen());
    // Entering the institution without a country says so, and entry stays possible.
    control<QLineEdit>(screen, "EdCountrySN")->clear();
    screen.EdCorpNOEnter();
    QVERIFY(dialogs.messages().contains("請先選擇區域"));
    QVERIFY(dialogs.errors().isEmpty());
}

void TestFrmManage1::changedFormNumber() {
    selectTemplate("CNT01");
    widgets::ScriptedDialogs dialogs;
    TFormManage1 screen(*m_dm);
    int designer = 0;
    // Counts designer openings only; the new number has no print items, so its save should open it
    // once.
    screen.openItemDesigner = [&] { ++designer; };
    open(screen);
    // Snapshot of CNT01, to prove that saving under a new number leaves it untouched.
    const QString first = formRow("CNT01");
    type(screen, "DBEdFormNO", "CNT02");
    // Key clicks alone do not finish editing without Return or a focus change, so editingFinished
    // is emitted to run the number check.
    emit control<QLineEdit>(screen, "DBEdFormNO")->editingFinished();
    // The other edits keep what was shown; size and picture start empty.
    QCOMPARE(control<QLineEdit>(screen, "DBEdForm")->text(), QString("已有表格"));
    QCOMPARE(control<QLineEdit>(screen, "DBEdWidth")->text(), QString());
    type(screen, "DBEdWidth", "100");
    type(screen, "DBEdLength", "50");
    control<QPushButton>(screen, "SBtnSave")->click();
    QCOMPARE(designer, 1);
    QCOMPARE(formRow("CNT01"), first);
    // The new row keeps the shown name and count 2, takes the typed size, and has no pictures and
    // F flags.
    QCOMPARE(formRow("CNT02"), QString("TW|004|測試銀行|CNT02|已有表格|100|50|||F|F|F|F|0|2|PATTERN"));
    // Back to the first number: that template is loaded, nothing new appended.
    type(screen, "DBEdFormNO", "CNT01");
    emit control<QLineEdit>(screen, "DBEdFormNO")->editingFinished();
    QCOMPARE(control<QLineEdit>(screen, "DBEdWidth")->text(), QString("200"));
    // Browse state shows the screen switched to the stored record instead of starting another
    // append.
    QCOMPARE(m_dm->CDSForm->state(), ds::Dataset::State::Browse);
    // Removes CNT02 so later tests see only their own templates.
    db().execute("DELETE FROM FORM WHERE FORMNO = 'CNT02'");
}

void TestFrmManage1::deleteTemplate() {
    addTemplate("DEL01");
    // A DATAPROC row under DEL01 checks that deleting a template reaches that table too.
    insert("DATAPROC",
           {{"COUNTRYSN", fb::Value("TW")}, {"CORPNO", fb::Value("004")}, {"FORMNO", fb::Value("DEL01")}});
    selectTemplate("DEL01");
    widgets::ScriptedDialogs dialogs;
    TFormManage1 screen(*m_dm);
    open(screen);
    dialogs.answerQuestions({false});
    control<QPushButton>(screen, "SBtnDelete")->click();
    // Declining the confirmation leaves the row in place.
    QCOMPARE(one("SELECT COUNT(*) FROM FORM WHERE FORMNO = 'DEL01'"), QString("1"));
    m_dm->CDSForm->locate({"FORMNO"}, {"DEL01"});
    // Makes DEL01 current again through the grid-click handler before the second attempt.
    screen.AcDBGridClick();
    dialogs.answerQuestions({true});
    control<QPushButton>(screen, "SBtnDelete")->click();
    const auto q = dialogs.questions();
    // Both attempts asked; the second question's text and title are checked, and it defaults to
    // No, so a stray Enter would not delete.
    QCOMPARE(q.size(), 2);
    QCOMPARE(q[1].text, QString("要將這個表格的資料全部刪掉嗎?"));
    QCOMPARE(q[1].title, QString("確認"));
    QCOMPARE(q[1].defaultAnswer, false);
    // The template's rows leave FORM, FORMITEM and DATAPROC while CNT01 survives, and the list no
    // longer finds DEL01.
    QCOMPARE(one("SELECT COUNT(*) FROM FORM WHERE FORMNO = 'DEL01'"), QString("0"));
    QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE FORMNO = 'DEL01'"), QString("0"));
    QCOMPARE(one("SELECT COUNT(*) FROM DATAPROC WHERE FORMNO = 'DEL01'"), QString("0"));
    QCOMPARE(one("SELECT COUNT(*) FROM FORM WHERE FORMNO = 'CNT01'"), QString("1"));
    QVERIFY(!m_dm->CDSForm->locate({"FORMNO"}, {"DEL01"}));
    QVERIFY(dialogs.errors().isEmpty());
}

void TestFrmManage1::pictures() {
    // Outside the program directory: refused, nothing changes.
    const QString elsewhere = testsupport::scratchDir() + "/outside.png";
    QVERIFY(QFile::copy(m_dir + "/image/FormImage/TWDEMO01.png", elsewhere));
    // A base picture inside the program folder, so the screen opens with a picture shown.
    db().execute(
        "UPDATE FORM SET FORMBASEPICTURE = '\\image\\FormImage\\TWDEMO01.png' WHERE FORMNO = 'CNT01'");
    selectTemplate("CNT01");
    {
        widgets::ScriptedDialogs dialogs;
        TFormManage1 screen(*m_dm);
        open(screen);
        auto* image = control<QLabel>(screen, "Image1");
        QVERIFY(!image->pixmap().isNull());
        dialogs.answerFiles({elsewhere});
        control<QPushButton>(screen, "ButImage")->click();
        screen.findChild<QAction*>("PMAddPicTure")->trigger();
        screen.findChild<QMenu*>("PopupMenu1")->hide();
        // Picking a file outside is refused with one error that mentions the program directory,
        // and the stored path stays.
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY2(dialogs.errors()[0].contains("程式目錄"), qPrintable(dialogs.errors()[0]));
        QCOMPARE(control<QLineEdit>(screen, "DBEdImagePath")->text(),
                 QString("\\image\\FormImage\\TWDEMO01.png"));
        // Deleting the multi-column picture leaves the base picture.
        control<QPushButton>(screen, "Button3")->click();
        screen.findChild<QAction*>("PMDelPicture")->trigger();
        screen.findChild<QMenu*>("PopupMenu1")->hide();
        QCOMPARE(control<QLineEdit>(screen, "DBEdImagePath")->text(),
                 QString("\\image\\FormImage\\TWDEMO01.png"));
        QVERIFY(!image->pixmap().isNull());
        screen.reject();
    }
    // A stored path that leads up and out shows nothing.
    db().execute("UPDATE FORM SET FORMBASEPICTURE = '..\\outside.png' WHERE FORMNO = 'CNT01'");
    selectTemplate("CNT01");
    {
        widgets::ScriptedDialogs dialogs;
        TFormManage1 screen(*m_dm);
        open(screen);
        QVERIFY(control<QLabel>(screen, "Image1")->pixmap().isNull());
        // Opening on the escaping path raises one not-found error, and the label stays empty.
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY(dialogs.errors()[0].startsWith("找不到表格圖檔 "));
        screen.reject();
    }
    // Clears the picture so later tests open CNT01 without a picture error.
    db().execute("UPDATE FORM SET FORMBASEPICTURE = NULL WHERE FORMNO = 'CNT01'");
}

void TestFrmManage1::listButtons() {
    widgets::ScriptedDialogs dialogs;
    m_dm->CDSForm->close();
    TFormManage1 screen(*m_dm);
    QStringList opened;
    // Each editor opened from a " .." button is recorded by class name, shown, then cancelled at
    // once, so no modal dialog blocks the test.
    screen.showEditor = [&](QDialog& editor) {
        opened << editor.metaObject()->className();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.reject();
    };
    open(screen);
    control<QPushButton>(screen, "ButCORP")->click();
    // The institution editor needs a country first, so the first click only warns and opens
    // nothing.
    QCOMPARE(dialogs.messages(), QStringList({"請先選擇區域"}));
    QCOMPARE(opened, QStringList());
    control<QPushButton>(screen, "ButCountry")->click();
    choose(screen, "CBCountry", "TW");
    control<QPushButton>(screen, "ButCORP")->click();
    screen.CBCORPEnter();
    choose(screen, "CBCORP", "004");
    control<QPushButton>(screen, "BtnForm")->click();
    // Three editors opened, in order: country, institution and form kind.
    QCOMPARE(opened, QStringList({"TFormCountry", "TFormCorp", "TFormKind"}));
    // The lists are whole again after the editors closed.
    QCOMPARE(codes(screen, "CBCountry"), QStringList({"CN", "HK", "TW"}));
    QCOMPARE(codes(screen, "CBCORP"), QStringList({"004", "0041", "998"}));
    QCOMPARE(codes(screen, "CBFormKind"), QStringList({"OWN01", "CHK01", "TWDEMO01"}));
}

void TestFrmManage1::keys() {
    selectTemplate("CNT01");
    widgets::ScriptedDialogs dialogs;
    TFormManage1 screen(*m_dm);
    open(screen);
    screen.activateWindow();
    // Key clicks reach the focused widget, and focus moves are reported, only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // Enter moves on as Tab does, from the institution to its list and on to the form number.
    auto* corp = control<QLineEdit>(screen, "EdCorpNO");
    corp->setFocus();
    QTest::keyClick(corp, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, "CBCORP"));
    control<QLineEdit>(screen, "DBEdWidth")->setFocus();
    QTest::keyClick(control<QLineEdit>(screen, "DBEdWidth"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, "DBEdLength"));
    // Not in the grid.
    auto* grid = control<QTableView>(screen, "DBGrid1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), grid);
    // Escape closes without saving.
    QTest::keyClick(control<QLineEdit>(screen, "DBEdForm"), Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    // Rejected shows that Escape closed the dialog through reject rather than accept.
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    QVERIFY(dialogs.errors().isEmpty());
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot of the class.
QTEST_MAIN(TestFrmManage1)
#include "tst_frmmanage1.moc"
