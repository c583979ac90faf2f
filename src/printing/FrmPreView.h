#pragma once
// TFormPreView, the preview window ("預覽列印"): the prepared pages of a print run at the size of
// the paper form, a page chooser, zoom, the choice whether the form picture prints with the data,
// and printing (or writing a PDF) from there. The window stays on top of the others while open.
//
// The print run hands it the pages (setPages) and shows it (present). Printing from the window
// goes back to the run through onPrint, which prints the previewed print rows again; an error it
// throws is shown here and the window stays open.

#include "platform/report/PreparedPages.h"

#include <QDialog>
#include <QScrollArea>
#include <QSizeF>
#include <functional>

class TDM;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace printing {

// The page viewer: one prepared page on white paper, report::kPreviewPxPerMm pixels per millimetre at zoom
// 100, in a scroll area.
class PreviewViewer : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMinZoom = 25;
    static constexpr int kMaxZoom = 400;

    explicit PreviewViewer(QWidget* parent = nullptr);

    // The pages and the paper form's size (mm) they are shown at; shows page 1.
    void setPages(const report::PreparedReport* pages, const QSizeF& formSizeMm);
    int pageCount() const;
    int pageNumber() const { return m_page; } // from 1; 0 when there is no page
    void setPageNumber(int page);
    int zoom() const { return m_zoom; }
    // Kept within 25 … 400 percent.
    void setZoom(int percent);
    // The paper's size in pixels at the current zoom.
    QSize paperSize() const;

private:
    class Paper;
    Paper* m_paper;
    const report::PreparedReport* m_pages = nullptr;
    QSizeF m_formSize{0, 0};
    int m_page = 0;
    int m_zoom = 100;
};

// What the user asked for with a print button of the preview.
struct PreviewPrintRequest {
    bool withFormPicture = false; // "底圖": "列印"
    QString pdfFile;              // empty: print on the template's printer; else write this PDF file
};

} // namespace printing

class TFormPreView : public QDialog {
    Q_OBJECT
public:
    explicit TFormPreView(TDM& dm, QWidget* parent = nullptr);

    printing::PreviewViewer* QRPrv;
    QToolButton* SBSmall;      // zoom out by 25 points
    QToolButton* SpeedButton3; // zoom in by 25 points
    QLabel* LabPreviewCode;
    QComboBox* CBPVNum;
    QSpinBox* UpDown1;
    QLabel* LabTotle;
    QLabel* LabPVNum;
    QLabel* LabCode;
    QLabel* Label1;
    QWidget* RGQRBaseImagePrint;
    QButtonGroup* RGQRBaseImagePrintItems; // ids 0 "不列印", 1 "列印"
    QPushButton* BitBtnPrint;
    QPushButton* BitBtnPDF;

    // Replaces the pages shown: the page chooser lists them, the viewer shows page 1 at zoom 100
    // sized to the paper form, and "底圖" shows whether the form picture is printed.
    void setPages(report::PreparedReport pages, double formWidthMm, double formLengthMm,
                  bool formPicturePrinted);
    const report::PreparedReport& pages() const { return m_pages; }
    // The main window's state, taken over when the window is shown.
    void setMainWindowState(Qt::WindowStates state) { m_mainWindowState = state; }
    // Brings the window forward when it is open, else opens it modally.
    void present();

    // Prints the previewed rows as asked. Throws (quillon::Error or another std::exception) when
    // the print fails; the message is shown and the window stays open.
    // The print buttons do nothing while it is unset.
    std::function<void(const printing::PreviewPrintRequest&)> onPrint;

    void FormShow();
    void BitBtnPrintClick();
    void BitBtnPDFClick();
    // The PDF file offered first: PrintToPDF\<form number>.PDF under the program directory.
    QString defaultPdfFile() const;

signals:
    // A print (or PDF) asked for from the window has ended without error.
    void printed(const printing::PreviewPrintRequest& request);

protected:
    void showEvent(QShowEvent* event) override;
    // Shows a message to the user.
    virtual void message(const QString& text);
    // Asks where the PDF goes, `proposed` first; empty when the user cancels.
    virtual QString askPdfFile(const QString& proposed);

private:
    void showPageChooser();
    void goToPage(int page);
    bool runPrint(const printing::PreviewPrintRequest& request);

    TDM& m_dm;
    report::PreparedReport m_pages;
    Qt::WindowStates m_mainWindowState = Qt::WindowNoState;
};

class TFormPrt;

// Joins the print host and the preview window: a preview run shows its pages here, and the
// window's print request prints the previewed rows once (without processing them again).
void connectPreview(TFormPreView& view, TFormPrt& prt);
