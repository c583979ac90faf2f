/*
 * Shows prepared report pages in a print preview window and sends printing and PDF output back to
 * the form printer. PreviewViewer is a scroll area that holds a Paper widget; its size comes from
 * the paper's millimetres and the zoom, and Paper paints the current page. TFormPreView keeps the
 * pages and wires its tool bar, page chooser and shortcuts to the viewer. connectPreview links it
 * to a TFormPrt through three callbacks that share one copy of the previewed request: showPreview
 * stores it and shows the pages, onFormPicture redraws them, and onPrint prints from it.
 */
#include "FrmPreView.h"

#include "FrmPrt.h"
#include "PageAssembly.h"
#include "PrintRun.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/print/PrintError.h"
#include "platform/report/ReportRenderer.h"
#include "platform/shell/Paths.h"
#include "platform/widgets/Dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace printing {

// The sheet of paper the page is drawn on; its size is the paper form's at the viewer's zoom.
class PreviewViewer::Paper : public QWidget {
public:
    // The opaque-paint flag holds because paintEvent fills the whole rectangle before drawing.
    explicit Paper(PreviewViewer& viewer) : m_viewer(viewer) {
        setObjectName("QRPrvPaper");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // With no pages, or at page 0, the sheet stays blank white.
        if (!m_viewer.m_pages || m_viewer.m_page < 1)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(rect());
        // The viewer numbers pages from 1 and the renderer from 0.
        report::renderPreviewPage(painter, *m_viewer.m_pages, m_viewer.m_page - 1, m_viewer.m_zoom);
    }

private:
    PreviewViewer& m_viewer;
};

namespace {
// Pixels left free around the paper when it is fitted into the view.
constexpr int kFitMargin = 12;
} // namespace

PreviewViewer::PreviewViewer(QWidget* parent) : QScrollArea(parent) {
    setObjectName("QRPrv");
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    m_paper = new Paper(*this);
    setWidget(m_paper);
    // The paper keeps the fixed size paperSize() gives it: a larger paper scrolls and a smaller
    // one stays centred.
    setWidgetResizable(false);
    m_paper->setFixedSize(paperSize());
}

// Goes to the first page, or to 0 when there are none, and resizes the paper for the new form
// size; the zoom is left as it is.
void PreviewViewer::setPages(const report::PreparedReport* pages, const QSizeF& formSizeMm) {
    m_pages = pages;
    m_formSize = formSizeMm;
    m_page = pageCount() > 0 ? 1 : 0;
    m_paper->setFixedSize(paperSize());
    m_paper->update();
}

// Keeps the page shown when it still exists, otherwise moves to the last page. For example, page 5
// of pages that now count 3 becomes page 3. The paper keeps its size.
void PreviewViewer::replacePages(const report::PreparedReport* pages) {
    m_pages = pages;
    m_page = std::min(m_page, pageCount());
    if (m_page == 0 && pageCount() > 0)
        m_page = 1;
    m_paper->update();
}

int PreviewViewer::pageCount() const {
    return m_pages ? m_pages->pageCount() : 0;
}

void PreviewViewer::setPageNumber(int page) {
    // Out-of-range and unchanged numbers are ignored, so asking for the page already shown keeps
    // the scroll position.
    if (page < 1 || page > pageCount() || page == m_page)
        return;
    m_page = page;
    verticalScrollBar()->setValue(0); // a new page is shown from its top
    m_paper->update();
}

void PreviewViewer::setZoom(int percent) {
    // A zoom typed or stepped ends any fit mode.
    m_fit = Fit::None;
    applyZoom(percent);
}

void PreviewViewer::setFit(Fit fit) {
    m_fit = fit;
    // Fit::None only clears the mode and keeps the current zoom.
    if (fit != Fit::None)
        applyZoom(fitZoom(fit));
}

