// The classification list editors offscreen on a real database: "存檔" writes, closing drops
// (countries, institutions) or keeps (form kinds) what was not saved, empty and duplicate codes
// are refused with nothing written, a double click trims, the institution search, and a
// screenshot of each in the build directory.

#include "ProgramFixture.h"
#include "ScreenControls.h"
#include "design/FrmCorp.h"
#include "design/FrmCountry.h"
#include "design/FrmFormKind.h"
#include "platform/widgets/ScriptedDialogs.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using testsupport::control;

// All slots share the one database and data module that initTestCase starts, and each slot removes
// the rows it adds, so the next slot starts from the demo data again.
class TestListEditors : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    static void show(QDialog& editor) {
        // The editor is activated and awaited so that key clicks and focus checks reach it rather
        // than another window.
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
    }
    static void shot(QWidget& screen, const QString& name) {
        // The PNG goes into the directory of the program's executable, and the path is logged so
        // the picture can be found after the run.
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/" + name;
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));
    }
    // Types into the grid's cell of `field` in the current row, as editing in the grid does.
    static void setCell(TFormListEditor& editor, const QString& field, const QString& value) {
        QAbstractItemModel* m = editor.DBGrid1->model();
        // recNo counts from 1 (it is 1 on the first row), and model rows count from 0, hence the
        // minus one.
        const int row = editor.dataset()->recNo() - 1;
        // This goes through the grid's model, just as a cell edit does. It fails if the model
        // refuses the value, for example an unknown field.
        QVERIFY(m->setData(m->index(row, editor.dataset()->fieldIndex(field)), value));
    }
    static QStringList shownColumns(TFormListEditor& editor) {
        QStringList out;
        QHeaderView* h = editor.DBGrid1->horizontalHeader();
        // This walks the visual positions and maps each to its logical column, so the list follows
        // the on-screen order and leaves hidden fields out.
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (!editor.DBGrid1->isColumnHidden(logical))
                out << editor.DBGrid1->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return out;
    }
    QString countries() {
        QStringList out;
        // Both values are trimmed so that padded codes and names still compare as "CN=中國大陸"-style
        // pairs.
        for (const fb::Row& r : db().execute("SELECT SN, NAME FROM COUNTRY ORDER BY SN").rows)
            out << r[0].toString().trimmed() + "=" + r[1].toString().trimmed();
        return out.join(' ');
    }
    // Reloading before each editor makes it start from what the database holds, not from rows left
    // in the dataset by an earlier editor.
    void loadCountries() { m_dm->openWith(m_dm->CDSCountry, "SELECT * FROM COUNTRY ORDER BY SN "); }

private slots:
    // startUp runs once for the whole class, not before each slot.
    void initTestCase() { startUp(); }
    void countriesSaveAndClose();
    void institutions();
    void institutionSearch();
    void formKinds();
};

void TestListEditors::countriesSaveAndClose() {
    widgets::ScriptedDialogs dialogs;
    const QString before = countries();
    QCOMPARE(before, QString("CN=中國大陸 HK=香港 TW=台灣"));
    const QString withJapan = "CN=中國大陸 HK=香港 JP=日本 TW=台灣";
    loadCountries();
    {
        TFormCountry editor(*m_dm);
        show(editor);
        QCOMPARE(editor.size(), QSize(323, 442));
        QCOMPARE(editor.PanTitle->text(), QString("領域管理"));
        // The window title is empty; the caption is shown in PanTitle instead.
        QCOMPARE(editor.windowTitle(), QString());
        QCOMPARE(shownColumns(editor), QStringList({"代號", "領域"}));
        QCOMPARE(editor.NavInsert->toolTip(), QString("插入"));
        QCOMPARE(editor.NavDelete->toolTip(), QString("刪除"));
        QCOMPARE(editor.dataset()->recNo(), 1);
        editor.NavInsert->click();
        setCell(editor, "SN", "JP");
        setCell(editor, "NAME", "日本");
        editor.ButSave->click();
        // errors() gathers every error dialog for the slot's lifetime, so later checks count on
        // from here.
        QVERIFY(dialogs.errors().isEmpty());
        QCOMPARE(countries(), withJapan);
        shot(editor, "frmcountry.png");

        // Empty and duplicate codes: refused, nothing written.
        editor.NavInsert->click();
        // This row has a name but no SN. Saving it must raise one error that names the code field.
        setCell(editor, "NAME", "無代號");
        editor.ButSave->click();
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY2(dialogs.errors()[0].contains("領域代號"), qPrintable(dialogs.errors()[0]));
        // TW already exists, so this is the second error (size 2) and it names the duplicate code.
        setCell(editor, "SN", "TW");
        editor.ButSave->click();
        QCOMPARE(dialogs.errors().size(), 2);
        QVERIFY2(dialogs.errors()[1].contains("TW"), qPrintable(dialogs.errors()[1]));
        // Neither refused save wrote anything; the database still holds only the four countries.
        QCOMPARE(countries(), withJapan);
        setCell(editor, "SN", "KR");
        // Closing without "存檔" drops the edits.
        editor.reject();
    }
    QCOMPARE(countries(), withJapan);
    // The second editor needs a fresh load to see JP, which the first editor wrote.
    loadCountries();
    {
        TFormCountry editor(*m_dm);
        show(editor);
        QVERIFY(editor.dataset()->locate({"SN"}, {"JP"}));
        // The first confirmation is answered no, so 4 records remain (CN, HK, JP, TW). The second
        // is answered yes and removes JP, leaving 3.
        dialogs.answerQuestions({false, true});
        editor.NavDelete->click();
        QCOMPARE(editor.dataset()->recordCount(), 4);
        editor.NavDelete->click();
        QCOMPARE(editor.dataset()->recordCount(), 3);
        const auto q = dialogs.questions();
        QCOMPARE(q[0].text, QString("要刪除這筆記錄嗎?"));
        QCOMPARE(q[0].title, QString("確認"));
        QCOMPARE(q[0].defaultAnswer, false);
        // Only this save writes the deletion, which brings the table back to the starting three
        // countries.
        editor.ButSave->click();
    }
    QCOMPARE(countries(), before);
}

