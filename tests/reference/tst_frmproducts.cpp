// The product screen offscreen on a real database, through its named controls: Enter walking the
// grid and appending a row, exact prices and refused ones, unique product numbers, deleting with
// a question, closing with changes; a PNG of the screen.

#include "ProgramFixture.h"
#include "ScreenControls.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "reference/FrmProducts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using fb::Value;

using testsupport::control;

// Tests TFormProducts offscreen against PRODUCTS, which init reseeds with P1 and P2 before every
// test. Because the grid's header can show columns in a different order from the model, the
// helpers work in visible positions: at converts a visible position to a model index, and cell
// reports the current index as (visible column, row). typeInto opens a cell's editor, sets its
// text and presses Return, so it both commits the value and moves the grid. ScriptedDialogs
// records messages and supplies the queued answers to the screen's questions.
class TestFrmProducts : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    static void shot(QWidget& screen, const QString& name) {
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/" + name;
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));
    }
    void open(TFormProducts& screen) {
        // Unlike the organisation screen, this one is not resized, because gridAndEnter checks the
        // screen's own size.
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
    }
    QString count(const QString& where = "1 = 1") {
        // The where clause is pasted into the SQL as is; the default counts every product.
        return one("SELECT COUNT(*) FROM PRODUCTS WHERE " + where);
    }
    // The grid's current cell as (row, visible column 0 ... 3).
    static QPoint cell(ProductsGrid* grid) {
        const QModelIndex i = grid->currentIndex();
        // x is the visible column and y is the row, so QPoint(2, 0) means the third visible column
        // of the first row.
        return QPoint(grid->horizontalHeader()->visualIndex(i.column()), i.row());
    }
    static QModelIndex at(ProductsGrid* grid, int row, int visual) {
        // logicalIndex turns a visible position into the model column the header shows there.
        return grid->model()->index(row, grid->horizontalHeader()->logicalIndex(visual));
    }
    // Types into a cell through its editor and presses Enter in it.
    static void typeInto(ProductsGrid* grid, int row, int visual, const QString& text) {
        grid->setCurrentIndex(at(grid, row, visual));
        grid->edit(grid->currentIndex());
        // processEvents lets the new editor take focus before it is looked up.
        QApplication::processEvents();
        // The editor just opened has the focus (closed ones may linger until deleted).
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(text);
        // Return in the editor both commits the text and is handled like Enter in the grid, which
        // moves the current cell.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

private slots:
    void initTestCase() { startUp(false); }
    void init() {
        db().execute("DELETE FROM PRODUCTS");
        // The dataset is closed after the delete so that no rows from the previous test remain in
        // it.
        m_dm->CDSProducts->close();
        // The prices are given as text, "12.50" and "3", to check the exact values read back
        // later.
        insert("PRODUCTS", {{"PNO", Value("P1")},
                            {"PNAME", Value("螺絲")},
                            {"PRICE", Value("12.50")},
                            {"PNUNIT", Value("盒")}});
        insert(
            "PRODUCTS",
            {{"PNO", Value("P2")}, {"PNAME", Value("螺帽")}, {"PRICE", Value("3")}, {"PNUNIT", Value("個")}});
    }

    void gridAndEnter() {
        widgets::ScriptedDialogs dialogs;
        TFormProducts screen(*m_dm);
        open(screen);
        QCOMPARE(screen.size(), QSize(610, 711));
        for (const char* name : {"ToButAppend", "ToButDelete", "ToButPost", "DBGProducts"})
            QVERIFY2(screen.findChild<QWidget*>(name), name);
        auto* grid = control<ProductsGrid>(screen, "DBGProducts");
        QHeaderView* h = grid->horizontalHeader();
        // Expected header text and width for each visible column 0 to 3.
        const QList<std::pair<QString, int>> columns{
            {"品名代號", 140}, {"品名", 211}, {"單價", 101}, {"單位", 89}};
        for (int v = 0; v < columns.size(); ++v) {
            const int logical = h->logicalIndex(v);
            QCOMPARE(grid->model()->headerData(logical, Qt::Horizontal).toString(), columns[v].first);
            QCOMPARE(h->sectionSize(logical), columns[v].second);
        }
        QCOMPARE(grid->model()->rowCount(), 2);
        // The screen opens on the first cell with the grid focused.
        QCOMPARE(cell(grid), QPoint(0, 0));
        QCOMPARE(QApplication::focusWidget(), grid);
        // Enter in the second column: the third of the same row.
        grid->setCurrentIndex(at(grid, 0, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(cell(grid), QPoint(2, 0));
        // Enter in the last column: the first of the next row; on the last row a row is appended.
        grid->setCurrentIndex(at(grid, 0, 3));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(cell(grid), QPoint(0, 1));
        grid->setCurrentIndex(at(grid, 1, 3));
        // Keypad Enter counts as Return: on the last row's last column it appends row 3 and moves
        // to its first cell.
        QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(cell(grid), QPoint(0, 2));
        // A row typed cell by cell with Enter in the editors.
        typeInto(grid, 2, 0, "P3");
        QCOMPARE(cell(grid), QPoint(1, 2));
        typeInto(grid, 2, 1, "墊片");
        typeInto(grid, 2, 2, "1234.5");
        typeInto(grid, 2, 3, "片");
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(cell(grid), QPoint(0, 3));
        // The price 1234.5 is shown with two decimals, 1234.50.
        QCOMPARE(grid->model()->data(at(grid, 2, 2)).toString(), QString("1234.50"));
        shot(screen, "frmproducts.png");
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(dialogs.messages(), QStringList{"資料已存檔"});
        // The blank row appended last is not stored; the price is exact.
        QCOMPARE(count(), QString("3"));
        QCOMPARE(one("SELECT PRICE FROM PRODUCTS WHERE PNO = 'P3'"), QString("1234.50"));
        QCOMPARE(one("SELECT TRIM(PNAME) || '|' || PNUNIT FROM PRODUCTS WHERE PNO = 'P3'"),
                 QString("墊片|片"));
        screen.reject();
    }

    void refusals() {
        widgets::ScriptedDialogs dialogs;
        TFormProducts screen(*m_dm);
        open(screen);
        auto* grid = control<ProductsGrid>(screen, "DBGProducts");
        // A non-numeric price is refused with one message naming the value and the column, and the
        // cell keeps 12.50.
        typeInto(grid, 0, 2, "abc");
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].contains("abc") && dialogs.messages()[0].contains("單價"),
                 qPrintable(dialogs.messages()[0]));
        QCOMPARE(grid->model()->data(at(grid, 0, 2)).toString(), QString("12.50"));
        // Another product's number.
        dialogs.clear();
        // A number that another row already has is refused, and the row keeps P2.
        typeInto(grid, 1, 0, "P1");
        QCOMPARE(dialogs.messages(), QStringList{"品名代號「P1」已有其他物品使用，請換一個代號。"});
        QCOMPARE(grid->model()->data(at(grid, 1, 0)).toString(), QString("P2"));
        dialogs.clear();
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(dialogs.messages(), QStringList{"資料已存檔"});
        // The refusals left P1 at its price of 12.5 and P2 present.
        QCOMPARE(count("PNO = 'P1' AND PRICE = 12.5"), QString("1"));
        QCOMPARE(count("PNO = 'P2'"), QString("1"));
        screen.reject();
    }

    void deleting() {
        widgets::ScriptedDialogs dialogs;
        TFormProducts screen(*m_dm);
        open(screen);
        auto* grid = control<ProductsGrid>(screen, "DBGProducts");
        grid->setCurrentIndex(at(grid, 1, 0));
        // Answering no keeps the row on the grid and in the table.
        dialogs.answerQuestions({false});
        control<QPushButton>(screen, "ToButDelete")->click();
        QCOMPARE(dialogs.questions().value(0).text, QString("要刪除這筆記錄嗎?"));
        QCOMPARE(dialogs.questions().value(0).title, QString("確認"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(count(), QString("2"));
        // Two yes answers, one for each of the next two deletes: P2 from row 1, then the remaining
        // P1.
        dialogs.answerQuestions({true, true});
        control<QPushButton>(screen, "ToButDelete")->click();
        QCOMPARE(count("PNO = 'P2'"), QString("0"));
        control<QPushButton>(screen, "ToButDelete")->click();
        QCOMPARE(count(), QString("0"));
        QCOMPARE(grid->model()->rowCount(), 0);
        dialogs.clear();
        // On an empty grid the screen shows a message and asks nothing.
        control<QPushButton>(screen, "ToButDelete")->click();
        QCOMPARE(dialogs.messages(), QStringList{"已無資料可供刪除"});
        QCOMPARE(dialogs.questions().size(), 0);
        screen.reject();
    }

    // Closing with changes not saved asks; Escape closes.
    void closingAsks() {
        // One ScriptedDialogs serves both blocks; each block destroys its screen before the counts
        // are checked.
        widgets::ScriptedDialogs dialogs;
        {
            TFormProducts screen(*m_dm);
            open(screen);
            control<QPushButton>(screen, "ToButAppend")->click();
            typeInto(control<ProductsGrid>(screen, "DBGProducts"), 2, 0, "P9");
            dialogs.answerQuestions({false});
            // Escape closes the screen; answering no to the save question discards P9, so the
            // table and the dataset both keep 2 rows.
            QTest::keyClick(&screen, Qt::Key_Escape);
            QVERIFY(!screen.isVisible());
            QCOMPARE(dialogs.questions().value(0).text, QString("物品資料尚未存檔，要存檔嗎?"));
        }
        QCOMPARE(count(), QString("2"));
        QCOMPARE(m_dm->CDSProducts->recordCount(), 2);
        {
            TFormProducts screen(*m_dm);
            open(screen);
            control<QPushButton>(screen, "ToButAppend")->click();
            typeInto(control<ProductsGrid>(screen, "DBGProducts"), 2, 0, "P9");
            // This time the question is answered yes, so closing with reject saves P9.
            dialogs.answerQuestions({true});
            screen.reject();
        }
        QCOMPARE(count("PNO = 'P9'"), QString("1"));
    }
};

QTEST_MAIN(TestFrmProducts)
#include "tst_frmproducts.moc"
