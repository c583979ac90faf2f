#pragma once
// TFormPrtSet1, the printer settings of the current template: printer, paper bin, paper,
// orientation, offsets and whether forms follow each other on a page. The rules (reading the
// PRINTER row, the lists offered, saving, the closing step) are in PrinterSettings.h; the screen
// only moves texts between them and its controls. Its messages go through widgets::dialogs().

#include "PrinterSettings.h"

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

private:
    void fillBins(const QString& printer);
    void showBins();
    void selectPrinter(const QString& name);
    void selectBin(const QString& name, const QString& number);
    void showDirection();

    TDM& m_dm;
    const data::PrinterSource& m_printers;
    bool m_loaded = false;                        // a PRINTER row is shown
    QList<printing::SettingChoice> m_printerList; // as CBPrint shows them
    QList<printing::SettingChoice> m_bins;        // as CBTray and CBTrayNo show them
};
