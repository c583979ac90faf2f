// The program as a user starts it: init-db from the command line, then the main window on the
// new database with its demo template.

#include "TestSupport.h"
#include "app/FrmReport_.h"
#include "data/Database.h"
#include "data/FrmDM_.h"
#include "platform/widgets/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QtTest>

class TestFrmReport : public QObject {
    Q_OBJECT
private slots:
    void initDbFromCommandLine();
    void commandLineErrors_data();
    void commandLineErrors();
    void windowShowsDemoTemplate();
    void windowWithoutDatabase();
};

// Runs the built executable as a child process with standard output and standard error merged, so
// `out` holds both streams in the order they arrived. It returns -1 if the process is still
// running after 60 s, and then leaves `out` unchanged. Otherwise it returns the process's exit
// code, so callers can tell refusals (1) from usage errors (2).
static int runQuillon(const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QUILLON_EXE, args);
    if (!p.waitForFinished(60000))
        return -1;
    if (out)
        *out = QString::fromLocal8Bit(p.readAll());
    return p.exitCode();
}

// The scratch directory starts with no database, so the first init-db creates one. The second run
// further down reuses the same directory and depends on that file already being there.
void TestFrmReport::initDbFromCommandLine() {
    const QString dir = testsupport::scratchDir();
    QString out;
    QCOMPARE(runQuillon({"init-db", "--demo", "--dir", dir}, &out), 0);
    QVERIFY2(out.contains(dir + "/QLNS5.FDB"), qPrintable(out));
    QVERIFY(QFile::exists(dir + "/QLNS5.FDB"));
    const QImage picture(dir + "/image/FormImage/TWDEMO01.png");
    QVERIFY(!picture.isNull());
    // The base picture must keep the form's proportions, 203 by 89 (about 2.281), within 0.01.
    // These are the FORMWIDTH and FORMLENGTH values checked below.
    QVERIFY(qAbs(double(picture.width()) / picture.height() - 203.0 / 89.0) < 0.01);

    fb::Connection c;
    c.open(data::connectOptions(dir));
    const fb::Result form =
        c.execute("SELECT FORMWIDTH, FORMLENGTH, FORMBASEPICTURE FROM FORM "
                  "WHERE COUNTRYSN = 'TW' AND FORMNO = 'TWDEMO01' AND FORMUSER = 'PATTERN'");
    QCOMPARE(form.rows.size(), 1);
    QCOMPARE(form.rows[0][0].toString(), QString("203"));
    QCOMPARE(form.rows[0][1].toString(), QString("89"));
    // The stored picture path uses backslashes and starts at the image folder, not at the absolute
    // scratch path.
    QCOMPARE(form.rows[0][2].toString(), QString("\\image\\FormImage\\TWDEMO01.png"));
    // The working columns the demo fixes: payee, amount, date, memo (5 repeats the amount).
    const fb::Result items = c.execute("SELECT DSTSORT, QRNAME FROM FORMITEM WHERE FORMNO = 'TWDEMO01' AND "
                                       "DSTSORT IS NOT NULL ORDER BY DSTSORT");
    QStringList sorts;
    for (const fb::Row& r : items.rows)
        sorts << r[0].toString() + " " + r[1].toString();
    // Only items with a DSTSORT are working columns. Ordering by it gives the order 1 to 5, and 5
    // is a second item holding the amount.
    QCOMPARE(sorts, (QStringList{"1 QRDBText001", "2 QRDBText002", "3 QRDBText003", "4 QRDBText004",
                                 "5 QRDBText010"}));
    QCOMPARE(c.execute("SELECT COUNT(*) FROM PRINTER WHERE FORMNO = 'TWDEMO01'").rows[0][0].toString(),
             QString("1"));
    c.close();

    // A second init-db leaves the existing database alone and says why.
    QCOMPARE(runQuillon({"init-db", "--dir", dir}, &out), 1);
    QVERIFY2(out.contains("已存在"), qPrintable(out));
}

void TestFrmReport::commandLineErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("unknown word") << QStringList{"print-all"};
    QTest::newRow("dir without value") << QStringList{"init-db", "--dir"};
    QTest::newRow("demo without init-db") << QStringList{"--demo"};
}

// Each row must exit with 2 and print the usage text, whether the word is unknown, an option lacks
// its value, or an option comes without its command.
void TestFrmReport::commandLineErrors() {
    QFETCH(QStringList, args);
    QString out;
    QCOMPARE(runQuillon(args, &out), 2);
    QVERIFY(out.contains("用法"));
}

void TestFrmReport::windowShowsDemoTemplate() {
    QApplication::setFont(QFont("Noto Sans CJK TC", 10));
    const fb::ConnectOptions o = testsupport::newDatabase(true);
    // TDM is given no path. The current directory is set to the new database's folder before
    // StartUp runs.
    QVERIFY(QDir::setCurrent(QFileInfo(o.database).absolutePath()));
    TDM dm;
    QVERIFY2(dm.StartUp(), qPrintable(dm.startError()));
    // The scripted dialogs exist before the window is built, so any error box the window raises is
    // recorded. That record must be empty at the end.
    widgets::ScriptedDialogs dialogs;
    TFormReport w(dm);
    w.show();
    QVERIFY(w.windowTitle().startsWith("Quillon："));
    auto* label = w.findChild<QLabel*>("LabDatabase");
    QVERIFY(label && label->text().contains(o.database));
    // The demo bank is the one institution; choosing it lists and selects its cheque.
    auto* institutions = w.findChild<QComboBox*>("CBForm");
    QCOMPARE(institutions->count(), 1);
    QVERIFY(institutions->itemText(0).contains("青嵐範例商業銀行"));
    institutions->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which the combo box emits only for user choices.
    // The signal is emitted by hand so the window's handler runs.
    emit institutions->activated(0);
    auto* forms = w.findChild<QTableView*>("DBGForm");
    QCOMPARE(forms->model()->rowCount(), 1);
    // The grid's model columns are addressed with the dataset's field indexes.
    const QString row = forms->model()->index(0, dm.CDSForm->fieldIndex("FORMNO")).data().toString() + " " +
                        forms->model()->index(0, dm.CDSForm->fieldIndex("FORMNAME")).data().toString();
    QVERIFY2(row.contains("TWDEMO01"), qPrintable(row));
    QVERIFY2(row.contains("支票範例"), qPrintable(row));
    // Choosing the only institution also selects its only template in the shared selection state.
    QCOMPARE(dm.sel._FormNO, QString("TWDEMO01"));
    QVERIFY(dialogs.errors().isEmpty());
    // The screenshot is only saved; nothing compares it.
    w.grab().save(testsupport::scratchDir() + "/main-window.png");
}

void TestFrmReport::windowWithoutDatabase() {
    QVERIFY(QDir::setCurrent(testsupport::scratchDir()));
    // The data module is never started and the directory holds no database. The window must still
    // show and report no errors.
    TDM dm; // not started: no database
    widgets::ScriptedDialogs dialogs;
    TFormReport w(dm);
    w.show();
    QVERIFY(w.findChild<QLabel*>("LabDatabase")->text().contains("未連線"));
    QCOMPARE(w.findChild<QTableView*>("DBGForm")->model()->rowCount(), 0);
    QCOMPARE(w.findChild<QComboBox*>("CBForm")->count(), 0);
    QVERIFY(dialogs.errors().isEmpty());
}

QTEST_MAIN(TestFrmReport)
#include "tst_frmreport.moc"
