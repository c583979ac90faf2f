/*
 * Edits the printer settings of the current template, held in the PRINTER row. The constructor
 * builds the controls and connects them. Each show that the program itself starts runs FormShow,
 * which reloads everything: the printer list, the template's name and size, the PRINTER row
 * through AcPrintsetGetInForm, and then the control values from loadPrinterSettings. m_printerList
 * and m_bins stay index-aligned with CBPrint and with CBTray/CBTrayNo, so index i in a combo is
 * choice i in its list. Saving goes through settings() and savePrinterSettings, and only after a
 * load has succeeded. Every close, accepted or not, runs closePrinterSettings.
 */
#include "FrmPrtSet1.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/dataset/Dataset.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace printing;

TFormPrtSet1::TFormPrtSet1(TDM& dm, const data::PrinterSource& printers, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_printers(printers) {
    setObjectName("FormPrtSet1");

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    PageControl1->addTab(page, "列印設定");

    LabFormName = new QLabel(page);
    LabFormName->setObjectName("LabFormName");
    LabFormWidth = new QLabel(page);
    LabFormWidth->setObjectName("LabFormWidth");
    LabFormLength = new QLabel(page);
    LabFormLength->setObjectName("LabFormLength");

    RBPD1 = new QRadioButton("預設印表機", page);
    RBPD1->setObjectName("RBPD1");
    RBPD1->setChecked(true);
    CBPrint = new QComboBox(page);
    CBPrint->setObjectName("CBPrint");
    CBPrint->setPlaceholderText("（預設印表機）");
    CBPrint->setMinimumContentsLength(28);
    CBTray = new QComboBox(page);
    CBTray->setObjectName("CBTray");
    CBTray->setMinimumContentsLength(24);
    // Editable, so a stored bin number that is not among the listed numbers can still be shown and
    // read back as text by settings(). It is hidden because it only follows CBTray.
    CBTrayNo = new QComboBox(page);
    CBTrayNo->setObjectName("CBTrayNo");
    CBTrayNo->setEditable(true);
    CBTrayNo->hide();
    CBPaper = new QComboBox(page);
    CBPaper->setObjectName("CBPaper");
    // These two choices only stand until a PRINTER row loads; FormShow then replaces them with
    // paperChoices for the stored paper.
    CBPaper->addItems({kPaperDefault, kPaperCustom});

    auto* direct = new QGroupBox("列印方向", page);
    direct->setObjectName("RGDirect");
    RGDirect = direct;
    RGDirectItems = new QButtonGroup(this);
    auto* directLayout = new QHBoxLayout(direct);
    auto* directButtons = new QVBoxLayout;
    const QStringList directions{"直印", "橫印"};
    for (int i = 0; i < directions.size(); ++i) {
        auto* b = new QRadioButton(directions[i], direct);
        b->setObjectName(QString("RGDirect%1").arg(i));
        RGDirectItems->addButton(b, i);
        directButtons->addWidget(b);
    }
    RGDirectItems->button(0)->setChecked(true);
    ImgDirect = new QLabel(direct);
    ImgDirect->setObjectName("ImgDirect");
    ImgDirect->setFixedSize(48, 48);
    ImgDirect->setAlignment(Qt::AlignCenter);
    directLayout->addLayout(directButtons);
    directLayout->addWidget(ImgDirect);

    auto* margins = new QGroupBox("邊界", page);
    margins->setObjectName("GBMargin");
    auto* marginLayout = new QFormLayout(margins);
    // The pattern allows an optional sign, digits and an optional fraction, as in "-2.5" or "+3".
    // Every part is optional, so "", "-" and "." also match and can reach settings() as offset
    // texts.
    auto* offsetValidator =
        new QRegularExpressionValidator(QRegularExpression("[+-]?[0-9]*([.][0-9]*)?"), this);
    EdPBTOP = new QLineEdit(margins);
    EdPBTOP->setObjectName("EdPBTOP");
    EdPBTOP->setValidator(offsetValidator);
    EdPBLeft = new QLineEdit(margins);
    EdPBLeft->setObjectName("EdPBLeft");
    EdPBLeft->setValidator(offsetValidator);
    marginLayout->addRow("上", EdPBTOP);
    marginLayout->addRow("左", EdPBLeft);

    chkCloseNewPage = new QCheckBox("關閉自動換頁", page);
    chkCloseNewPage->setObjectName("chkCloseNewPage");
    ButSave = new QPushButton("存檔", page);
    ButSave->setObjectName("ButSave");

    auto* form = new QFormLayout;
    form->addRow("表單：", LabFormName);
    auto* size = new QHBoxLayout;
    size->addWidget(new QLabel("寬", page));
    size->addWidget(LabFormWidth);
    size->addWidget(new QLabel("mm　長", page));
    size->addWidget(LabFormLength);
    size->addWidget(new QLabel("mm", page));
    size->addStretch();
    form->addRow("尺寸：", size);
    form->addRow(RBPD1, CBPrint);
    form->addRow("紙匣：", CBTray);
    form->addRow("紙張：", CBPaper);

    auto* lower = new QHBoxLayout;
    lower->addWidget(direct);
    lower->addWidget(margins);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(form);
    pageLayout->addLayout(lower);
    pageLayout->addWidget(chkCloseNewPage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButSave);
    pageLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires only when the user picks a printer, not on setCurrentIndex. So when
    // selectPrinter shows a stored printer, the stored bin is not replaced by the automatic one.
    connect(CBPrint, &QComboBox::activated, this, [this] { CBPrintChange(); });
    connect(CBTray, &QComboBox::currentIndexChanged, this, [this] { CBTrayChange(); });
    // idToggled fires for the button turned off and for the one turned on; the sketch is redrawn
    // only for the one turned on.
    connect(RGDirectItems, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            showDirection();
    });
    connect(ButSave, &QPushButton::clicked, this, [this] { ButSaveClick(); });
    // Draws the sketch for the initial portrait choice, since no toggle has fired yet.
    showDirection();
}

