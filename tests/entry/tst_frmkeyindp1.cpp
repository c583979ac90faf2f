// The input interface designer offscreen on a real database, driven through its named controls:
// opening on a template without fields, choosing fields and steps, parameters typed and left,
// renaming, the option box, a drag within the field list, alignment, deleting, closing, and a
// screenshot at 1280 x 800 in the build directory.

#include "KeyInFixture.h"
#include "ScreenControls.h"
#include "entry/FrmKeyInDP1.h"
#include "platform/widgets/ScriptedDialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using fb::Value;
using testsupport::Item;

namespace {
const QString kForm = QStringLiteral("KS01");
}

using testsupport::control;

class TestFrmKeyInDP1 : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT

    static QStringList entries(QWidget& screen, const char* list) {
        QStringList out;
        auto* l = control<QListWidget>(screen, list);
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static QPoint at(QListWidget* l, const QString& text) {
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            qFatal("%s shows no %s", qPrintable(l->objectName()), qPrintable(text));
        l->scrollToItem(found[0]);
        return l->visualItemRect(found[0]).center();
    }
    static void click(QWidget& screen, const char* list, const QString& text) {
        auto* l = control<QListWidget>(screen, list);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(l, text));
    }
    static void doubleClick(QWidget& screen, const char* list, const QString& text) {
        auto* l = control<QListWidget>(screen, list);
        const QPoint p = at(l, text);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
    }
    QString fields() {
        QStringList out;
        for (const fb::Row& r :
             db().execute("SELECT IIORDER, TRIM(ICNAME), TRIM(CAPTION) FROM INPUTITEM WHERE FORMNO "
                          "= ? ORDER BY IIORDER",
                          {Value(kForm)})
                 .rows)
            out << QString("%1:%2:%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
        return out.join(' ');
    }
    void screenshot(QWidget& screen, const QString& name) {
        QCoreApplication::processEvents(); // pending layout changes first
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/" + name + ".png";
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));
    }

private slots:
    void initTestCase();
    void designThroughTheControls();
};

void TestFrmKeyInDP1::initTestCase() {
    startUp();
    if (QTest::currentTestFailed())
        return;
    auto item = [](const QString& name, const QString& caption, int dstSort) {
        return Item{name,
                    QRectF(10, 10, 40, 5),
                    {{"QRCAPTION", Value(caption)},
                     {"DSTSORT", Value(qint64(dstSort))},
                     {"DSSORT", Value(qint64(dstSort))}}};
    };
    addTemplate(
        testsupport::Template{kForm},
        {item("QRDBText001", "受款人", 1), item("QRDBText002", "金額", 2), item("QRDBText003", "日期", 3)});
    QVERIFY(select(kForm));
}