// The paper point at the middle of the viewport, as fractions of the paper size clamped to 0..1.
// applyZoom keeps this point in the middle across a size change. An empty paper gives the centre.
QPointF PreviewViewer::viewCentre() const {
    const QSize paper = m_paper->size();
    if (paper.isEmpty())
        return QPointF(0.5, 0.5);
    // The 0.5 moves from a pixel's corner to its middle.
    const QPointF centre = m_paper->mapFrom(viewport(), viewport()->rect().center()) + QPointF(0.5, 0.5);
    return QPointF(std::clamp(centre.x() / paper.width(), 0.0, 1.0),
                   std::clamp(centre.y() / paper.height(), 0.0, 1.0));
}

void PreviewViewer::applyZoom(int percent) {
    const QPointF centre = viewCentre();
    // A step past either limit stays at the limit.
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    m_paper->setFixedSize(paperSize());
    // The scroll bars follow the new size at once while the viewer is shown.
    const QSize paper = m_paper->size();
    const QSize view = viewport()->size();
    // Example: centre 0.5, paper 1600 px wide and viewport 800 px give 0.5 × 1600 − 400 = 400,
    // which puts the paper's middle in the view's middle. The scroll bars clamp values outside
    // their range.
    horizontalScrollBar()->setValue(int(std::lround(centre.x() * paper.width() - view.width() / 2.0)));
    verticalScrollBar()->setValue(int(std::lround(centre.y() * paper.height() - view.height() / 2.0)));
    m_paper->update();
    // Emitted even when the clamped zoom equals the old one, so the zoom box is always rewritten.
    emit zoomChanged(m_zoom);
}

QSizeF PreviewViewer::paperMm() const {
    QSizeF size = m_formSize;
    // The form's size wins; the pages' own size is used only when the form size lacks a positive
    // width or height. If neither has both, nothing is shown.
    if ((size.width() <= 0 || size.height() <= 0) && m_pages)
        size = m_pages->pageSize;
    if (size.width() <= 0 || size.height() <= 0)
        return QSizeF();
    return size;
}

int PreviewViewer::fitZoom(Fit fit) const {
    const QSizeF mm = paperMm();
    if (mm.isEmpty())
        return m_zoom;
    // maximumViewportSize is the room with no scroll bars, less the margin on each axis.
    const QSize view = maximumViewportSize() - QSize(kFitMargin, kFitMargin);
    // The percent at which one paper dimension fills the given pixels, rounded down so the paper
    // does not overflow them.
    const auto percentFor = [&mm](double pixels, bool across) {
        return int(
            std::floor(pixels * 100.0 / ((across ? mm.width() : mm.height()) * report::kPreviewPxPerMm)));
    };
    int zoom = percentFor(view.width(), true);
    // A page fit takes the smaller of the width and height percents. A width fit whose page is
    // taller than the view needs a vertical bar, so the width is fitted again into the room beside
    // that bar.
    if (fit == Fit::Page)
        zoom = std::min(zoom, percentFor(view.height(), false));
    else if (report::previewPageSize(mm, zoom).height() > view.height() + kFitMargin)
        zoom = percentFor(view.width() - verticalScrollBar()->sizeHint().width(), true); // room for the bar
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

void PreviewViewer::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // Recomputing here on every resize is what keeps a fit mode live.
    if (m_fit != Fit::None)
        applyZoom(fitZoom(m_fit));
}

QSize PreviewViewer::paperSize() const {
    const QSizeF size = paperMm();
    if (size.isEmpty())
        return QSize(0, 0);
    return report::previewPageSize(size, m_zoom);
}

} // namespace printing

using printing::PreviewPrintRequest;
using printing::PreviewViewer;

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

QAction* action(QWidget* parent, const char* name, const QList<QKeySequence>& keys) {
    auto* a = new QAction(parent);
    a->setObjectName(name);
    a->setShortcuts(keys);
    // WindowShortcut makes the keys work wherever the focus is in the preview window; adding the
    // action to the window activates them.
    a->setShortcutContext(Qt::WindowShortcut);
    parent->addAction(a);
    return a;
}

} // namespace