void TFormPrtSet1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore. They do not reload, so
    // unsaved edits in the controls survive them.
    if (!event->spontaneous())
        FormShow();
}

void TFormPrtSet1::FormShow() {
    setWindowTitle(QString());
    // Cleared first, so that ButSaveClick refuses to save if the load below stops early.
    m_loaded = false;
    CBPrint->clear();
    m_printerList = printerChoices(m_printers);
    for (const SettingChoice& c : m_printerList)
        CBPrint->addItem(c.label, c.name);
    RBPD1->setChecked(true);

    const ds::Dataset* f = m_dm.CDSForm;
    // The labels are set only when a FORM row is current; otherwise they keep the texts of an
    // earlier show.
    if (f->isOpen() && f->recNo() > 0) {
        LabFormName->setText(f->trimmed("CORP") + " - " + f->trimmed("FORMNAME"));
        LabFormWidth->setText(f->text("FORMWIDTH"));
        LabFormLength->setText(f->text("FORMLENGTH"));
    }

    // On failure Save is disabled, m_loaded stays false and the controls keep their earlier
    // values.
    try {
        m_dm.AcPrintsetGetInForm();
    } catch (const quillon::Error& e) {
        ButSave->setEnabled(false);
        widgets::dialogs().error(this, QString(), e.message());
        return;
    }
    const ds::Dataset* p = m_dm.CDSPrt;
    // With no PRINTER row, the bins of the default printer (empty name) are still listed, but
    // there is nothing to save.
    if (p->recNo() == 0) {
        ButSave->setEnabled(false);
        fillBins(QString());
        return;
    }

    const PrinterSettings s = loadPrinterSettings(*p);
    CBPaper->clear();
    CBPaper->addItems(paperChoices(s.paper));
    CBPaper->setCurrentText(s.paper);
    // The stored direction is used as a button id: 0 is portrait, 1 is landscape.
    RGDirectItems->button(s.direction)->setChecked(true);
    selectPrinter(s.printer);
    // The printer was set by code, so CBPrintChange did not run; the bins for the printer now
    // selected are filled here, before the stored bin is chosen.
    fillBins(CBPrint->currentData().toString());
    selectBin(s.binName, s.binNumber);
    EdPBTOP->setText(s.top);
    EdPBLeft->setText(s.left);
    chkCloseNewPage->setChecked(s.closeNewPage);
    ButSave->setEnabled(true);
    m_loaded = true;
}

void TFormPrtSet1::selectPrinter(const QString& name) {
    // storedPrinterChoice may append a choice to m_printerList, for example for a stored printer
    // that is not listed. The loop adds only those new entries to CBPrint, so combo indexes keep
    // matching list indexes.
    const int index = storedPrinterChoice(m_printerList, name);
    for (qsizetype i = CBPrint->count(); i < m_printerList.size(); ++i)
        CBPrint->addItem(m_printerList[i].label, m_printerList[i].name);
    CBPrint->setCurrentIndex(index);
}

void TFormPrtSet1::fillBins(const QString& printer) {
    m_bins = binChoices(m_printers, printer);
    showBins();
}

