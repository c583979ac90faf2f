#include "FrmPreView.h"

#include "FrmPrt.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/report/ReportRenderer.h"
#include "platform/shell/Paths.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace printing {

// The sheet of paper the page is drawn on; its size is the paper form's at the viewer's zoom.
class PreviewViewer::Paper : public QWidget {
public:
    explicit Paper(PreviewViewer& viewer) : m_viewer(viewer) {
        setObjectName("QRPrvPaper");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_viewer.m_pages || m_viewer.m_page < 1)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(rect());
        report::renderPreviewPage(painter, *m_viewer.m_pages, m_viewer.m_page - 1, m_viewer.m_zoom);
    }

private:
    PreviewViewer& m_viewer;
};

PreviewViewer::PreviewViewer(QWidget* parent) : QScrollArea(parent) {
    setObjectName("QRPrv");
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    m_paper = new Paper(*this);
    setWidget(m_paper);
    setWidgetResizable(false);
    m_paper->setFixedSize(paperSize());
}

void PreviewViewer::setPages(const report::PreparedReport* pages, const QSizeF& formSizeMm) {
    m_pages = pages;
    m_formSize = formSizeMm;
    m_page = pageCount() > 0 ? 1 : 0;
    m_paper->setFixedSize(paperSize());
    m_paper->update();
}

int PreviewViewer::pageCount() const {
    return m_pages ? m_pages->pageCount() : 0;
}

void PreviewViewer::setPageNumber(int page) {
    if (page < 1 || page > pageCount() || page == m_page)
        return;
    m_page = page;
    m_paper->update();
}

void PreviewViewer::setZoom(int percent) {
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    m_paper->setFixedSize(paperSize());
    m_paper->update();
}

QSize PreviewViewer::paperSize() const {
    QSizeF size = m_formSize;
    if ((size.width() <= 0 || size.height() <= 0) && m_pages)
        size = m_pages->pageSize;
    if (size.width() <= 0 || size.height() <= 0)
        return QSize(0, 0);
    return report::previewPageSize(size, m_zoom);
}

} // namespace printing

using printing::PreviewPrintRequest;
using printing::PreviewViewer;

TFormPreView::TFormPreView(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormPreView");
    setWindowTitle("預覽列印");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    QRPrv = new PreviewViewer(this);

    SBSmall = new QToolButton(this);
    SBSmall->setObjectName("SBSmall");
    SBSmall->setText("－");
    SBSmall->setToolTip("80 %");
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName("SpeedButton3");
    SpeedButton3->setText("＋");
    SpeedButton3->setToolTip("150 %");

    LabPreviewCode = new QLabel("預覽頁數", this);
    LabPreviewCode->setObjectName("LabPreviewCode");
    CBPVNum = new QComboBox(this);
    CBPVNum->setObjectName("CBPVNum");
    CBPVNum->setMinimumContentsLength(4);
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setRange(0, 0);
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

    BitBtnPrint = new QPushButton("列印", this);
    BitBtnPrint->setObjectName("BitBtnPrint");
    BitBtnPrint->setAutoDefault(false);
    BitBtnPDF = new QPushButton("列印至 PDF", this);
    BitBtnPDF->setObjectName("BitBtnPDF");
    BitBtnPDF->setAutoDefault(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(SBSmall);
    bar->addWidget(SpeedButton3);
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

    connect(SBSmall, &QToolButton::clicked, this, [this] { QRPrv->setZoom(QRPrv->zoom() - 25); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { QRPrv->setZoom(QRPrv->zoom() + 25); });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page); });
    connect(CBPVNum, &QComboBox::currentIndexChanged, this, [this](int index) { goToPage(index + 1); });
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { BitBtnPrintClick(); });
    connect(BitBtnPDF, &QPushButton::clicked, this, [this] { BitBtnPDFClick(); });
}

void TFormPreView::setPages(report::PreparedReport pages, double formWidthMm, double formLengthMm,
                            bool formPicturePrinted) {
    m_pages = std::move(pages);
    QRPrv->setPages(&m_pages, QSizeF(formWidthMm, formLengthMm));
    QRPrv->setZoom(100);
    showPageChooser();
    RGQRBaseImagePrintItems->button(formPicturePrinted ? 1 : 0)->setChecked(true);
}

void TFormPreView::present() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    exec();
}

void TFormPreView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormPreView::FormShow() {
    if (m_dm.iTFormWidth > 0 && m_dm.iTFormHeight > 0)
        resize(m_dm.iTFormWidth, m_dm.iTFormHeight);
    setWindowState(m_mainWindowState & (Qt::WindowMaximized | Qt::WindowFullScreen));
    showPageChooser();
    QRPrv->setZoom(100);
}

void TFormPreView::showPageChooser() {
    const int count = QRPrv->pageCount();
    const QSignalBlocker blockList(CBPVNum);
    const QSignalBlocker blockUpDown(UpDown1);
    CBPVNum->clear();
    for (int i = 1; i <= count; ++i)
        CBPVNum->addItem(QString::number(i));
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

void TFormPreView::BitBtnPrintClick() {
    PreviewPrintRequest request;
    request.withFormPicture = RGQRBaseImagePrintItems->checkedId() == 1;
    runPrint(request);
}

void TFormPreView::BitBtnPDFClick() {
    if (!onPrint)
        return;
    const QString proposed = defaultPdfFile();
    QDir().mkpath(QFileInfo(proposed).absolutePath());
    QString file = askPdfFile(proposed);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += ".pdf";
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        message(QString("無法建立資料夾：%1").arg(QFileInfo(file).absolutePath()));
        return;
    }
    PreviewPrintRequest request;
    request.withFormPicture = RGQRBaseImagePrintItems->checkedId() == 1;
    request.pdfFile = file;
    if (runPrint(request))
        message(QString("已存成 PDF：%1").arg(QDir::toNativeSeparators(file)));
}

QString TFormPreView::defaultPdfFile() const {
    return shell::resolveStoredPath(m_dm._PATH, "PrintToPDF\\" + m_dm.sel._FormNO + ".PDF");
}

bool TFormPreView::runPrint(const PreviewPrintRequest& request) {
    if (!onPrint)
        return false;
    QString error;
    bool failed = true;
    try {
        onPrint(request);
        failed = false;
    } catch (const quillon::Error& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (failed) {
        message(error.isEmpty() ? QString("列印失敗") : error);
        return false;
    }
    emit printed(request);
    return true;
}

void TFormPreView::message(const QString& text) {
    QMessageBox::information(this, windowTitle(), text);
}

QString TFormPreView::askPdfFile(const QString& proposed) {
    return QFileDialog::getSaveFileName(this, "列印至 PDF", proposed, "PDF (*.pdf *.PDF)");
}

void connectPreview(TFormPreView& view, TFormPrt& prt) {
    // The request of the run the window shows: printing from the window asks for the same, as a
    // print of the previewed rows.
    auto previewed = std::make_shared<printing::PrintRequest>();
    prt.showPreview = [&view, &prt, previewed](const report::PreparedReport& pages,
                                               const printing::PrintRequest& request) {
        *previewed = request;
        view.setPages(pages, prt.dm().tpl._FormWidth, prt.dm().tpl._FormLength, request._QRI000Prt);
        view.present();
    };
    view.onPrint = [&prt, previewed](const printing::PreviewPrintRequest& asked) {
        printing::PrintRequest request = *previewed;
        request._Preview = false;
        request.fromPreview = true;
        request._QRI000Prt = asked.withFormPicture;
        request.pdfFile = asked.pdfFile;
        prt.AcGoPrinting(request);
    };
}