void TestListEditors::institutions() {
    widgets::ScriptedDialogs dialogs;
    m_dm->iTFormHeight = 760;
    m_dm->sel._CountrySN = "TW";
    // The country is selected and AcCorpShow is run before the editor is built.
    m_dm->AcCorpShow();
    TFormCorp editor(*m_dm);
    show(editor);
    QCOMPARE(editor.size(), QSize(794, 760));
    QCOMPARE(editor.PanTitle->text(), QString("表格來源管理"));
    QCOMPARE(shownColumns(editor),
             QStringList({"區域/國家", "代號", "企業名稱", "帳號總長度", "流水號長度", "類型"}));
    editor.NavInsert->click();
    setCell(editor, "COUNTRYSN", "TW");
    setCell(editor, "CORPNO", "  X1  ");
    setCell(editor, "CORPNAME", "新來源");
    // A double click trims the cell, in the row only.
    const QModelIndex cell =
        editor.DBGrid1->model()->index(editor.dataset()->recNo() - 1, editor.dataset()->fieldIndex("CORPNO"));
    // The cell is scrolled into view so that visualRect gives a point inside the viewport. The
    // single click makes the cell current before the double click.
    editor.DBGrid1->scrollTo(cell);
    QTest::mouseClick(editor.DBGrid1->viewport(), Qt::LeftButton, {},
                      editor.DBGrid1->visualRect(cell).center());
    QTest::mouseDClick(editor.DBGrid1->viewport(), Qt::LeftButton, {},
                       editor.DBGrid1->visualRect(cell).center());
    QCOMPARE(editor.dataset()->text("CORPNO"), QString("X1"));
    // The trim lives in the row only; nothing reaches CORP until a save.
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE TRIM(CORPNO) = 'X1'"), QString("0"));
    // The same code twice in one country: refused.
    editor.NavInsert->click();
    setCell(editor, "COUNTRYSN", "TW");
    setCell(editor, "CORPNO", "998");
    // 998 already exists in TW, so saving is refused.
    editor.ButSave->click();
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY2(dialogs.errors()[0].contains("998"), qPrintable(dialogs.errors()[0]));
    // The earlier X1 row is not written either: a refused save writes none of the pending rows.
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNO = 'X1'"), QString("0"));
    // In another country it may.
    setCell(editor, "COUNTRYSN", "HK");
    editor.ButSave->click();
    // The error count stays at 1, so this save raised no new error and wrote both pending rows.
    QCOMPARE(dialogs.errors().size(), 1);
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNO = 'X1' AND COUNTRYSN = 'TW'"), QString("1"));
    // 998 now exists twice: the TW row already there and the new HK one.
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNO = '998'"), QString("2"));
    shot(editor, "frmcorp.png");
    // Unsaved edits go when the editor closes.
    editor.NavInsert->click();
    setCell(editor, "COUNTRYSN", "TW");
    setCell(editor, "CORPNO", "X2");
    editor.reject();
    QCOMPARE(one("SELECT COUNT(*) FROM CORP WHERE CORPNO = 'X2'"), QString("0"));
    // These rows are removed so that later slots see the demo data unchanged.
    db().execute("DELETE FROM CORP WHERE CORPNO = 'X1' OR (CORPNO = '998' AND COUNTRYSN = 'HK')");
}