TFormPreView::TFormPreView(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormPreView");
    setWindowTitle("預覽列印");
    // Stays on top of other windows and has the minimise and maximise buttons of a normal window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    QRPrv = new PreviewViewer(this);

    SBSmall = toolButton(this, "SBSmall", "－", "縮小 25 %（Ctrl+-）");
    CBZoom = new QComboBox(this);
    CBZoom->setObjectName("CBZoom");
    CBZoom->setEditable(true);
    CBZoom->setInsertPolicy(QComboBox::NoInsert);
    // Each item also carries its percent as data, but zoomTyped reads only the text.
    for (int percent : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        CBZoom->addItem(QString("%1 %").arg(percent), percent);
    // Accepts up to three digits with blanks and one "%", as in " 150 %". An empty text is
    // accepted too and leaves the zoom unchanged.
    CBZoom->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(" *[0-9]{0,3} *%? *"), CBZoom));
    CBZoom->setMinimumContentsLength(5);
    CBZoom->setToolTip("顯示比例：選擇或輸入百分比後按 Enter");
    SpeedButton3 = toolButton(this, "SpeedButton3", "＋", "放大 25 %（Ctrl++）");
    SBFitWidth = toolButton(this, "SBFitWidth", "寬度", "符合寬度：紙張的寬度填滿視窗");
    SBFitWidth->setCheckable(true);
    SBFitPage = toolButton(this, "SBFitPage", "整頁", "整頁：整張紙顯示在視窗內");
    SBFitPage->setCheckable(true);

    LabPreviewCode = new QLabel("預覽頁數", this);
    LabPreviewCode->setObjectName("LabPreviewCode");
    CBPVNum = new QComboBox(this);
    CBPVNum->setObjectName("CBPVNum");
    CBPVNum->setMinimumContentsLength(4);
    CBPVNum->setToolTip("要看的頁（PageUp／PageDown：上一頁／下一頁，Home／End：第一頁／最後一頁）");
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setRange(0, 0);
    UpDown1->setToolTip("上一頁／下一頁");
    LabTotle = new QLabel("共", this);
    LabTotle->setObjectName("LabTotle");
    LabPVNum = new QLabel("0", this);
    LabPVNum->setObjectName("LabPVNum");
    LabCode = new QLabel("頁", this);
    LabCode->setObjectName("LabCode");

    Label1 = new QLabel("底圖", this);
    Label1->setObjectName("Label1");
    auto* baseImage = new QGroupBox(this);
    baseImage->setObjectName("RGQRBaseImagePrint");
    baseImage->setFlat(true);
    baseImage->setToolTip("列印：表單底圖與資料一起印出，預覽也顯示底圖；不列印：只印資料");
    RGQRBaseImagePrint = baseImage;
    RGQRBaseImagePrintItems = new QButtonGroup(this);
    auto* baseLayout = new QHBoxLayout(baseImage);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    const QStringList choices{"不列印", "列印"};
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QRadioButton(choices[i], baseImage);
        b->setObjectName(QString("RGQRBaseImagePrint%1").arg(i));
        RGQRBaseImagePrintItems->addButton(b, i);
        baseLayout->addWidget(b);
    }
    RGQRBaseImagePrintItems->button(0)->setChecked(true);
    // Tab enters the choice at the item chosen; the arrow keys move between the items.
    connect(RGQRBaseImagePrintItems, &QButtonGroup::buttonToggled, this,
            [](QAbstractButton* b, bool on) { b->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); });
    // Only the checked radio button takes Tab focus. The toggled handler sets this from now on;
    // button 1 is set by hand because it was never toggled.
    RGQRBaseImagePrintItems->button(1)->setFocusPolicy(Qt::ClickFocus);

    // Enter presses the button that has the focus, never a print the user did not point at.
    BitBtnPrint = new QPushButton("列印", this);
    BitBtnPrint->setObjectName("BitBtnPrint");
    // Without this, a focused Print button would become the dialog default.
    BitBtnPrint->setAutoDefault(false);
    BitBtnPrint->setToolTip("在這個表單的印表機上列印預覽中的資料（Ctrl+P）");
    BitBtnPDF = new QPushButton("列印至 PDF", this);
    BitBtnPDF->setObjectName("BitBtnPDF");
    BitBtnPDF->setAutoDefault(false);
    BitBtnPDF->setToolTip("把預覽中的資料存成 PDF 檔");

    AcPriorPage = action(this, "AcPriorPage", {Qt::Key_PageUp});
    AcNextPage = action(this, "AcNextPage", {Qt::Key_PageDown});
    AcFirstPage = action(this, "AcFirstPage", {Qt::Key_Home});
    AcLastPage = action(this, "AcLastPage", {Qt::Key_End});
    AcPrint = action(this, "AcPrint", {QKeySequence::Print});
    // Ctrl+= is added so zooming in works without Shift.
    AcZoomIn = action(this, "AcZoomIn", {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    AcZoomOut = action(this, "AcZoomOut", {QKeySequence::ZoomOut});

    auto* bar = new QHBoxLayout;
    bar->addWidget(SBSmall);
    bar->addWidget(CBZoom);
    bar->addWidget(SpeedButton3);
    bar->addWidget(SBFitWidth);
    bar->addWidget(SBFitPage);
    bar->addSpacing(12);
    bar->addWidget(LabPreviewCode);
    bar->addWidget(CBPVNum);
    bar->addWidget(UpDown1);
    bar->addWidget(LabTotle);
    bar->addWidget(LabPVNum);
    bar->addWidget(LabCode);
    bar->addSpacing(12);
    bar->addWidget(Label1);
    bar->addWidget(RGQRBaseImagePrint);
    bar->addStretch();
    bar->addWidget(BitBtnPrint);
    bar->addWidget(BitBtnPDF);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(QRPrv, 1);
    resize(1000, 700);

    // Along the bar from left to right, then the page.
    const QList<QWidget*> order{SBSmall,
                                CBZoom,
                                SpeedButton3,
                                SBFitWidth,
                                SBFitPage,
                                CBPVNum,
                                UpDown1,
                                RGQRBaseImagePrintItems->button(0),
                                RGQRBaseImagePrintItems->button(1),
                                BitBtnPrint,
                                BitBtnPDF,
                                QRPrv};
    // Chains each widget to the next. Both radio buttons are in the chain, though only the checked
    // one accepts Tab.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Steps 25 points from the current zoom; the viewer clamps the result and ends any fit.
    connect(SBSmall, &QToolButton::clicked, this, [this] { QRPrv->setZoom(QRPrv->zoom() - 25); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { QRPrv->setZoom(QRPrv->zoom() + 25); });
    // The shortcuts click the buttons, so they run exactly the buttons' code.
    connect(AcZoomOut, &QAction::triggered, SBSmall, &QToolButton::click);
    connect(AcZoomIn, &QAction::triggered, SpeedButton3, &QToolButton::click);
    // clicked carries the new checked state, so unchecking a fit button returns to no fit. showFit
    // then unchecks the other fit button.
    connect(SBFitWidth, &QToolButton::clicked, this, [this](bool on) {
        QRPrv->setFit(on ? PreviewViewer::Fit::Width : PreviewViewer::Fit::None);
        showFit();
    });
    connect(SBFitPage, &QToolButton::clicked, this, [this](bool on) {
        QRPrv->setFit(on ? PreviewViewer::Fit::Page : PreviewViewer::Fit::None);
        showFit();
    });
    // Every zoom change, including one from a fit or a resize, rewrites the zoom text and the fit
    // buttons.
    connect(QRPrv, &PreviewViewer::zoomChanged, this, [this](int percent) {
        showZoom(percent);
        showFit();
    });
    // activated means a choice from the list or Enter in the box. editingFinished also fires when
    // the box loses focus, and zoomTyped tells the two apart.
    connect(CBZoom, &QComboBox::activated, this, [this] { zoomTyped(true); });
    connect(CBZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { zoomTyped(false); });
    // Both page controls go through goToPage, which sets the other control with its signals
    // blocked, so they do not call each other back.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page); });
    connect(CBPVNum, &QComboBox::currentIndexChanged, this, [this](int index) { goToPage(index + 1); });
    // Before the first page or past the last, goToPage ignores the number.
    connect(AcPriorPage, &QAction::triggered, this, [this] { goToPage(QRPrv->pageNumber() - 1); });
    connect(AcNextPage, &QAction::triggered, this, [this] { goToPage(QRPrv->pageNumber() + 1); });
    connect(AcFirstPage, &QAction::triggered, this, [this] { goToPage(1); });
    connect(AcLastPage, &QAction::triggered, this, [this] { goToPage(QRPrv->pageCount()); });
    connect(RGQRBaseImagePrintItems, &QButtonGroup::idClicked, this,
            [this](int id) { RGQRBaseImagePrintClick(id); });
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { BitBtnPrintClick(); });
    connect(AcPrint, &QAction::triggered, BitBtnPrint, &QPushButton::click);
    connect(BitBtnPDF, &QPushButton::clicked, this, [this] { BitBtnPDFClick(); });
    showZoom(QRPrv->zoom());
}

void TFormPreView::setPages(report::PreparedReport pages, double formWidthMm, double formLengthMm,
                            bool formPicturePrinted) {
    m_pages = std::move(pages);
    QRPrv->setPages(&m_pages, QSizeF(formWidthMm, formLengthMm));
    // Resetting to 100 % ends any fit mode left from a previous preview.
    QRPrv->setZoom(100);
    showPageChooser();
    // setChecked does not emit idClicked, so this shows the choice without redrawing the pages.
    RGQRBaseImagePrintItems->button(formPicturePrinted ? 1 : 0)->setChecked(true);
    m_pagesWithPicture = formPicturePrinted;
}

void TFormPreView::present() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // exec shows the window modally and returns only when it closes; a window already shown is
    // raised instead.
    exec();
}

