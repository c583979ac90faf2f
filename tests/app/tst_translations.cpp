// Qt's own buttons and dialogs speak Traditional Chinese once the program has loaded Qt's
// translations, as main() does for the window.

#include "app/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void standardButtons_data();
    void standardButtons();
    void fileDialog();
};

void TestTranslations::initTestCase() {
    // Before any translation is installed, Cancel reads in English. This shows that the later
    // comparisons see a change made by installQtTranslations, which runs once here for every slot
    // that follows.
    QDialogButtonBox before(QDialogButtonBox::Cancel);
    QCOMPARE(before.button(QDialogButtonBox::Cancel)->text().remove('&'), QString("Cancel"));
    QVERIFY(app::installQtTranslations(*qApp));
}

void TestTranslations::standardButtons_data() {
    // button carries a StandardButton value as an int and is cast back in standardButtons. text is
    // the expected label with its mnemonic ampersands removed.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << "確定";
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "取消";
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << "是(Y)";
    QTest::newRow("No") << int(QDialogButtonBox::No) << "否(N)";
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << "儲存";
}

void TestTranslations::standardButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    const auto which = QDialogButtonBox::StandardButton(button);
    QDialogButtonBox box(which);
    // remove('&') strips mnemonic markers, so a label shown with an underlined accelerator still
    // equals the plain expected text.
    QCOMPARE(box.button(which)->text().remove('&'), text);
    // A message box's buttons come from the same texts.
    QMessageBox message(QMessageBox::Question, "確認", "要刪除這筆記錄嗎?",
                        QMessageBox::StandardButton(button));
    // QMessageBox and QDialogButtonBox use the same numeric values for their standard buttons, so
    // the one int is valid for both casts.
    QCOMPARE(message.button(QMessageBox::StandardButton(button))->text().remove('&'), text);
}

void TestTranslations::fileDialog() {
    QFileDialog dialog(nullptr, "開啟");
    // DontUseNativeDialog forces Qt's own widget dialog. Its buttons are child QPushButtons that
    // findChildren can reach, and its texts come from Qt's translations.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList buttons;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text().remove('&');
    // Every button text is collected and searched instead of fetching buttons by role. On failure
    // the message lists all the texts found.
    QVERIFY2(buttons.contains("開啟(O)") && buttons.contains("取消"), qPrintable(buttons.join(", ")));
    QCOMPARE(dialog.labelText(QFileDialog::LookIn), QString("尋找於："));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