void TestListEditors::institutionSearch() {
    widgets::ScriptedDialogs dialogs;
    const auto corp = [&](const QString& country, const QString& no, const QString& name) {
        // These rows are inserted straight into the database, bypassing the editor, before
        // AcCorpShow runs.
        insert("CORP",
               {{"COUNTRYSN", fb::Value(country)}, {"CORPNO", fb::Value(no)}, {"CORPNAME", fb::Value(name)}});
    };
    corp("TW", "7005", "七號");
    corp("HK", "1200", "香港一");
    corp("CN", "ABC", "甲00乙");
    corp("CN", "X'Y", "引號");
    // 123/沒有 contains no "00" in its number or its name, so it must not be found.
    corp("TW", "123", "沒有");
    m_dm->sel._CountrySN = "TW";
    m_dm->AcCorpShow();
    TFormCorp editor(*m_dm);
    show(editor);
    const auto found = [&] {
        QStringList out;
        ds::Dataset* d = editor.dataset();
        // Dataset rows are read by 1-based number as country/code pairs.
        for (int r = 1; r <= d->recordCount(); ++r)
            out << d->valueAt(r, d->fieldIndex("COUNTRYSN")).toString().trimmed() + "/" +
                       d->valueAt(r, d->fieldIndex("CORPNO")).toString().trimmed();
        return out;
    };
    QTest::keyClicks(editor.EditKeyWord, "00");
    control<QPushButton>(editor, "ButQuery")->click();
    // "00" matches 1200 and 7005 by number and ABC by its name 甲00乙. The result spans all
    // countries, not just the selected TW, and is listed as 1200, 7005, ABC, which is CORPNO
    // order.
    QCOMPARE(found(), QStringList({"HK/1200", "TW/7005", "CN/ABC"}));
    editor.EditKeyWord->setText("X'Y");
    control<QPushButton>(editor, "ButQuery")->click();
    QCOMPARE(found(), QStringList({"CN/X'Y"}));
    QVERIFY(dialogs.errors().isEmpty());
    editor.reject();
    // In SQL the quote inside X'Y is doubled.
    db().execute("DELETE FROM CORP WHERE CORPNO IN ('7005', '1200', 'ABC', 'X''Y', '123')");
}

void TestListEditors::formKinds() {
    widgets::ScriptedDialogs dialogs;
    m_dm->iTFormWidth = 1280;
    m_dm->iTFormHeight = 800;
    {
        TFormKind editor(*m_dm);
        show(editor);
        QCOMPARE(editor.size(), QSize(1280, 800));
        QCOMPARE(editor.PanTitle->text(), QString("表格類型管理"));
        QCOMPARE(shownColumns(editor),
                 QStringList({"區域/國家", "表格類型", "表格編號", "表格名稱", "表格來源"}));
        QCOMPARE(editor.dataset()->recordCount(), 1);
        QCOMPARE(editor.DBEdFormNO->text(), QString("TWDEMO01"));
        // The grid takes no edits; this editor's rows change only through its field editors.
        QVERIFY(editor.DBGrid1->editTriggers() == QAbstractItemView::NoEditTriggers);
        editor.NavInsert->click();
        // Inserting a row clears the fields and puts focus on the country field.
        QCOMPARE(QApplication::focusWidget(), editor.DBEdCountrySN);
        QCOMPARE(editor.DBEdFormNO->text(), QString());
        QTest::keyClicks(editor.DBEdCountrySN, "tw");
        // Lowercase typing is shown as uppercase.
        QCOMPARE(editor.DBEdCountrySN->text(), QString("TW"));
        // Enter moves on as Tab does.
        QTest::keyClick(editor.DBEdCountrySN, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), editor.DBEdFormType);
        QTest::keyClicks(editor.DBEdFormType, "BANK");
        QTest::keyClicks(editor.DBEdFormNO, "CHK09");
        editor.DBEdFormName->setText("本票");
        // setText emits no textEdited, so the signal is sent by hand, as typing would.
        emit editor.DBEdFormName->textEdited("本票");
        QTest::keyClicks(editor.DBEdCorpNO, "998");
        shot(editor, "frmformkind.png");
        // Closing saves.
        editor.reject();
    }
    QCOMPARE(
        one("SELECT COUNTRYSN || '/' || FORMTYPE || '/' || TRIM(FORMNO) || '/' || TRIM(FORMNAME) || '/' || "
            "CORPNO FROM FORMKIND WHERE FORMNO = 'CHK09'"),
        QString("TW/BANK/CHK09/本票/998"));
    QVERIFY(dialogs.errors().isEmpty());
    // The new form kind is removed so the database is back to its one demo form.
    db().execute("DELETE FROM FORMKIND WHERE FORMNO = 'CHK09'");
}

QTEST_MAIN(TestListEditors)
#include "tst_listeditors.moc"
