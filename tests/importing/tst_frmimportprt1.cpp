// The import screen through its named controls on the demo database, offscreen: importing (the
// file chosen through the scripted dialogs), a cancelled choice and a refused file keeping the
// previous import, both ways of numbering, the data format group, "單筆" printing, the sample,
// Enter and Escape, closing; a screenshot at 1280 x 800 in the build directory.

#include "../records/RecordsFixture.h"
#include "importing/FrmImportPrt1.h"
#include "platform/text/Text.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "records/PrintRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace testsupport;

namespace {
QString dataFile(const QString& name) {
    return QStringLiteral(QUILLON_TESTS_DIR "/importing/data/") + name;
}
} // namespace

class TestFrmImportPrt1 : public QObject, public RecordsFixture {
    Q_OBJECT
    QString m_import;

    // Finds a control by its object name and returns null after a warning naming it, so a renamed
    // control can be identified in the test log.
    template <typename T> static T* get(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qWarning() << "no control" << name;
        return c;
    }
    // Any earlier copy is removed first because QFile::copy does not overwrite an existing file;
    // the target path is returned whether or not the copy succeeded.
    QString copyIn(const QString& name) {
        QDir().mkpath(m_import);
        const QString target = m_import + "/" + name;
        QFile::remove(target);
        QFile::copy(dataFile(name), target);
        return target;
    }

private slots:
    // Runs once for the whole class, so the database and the import folder carry over from
    // importAndPrint into numbering.
    void initTestCase() {
        // The program's font, as the program sets it.
        QApplication::setFont(QFont("Noto Sans CJK TC", 10));
        // startUp reports trouble through QTest macros, which only return from startUp itself, so
        // the failure is checked here to stop the set-up.
        startUp();
        QVERIFY(!QTest::currentTestFailed());
        m_import = m_dir + "/ImportFile";
        // Installed before any print, since the DSTRECORD counts below depend on the prints
        // leaving records.
        records::installPrintRecords(*m_prt);
    }

