// "表格管理" from the main window on a real database: a new template with its picture is made
// in the screen, found in its template list, each list editor is reached from its " .." button,
// and afterwards the main window lists the new template with its selection restored.

#include "ProgramFixture.h"
#include "ScreenControls.h"
#include "app/FrmReport_.h"
#include "design/FrmItem.h"
#include "design/FrmManage1.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/CupsPrinterSource.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using testsupport::control;

// Drives the template management screen from the main window, using the fixture's database module
// m_dm, scratch directory m_dir, startUp and one().
class TestMainWindowManage : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    static void choose(QComboBox* c, const QString& code) {
        // Items are matched by their code stored under TFormManage1::kCode, not by their shown
        // text.
        for (int i = 0; i < c->count(); ++i)
            if (c->itemData(i, TFormManage1::kCode).toString() == code) {
                c->setCurrentIndex(i);
                // setCurrentIndex alone does not emit activated, so the signal is sent by hand to
                // run the screen's handlers as a user's pick would.
                emit c->activated(i);
                return;
            }
        QFAIL(qPrintable(QString("%1 offers no %2").arg(c->objectName(), code)));
    }
    static QStringList column(QTableView* grid, int col) {
        QStringList out;
        // Gives the trimmed text of one column, row by row in the model's order.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, col).data().toString().trimmed();
        return out;
    }

    // Works in the screen as a user does, while it is shown modally.
    void useScreen(TFormManage1& s, widgets::ScriptedDialogs& dialogs, QStringList& editors) {
        s.showEditor = [&](QDialog& editor) {
            editors << editor.metaObject()->className();
            editor.reject();
        };
        // Opened on the main window's template.
        QCOMPARE(control<QLineEdit>(s, "DBEdFormNO")->text(), QString("TWDEMO01"));
        QCOMPARE(control<QLineEdit>(s, "EdCorp")->text(), QString("青嵐範例商業銀行"));
        QVERIFY(!control<QLabel>(s, "Image1")->pixmap().isNull());

        control<QPushButton>(s, "SBtnAppend")->click();
        // The Enter handlers are called directly, as focus entering each combo would call them,
        // before an item is chosen from it.
        s.CBCountryEnter();
        choose(control<QComboBox>(s, "CBCountry"), "TW");
        s.CBCORPEnter();
        choose(control<QComboBox>(s, "CBCORP"), "998");
        auto* number = control<QLineEdit>(s, "DBEdFormNO");
        number->setText("NEW01");
        // setText does not emit editingFinished, so it is emitted to run the screen's handling of
        // a finished number.
        emit number->editingFinished();
        control<QLineEdit>(s, "DBEdForm")->setText("新支票");
        control<QLineEdit>(s, "DBEdWidth")->setText("180");
        control<QLineEdit>(s, "DBEdLength")->setText("80");
        // The scripted dialogs answer the next file dialog with this picture, which ButImage
        // opens.
        dialogs.answerFiles({m_dir + "/image/FormImage/TWDEMO01.png"});
        control<QPushButton>(s, "ButImage")->click();
        s.findChild<QAction*>("PMAddPicTure")->trigger();
        s.findChild<QMenu*>("PopupMenu1")->hide();
        // A template without items goes on to the print item designer, on the new template.
        QString designed;
        // Saving opens the item designer modally and click() blocks inside its loop; this 20 ms
        // timer runs in that loop, records the designer's template and rejects it so the save can
        // finish.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* d = qobject_cast<TFormItem*>(QApplication::activeModalWidget())) {
                designed = d->model().owner().form;
                d->reject();
            }
        });
        poll.start();
        control<QPushButton>(s, "SBtnSave")->click();
        poll.stop();
        QCOMPARE(designed, QString("NEW01"));
        // The missing-items warning comes before the save confirmation.
        QCOMPARE(dialogs.messages(), QStringList({"找不到套印項目，請先設定套印內容)", "存檔完成"}));
        auto* grid = control<QTableView>(s, "DBGrid1");
        // The new template is listed ahead of TWDEMO01.
        QCOMPARE(column(grid, m_dm->CDSForm->fieldIndex("FORMNO")), QStringList({"NEW01", "TWDEMO01"}));

        control<QPushButton>(s, "ButCountry")->click();
        control<QPushButton>(s, "ButCORP")->click();
        control<QPushButton>(s, "BtnForm")->click();
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont("Noto Sans CJK TC", 10)); }
    void createFromMainWindow();
};

void TestMainWindowManage::createFromMainWindow() {
    startUp(true);
    widgets::ScriptedDialogs dialogs;
    printing::CupsPrinterSource printers;
    auto w = std::make_unique<TFormReport>(*m_dm, m_prt.get(), &printers);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* box = w->findChild<QComboBox*>("CBForm");
    // Every item whose second data entry is "998" is selected in turn, with no break, so the last
    // match stays chosen.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toStringList().value(1) == "998") {
            box->setCurrentIndex(i);
            emit box->activated(i);
        }
    QCOMPARE(m_dm->sel._FormNO, QString("TWDEMO01"));

    QStringList editors;
    bool used = false;
    // The click below shows the screen modally; this zero-delay timer fires inside that loop,
    // works the screen and rejects it so click() returns, and used shows that it ran.
    QTimer::singleShot(0, this, [&] {
        auto* s = w->findChild<TFormManage1*>();
        QVERIFY(s);
        used = true;
        useScreen(*s, dialogs, editors);
        s->reject();
    });
    auto* manage = w->findChild<QPushButton*>("LabManage");
    QVERIFY(manage->isEnabled());
    manage->click();
    QVERIFY(used);
    QCOMPARE(editors, QStringList({"TFormCountry", "TFormCorp", "TFormKind"}));
    // The stored picture path is relative to the data directory and uses backslashes.
    QCOMPARE(one("SELECT TRIM(FORMBASEPICTURE) FROM FORM WHERE FORMNO = 'NEW01'"),
             QString("\\image\\FormImage\\TWDEMO01.png"));
    // The main window lists the new template and keeps its own.
    auto* forms = w->findChild<QTableView*>("DBGForm");
    QVERIFY(column(forms, m_dm->CDSForm->fieldIndex("FORMNO")).contains("NEW01"));
    // After the screen closes, the main window's own selection is still TWDEMO01 with bank 998.
    QCOMPARE(m_dm->sel._FormNO, QString("TWDEMO01"));
    QCOMPARE(box->itemData(box->currentIndex()).toStringList().value(1), QString("998"));
    w.reset();
}

QTEST_MAIN(TestMainWindowManage)
#include "tst_mainwindowmanage.moc"
