// The printer settings rules without the screen: the printers and bins offered (another station's
// printer or bin kept and marked), the paper choices.

#include "data/PrinterSource.h"
#include "printing/PrinterSettings.h"

#include <QtTest>

using printing::SettingChoice;

namespace {

// Answers the printer queries with two fixed printers. Bins are looked up by the trimmed printer
// name, so the name's surrounding blanks never change which bins are returned.
class TwoPrinters : public data::PrinterSource {
public:
    // The second name keeps its blanks: storedPrinter_data expects them unchanged in the labels,
    // while matching a stored name ignores them.
    QStringList printerNames() const override { return {"Office Laser", " Cheque Printer "}; }
    QList<print::PaperBin> paperBins(const QString& printer) const override {
        // The cheque printer's first bin is the automatic one, with number 7000 and empty slot
        // fields. Its second bin is a real tray, so the two kinds sit side by side.
        if (printer.trimmed() == "Cheque Printer")
            return {{print::kAutoBinName, 7000, {}, {}}, {"紙匣 1", 1, "InputSlot", "Tray1"}};
        if (printer.trimmed() == "Office Laser")
            return {{"Tray 1", 1, "InputSlot", "Tray1"}};
        // Any other name, such as the uninstalled one used in storedBin_data, has no bins at all.
        // Its choice list then holds only what binChoices and storedBinChoice add.
        return {};
    }
};

// Keeps the choices' order, so a whole choice list can be checked against one expected QStringList
// in a single QCOMPARE.
QStringList labels(const QList<SettingChoice>& choices) {
    QStringList out;
    for (const SettingChoice& c : choices)
        out << c.label;
    return out;
}

} // namespace

class TestPrinterSettings : public QObject {
    Q_OBJECT
    TwoPrinters m_printers;

private slots:
    void storedPrinter_data();
    void storedPrinter();
    void storedBin_data();
    void storedBin();
    void automaticBinWhenAnotherPrinterIsPicked();
    void paperChoices_data();
    void paperChoices();
};

void TestPrinterSettings::storedPrinter_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("shown");
    const QStringList installed{"Office Laser", " Cheque Printer "};
    // The stored name differs from the installed one in case and blanks, yet it must find index 1.
    // The list itself stays as installed.
    QTest::newRow("installed, other case and blanks") << "  cheque printer" << 1 << installed;
    QTest::newRow("empty: the default printer") << "" << -1 << installed;
    // An unknown printer is appended as a third entry at index 2, its label marked with a
    // bracketed note. That way the setting is kept, not silently changed.
    QTest::newRow("another station's printer")
        << "Front Desk" << 2 << QStringList{"Office Laser", " Cheque Printer ", "Front Desk（未安裝）"};
}

void TestPrinterSettings::storedPrinter() {
    QFETCH(QString, stored);
    QFETCH(int, index);
    QFETCH(QStringList, shown);
    QList<SettingChoice> choices = printing::printerChoices(m_printers);
    // Labels are compared only after storedPrinterChoice runs, since that call adds the marked
    // entry for an unknown printer.
    QCOMPARE(printing::storedPrinterChoice(choices, stored), index);
    QCOMPARE(labels(choices), shown);
    if (index >= 0)
        QCOMPARE(choices[index].name.trimmed().compare(stored.trimmed(), Qt::CaseInsensitive), 0);
}

void TestPrinterSettings::storedBin_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("shownNumber");
    // In every row the list starts with an empty entry, so a bin's index is one more than its
    // place in paperBins. The automatic bin is therefore 1.
    QTest::newRow("automatic bin with a large number")
        << "Cheque Printer" << print::kAutoBinName << "7000" << 1
        << QStringList{"", print::kAutoBinName, "紙匣 1"} << "7000";
    QTest::newRow("no bin stored") << "Cheque Printer"
                                   << ""
                                   << "" << 0 << QStringList{"", print::kAutoBinName, "紙匣 1"} << "";
    // An unknown bin on a known printer is appended at index 2 with a marked label. It keeps its
    // stored number, 1234, which appears in no paperBins answer.
    QTest::newRow("another station's bin")
        << "Office Laser"
        << "大容量紙匣"
        << "1234" << 2 << QStringList{"", "Tray 1", "大容量紙匣（此印表機無此紙匣）"} << "1234";
    QTest::newRow("printer not installed")
        << "Front Desk"
        << "Tray 3"
        << "3" << 1 << QStringList{"", "Tray 3（此印表機無此紙匣）"} << "3";
}

void TestPrinterSettings::storedBin() {
    QFETCH(QString, printer);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(int, index);
    QFETCH(QStringList, shown);
    QFETCH(QString, shownNumber);
    QList<SettingChoice> choices = printing::binChoices(m_printers, printer);
    QCOMPARE(printing::storedBinChoice(choices, name, number), index);
    QCOMPARE(labels(choices), shown);
    // The index is used unchecked, so every data row must find or add an entry. The chosen entry
    // carries the stored name and number, both empty for the no-bin row.
    QCOMPARE(choices[index].name, name);
    QCOMPARE(choices[index].number, shownNumber);
}

void TestPrinterSettings::automaticBinWhenAnotherPrinterIsPicked() {
    // On the cheque printer the automatic bin sits at index 1, right after the leading empty
    // entry.
    QCOMPARE(printing::automaticBinChoice(printing::binChoices(m_printers, "Cheque Printer")), 1);
    // A printer without an automatic bin: the empty entry.
    QCOMPARE(printing::automaticBinChoice(printing::binChoices(m_printers, "Office Laser")), 0);
}

void TestPrinterSettings::paperChoices_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QStringList>("choices");
    // The two fixed choices always come first. Either stored constant adds nothing, while any
    // other stored paper, such as A3, is appended so it stays selectable.
    QTest::newRow("default") << printing::kPaperDefault << QStringList{"預設", "自訂"};
    QTest::newRow("the form's own size") << printing::kPaperCustom << QStringList{"預設", "自訂"};
    QTest::newRow("A3 kept") << "A3" << QStringList{"預設", "自訂", "A3"};
}

void TestPrinterSettings::paperChoices() {
    QFETCH(QString, paper);
    QFETCH(QStringList, choices);
    QCOMPARE(printing::paperChoices(paper), choices);
}

QTEST_MAIN(TestPrinterSettings)
#include "tst_printersettings.moc"
