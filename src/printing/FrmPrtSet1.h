#pragma once
// TFormPrtSet1, the printer settings of the current template: printer, paper bin, paper,
// orientation, offsets and whether forms follow each other on a page. They live in the template's
// PRINTER row, which every station working on the database shares: a printer or bin that this
// station does not have is shown as such and kept unless the user picks another.
//
// The rules that need no widget (reading the row, saving it, the closing step) are free functions
// below; the screen only moves texts between them and its controls.

#include <QDialog>
#include <QString>

class TDM;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace data {
class PrinterSource;
}
namespace ds {
class Dataset;
}

namespace printing {

// Paper choices of the screen: the printer's default paper (stored as "A4") and the template's own
// size. Any other stored paper ("A3") is offered under its own name and kept.
inline const QString kPaperDefault = QStringLiteral("預設");
inline const QString kPaperCustom = QStringLiteral("自訂");

// The settings as the screen's controls hold them.
struct PrinterSettings {
    QString paper;     // kPaperDefault, kPaperCustom or a stored paper name ("A3")
    QString printer;   // as stored, trimmed; empty: the default printer
    int direction = 0; // 0 portrait, 1 landscape
    QString top;       // offsets in millimetres, as typed
    QString left;
    QString binName;   // "自動選取", another bin's name, or empty
    QString binNumber; // the bin's number as text
    bool closeNewPage = false;
};

// The settings of the current row of the PRINTER dataset.
PrinterSettings loadPrinterSettings(const ds::Dataset& prt);

// Whether an offset box holds a number (blank counts as 0).
bool isOffsetText(const QString& text);

// Writes the settings into the current row of dm.CDSPrt and applies it; _Orientation follows.
// Offsets that are not numbers are refused before anything is written (fb::DbError naming the
// box); the database's refusal arrives as fb::DbError too.
void savePrinterSettings(TDM& dm, const PrinterSettings& settings);

// Closing the screen, saved or not: the data module's paper (and for the default and the
// template's own paper, its form size), the first printer, and the automatic bin for every PRINTER
// row without a bin name.
void closePrinterSettings(TDM& dm, const QString& paper);

} // namespace printing

class TFormPrtSet1 : public QDialog {
    Q_OBJECT
public:
    TFormPrtSet1(TDM& dm, const data::PrinterSource& printers, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QLabel* LabFormName;
    QLabel* LabFormWidth;
    QLabel* LabFormLength;
    QRadioButton* RBPD1;
    QComboBox* CBPrint;
    QComboBox* CBTray;
    QComboBox* CBTrayNo; // hidden: the bin numbers, kept in step with CBTray
    QComboBox* CBPaper;
    QWidget* RGDirect;
    QButtonGroup* RGDirectItems; // ids 0 "直印", 1 "橫印"
    QLabel* ImgDirect;
    QLineEdit* EdPBTOP;
    QLineEdit* EdPBLeft;
    QCheckBox* chkCloseNewPage;
    QPushButton* ButSave;

    void FormShow();
    void CBPrintChange();
    void CBTrayChange();
    // Saves and says "存檔完成"; false (after saying why) when nothing was saved.
    bool ButSaveClick();

    // The settings the controls hold now.
    printing::PrinterSettings settings() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Shows a message to the user.
    virtual void message(const QString& text);

private:
    void fillBins(const QString& printer);
    void selectPrinter(const QString& name);
    void selectBin(const QString& name, const QString& number);
    void showDirection();

    TDM& m_dm;
    const data::PrinterSource& m_printers;
    bool m_loaded = false; // a PRINTER row is shown
};