    void importAndPrint() {
        QVERIFY(select("TWDEMO01"));
        widgets::ScriptedDialogs dialogs;
        // Every file dialog the screen opens takes its answer from the queue in dialogs, and its
        // information, error and message boxes are collected there instead of shown.
        TFormImportPrt1 screen(*m_dm, m_prt.get());
        screen.resize(1280, 800);
        screen.show();
        // The window must be exposed before grab() and the focus checks below can work.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.windowTitle(), QString("匯入套印管理"));
        // Before any import the demo shows "未設定" here and "否" for registered numbers; numbering
        // shows the other values.
        QCOMPARE(get<QLabel>(screen, "LabAccNO")->text(), QString("未設定"));
        QCOMPARE(get<QLabel>(screen, "LabFormCodeReg")->text(), QString("否"));
        // The demo's IF_HANDLE "F" reads as the first format and is stored as "0".
        QCOMPARE(get<QComboBox>(screen, "CBDateType")->currentIndex(), 0);
        QCOMPARE(text::trimmed(one("SELECT FIRST 1 IF_HANDLE FROM FORM WHERE FORMNO = 'TWDEMO01'")),
                 QString("0"));
        // Printing stays disabled until something has been imported.
        QVERIFY(!get<QPushButton>(screen, "ButPrint")->isEnabled());

        dialogs.answerFiles({copyIn("rows.xlsx")});
        // The queued path answers the file dialog opened by this button, and the import runs at
        // once.
        get<QPushButton>(screen, "SpeedButton2")->click();
        QCOMPARE(dialogs.informations(), QStringList{"本項工作已完成"});
        // The sample file has two data rows, so the count label and the grid both show 2.
        QCOMPARE(get<QLabel>(screen, "LabDSTSrcCount")->text(), QString("2"));
        auto* grid = get<QTableView>(screen, "DBGridDSTSrc");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("受款人"));
        // Row 1 is the second imported row; the apostrophe has to survive the import unchanged.
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QString("O'Brien"));
        QVERIFY(get<QPushButton>(screen, "ButPrint")->isEnabled());

        // Saved next to the executable, which is the build directory.
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/frmimportprt1.png";
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));

        // A cancelled choice and a refused file keep the import.
        dialogs.clear();
        // An empty answer stands for a cancelled dialog: no import runs and no information box
        // appears.
        dialogs.answerFiles({QString()});
        get<QPushButton>(screen, "SpeedButton2")->click();
        QVERIFY(dialogs.informations().isEmpty());
        const QString bad = m_import + "/bad.txt";
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Item number 1 appears again in sheet row 3 (row 1 holds the headings), so the import
            // is refused at row 3, column A.
            f.write("序號\t受款人\n1\t甲\n1\t乙\n");
        }
        dialogs.answerFiles({bad});
        get<QPushButton>(screen, "SpeedButton2")->click();
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY2(dialogs.errors().first().contains("第 3 列 A 欄"), qPrintable(dialogs.errors().first()));
        QVERIFY(dialogs.informations().isEmpty());
        // Both the label and DSTSRC still show the two rows of rows.xlsx, so the refused file
        // replaced nothing.
        QCOMPARE(get<QLabel>(screen, "LabDSTSrcCount")->text(), QString("2"));
        QCOMPARE(one("SELECT COUNT(*) FROM DSTSRC"), QString("2"));

        // "單筆": the selected row only, and only its saved key-in row.
        db().execute("DELETE FROM DSTRECORD");
        // The grid's row 1, O'Brien, is both selected and made current before "單筆" printing.
        grid->selectRow(1);
        grid->setCurrentIndex(grid->model()->index(1, 0));
        get<QRadioButton>(screen, "RBPrintOne")->setChecked(true);
        screen._PdfFile = m_dir + "/one.pdf";
        dialogs.clear();
        get<QPushButton>(screen, "ButPrint")->click();
        // Any message box means the print went wrong; their text is shown if this fails.
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join('\n')));
        QCOMPARE(readPdf(screen._PdfFile).size(), 1);
        QVERIFY(readPdf(screen._PdfFile).first().startingWith("O'Brien"));
        QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), QString("1"));
        QCOMPARE(one("SELECT A1 FROM DSTRECORD"), QString("O'Brien"));
        // With "all" chosen, both imported rows print, one page each.
        get<QRadioButton>(screen, "RBPrintAll")->setChecked(true);
        screen._PdfFile = m_dir + "/all.pdf";
        get<QPushButton>(screen, "ButPrint")->click();
        QCOMPARE(readPdf(screen._PdfFile).size(), 2);

        // The data format group stores IF_HANDLE.
        dialogs.clear();
        // Index 2 is stored as IF_HANDLE "2" when Button1 is pressed.
        get<QComboBox>(screen, "CBDateType")->setCurrentIndex(2);
        get<QPushButton>(screen, "Button1")->click();
        QCOMPARE(dialogs.informations(), QStringList{"已完成資料格式調整"});
        QCOMPARE(text::trimmed(one("SELECT FIRST 1 IF_HANDLE FROM FORM WHERE FORMNO = 'TWDEMO01'")),
                 QString("2"));

        // The sample, opened with the desktop's program.
        QList<QUrl> opened;
        // Replaced so that no desktop program is launched; the URL is recorded and success is
        // reported.
        screen.openDocument = [&](const QUrl& url) {
            opened << url;
            return true;
        };
        get<QPushButton>(screen, "SBCheck")->click();
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFile::exists(opened.first().toLocalFile()));
        // The sample's name is built from the country, company and form number and the form name,
        // followed by "_匯入格式範例.xlsx".
        QVERIFY(opened.first().toLocalFile().endsWith("TW998TWDEMO01支票範例_匯入格式範例.xlsx"));
        // The sample's first row holds "序號" followed by the template's captions.
        QCOMPARE(sheet::readSheet(opened.first().toLocalFile()).first(),
                 (QStringList{"序號", "受款人", "金額", "發票日期", "附註"}));

        // Enter moves on; Escape closes, and closing clears the imported rows.
        auto* group = get<QLineEdit>(screen, "EditDSTSRC_ORGName");
        group->setFocus();
        QTest::keyClick(group, Qt::Key_Return);
        // Enter in the group edit moves the focus on to the data-format combo box.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(get<QComboBox>(screen, "CBDateType")));
        QTest::keyClick(&screen, Qt::Key_Escape);
        QVERIFY(!screen.isVisible());
        QCOMPARE(one("SELECT COUNT(*) FROM DSTSRC"), QString("0"));
        // Puts the demo's IF_HANDLE back to "0", undoing the change made through Button1, because
        // the database lasts for the whole run.
        importing::storeDateType(*m_dm, 0);
    }

    // Numbering from the start number, and from the registered blank numbers.
    void numbering() {
        // The third argument marks IMPR as a template that takes its numbers from the registered
        // blanks, and field 2 is made the form-number field of both templates.
        addFieldTemplate("IMPS", {{"受款人", 1, 1}, {"號碼", 2, 2}});
        addFieldTemplate("IMPR", {{"受款人", 1, 1}, {"號碼", 2, 2}}, true);
        markFormCodeField("IMPS", 2);
        markFormCodeField("IMPR", 2);
        addAccount("A1", "O1", "青嵐");
        // Numbers 10 and 11 are registered for account A1 under O1, one for each of the two rows
        // below.
        registerNumbers("IMPR", "A1", "O1", 10, 11);
        const QString file = m_import + "/n.txt";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The data rows leave the 號碼 cell empty, so only the numbering fills A2.
            f.write("序號\t受款人\t號碼\n1\t甲\n2\t乙\n");
        }
        widgets::ScriptedDialogs dialogs;
        {
            QVERIFY(selectFor("IMPS", "A1"));
            TFormImportPrt1 screen(*m_dm, m_prt.get());
            screen.show();
            // For IMPS this label shows the form-number field, 2.
            QCOMPARE(get<QLabel>(screen, "LabAccNO")->text(), QString("2"));
            // Counting starts at CK0009 and carries into the digit run: CK0009, then CK0010.
            get<QLineEdit>(screen, "EditFormCode")->setText("CK0009");
            dialogs.answerFiles({file});
            get<QPushButton>(screen, "SpeedButton2")->click();
            QCOMPARE(column("DSTSRC", "A2"), (QStringList{"CK0009", "CK0010"}));
            get<QLineEdit>(screen, "EditFormCode")->setText("無數字");
            dialogs.clear();
            // A start number without digits is refused when Button1 is pressed, with "您沒有輸入數值".
            get<QPushButton>(screen, "Button1")->click();
            QVERIFY(dialogs.errors().contains("您沒有輸入數值"));
        }
        {
            QVERIFY(selectFor("IMPR", "A1"));
            TFormImportPrt1 screen(*m_dm, m_prt.get());
            screen.show();
            QCOMPARE(get<QLabel>(screen, "LabFormCodeReg")->text(), QString("是"));
            dialogs.answerFiles({file});
            get<QPushButton>(screen, "SpeedButton2")->click();
            // The registered numbers 10 and 11 are used as they are, zero-padded to six digits.
            QCOMPARE(column("DSTSRC", "A2"), (QStringList{"000010", "000011"}));
        }
    }
};

QTEST_MAIN(TestFrmImportPrt1)
#include "tst_frmimportprt1.moc"