void TFormPrtSet1::showBins() {
    // While the combos are rebuilt, the blocker keeps CBTrayChange from running for in-between
    // indexes. Both combos are filled in the same order, so CBTrayNo entry i is the number of
    // CBTray bin i.
    const QSignalBlocker block(CBTray);
    CBTray->clear();
    CBTrayNo->clear();
    for (const SettingChoice& c : m_bins) {
        CBTray->addItem(c.label, c.name);
        CBTrayNo->addItem(c.number);
    }
}

void TFormPrtSet1::selectBin(const QString& name, const QString& number) {
    const qsizetype before = m_bins.size();
    // storedBinChoice may append a choice for a stored bin that is missing from the list; the
    // combos are rebuilt only when it did.
    const int index = storedBinChoice(m_bins, name, number);
    if (m_bins.size() != before)
        showBins();
    CBTray->setCurrentIndex(index);
    // A changed index already ran CBTrayChange through the signal; this call covers an unchanged
    // index, which emits nothing.
    CBTrayChange();
    // Set after the sync, so the stored number text wins over the listed number of the chosen bin.
    CBTrayNo->setEditText(number);
}

void TFormPrtSet1::CBPrintChange() {
    fillBins(CBPrint->currentData().toString());
    // A newly picked printer gets the bin that automaticBinChoice picks, not the stored one; the
    // sync call below covers an unchanged index as in selectBin.
    CBTray->setCurrentIndex(automaticBinChoice(m_bins));
    CBTrayChange();
}

void TFormPrtSet1::CBTrayChange() {
    // When CBTray shows nothing (-1), CBTrayNo is cleared too.
    CBTrayNo->setCurrentIndex(CBTray->currentIndex());
}

PrinterSettings TFormPrtSet1::settings() const {
    PrinterSettings s;
    s.paper = CBPaper->currentText();
    // Index -1 means only the placeholder for the default printer is shown, and it is saved as an
    // empty printer name.
    s.printer = CBPrint->currentIndex() < 0 ? QString() : CBPrint->currentData().toString();
    // With no button checked, checkedId is -1, which is saved as 0 (portrait).
    s.direction = std::max(RGDirectItems->checkedId(), 0);
    s.top = EdPBTOP->text();
    s.left = EdPBLeft->text();
    s.binName = CBTray->currentIndex() < 0 ? QString() : CBTray->currentData().toString();
    s.binNumber = CBTrayNo->currentText();
    s.closeNewPage = chkCloseNewPage->isChecked();
    return s;
}

bool TFormPrtSet1::ButSaveClick() {
    // Without a loaded PRINTER row nothing is saved and nothing is said.
    if (!m_loaded)
        return false;
    try {
        savePrinterSettings(m_dm, settings());
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, QString(), e.message());
        return false;
    }
    widgets::dialogs().information(this, QString(), "存檔完成");
    return true;
}

void TFormPrtSet1::done(int result) {
    try {
        // Runs on accept and reject alike, with the paper text shown now. A failure is reported,
        // but the dialog still closes.
        closePrinterSettings(m_dm, CBPaper->currentText());
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, QString(), e.message());
    }
    QDialog::done(result);
}

void TFormPrtSet1::keyPressEvent(QKeyEvent* event) {
    // A plain Enter moves the focus on, as Tab does, instead of pressing a button. Other keys,
    // Escape among them, keep the dialog's handling.
    if (widgets::isPlainEnter(event)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormPrtSet1::showDirection() {
    const bool landscape = RGDirectItems->checkedId() == 1;
    // On the 48×48 label, portrait draws a 30×42 sheet at (9,3), and landscape draws a 42×30 sheet
    // at (3,9).
    QPixmap sketch(ImgDirect->size());
    sketch.fill(Qt::transparent);
    QPainter painter(&sketch);
    const QSize sheet = landscape ? QSize(42, 30) : QSize(30, 42);
    const QRect r(QPoint((sketch.width() - sheet.width()) / 2, (sketch.height() - sheet.height()) / 2),
                  sheet);
    painter.fillRect(r, Qt::white);
    painter.setPen(Qt::black);
    // The 1-pixel outline is drawn one pixel in, so it falls inside r.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    // Ruled lines every 5 px, 5 px in from the sides: in portrait y runs 9, 14, …, 39 (7 lines);
    // in landscape 15, 20, 25, 30 (4 lines).
    for (int y = r.top() + 6; y < r.bottom() - 4; y += 5)
        painter.drawLine(r.left() + 5, y, r.right() - 5, y);
    painter.end();
    ImgDirect->setPixmap(sketch);
}
