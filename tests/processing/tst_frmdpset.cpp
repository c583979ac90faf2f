// The processing setup through its named controls on a new database: the catalogue groups and
// operations, an operation added once per caption, a step deleted and another added after the
// highest order, steps reordered by dragging and the chain then run on a working row in the
// listed order, a parameter typed reaching P1, "全部加入", print-control steps in the same list
// (one that cannot work is said and still listed), the reset asked first and removing the steps
// of every item, today's date samples in the catalogue, and a screenshot.

#include "ChainFixture.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "processing/FrmDPOrder.h"
#include "processing/FrmDPSet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using fb::Value;

namespace {

QString screenshotDir(const QString& fallback) {
    QString dir = qEnvironmentVariable("QUILLON_TEST_ROOT");
    dir = dir.isEmpty() ? fallback : QFileInfo(dir).absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestFrmDPSet : public QObject {
    Q_OBJECT
    ChainFixture f;
    std::unique_ptr<widgets::ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormDPSet> m_w;

    void open() {
        m_w = std::make_unique<TFormDPSet>(f.dm(), &f.prt());
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    template <class T> T* get(const char* name) {
        T* c = m_w->findChild<T*>(name);
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    QStringList captions(QListWidget* l) {
        QStringList out;
        for (int r = 0; r < l->count(); ++r)
            out << l->item(r)->text();
        return out;
    }
    QPoint entryPoint(QListWidget* l, const QString& caption) {
        const QList<QListWidgetItem*> found = l->findItems(caption, Qt::MatchExactly);
        if (found.isEmpty())
            qFatal("no entry %s in %s", qPrintable(caption), qPrintable(l->objectName()));
        l->scrollToItem(found.first());
        return l->visualItemRect(found.first()).center();
    }
    void click(const char* list, const QString& caption) {
        auto* l = get<QListWidget>(list);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, entryPoint(l, caption));
    }
    void doubleClick(const char* list, const QString& caption) {
        auto* l = get<QListWidget>(list);
        const QPoint p = entryPoint(l, caption);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
    // The operation `caption` of group `group` on the page shown, added by a double click.
    void addFrom(const char* groups, const QString& group, const char* ops, const QString& caption) {
        click(groups, group);
        doubleClick(ops, caption);
    }
    // "AC:SORT:P1" of the item's processing steps in their order.
    QStringList dataSteps(const QString& item) {
        QStringList out;
        for (const fb::Row& r : f.db()
                                    .execute("SELECT AC, DPSORT, P1 FROM DATAPROC WHERE FORMNO = 'CHAIN' AND "
                                             "DCFIELDNAME = ? ORDER BY DPSORT",
                                             {Value(item)})
                                    .rows)
            out << r[0].toString().trimmed() + ":" + r[1].toString() + ":" + r[2].toString();
        return out;
    }
    QString count(const QString& sql) { return f.db().execute(sql).rows.value(0).value(0).toString(); }

private slots:
    void initTestCase() {
        QApplication::setFont(QFont("Noto Sans CJK TC", 10));
        f.open();
    }
    void init() {
        f.reset();
        f.db().execute("DELETE FROM PRTPROC WHERE FORMNO = 'CHAIN'");
        f.caption = "金額";
        f.addItem("QRDBText001", Value(1), Value(1));
        f.caption = "備註";
        f.addItem("QRDBText002", Value(2), Value(2));
        f.caption = "金額方格";
        f.addItem("QRDBText003", Value(), Value(3)); // a box: no working column, not listed
        m_dialogs = std::make_unique<widgets::ScriptedDialogs>();
    }
    void cleanup() {
        m_w.reset();
        m_dialogs.reset();
    }

    void dateSampleCaptions_data();
    void dateSampleCaptions();
    void catalogueAndItems();
    void stepsAddedDeletedReorderedAndRun();
    void addToAllAndResetAsksFirst();
    void printControlStepsInTheSameList();
    void screenshot();
};

void TestFrmDPSet::dateSampleCaptions_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("single digits") << QDate(2024, 4, 5)
                                   << QStringList{"AcDateSymbol=2024/4/5  -->  113-4-5",
                                                  "AcD0003=2024/4/5  -->  113 4 5",
                                                  "AcDateSymbolAD=2024/4/5  -->  2024-4-5",
                                                  "AcD0005=2024/4/5  -->  2024 4 5"};
    QTest::newRow("two digits") << QDate(2026, 12, 13)
                                << QStringList{"AcDateSymbol=2026/12/13  -->  115-12-13",
                                               "AcD0003=2026/12/13  -->  115 12 13",
                                               "AcDateSymbolAD=2026/12/13  -->  2026-12-13",
                                               "AcD0005=2026/12/13  -->  2026 12 13"};
}

void TestFrmDPSet::dateSampleCaptions() {
    QFETCH(QDate, day);
    QFETCH(QStringList, captions);
    QStringList got;
    for (const auto& [ac, caption] : processing::dateSampleCaptions(day))
        got << ac + "=" + caption;
    QCOMPARE(got, captions);
}

void TestFrmDPSet::catalogueAndItems() {
    open();
    // Today's samples are in the catalogue once the screen is open.
    for (const auto& [ac, caption] : processing::dateSampleCaptions(QDate::currentDate()))
        QCOMPARE(count("SELECT CAPTION FROM DATACTRL WHERE AC = '" + ac + "'").trimmed(), caption);
    // The data items with a working column, by caption; the first one selected.
    auto* items = get<QListWidget>("LBDSTField");
    QCOMPARE(captions(items), (QStringList{"金額", "備註"}));
    QCOMPARE(m_w->currentItem(), QString("QRDBText001"));
    // The catalogue groups; the first one's operations listed; page 處理功能 shown.
    auto* groups = get<QListWidget>("LBDCNAME");
    QVERIFY(captions(groups).contains("日期") && captions(groups).contains("數字金額") &&
            captions(groups).contains("字串"));
    QCOMPARE(groups->currentRow(), 0);
    QVERIFY(get<QListWidget>("LBDC")->count() > 0);
    QCOMPARE(get<QTabWidget>("PCDC")->currentWidget(), get<QWidget>("TSDC"));
    click("LBDCNAME", "日期");
    const QStringList dates = captions(get<QListWidget>("LBDC"));
    QCOMPARE(dates.first(), QString("日期原樣列印"));
    QVERIFY(dates.contains(processing::dateSampleCaptions(QDate::currentDate()).first().second));
    QCOMPARE(captions(get<QListWidget>("LBPCName")), QStringList{"列印前"});
    QVERIFY(captions(get<QListWidget>("LBPC")).contains("縮小字型至欄寬（單行）"));
    // No step: no parameter controls.
    QVERIFY(captions(get<QListWidget>("LBDP")).isEmpty());
    QVERIFY(get<QLineEdit>("EditDPP1")->isHidden() && get<QLabel>("LabP1")->isHidden());
    QVERIFY(get<QLineEdit>("EditDPP2")->isHidden() && get<QLabel>("LabP2")->isHidden());
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestFrmDPSet::stepsAddedDeletedReorderedAndRun() {
    open();
    auto* steps = get<QListWidget>("LBDP");
    addFrom("LBDCNAME", "數字金額", "LBDC", "千分位數字");
    doubleClick("LBDC", "千分位數字"); // the same caption again: nothing
    QCOMPARE(captions(steps), QStringList{"千分位數字"});
    QCOMPARE(dataSteps("QRDBText001"), QStringList{"AcI0001:1:"});
    addFrom("LBDCNAME", "字串", "LBDC", "去掉最後一個字");
    addFrom("LBDCNAME", "字串", "LBDC", "原樣列印");
    QCOMPARE(captions(steps), (QStringList{"千分位數字", "去掉最後一個字", "原樣列印"}));
    // Step 2 deleted; added again, it comes after the highest order, not beside step 3.
    doubleClick("LBDP", "去掉最後一個字");
    QCOMPARE(captions(steps), (QStringList{"千分位數字", "原樣列印"}));
    addFrom("LBDCNAME", "字串", "LBDC", "去掉最後一個字");
    QCOMPARE(dataSteps("QRDBText001"), (QStringList{"AcI0001:1:", "AcS0002:3:", "AcSMoveLastValue:4:"}));
    QCOMPARE(captions(steps), (QStringList{"千分位數字", "原樣列印", "去掉最後一個字"}));
    // The selected step shows its parameters by the catalogue's captions; typing writes P1.
    click("LBDP", "原樣列印");
    auto* p1 = get<QLineEdit>("EditDPP1");
    QVERIFY(!p1->isHidden());
    QCOMPARE(get<QLabel>("LabP1")->text(), QString("前置字串"));
    QTest::keyClicks(p1, "NT$");
    QCOMPARE(dataSteps("QRDBText001").value(1), QString("AcS0002:3:NT$"));
    click("LBDP", "去掉最後一個字");
    QVERIFY(p1->isHidden());
    // 原樣列印 dragged to the end.
    click("LBDP", "原樣列印");
    get<ChainList>("LBDP")->dropFrom(steps, -1);
    QCOMPARE(captions(steps), (QStringList{"千分位數字", "去掉最後一個字", "原樣列印"}));
    QCOMPARE(dataSteps("QRDBText001"), (QStringList{"AcI0001:1:", "AcSMoveLastValue:2:", "AcS0002:3:NT$"}));
    // Dragging an operation from the catalogue onto the list adds it once.
    click("LBDCNAME", "數字金額");
    click("LBDC", "千分位數字");
    get<ChainList>("LBDP")->dropFrom(get<ChainList>("LBDC"), 0);
    QCOMPARE(steps->count(), 3);
    m_w->close();
    QVERIFY(m_dialogs->errors().isEmpty());
    // A real run on a working row: the steps in the listed order (the last print wins).
    f.setWork(1, {"1234567"});
    f.run();
    QCOMPARE(f.printed(1, 1), (Rows{{"NT$1,234,567"}}));
    // The other order prints what the step that is now last prints.
    f.db().execute("UPDATE DATAPROC SET DPSORT = 9 WHERE FORMNO = 'CHAIN' AND AC = 'AcSMoveLastValue'");
    f.db().execute("DELETE FROM DS");
    f.run();
    QCOMPARE(f.printed(1, 1), (Rows{{"1,234,56"}}));
}

void TestFrmDPSet::addToAllAndResetAsksFirst() {
    open();
    addFrom("LBDCNAME", "字串", "LBDC", "原樣列印");
    // 全部加入: every listed item that has no step of the caption gets it, the first once only.
    click("LBDC", "原樣列印");
    get<QPushButton>("Button1")->click();
    QCOMPARE(dataSteps("QRDBText001"), QStringList{"AcS0002:1:"});
    QCOMPARE(dataSteps("QRDBText002"), QStringList{"AcS0002:1:"});
    QCOMPARE(dataSteps("QRDBText003"), QStringList{});
    get<QTabWidget>("PCDC")->setCurrentWidget(get<QWidget>("TSPC"));
    addFrom("LBPCName", "列印前", "LBPC", "接在前一項目文字之後");
    QCOMPARE(count("SELECT COUNT(*) FROM PRTPROC WHERE FORMNO = 'CHAIN'"), QString("1"));
    // 重設: Cancel keeps every step; OK removes the steps of every item.
    auto* reset = get<QPushButton>("SBReSet");
    m_dialogs->answerQuestions({false});
    reset->click();
    QCOMPARE(m_dialogs->questions().size(), 1);
    QCOMPARE(m_dialogs->questions().first().title, QString("確認"));
    QCOMPARE(m_dialogs->questions().first().answers, widgets::Answers::OkCancel);
    QVERIFY(!m_dialogs->questions().first().defaultAnswer);
    QCOMPARE(count("SELECT COUNT(*) FROM DATAPROC WHERE FORMNO = 'CHAIN'"), QString("2"));
    QCOMPARE(get<QListWidget>("LBDP")->count(), 2);
    m_dialogs->answerQuestions({true});
    reset->click();
    QCOMPARE(count("SELECT COUNT(*) FROM DATAPROC WHERE FORMNO = 'CHAIN'"), QString("0"));
    QCOMPARE(count("SELECT COUNT(*) FROM PRTPROC WHERE FORMNO = 'CHAIN'"), QString("0"));
    QCOMPARE(get<QListWidget>("LBDP")->count(), 0);
    QVERIFY(get<QLineEdit>("EditDPP1")->isHidden());
    // Another template's steps are untouched.
    QVERIFY(count("SELECT COUNT(*) FROM DATAPROC WHERE FORMNO = 'TWDEMO01'").toInt() > 0);
}

void TestFrmDPSet::printControlStepsInTheSameList() {
    open();
    addFrom("LBDCNAME", "字串", "LBDC", "原樣列印");
    get<QTabWidget>("PCDC")->setCurrentWidget(get<QWidget>("TSPC"));
    addFrom("LBPCName", "列印前", "LBPC", "縮小字型至欄寬（單行）");
    doubleClick("LBPC", "縮小字型至欄寬（單行）");
    auto* steps = get<QListWidget>("LBDP");
    QCOMPARE(captions(steps), (QStringList{"原樣列印", "縮小字型至欄寬（單行）"}));
    QCOMPARE(count("SELECT PPSORT FROM PRTPROC WHERE FORMNO = 'CHAIN' AND PCFIELDNAME = 'QRDBText001'"),
             QString("1"));
    click("LBDP", "縮小字型至欄寬（單行）");
    QCOMPARE(get<QLabel>("LabP1")->text(), QString("最小字型大小（預設 9）"));
    QVERIFY(get<QLineEdit>("EditDPP2")->isHidden());
    QTest::keyClicks(get<QLineEdit>("EditDPP1"), "abc");
    QCOMPARE(count("SELECT P1 FROM PRTPROC WHERE FORMNO = 'CHAIN'"), QString("abc"));
    // Chosen again, the step that cannot work is said, and still listed so that it can be mended.
    click("LBDSTField", "備註");
    click("LBDSTField", "金額");
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(captions(steps), (QStringList{"原樣列印", "縮小字型至欄寬（單行）"}));
    click("LBDP", "縮小字型至欄寬（單行）");
    auto* p1 = get<QLineEdit>("EditDPP1");
    p1->selectAll();
    QTest::keyClicks(p1, "12");
    QCOMPARE(count("SELECT P1 FROM PRTPROC WHERE FORMNO = 'CHAIN'"), QString("12"));
    // At most the column's 20 characters.
    QTest::keyClicks(p1, QString(30, QChar('9')));
    QCOMPARE(count("SELECT P1 FROM PRTPROC WHERE FORMNO = 'CHAIN'").size(), 20);
    // Steps of one item are not listed with another's.
    click("LBDSTField", "備註");
    QVERIFY(captions(steps).isEmpty());
}

void TestFrmDPSet::screenshot() {
    open();
    addFrom("LBDCNAME", "數字金額", "LBDC", "千分位數字");
    addFrom("LBDCNAME", "字串", "LBDC", "原樣列印");
    click("LBDP", "原樣列印");
    QVERIFY(m_w->width() <= 1280 && m_w->height() <= 800);
    auto* steps = get<QListWidget>("LBDP");
    steps->setFocus();
    QTest::keyClick(steps, Qt::Key_Return);
    QVERIFY(get<QLineEdit>("EditDPP1")->hasFocus());
    QVERIFY(m_w->grab().save(screenshotDir(QDir::currentPath()) + "/processing-setup.png"));
    get<QTabWidget>("PCDC")->setCurrentWidget(get<QWidget>("TSPC"));
    QVERIFY(m_w->grab().save(screenshotDir(QDir::currentPath()) + "/processing-setup-print-controls.png"));
    QTest::keyClick(m_w.get(), Qt::Key_Escape);
    QVERIFY(!m_w->isVisible());
}

QTEST_MAIN(TestFrmDPSet)
#include "tst_frmdpset.moc"
