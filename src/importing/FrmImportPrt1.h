#pragma once
// TFormImportPrt1 "匯入套印管理": rows of a workbook or text file imported as key-in source rows
// of the current template, numbered, shown in a grid and printed (all rows or the selected one).
// The work is done by the window-less routines of ImportRows.h; the screen shows their results.

#include "importing/ImportRows.h"

#include <QDialog>
#include <QUrl>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class TDM;
class TFormPrt;

class TFormImportPrt1 : public QDialog {
    Q_OBJECT
public:
    TFormImportPrt1(TDM& dm, TFormPrt* prt, QWidget* parent = nullptr);
    ~TFormImportPrt1() override;

    // Commands.
    void SpeedButton2Click(); // "匯入資料"
    void AcAddACCNo();        // the form numbers into the imported rows
    void Button1Click();      // "確定" of the data format group
    void SBCheckClick();      // "產生範例"
    void ButPrintClick();     // "列印"

    int importedCount() const { return m_rows; }
    QString lastSample() const { return m_lastSample; }

    // Opens a produced sample with the desktop's program (replaced by tests).
    std::function<bool(const QUrl&)> openDocument;
    // When set, "列印" writes the pages to this PDF file instead of the printer (tests).
    QString _PdfFile;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void refreshGrid();
    void showError(const QString& text);

    TDM& m_dm;
    TFormPrt* m_prt;
    std::unique_ptr<TFormDataDPLib> m_lib;
    importing::ImportLayout m_layout;
    QStringList m_headers;
    int m_rows = 0;
    bool m_shown = false;
    QString m_lastSample;

    QPushButton* m_speedButton2;
    QPushButton* m_sbCheck;
    QLineEdit* m_editGroup;
    QLabel* m_labCount;
    QLabel* m_labAccNo;
    QLabel* m_labFormCodeReg;
    QGroupBox* m_rgPrintRange;
    QRadioButton* m_rbAll;
    QRadioButton* m_rbSingle;
    QCheckBox* m_cbPreview;
    QCheckBox* m_cbPreviewFormImg;
    QPushButton* m_butPrint;
    QPushButton* m_butClose;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    QGroupBox* m_formatGroup;
    QComboBox* m_cbDateType;
    QLineEdit* m_editFormCode;
    QPushButton* m_button1;
};
