// The save settings screen offscreen on a real database, driven through its named controls:
// picking fields and columns by double click, saving, refusals, resetting, and a screenshot at
// 1280 x 800 in the build directory.

#include "RecordsFixture.h"
#include "ScreenControls.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "records/FrmPrtSaveSet.h"
#include "records/SaveSettings.h"

#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using testsupport::Field;

using testsupport::control;

// Every slot runs against the one database started in initTestCase, in declaration order, so later
// slots see what earlier ones stored: refusals compares against the settings pickSaveAndReopen
// saved, and reset runs last.
class TestFrmPrtSaveSet : public QObject, public testsupport::RecordsFixture {
    Q_OBJECT

    static QStringList entries(QWidget& screen, const char* list) {
        // Collects the text of every item of a named list widget in row order, so the comparisons
        // check the order as well as the content.
        QStringList out;
        auto* l = control<QListWidget>(screen, list);
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // Double-clicks the row of a grid whose column `field` shows `text`.
    static void pickInGrid(QWidget& screen, const char* grid, const QString& text) {
        auto* view = control<QTableView>(screen, grid);
        QAbstractItemModel* m = view->model();
        // Scans every cell row by row and skips hidden columns. It compares trimmed display text,
        // so padded database values still match, and the first matching cell is the one used.
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (!view->isColumnHidden(c) && m->index(r, c).data().toString().trimmed() == text) {
                    const QModelIndex i = m->index(r, c);
                    // Scrolling first keeps the cell inside the viewport, so visualRect gives a
                    // point the clicks can actually hit.
                    view->scrollTo(i);
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
                    return;
                }
        // QFAIL returns only from this helper; the calling slot goes on but is already marked
        // failed.
        QFAIL(qPrintable(QString("%1 shows no %2").arg(grid, text)));
    }
    static void removeFromList(QWidget& screen, const char* list, const QString& text) {
        auto* l = control<QListWidget>(screen, list);
        // Exact matching, and only the first match is clicked if a caption appears twice.
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        const QPoint at = l->visualItemRect(found[0]).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList stored() {
        QStringList out;
        // Gives one line per input item of SS01 in IIORDER order: the caption, the stored field,
        // the table and the destination column, joined by spaces. '-' stands for NULL, so an item
        // with nothing kept reads "日期 - - -".
        for (const fb::Row& r :
             db().execute("SELECT TRIM(CAPTION), COALESCE(STOREFIELD, '-'), COALESCE(STORETABLE, '-'), "
                          "COALESCE(DSTFIELD, '-') FROM INPUTITEM WHERE FORMNO = 'SS01' "
                          "ORDER BY IIORDER")
                 .rows)
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}.join(' ');
        return out;
    }

private slots:
    void initTestCase();
    void offeredColumns();
    void pickSaveAndReopen();
    void refusals();
    void reset();
};

void TestFrmPrtSaveSet::initTestCase() {
    startUp();
    // The screens below list exactly these four captions in this order.
    addFieldTemplate("SS01", {{"受款人", 1, 1}, {"金額", 2, 2}, {"日期", 3, 3}, {"附註", 4, 4}});
    QVERIFY(select("SS01"));
}

void TestFrmPrtSaveSet::offeredColumns() {
    // Every new database offers the columns, in Traditional Chinese, to every form type.
    QCOMPARE(one("SELECT COUNT(*) FROM INTERFACE WHERE TARGET = 'FormPrtSaveSet' AND COUNTRYSN = 'TW' "
                 "AND FORMTYPE IS NULL"),
             QString("18"));
    QCOMPARE(one("SELECT TRIM(CAPTION) FROM INTERFACE WHERE TARGET = 'FormPrtSaveSet' AND COUNTRYSN = 'TW' "
                 "AND NAME = 'MONEY1'"),
             QString("金額一"));
}

void TestFrmPrtSaveSet::pickSaveAndReopen() {
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    {
        // The inner scope destroys this screen before the second one is built, so the reopened
        // screen can only learn the pairs from what was saved.
        TFormPrtSaveSet screen(*m_dm);
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Nothing kept yet: every field is listed, no column; no column of its own form type.
        QCOMPARE(entries(screen, "LBSField"), QStringList({"受款人", "金額", "日期", "附註"}));
        QCOMPARE(entries(screen, "LBDField"), QStringList());
        QVERIFY(control<QRadioButton>(screen, "RGShowFormType1")->isChecked());
        QCOMPARE(control<QTableView>(screen, "DBGDField")->model()->rowCount(), 18);

        // A double click on a field in LBSField takes it off the list, leaving 受款人 and 金額.
        removeFromList(screen, "LBSField", "日期");
        removeFromList(screen, "LBSField", "附註");
        // The grid pick appends 附註 at the end; the second identical pick must not add it twice.
        pickInGrid(screen, "DBGSField", "附註"); // back, at the end
        pickInGrid(screen, "DBGSField", "附註"); // once only
        // Columns are paired with fields by position: 受款人 with 客戶名稱（受款人）, 金額 with 金額一, 附註 with
        // 備註一.
        pickInGrid(screen, "DBGDField", "客戶名稱（受款人）");
        pickInGrid(screen, "DBGDField", "金額一");
        pickInGrid(screen, "DBGDField", "備註一");
        QCOMPARE(entries(screen, "LBSField"), QStringList({"受款人", "金額", "附註"}));
        QCOMPARE(entries(screen, "LBDField"), QStringList({"客戶名稱（受款人）", "金額一", "備註一"}));

        control<QToolButton>(screen, "SBSave")->click();
        // The screenshot is written next to the test executable's path, after the save, so it
        // shows the saved state.
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/frmprtsaveset.png";
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));
        // The save reports exactly one information message.
        QCOMPARE(dialogs.informations(), QStringList{records::kSaved});
        // Each picked pair is stored with its column and a destination A1, A2, A3 in pick order.
        // 日期 was removed, so it keeps no field, table or destination.
        QCOMPARE(stored(), QStringList({"受款人 CUSTNAME PRTRECORD A1", "金額 MONEY1 PRTRECORD A2",
                                        "日期 - - -", "附註 NOTE1 PRTRECORD A3"}));
        // The settings grid shows them.
        auto* grid = control<QTableView>(screen, "DBGrid1");
        // One settings row for each input item, including 日期, which keeps nothing.
        QCOMPARE(grid->model()->rowCount(), 4);
    }
    // Opened again, the lists show the kept fields with their columns, pair by pair.
    TFormPrtSaveSet again(*m_dm);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(entries(again, "LBSField"), QStringList({"受款人", "金額", "附註"}));
    QCOMPARE(entries(again, "LBDField"), QStringList({"客戶名稱（受款人）", "金額一", "備註一"}));
}

