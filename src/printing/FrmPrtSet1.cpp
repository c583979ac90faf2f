#include "FrmPrtSet1.h"

#include "data/FrmDM_.h"
#include "data/PrinterSource.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbValue.h"
#include "platform/text/Text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using fb::DbError;
using fb::Value;

namespace printing {

namespace {

const QString kNotInstalled = QStringLiteral("%1（未安裝）");
const QString kNoSuchBin = QStringLiteral("%1（此印表機無此紙匣）");

double offsetValue(const QString& text) {
    const QString t = text::trimmed(text);
    return t.isEmpty() ? 0.0 : QLocale::c().toDouble(t);
}

} // namespace

PrinterSettings loadPrinterSettings(const ds::Dataset& prt) {
    PrinterSettings s;
    const QString paper = prt.trimmed("FORMPAPER");
    if (paper == kPaperCustom)
        s.paper = kPaperCustom;
    else if (paper.isEmpty() || paper == "A4" || paper == kPaperDefault)
        s.paper = kPaperDefault;
    else
        s.paper = paper;
    s.printer = prt.trimmed("PNAME");
    s.direction = prt.asInt("PDIRECT") == 0 ? 0 : 1;
    s.top = prt.text("PBTOP");
    s.left = prt.text("PBLEFT");
    s.binName = prt.trimmed("PNOTE");
    s.binNumber = prt.trimmed("TRAY");
    s.closeNewPage = !prt.isNull("PHOLD") && prt.asInt("PHOLD") == 1;
    return s;
}

bool isOffsetText(const QString& text) {
    const QString t = text::trimmed(text);
    return t.isEmpty() || fb::Decimal::parse(t).has_value();
}

void savePrinterSettings(TDM& dm, const PrinterSettings& s) {
    ds::Dataset* p = dm.CDSPrt;
    if (!p->isOpen() || p->recNo() == 0)
        throw DbError("這個表單範本沒有印表機設定");
    if (!isOffsetText(s.top))
        throw DbError(QString("邊界「上」必須是數字：%1").arg(s.top));
    if (!isOffsetText(s.left))
        throw DbError(QString("邊界「左」必須是數字：%1").arg(s.left));
    const QString binName = text::trimmed(s.binName);
    const QString binNumber = text::trimmed(s.binNumber);
    const bool automatic = binName == data::kAutoBinName;
    bool numberOk = true;
    const qint64 number = binNumber.toLongLong(&numberOk);
    if (!automatic && !binNumber.isEmpty() && !numberOk)
        throw DbError(QString("紙匣編號必須是數字：%1").arg(binNumber));

    p->edit();
    p->setValue("FORMPAPER", Value(s.paper == kPaperDefault ? QString("A4") : text::trimmed(s.paper)));
    p->setValue("PNAME", Value(text::trimmed(s.printer)));
    p->setValue("PBTOP", Value(offsetValue(s.top)));
    p->setValue("PBLEFT", Value(offsetValue(s.left)));
    p->setValue("PDIRECT", Value(qint64(s.direction)));
    p->setValue("PNOTE", Value(binName));
    if (automatic)
        p->setValue("TRAY", Value(qint64(0)));
    else
        p->setValue("TRAY", binNumber.isEmpty() ? Value::null() : Value(number));
    p->setValue("PHOLD", s.closeNewPage ? Value(qint64(1)) : Value::null());
    p->post();
    try {
        p->applyUpdates();
    } catch (const DbError&) {
        p->cancelUpdates();
        throw;
    }
    dm.tpl._Orientation = QString::number(s.direction);
}

void closePrinterSettings(TDM& dm, const QString& paper) {
    const QString choice = text::trimmed(paper);
    if (choice == kPaperDefault) {
        dm.tpl._PrtPaper = "A4";
        dm.tpl._FormWidth = 210;
        dm.tpl._FormLength = 297;
    } else {
        dm.tpl._PrtPaper = choice;
        const ds::Dataset* f = dm.CDSForm;
        if (choice == kPaperCustom && f->isOpen() && f->recNo() > 0) {
            dm.tpl._FormWidth = f->asFloat("FORMWIDTH");
            dm.tpl._FormLength = f->asFloat("FORMLENGTH");
        }
    }
    dm.tpl._PrtNo = 0;
    dm._SQLQuery = false;
    dm._SQLTXT = " UPDATE PRINTER SET  PNOTE = " + text::quoted(data::kAutoBinName) +
                 " WHERE TRIM(PNOTE) = '' " + " OR PNOTE IS NULL ";
    dm.AcSQLQ();
    // The row the print run reads shows the bin name just given.
    if (dm.CDSPrt->isOpen())
        dm.AcPrintsetGetInForm();
}

} // namespace printing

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
    CBTrayNo = new QComboBox(page);
    CBTrayNo->setObjectName("CBTrayNo");
    CBTrayNo->setEditable(true);
    CBTrayNo->hide();
    CBPaper = new QComboBox(page);
    CBPaper->setObjectName("CBPaper");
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CBPrint, &QComboBox::activated, this, [this] { CBPrintChange(); });
    connect(CBTray, &QComboBox::currentIndexChanged, this, [this] { CBTrayChange(); });
    connect(RGDirectItems, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            showDirection();
    });
    connect(ButSave, &QPushButton::clicked, this, [this] { ButSaveClick(); });
    showDirection();
}