void TFormPreView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore; FormShow runs only when
    // the program shows the window.
    if (!event->spontaneous())
        FormShow();
}

void TFormPreView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A plain Enter is handled here and never reaches QDialog, which would press a default button
    // or accept the dialog.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // Enter presses the focused button; elsewhere it does nothing (it never prints by itself).
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        return;
    }
    // Every other key, Escape included, gets QDialog's handling.
    QDialog::keyPressEvent(event);
}

void TFormPreView::FormShow() {
    if (m_dm.iTFormWidth > 0 && m_dm.iTFormHeight > 0)
        resize(m_dm.iTFormWidth, m_dm.iTFormHeight);
    // Only a maximised or full-screen state is taken over; a minimised one is masked out.
    setWindowState(m_mainWindowState & (Qt::WindowMaximized | Qt::WindowFullScreen));
    showPageChooser();
    // Each showing starts at 100 % with the keyboard in the viewer, so the page keys work at once.
    QRPrv->setZoom(100);
    QRPrv->setFocus();
}

void TFormPreView::showPageChooser() {
    const int count = QRPrv->pageCount();
    // Blocked so that filling the list and spin box does not call goToPage at each step.
    const QSignalBlocker blockList(CBPVNum);
    const QSignalBlocker blockUpDown(UpDown1);
    CBPVNum->clear();
    for (int i = 1; i <= count; ++i)
        CBPVNum->addItem(QString::number(i));
    // With no pages the spin box is pinned at 0 and the list is empty.
    UpDown1->setRange(count > 0 ? 1 : 0, count);
    UpDown1->setValue(count > 0 ? 1 : 0);
    LabPVNum->setText(QString::number(count));
    if (count > 0) {
        CBPVNum->setCurrentIndex(0);
        QRPrv->setPageNumber(1);
    }
}