void TestFrmPrtSaveSet::refusals() {
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormPrtSaveSet screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const QStringList before = stored();
    // 金額一 is already paired from the earlier save, so picking it again is refused.
    pickInGrid(screen, "DBGDField", "金額一");
    QCOMPARE(dialogs.informations(), QStringList{records::kCaptionExists});
    // 票據日期 is accepted, which leaves four columns against three fields, and the save is then
    // refused.
    pickInGrid(screen, "DBGDField", "票據日期");
    control<QToolButton>(screen, "SBSave")->click();
    // last() because the refusal at the earlier pick is already in the message list.
    QCOMPARE(dialogs.informations().last(), records::kUnequalLists);
    QCOMPARE(stored(), before);
}

void TestFrmPrtSaveSet::reset() {
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormPrtSaveSet screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Reset clears every pair: both lists go back to their first state, and every stored item
    // loses its field, table and destination.
    control<QToolButton>(screen, "SBReSet")->click();
    QCOMPARE(entries(screen, "LBSField"), QStringList({"受款人", "金額", "日期", "附註"}));
    QCOMPARE(entries(screen, "LBDField"), QStringList());
    QCOMPARE(stored(), QStringList({"受款人 - - -", "金額 - - -", "日期 - - -", "附註 - - -"}));
}

QTEST_MAIN(TestFrmPrtSaveSet)
#include "tst_frmprtsaveset.moc"