void TestFrmKeyInDP1::designThroughTheControls() {
    widgets::ScriptedDialogs dialogs;
    TFormKeyInDP1 screen(*m_dm);
    screen.resize(1280, 800);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    // Opening creates the fields, numbered 1 ... N, and selects the first.
    QCOMPARE(entries(screen, "LBInputItem"), (QStringList{"受款人", "金額", "日期"}));
    QCOMPARE(fields(), QString("1:QRDBText001:受款人 2:QRDBText002:金額 3:QRDBText003:日期"));
    QCOMPARE(control<QLabel>(screen, "LBInputItemNo")->text(), QString("01"));
    QCOMPARE(control<QTabWidget>(screen, "PCIC")->currentWidget()->objectName(), QString("TS1"));
    QVERIFY(control<QListWidget>(screen, "LBICName")->count() > 0);
    for (const char* name : {"PanLayout", "Panel2", "PanSQLQuery"}) {
        QVERIFY(!control<QToolButton>(screen, name)->isEnabled());
        QVERIFY(!control<QToolButton>(screen, name)->toolTip().isEmpty());
    }
    QVERIFY(control<QToolButton>(screen, "PanSaveSet")->isEnabled());

    // A field without steps shows no parameter panel; an operation without parameters neither.
    click(screen, "LBInputItem", "金額");
    QCOMPARE(control<QLabel>(screen, "LBInputItemNo")->text(), QString("02"));
    QCOMPARE(control<QLineEdit>(screen, "EdIICaption")->text(), QString("金額"));
    QVERIFY(!control<QWidget>(screen, "PnlIP")->isVisible());
    click(screen, "LBICName", "輸入檢查");
    doubleClick(screen, "LBIC", "只能輸入數字");
    QCOMPARE(entries(screen, "LBIP"), QStringList{"只能輸入數字"});
    QVERIFY(!control<QWidget>(screen, "PnlIP")->isVisible());
    QVERIFY(!control<QWidget>(screen, "PnlIPItem")->isVisible());

    // A parameterised operation: typed into EditIPP1 and left, P1 is stored.
    doubleClick(screen, "LBIC", "限制輸入字數");
    QCOMPARE(entries(screen, "LBIP"), (QStringList{"只能輸入數字", "限制輸入字數"}));
    QVERIFY(control<QWidget>(screen, "PnlIP")->isVisible());
    QCOMPARE(control<QLabel>(screen, "LabelIPPL1")->text(), QString("最多字數"));
    QVERIFY(!control<QLineEdit>(screen, "EditIPP2")->isVisible());
    auto* p1 = control<QLineEdit>(screen, "EditIPP1");
    p1->setFocus();
    QTest::keyClicks(p1, "12");
    QTest::keyClick(p1, Qt::Key_Return); // Enter moves on: the field is left
    QVERIFY(!p1->hasFocus());
    QCOMPARE(one("SELECT TRIM(P1) FROM INPUTPROC WHERE FORMNO = 'KS01' AND AC = 'AcEKeyInLength'"),
             QString("12"));
    // The same operation again by double click is refused.
    doubleClick(screen, "LBIC", "限制輸入字數");
    QCOMPARE(dialogs.informations().value(0), QString("「限制輸入字數」項目已被加入"));

    // Another field and back: the first step (no parameter) is selected, the second shows P1.
    click(screen, "LBInputItem", "受款人");
    QVERIFY(entries(screen, "LBIP").isEmpty());
    click(screen, "LBInputItem", "金額");
    QVERIFY(!control<QWidget>(screen, "PnlIP")->isVisible());
    click(screen, "LBIP", "限制輸入字數");
    QVERIFY(control<QWidget>(screen, "PnlIP")->isVisible());
    QCOMPARE(p1->text(), QString("12"));

    // Renaming: Enter stores the caption; a caption another field has is refused.
    auto* caption = control<QLineEdit>(screen, "EdIICaption");
    caption->setFocus();
    caption->selectAll();
    caption->insert("總金額"); // typed (keyClicks sends Latin-1 only)
    QTest::keyClick(caption, Qt::Key_Return);
    QCOMPARE(entries(screen, "LBInputItem"), (QStringList{"受款人", "總金額", "日期"}));
    caption->setFocus();
    caption->selectAll();
    caption->insert("受款人"); // typed (keyClicks sends Latin-1 only)
    QTest::keyClick(caption, Qt::Key_Return);
    QCOMPARE(dialogs.informations().value(1), QString("欄位名稱已存在"));
    QCOMPARE(caption->text(), QString("總金額"));
    QCOMPARE(fields(), QString("1:QRDBText001:受款人 2:QRDBText002:總金額 3:QRDBText003:日期"));

    // The option box: storing mode and options.
    click(screen, "LBICName", "控制項");
    doubleClick(screen, "LBIC", "下拉選項");
    QVERIFY(control<QWidget>(screen, "PnlIPItem")->isVisible());
    QVERIFY(!control<QWidget>(screen, "PnlIP")->isVisible());
    QVERIFY(control<QRadioButton>(screen, "RBPL2")->isChecked());
    QCOMPARE(control<QRadioButton>(screen, "RBPL1")->text(), QString("存選項序號"));
    QTest::mouseClick(control<QRadioButton>(screen, "RBPL1"), Qt::LeftButton);
    QCOMPARE(one("SELECT PL3 FROM INPUTPROC WHERE FORMNO = 'KS01' AND AC = 'AcVComboBox'"), QString("0"));
    control<QPlainTextEdit>(screen, "MemoIPItem")->setPlainText("現金\n支票");
    QTest::mouseClick(control<QToolButton>(screen, "ButIPItemSave"), Qt::LeftButton);
    QCOMPARE(one("SELECT LIST(TRIM(IPITEM), ',') FROM (SELECT IPITEM FROM INPUTPROCITEM WHERE FORMNO = "
                 "'KS01' ORDER "
                 "BY IPSORT)"),
             QString("現金,支票"));
    screenshot(screen, "frmkeyindp1-optionbox");

    // Alignment: 靠右 stores 1 and the caption edit shows it at once.
    control<QTabWidget>(screen, "PCIC")->setCurrentWidget(control<QWidget>(screen, "TabSheet1"));
    auto* right = control<QToolButton>(screen, "SBQRFontAlignment3");
    QCOMPARE(right->toolTip(), QString("靠右"));
    QTest::mouseClick(right, Qt::LeftButton);
    QCOMPARE(one("SELECT IIALIGNMENT FROM INPUTITEM WHERE FORMNO = 'KS01' AND ICNAME = 'QRDBText002'"),
             QString("1"));
    QVERIFY(caption->alignment() & Qt::AlignRight);

    // The third field dragged to the top becomes field 1 and stays selected.
    auto* list = control<QListWidget>(screen, "LBInputItem");
    click(screen, "LBInputItem", "日期");
    // A drop outside a real drag never reaches the list (Qt delivers drops to the drag's target
    // only), so the list's drop hands over as a drop does: the row dragged and the row under the mouse.
    auto* designList = qobject_cast<DesignList*>(list);
    QVERIFY(designList && designList->dropped);
    designList->dropped(list, list->currentRow(), list->row(list->findItems("受款人", Qt::MatchExactly)[0]));
    QTRY_COMPARE(entries(screen, "LBInputItem"), (QStringList{"日期", "受款人", "總金額"}));
    QCOMPARE(fields(), QString("1:QRDBText003:日期 2:QRDBText001:受款人 3:QRDBText002:總金額"));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(control<QLabel>(screen, "LBInputItemNo")->text(), QString("01"));

    // A hand-made field: added last, the caption edit takes the focus.
    QTest::mouseClick(control<QToolButton>(screen, "SBAddNewInputItem"), Qt::LeftButton);
    QCOMPARE(entries(screen, "LBInputItem").last(), QString("Extra1"));
    QVERIFY(caption->hasFocus());
    caption->insert("附註"); // typed (keyClicks sends Latin-1 only)
    QTest::keyClick(caption, Qt::Key_Return);
    QCOMPARE(fields(), QString("1:QRDBText003:日期 2:QRDBText001:受款人 3:QRDBText002:總金額 4:Extra1:附註"));
    screenshot(screen, "frmkeyindp1");

    // Deleting asks first; OK deletes the field with its steps.
    click(screen, "LBInputItem", "總金額");
    dialogs.answerQuestions({true});
    QTest::mouseClick(control<QToolButton>(screen, "SBDelInputItem"), Qt::LeftButton);
    QCOMPARE(dialogs.questions().last().text, QString("要刪除 「總金額」 項目嗎?"));
    QCOMPARE(entries(screen, "LBInputItem"), (QStringList{"日期", "受款人", "附註"}));
    QCOMPARE(one("SELECT COUNT(*) FROM INPUTPROC WHERE FORMNO = 'KS01'"), QString("0"));
    QCOMPARE(fields(), QString("1:QRDBText003:日期 2:QRDBText001:受款人 3:Extra1:附註"));

    // "存檔設定" opens the save settings after numbering the fields; the field is shown again.
    QString seen;
    screen.openSaveSettings = [&] { seen = fields(); };
    click(screen, "LBInputItem", "受款人");
    QTest::mouseClick(control<QToolButton>(screen, "PanSaveSet"), Qt::LeftButton);
    QCOMPARE(seen, QString("1:QRDBText003:日期 2:QRDBText001:受款人 3:Extra1:附註"));
    QCOMPARE(control<QLineEdit>(screen, "EdIICaption")->text(), QString("受款人"));
    QCOMPARE(control<QLabel>(screen, "LBInputItemNo")->text(), QString("02"));

    // Escape closes the screen; a parameter being typed is kept, the fields keep their numbers.
    click(screen, "LBInputItem", "日期");
    click(screen, "LBICName", "輸入檢查");
    doubleClick(screen, "LBIC", "數字取小數位數");
    p1->setFocus();
    QTest::keyClicks(p1, "2");
    QTest::keyClick(p1, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    QCOMPARE(fields(), QString("1:QRDBText003:日期 2:QRDBText001:受款人 3:Extra1:附註"));
    QCOMPARE(one("SELECT TRIM(P1) FROM INPUTPROC WHERE FORMNO = 'KS01' AND AC = 'AcLDecimal'"), QString("2"));
    QVERIFY(dialogs.errors().isEmpty());
}

QTEST_MAIN(TestFrmKeyInDP1)
#include "tst_frmkeyindp1.moc"