void TFormPreView::goToPage(int page) {
    if (page < 1 || page > QRPrv->pageCount())
        return;
    const QSignalBlocker blockList(CBPVNum);
    const QSignalBlocker blockUpDown(UpDown1);
    CBPVNum->setCurrentIndex(page - 1);
    UpDown1->setValue(page);
    QRPrv->setPageNumber(page);
}

void TFormPreView::showZoom(int percent) {
    CBZoom->setEditText(QString("%1 %").arg(percent));
}

void TFormPreView::zoomTyped(bool chosen) {
    // Leaving the box without typing changes nothing (a fit goes on).
    if (!chosen && !CBZoom->lineEdit()->isModified())
        return;
    QString typed = CBZoom->currentText();
    bool ok = false;
    // " 150 %" becomes "150". A text that is not a number leaves the zoom unchanged, and showZoom
    // puts the current value back.
    const int percent = typed.remove('%').trimmed().toInt(&ok);
    if (ok)
        QRPrv->setZoom(percent);
    // Shows the viewer's zoom, which is the clamped value rather than the typed one.
    showZoom(QRPrv->zoom());
    showFit();
}

void TFormPreView::showFit() {
    SBFitWidth->setChecked(QRPrv->fit() == PreviewViewer::Fit::Width);
    SBFitPage->setChecked(QRPrv->fit() == PreviewViewer::Fit::Page);
}