void TFormPrtSet1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormPrtSet1::FormShow() {
    setWindowTitle(QString());
    m_loaded = false;
    CBPrint->clear();
    for (const QString& name : m_printers.printerNames())
        CBPrint->addItem(name, name);
    RBPD1->setChecked(true);

    const ds::Dataset* f = m_dm.CDSForm;
    if (f->isOpen() && f->recNo() > 0) {
        LabFormName->setText(f->trimmed("CORP") + " - " + f->trimmed("FORMNAME"));
        LabFormWidth->setText(f->text("FORMWIDTH"));
        LabFormLength->setText(f->text("FORMLENGTH"));
    }

    try {
        m_dm.AcPrintsetGetInForm();
    } catch (const DbError& e) {
        ButSave->setEnabled(false);
        message(e.message());
        return;
    }
    const ds::Dataset* p = m_dm.CDSPrt;
    if (p->recNo() == 0) {
        ButSave->setEnabled(false);
        fillBins(QString());
        return;
    }

    const PrinterSettings s = loadPrinterSettings(*p);
    CBPaper->clear();
    CBPaper->addItems({kPaperDefault, kPaperCustom});
    if (CBPaper->findText(s.paper) < 0)
        CBPaper->addItem(s.paper);
    CBPaper->setCurrentText(s.paper);
    RGDirectItems->button(s.direction)->setChecked(true);
    selectPrinter(s.printer);
    fillBins(CBPrint->currentData().toString());
    selectBin(s.binName, s.binNumber);
    EdPBTOP->setText(s.top);
    EdPBLeft->setText(s.left);
    chkCloseNewPage->setChecked(s.closeNewPage);
    ButSave->setEnabled(true);
    m_loaded = true;
}

void TFormPrtSet1::selectPrinter(const QString& name) {
    const QString wanted = text::trimmed(name);
    if (wanted.isEmpty()) {
        CBPrint->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < CBPrint->count(); ++i) {
        if (text::trimmed(CBPrint->itemData(i).toString()).compare(wanted, Qt::CaseInsensitive) == 0) {
            CBPrint->setCurrentIndex(i);
            return;
        }
    }
    // Another station's printer: kept as it is stored.
    CBPrint->addItem(kNotInstalled.arg(wanted), wanted);
    CBPrint->setCurrentIndex(CBPrint->count() - 1);
}

void TFormPrtSet1::fillBins(const QString& printer) {
    const QSignalBlocker block(CBTray);
    CBTray->clear();
    CBTrayNo->clear();
    CBTray->addItem(QString(), QString());
    CBTrayNo->addItem(QString());
    for (const data::PaperBin& b : m_printers.paperBins(printer)) {
        CBTray->addItem(b.name, b.name);
        CBTrayNo->addItem(QString::number(b.number));
    }
}

void TFormPrtSet1::selectBin(const QString& name, const QString& number) {
    int index = CBTray->findData(name);
    if (index < 0 && !name.isEmpty()) {
        // A bin this printer does not list (another station's, or a printer not installed here).
        CBTray->addItem(kNoSuchBin.arg(name), name);
        CBTrayNo->addItem(number);
        index = CBTray->count() - 1;
    }
    CBTray->setCurrentIndex(std::max(index, 0));
    CBTrayChange();
    CBTrayNo->setEditText(number);
}

void TFormPrtSet1::CBPrintChange() {
    fillBins(CBPrint->currentData().toString());
    CBTray->setCurrentIndex(std::max(CBTray->findData(data::kAutoBinName), 0));
    CBTrayChange();
}

void TFormPrtSet1::CBTrayChange() {
    CBTrayNo->setCurrentIndex(CBTray->currentIndex());
}

PrinterSettings TFormPrtSet1::settings() const {
    PrinterSettings s;
    s.paper = CBPaper->currentText();
    s.printer = CBPrint->currentIndex() < 0 ? QString() : CBPrint->currentData().toString();
    s.direction = std::max(RGDirectItems->checkedId(), 0);
    s.top = EdPBTOP->text();
    s.left = EdPBLeft->text();
    s.binName = CBTray->currentIndex() < 0 ? QString() : CBTray->currentData().toString();
    s.binNumber = CBTrayNo->currentText();
    s.closeNewPage = chkCloseNewPage->isChecked();
    return s;
}

bool TFormPrtSet1::ButSaveClick() {
    if (!m_loaded)
        return false;
    try {
        savePrinterSettings(m_dm, settings());
    } catch (const DbError& e) {
        message(e.message());
        return false;
    }
    message("存檔完成");
    return true;
}

void TFormPrtSet1::done(int result) {
    try {
        closePrinterSettings(m_dm, CBPaper->currentText());
    } catch (const DbError& e) {
        message(e.message());
    }
    QDialog::done(result);
}

void TFormPrtSet1::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormPrtSet1::message(const QString& text) {
    QMessageBox::information(this, QString(), text);
}

void TFormPrtSet1::showDirection() {
    const bool landscape = RGDirectItems->checkedId() == 1;
    QPixmap sketch(ImgDirect->size());
    sketch.fill(Qt::transparent);
    QPainter painter(&sketch);
    const QSize sheet = landscape ? QSize(42, 30) : QSize(30, 42);
    const QRect r(QPoint((sketch.width() - sheet.width()) / 2, (sketch.height() - sheet.height()) / 2),
                  sheet);
    painter.fillRect(r, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    for (int y = r.top() + 6; y < r.bottom() - 4; y += 5)
        painter.drawLine(r.left() + 5, y, r.right() - 5, y);
    painter.end();
    ImgDirect->setPixmap(sketch);
}
