#pragma once
// TFormPreView, the preview window ("預覽列印"): the prepared pages of a print run at the size of
// the paper form, a page chooser, zoom, the choice whether the form picture prints with the data,
// and printing (or writing a PDF) from there. The window stays on top of the others while open.
//
// The print run hands it the pages (setPages) and shows it (present). Printing from the window
// goes back to the run through onPrint, which prints the previewed print rows again; an error it
// throws is shown here and the window stays open. "底圖" redraws the pages through onFormPicture,
// so that the preview shows what prints.
//
// Keys: PageUp/PageDown the previous and next page, Home/End the first and last page, Ctrl+P
// prints, Ctrl++ and Ctrl+- zoom, Escape closes the window. Messages and the PDF file question go
// through widgets::dialogs().

#include "platform/report/PreparedPages.h"

#include <QDialog>
#include <QScrollArea>
#include <QSizeF>
#include <functional>

class TDM;
class QAction;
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

    // How the zoom follows the viewer's size: not at all, the paper's width fills the view, or
    // the whole paper fits into it.
    enum class Fit { None, Width, Page };

    explicit PreviewViewer(QWidget* parent = nullptr);

    // The pages and the paper form's size (mm) they are shown at; shows page 1.
    void setPages(const report::PreparedReport* pages, const QSizeF& formSizeMm);
    // Other pages of the same paper (drawn again): page, zoom and position stay.
    void replacePages(const report::PreparedReport* pages);
    int pageCount() const;
    int pageNumber() const { return m_page; } // from 1; 0 when there is no page
    void setPageNumber(int page);
    int zoom() const { return m_zoom; }
    // Kept within 25 … 400 percent; the point at the centre of the view stays there. Ends a fit.
    void setZoom(int percent);
    Fit fit() const { return m_fit; }
    // Zooms so that the paper fits as asked, and keeps fitting when the viewer's size changes.
    void setFit(Fit fit);
    // The paper's size in pixels at the current zoom.
    QSize paperSize() const;
    // The point of the paper at the centre of the view, as fractions of the paper's width and height.
    QPointF viewCentre() const;

signals:
    // After every setting of the zoom or the fit, changed or not.
    void zoomChanged(int percent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Paper;
    void applyZoom(int percent);
    int fitZoom(Fit fit) const;
    QSizeF paperMm() const;

    Paper* m_paper;
    const report::PreparedReport* m_pages = nullptr;
    QSizeF m_formSize{0, 0};
    int m_page = 0;
    int m_zoom = 100;
    Fit m_fit = Fit::None;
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
    QComboBox* CBZoom;         // the zoom in percent; a choice or a typed number sets it
    QToolButton* SpeedButton3; // zoom in by 25 points
    QToolButton* SBFitWidth;   // the paper's width fills the view
    QToolButton* SBFitPage;    // the whole paper in view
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

    QAction* AcPriorPage; // PageUp
    QAction* AcNextPage;  // PageDown
    QAction* AcFirstPage; // Home
    QAction* AcLastPage;  // End
    QAction* AcPrint;     // Ctrl+P
    QAction* AcZoomIn;    // Ctrl++
    QAction* AcZoomOut;   // Ctrl+-

    // Replaces the pages shown: the page chooser lists them, the viewer shows page 1 at zoom 100
    // sized to the paper form, and "底圖" shows whether the form picture is printed (the pages
    // show it exactly then).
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
    // The previewed rows drawn again with or without the form picture. Throws (quillon::Error or
    // another std::exception) when they cannot be drawn so, e.g. the form picture cannot be read;
    // the message is shown and "底圖" goes back. While it is unset "底圖" only says what prints.
    std::function<report::PreparedReport(bool withFormPicture)> onFormPicture;

    void FormShow();
    void BitBtnPrintClick();
    void BitBtnPDFClick();
    // "底圖" chosen: the pages are drawn again with or without the form picture.
    void RGQRBaseImagePrintClick(int id);
    // The PDF file offered first: PrintToPDF\<form number>.PDF under the program directory.
    QString defaultPdfFile() const;

signals:
    // A print (or PDF) asked for from the window has ended without error.
    void printed(const printing::PreviewPrintRequest& request);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPageChooser();
    void goToPage(int page);
    void showZoom(int percent);
    // The zoom chosen from the list or typed into CBZoom.
    void zoomTyped(bool chosen);
    void showFit();
    bool runPrint(const printing::PreviewPrintRequest& request);
    // Runs `work`; a failure is shown as an error and false returned.
    bool attempt(const std::function<void()>& work);

    TDM& m_dm;
    report::PreparedReport m_pages;
    bool m_pagesWithPicture = false; // the pages shown carry the form picture
    Qt::WindowStates m_mainWindowState = Qt::WindowNoState;
};

class TFormPrt;

// Joins the print host and the preview window: a preview run shows its pages here, "底圖" draws
// the previewed rows again with or without the form picture, and the window's print request
// prints the previewed rows once (without processing them again), with the form picture exactly
// when "底圖" says "列印". Records that could not be filed after a print are shown as an error.
void connectPreview(TFormPreView& view, TFormPrt& prt);