void TFormPreView::RGQRBaseImagePrintClick(int id) {
    const bool withPicture = id == 1;
    // Nothing happens without a callback or when the clicked choice matches the pages already
    // shown.
    if (!onFormPicture || withPicture == m_pagesWithPicture)
        return;
    report::PreparedReport pages;
    // On failure, attempt has already shown the error, and the radio buttons go back to what the
    // pages show.
    if (!attempt([&] { pages = onFormPicture(withPicture); })) {
        RGQRBaseImagePrintItems->button(m_pagesWithPicture ? 1 : 0)->setChecked(true);
        return;
    }
    m_pages = std::move(pages);
    m_pagesWithPicture = withPicture;
    QRPrv->replacePages(&m_pages);
    // LabPVNum holds the count last shown. The chooser is rebuilt only when the count changed, so
    // the current page stays otherwise.
    if (QRPrv->pageCount() != LabPVNum->text().toInt())
        showPageChooser();
}

void TFormPreView::BitBtnPrintClick() {
    PreviewPrintRequest request;
    // The picture prints exactly when the "列印" item (id 1) is checked.
    request.withFormPicture = RGQRBaseImagePrintItems->checkedId() == 1;
    runPrint(request);
}

void TFormPreView::BitBtnPDFClick() {
    if (!onPrint)
        return;
    const QString proposed = defaultPdfFile();
    // The proposed folder is created first so the file dialog can open in it.
    QDir().mkpath(QFileInfo(proposed).absolutePath());
    QString file = widgets::dialogs().saveFile(this, "列印至 PDF", proposed, "PDF (*.pdf *.PDF)");
    if (file.isEmpty())
        return;
    // Only a name with no suffix gets ".pdf"; any other suffix is kept.
    if (QFileInfo(file).suffix().isEmpty())
        file += ".pdf";
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        widgets::dialogs().error(this, windowTitle(),
                                 QString("無法建立資料夾：%1").arg(QFileInfo(file).absolutePath()));
        return;
    }
    PreviewPrintRequest request;
    request.withFormPicture = RGQRBaseImagePrintItems->checkedId() == 1;
    request.pdfFile = file;
    // The saved message appears only when the print finished without an exception.
    if (runPrint(request))
        widgets::dialogs().information(this, windowTitle(),
                                       QString("已存成 PDF：%1").arg(QDir::toNativeSeparators(file)));
}

QString TFormPreView::defaultPdfFile() const {
    // For example, form number A01 gives "PrintToPDF\A01.PDF" below the stored path, resolved by
    // shell::resolveStoredPath.
    return shell::resolveStoredPath(m_dm._PATH, "PrintToPDF\\" + m_dm.sel._FormNO + ".PDF");
}

