// The ways into the print item designer from the main window: "套印內容" on the chosen template,
// and the key-in's offer of the designer when a chosen template has no print items (once each
// time it is chosen). The designer is modal: a timer finds it, adds an item or not, and closes it.

#include "ProgramFixture.h"
#include "app/FrmReport_.h"
#include "app/KeyInWindow.h"
#include "design/FrmItem.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/CupsPrinterSource.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestDesignerEntry : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT
    std::unique_ptr<widgets::ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormReport> m_w;
    std::unique_ptr<app::WindowKeyIn> m_keyIn;
    printing::CupsPrinterSource m_printers;
    int m_designers = 0; // designers shown

    void openWindow() {
        m_w = std::make_unique<TFormReport>(*m_dm, nullptr, &m_printers);
        m_w->setPrintHost(m_prt.get());
        m_keyIn = std::make_unique<app::WindowKeyIn>(*m_w, *m_dm, *m_prt);
        m_w->resize(1280, 800);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    std::function<void(TFormItem&)> m_work;
    // Every designer that opens from now on: `work` runs on it, then it closes.
    void whenDesignerOpens(std::function<void(TFormItem&)> work) {
        m_work = std::move(work);
        if (m_w->findChild<QTimer*>("designerPoll"))
            return;
        auto* poll = new QTimer(m_w.get());
        poll->setObjectName("designerPoll");
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [this] {
            auto* d = qobject_cast<TFormItem*>(QApplication::activeModalWidget());
            if (!d || d->property("seen").toBool())
                return;
            d->setProperty("seen", true);
            ++m_designers;
            m_work(*d);
            d->accept();
        });
        poll->start();
    }
    void chooseTemplate(const QString& formNo) {
        auto* box = m_w->findChild<QComboBox*>("CBForm");
        const int bank = box->findText("998", Qt::MatchStartsWith);
        QVERIFY(bank >= 0);
        box->setCurrentIndex(bank);
        emit box->activated(bank);
        ds::Dataset* forms = m_dm->CDSForm;
        int row = -1;
        for (int r = 1; r <= forms->recordCount(); ++r)
            if (forms->valueAt(r, forms->fieldIndex("FORMNO")).toString().trimmed() == formNo)
                row = r - 1;
        QVERIFY(row >= 0);
        auto* grid = m_w->findChild<QTableView*>("DBGForm");
        grid->setCurrentIndex(grid->model()->index(row, grid->horizontalHeader()->logicalIndex(0)));
        emit grid->clicked(grid->currentIndex());
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont("Noto Sans CJK TC", 10)); }
    void init() {
        startUp(true);
        m_dialogs = std::make_unique<widgets::ScriptedDialogs>();
        m_designers = 0;
    }
    void cleanup() {
        m_keyIn.reset();
        m_w.reset();
        m_dialogs.reset();
        m_prt.reset();
        m_dm.reset();
    }

    void fromTheMenu() {
        openWindow();
        chooseTemplate("TWDEMO01");
        const int before = m_dm->CDSFormItem->recordCount();
        whenDesignerOpens([](TFormItem& d) {
            d.findChild<QToolButton*>("BBtnQRLab")->click();
            d.AcQRInsertToQRBand(QPointF(40, 40));
        });
        auto* label = m_w->findChild<QPushButton*>("LabFormItem");
        QVERIFY(label->isEnabled());
        label->click();
        QCOMPARE(m_designers, 1);
        // The main window prints the items as they are now.
        QCOMPARE(m_dm->CDSFormItem->recordCount(), before + 1);
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    void offeredForATemplateWithoutItems() {
        db().execute(
            "INSERT INTO FORM (COUNTRYSN, CORPNO, CORP, FORMNO, FORMNAME, FORMUSER, FORMWIDTH, "
            "FORMLENGTH, KI_HANDLE) VALUES ('TW', '998', '青嵐範例商業銀行', 'ZZEMPTY01', '空白範本', "
            "'PATTERN', 200, 90, 'T')");
        openWindow();
        whenDesignerOpens([](TFormItem&) {});
        chooseTemplate("ZZEMPTY01");
        QCOMPARE(m_designers, 1);
        QVERIFY(m_dialogs->informations().contains("找不到「套印內容」，請先行設定。"));
        // Chosen again: offered again; an item added there is the template's from then on.
        whenDesignerOpens([](TFormItem& d) {
            d.findChild<QToolButton*>("BBtnQRDBT")->click();
            d.AcQRInsertToQRBand(QPointF(40, 40));
        });
        chooseTemplate("TWDEMO01");
        chooseTemplate("ZZEMPTY01");
        QCOMPARE(m_designers, 2);
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join('\n')));
        QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE FORMNO = 'ZZEMPTY01' AND FORMUSER = 'PATTERN'"),
                 QString("1"));
        QCOMPARE(m_dm->CDSFormItem->recordCount(), 1);
        chooseTemplate("ZZEMPTY01");
        QCOMPARE(m_designers, 2);
    }
};

QTEST_MAIN(TestDesignerEntry)
#include "tst_designerentry.moc"