// Runs work and turns a quillon::Error or std::exception into an error box. Other exception types
// pass on, and an empty message is replaced by a generic print-failure text.
bool TFormPreView::attempt(const std::function<void()>& work) {
    QString error;
    try {
        work();
        return true;
    } catch (const quillon::Error& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    widgets::dialogs().error(this, windowTitle(), error.isEmpty() ? QString("列印失敗") : error);
    return false;
}

bool TFormPreView::runPrint(const PreviewPrintRequest& request) {
    if (!onPrint)
        return false;
    if (!attempt([&] { onPrint(request); }))
        return false;
    // Emitted only after onPrint returned without an exception.
    emit printed(request);
    return true;
}

namespace {

const QString kNoFormPicture = QStringLiteral("這個表單沒有底圖，或底圖檔案無法讀取");

// The form picture is part of the page as built last.
bool formPictureBuilt(const TFormPrt& prt) {
    // An empty background file name means the page was built without a picture.
    return !prt.QuickRep1.background.file.isEmpty();
}

// The previewed rows as a preview again, with or without the form picture; they are not
// processed again. Refuses a form picture that cannot be read.
report::PreparedReport redrawPreview(TFormPrt& prt, printing::PrintRequest request, bool withPicture) {
    // Turns the saved request back into a preview of the same rows with no PDF file, with both
    // picture flags following withPicture.
    request._Preview = true;
    request.fromPreview = true;
    request.pdfFile.clear();
    request._PreviewFormImg = withPicture;
    request._QRI000Prt = withPicture;
    // The picture check reads what prepareRows left on prt, so it runs after it.
    printing::prepareRows(prt, request);
    if (withPicture && !formPictureBuilt(prt))
        throw print::PrintError(kNoFormPicture);
    const printing::Sheet sheet = printing::buildSheet(prt, request);
    return printing::preparePages(prt, sheet.page);
}

} // namespace

// The callbacks capture view and prt by reference, so both must outlive any call to them.
void connectPreview(TFormPreView& view, TFormPrt& prt) {
    // The request of the run the window shows: printing from the window asks for the same, as a
    // print of the previewed rows.
    auto previewed = std::make_shared<printing::PrintRequest>();
    prt.showPreview = [&view, &prt, previewed](const report::PreparedReport& pages,
                                               const printing::PrintRequest& request) {
        *previewed = request;
        // The preview shows what prints: the pages are drawn again when they do not show the form
        // picture as "底圖" will say. A form picture that cannot be read is neither shown nor printed.
        report::PreparedReport shown = pages;
        // Example: the run asks to print the picture (_QRI000Prt true) but the pages were built
        // without it, so they are redrawn with it. If that redraw raises a quillon::Error, the
        // original pages are shown and recorded as without the picture.
        bool withPicture = request._PreviewFormImg && formPictureBuilt(prt);
        if (withPicture != request._QRI000Prt) {
            try {
                shown = redrawPreview(prt, request, request._QRI000Prt);
                withPicture = request._QRI000Prt;
            } catch (const quillon::Error&) {
                withPicture = false;
            }
        }
        // The saved flags follow what is shown, so a later print or redraw starts from the
        // window's state.
        previewed->_PreviewFormImg = withPicture;
        previewed->_QRI000Prt = withPicture;
        view.setPages(std::move(shown), prt.dm().tpl._FormWidth, prt.dm().tpl._FormLength, withPicture);
        view.present();
    };
    // An exception leaves before the flags change, so they keep the last state shown.
    view.onFormPicture = [&prt, previewed](bool withPicture) {
        report::PreparedReport pages = redrawPreview(prt, *previewed, withPicture);
        previewed->_PreviewFormImg = withPicture;
        previewed->_QRI000Prt = withPicture;
        return pages;
    };
    view.onPrint = [&view, &prt, previewed](const printing::PreviewPrintRequest& asked) {
        // Starts from the previewed request, so the same rows go out as a real print rather than a
        // preview.
        printing::PrintRequest request = *previewed;
        request._Preview = false;
        request.fromPreview = true;
        // The form picture is loaded for the page exactly when it prints.
        request._PreviewFormImg = asked.withFormPicture;
        request._QRI000Prt = asked.withFormPicture;
        request.pdfFile = asked.pdfFile;
        // The page is set up first to check that the picture can be read; an unreadable picture
        // stops the run before AcGoPrinting is called.
        if (asked.withFormPicture) {
            prt.AcPrintSetAndLABCreate(request);
            if (!formPictureBuilt(prt))
                throw print::PrintError(kNoFormPicture);
        }
        prt.AcGoPrinting(request);
        // The print has gone out; what could not be filed after it is a failure of its own.
        if (!prt.lastRunWarnings.isEmpty())
            widgets::dialogs().error(&view, view.windowTitle(), prt.lastRunWarnings.join('\n'));
    };
}
