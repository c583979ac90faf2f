/*
 * Lays out the print items of one template owner (country, corp, form and form user) for design. A
 * design::PrintItemModel holds the rows, and an ItemPageView inside a scroll area draws them; the
 * model's changed callback redraws the whole page. The left panel shows the selected item and
 * turns each user edit into an undo command on m_undo through changeSelected, which copies the
 * row, applies the change and pushes it only when something differs. Mouse signals from the page
 * drive moving and resizing through GeometryCommand steps, or add new items when a kind is armed.
 * While m_showing is set, selectItem is filling the controls and no edit is recorded. Closing
 * saves every item.
 */
#include "FrmItem.h"

#include "DesignerPage.h"
#include "Placement.h"
#include "PrintItemCommands.h"
#include "TemplateDelete.h"
#include "data/FrmDM_.h"
#include "platform/base/Attempt.h"
#include "platform/base/Error.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/ReportModel.h"
#include "platform/shell/Paths.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "printing/PageAssembly.h"
#include "processing/FrmDPOrder.h"
#include "processing/FrmDPSet.h"
#include "widgets/ItemPageView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using design::ItemKind;
using design::ItemRow;
using fb::Value;

namespace {

// Title of every error box this screen shows.
const QString kTitle = QStringLiteral("Quillon");
// Zoom is a whole percentage between these bounds: CBZoomChange refuses anything outside them, and
// AcFormReSet falls back to 100.
constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 400;
// Maximum length handed to storedPathOf when a picture path is stored.
constexpr int kStoredPathLength = 80; // FORMITEM.QRVALUE

// Packs a colour as red + 256·green + 65536·blue. For example, pure red gives 255, pure blue gives
// 16711680 and black gives 0. This is the integer kept in the buttons' "color" property and
// written to the colour columns.
int colorValue(const QColor& c) {
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

// Sets the object name and returns the same widget, so that creating and naming fit in one
// expression.
template <class T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Tool button with text and tooltip that is not checkable unless asked. The tooltip also serves as
// the undo label in chooseColor.
QToolButton* toolButton(const char* name, const QString& text, const QString& hint, QWidget* parent,
                        bool checkable = false) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setMinimumSize(30, 28);
    return b;
}

// Right-aligned caption for a grid row.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Editable combo listing from..to and showing `shown`. The text can still be typed outside the
// list, so callers read it with wholeNumber and check the range themselves.
QComboBox* numberBox(const char* name, int from, int to, int shown, QWidget* parent) {
    auto* b = named(new QComboBox(parent), name);
    b->setEditable(true);
    for (int i = from; i <= to; ++i)
        b->addItem(QString::number(i));
    b->setCurrentText(QString::number(shown));
    return b;
}

// The row's size-to-content switched on or off: texts and pictures by QRAUTOSIZE, pictures and data
// pictures stretched when it is off.
void setSizeToContent(ItemRow& r, ItemKind kind, bool on) {
    // Text kinds and plain pictures keep the switch in QRAUTOSIZE as "T"/"F"; data pictures do not
    // get this column.
    if (design::isTextKind(kind) || kind == ItemKind::Image)
        r.set("QRAUTOSIZE", Value(on ? "T" : "F"));
    // Both picture kinds store the opposite in QRSTRETCH, so a plain picture gets both columns
    // written.
    if (kind == ItemKind::Image || kind == ItemKind::DataImage)
        r.set("QRSTRETCH", Value(on ? "F" : "T"));
}

// Reads back what setSizeToContent writes: QRAUTOSIZE for text kinds and plain pictures, and
// QRSTRETCH off for data pictures. Every other kind, such as Shape, counts as not sized to
// content.
bool sizedToContent(const ItemRow& r, ItemKind kind) {
    if (design::isTextKind(kind) || kind == ItemKind::Image)
        return r.flag("QRAUTOSIZE");
    if (kind == ItemKind::DataImage)
        return !r.flag("QRSTRETCH");
    return false;
}

// Millimetres as the value boxes show them: at most two decimals, no trailing zeros.
QString mmText(double mm) {
    // Traced: 12.5 gives "12.50" and then "12.5"; 10 gives "10.00", then "10." and then "10",
    // because the loop stops once the point is gone; -0.001 gives "-0.00", then "-0", which is
    // shown as "0".
    QString t = QString::number(mm, 'f', 2);
    while (t.contains('.') && (t.endsWith('0') || t.endsWith('.')))
        t.chop(1);
    return t == "-0" ? QStringLiteral("0") : t;
}

// Largest millimetre value ButSetClick accepts for a position or size.
constexpr double kMaxMm = 10000;

} // namespace

// A blank form user is taken as "PATTERN" for the model's owner only; sel._FormUser itself stays
// unchanged here. build must come first, because both connect steps use the widgets it creates.
// The first load runs inside attempt, so a failure is shown in an error box instead of leaving the
// constructor.
TFormItem::TFormItem(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormItem");
    setWindowTitle(QStringLiteral("套印內容設計"));
    QString formUser = m_dm.sel._FormUser.trimmed();
    if (formUser.isEmpty())
        formUser = QStringLiteral("PATTERN");
    m_model = std::make_unique<design::PrintItemModel>(
        m_dm.SQLConnection1,
        design::ItemOwner{m_dm.sel._CountrySN, m_dm.sel._CorpNO, m_dm.sel._FormNO, formUser});
    build();
    connectControls();
    connectPlacement();
    // Opens at the parent's size, or at 1280×800 without a parent.
    resize(parent ? parent->size() : QSize(1280, 800));
    attempt([&] { AcFormReSet(); });
}

TFormItem::~TFormItem() {
    // The controls outlive this part of the screen by a moment: a field that loses the focus while
    // the window goes must not reach the items any more.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // The focusChanged connection is to the application object, which outlives this dialog, so it
    // is cut explicitly.
    disconnect(qApp, nullptr, this, nullptr);
    // Without the filters, a focus-out from a size box during teardown would still reach
    // leaveSizeBox.
    for (QLineEdit* e : {EditTempTop, EditTempLeft, EditTempWidth, EditTempHeight})
        e->removeEventFilter(this);
    m_undo.disconnect(this);
    // After this, a later model change no longer calls refreshPage on this dialog.
    m_model->changed = nullptr;
}

// ---- building the screen ----------------------------------------------------------------------

void TFormItem::build() {
    // A top row of four buttons, then the left panel beside the scrolling page.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    PanDataManageM = named(new QPushButton(QStringLiteral("資料配置"), this), "PanDataManageM");
    PanFormSAM = named(new QPushButton(QStringLiteral("資料處理"), this), "PanFormSAM");
    ButUndo = named(new QPushButton(QStringLiteral("復原"), this), "ButUndo");
    ButRedo = named(new QPushButton(QStringLiteral("重做"), this), "ButRedo");
    ButUndo->setToolTip(QStringLiteral("復原上一個變更（Ctrl+Z）"));
    ButRedo->setToolTip(QStringLiteral("重做（Ctrl+Y）"));
    // With autoDefault off, Enter never presses these buttons; keyPressEvent turns a plain Enter
    // into a focus move instead.
    for (QPushButton* b : {PanDataManageM, PanFormSAM, ButUndo, ButRedo}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
        top->addWidget(b);
    }
    top->addStretch(1);
    root->addLayout(top);

    auto* body = new QHBoxLayout;
    body->addWidget(buildLeftPanel());
    ScrollBox1 = named(new QScrollArea(this), "ScrollBox1");
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QuickRep1 = named(new design::ItemPageView(ScrollBox1), "QuickRep1");
    ScrollBox1->setWidget(QuickRep1);
    body->addWidget(ScrollBox1, 1);
    root->addLayout(body, 1);

    // The selected item's box, kept for the placement tools; never shown.
    EditQRTOP = named(new QLineEdit(this), "EditQRTOP");
    EditQRLeft = named(new QLineEdit(this), "EditQRLeft");
    EditQRWidth = named(new QLineEdit(this), "EditQRWidth");
    EditQRHeight = named(new QLineEdit(this), "EditQRHeight");
    for (QLineEdit* e : {EditQRTOP, EditQRLeft, EditQRWidth, EditQRHeight})
        e->hide();
}

QWidget* TFormItem::buildLeftPanel() {
    auto* panel = named(new QWidget(this), "PanLeft");
    panel->setFixedWidth(330);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    auto* checks = new QHBoxLayout;
    CBQRReSet = named(new QCheckBox(QStringLiteral("調整大小"), panel), "CBQRReSet");
    CBQRLAutoSize = named(new QCheckBox(QStringLiteral("自動縮放"), panel), "CBQRLAutoSize");
    // New and reselected items start with size-to-content on.
    CBQRLAutoSize->setChecked(true);
    checks->addWidget(CBQRReSet);
    checks->addWidget(CBQRLAutoSize);
    // The snap check and its step sit on the same line as the two checks.
    checks->addWidget(buildSnapRow(panel));
    checks->addStretch(1);
    v->addLayout(checks);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    CBZoom = named(new QComboBox(panel), "CBZoom");
    CBZoom->setEditable(true);
    // These are presets only; CBZoomChange accepts any whole number from 25 to 400 typed into the
    // box.
    CBZoom->addItems({"100", "125", "150", "175", "200"});
    CBZoom->setToolTip(QStringLiteral("25 到 400 的整數（百分比）"));
    EditQRName = named(new QLineEdit(panel), "EditQRName");
    // The name is shown only. The item's kind is read from the name by kindOfName throughout this
    // screen.
    EditQRName->setReadOnly(true);
    EditQRCaption = named(new QLineEdit(panel), "EditQRCaption");
    EditQRLValue = named(new QLineEdit(panel), "EditQRLValue");
    // Shows the length of the content box as it is typed, counted before trimming (see the
    // textChanged connection).
    LabQRVLen = named(new QLabel(panel), "LabQRVLen");
    LabQRVLen->setMinimumWidth(70);
    auto* value = new QHBoxLayout;
    value->addWidget(EditQRLValue, 1);
    value->addWidget(LabQRVLen);
    form->addRow(QStringLiteral("縮    放"), CBZoom);
    form->addRow(QStringLiteral("項目名稱"), EditQRName);
    form->addRow(QStringLiteral("顯示名稱"), EditQRCaption);
    form->addRow(QStringLiteral("內    容"), value);
    v->addLayout(form);

    PageControl1 = named(new QTabWidget(panel), "PageControl1");
    PageControl1->addTab(buildItemPage(), QStringLiteral("套印項目管理"));
    PageControl1->addTab(buildTextPage(), QStringLiteral("內容設計"));
    v->addWidget(PageControl1, 1);
    return panel;
}

QWidget* TFormItem::buildItemPage() {
    TSItemManage = named(new QWidget(this), "TSItemManage");
    auto* v = new QVBoxLayout(TSItemManage);
    auto* add = named(new QGroupBox(QStringLiteral("加入套印項目"), TSItemManage), "GBQRIns");
    auto* g = new QGridLayout(add);
    CBAutoQRIns = named(new QCheckBox(QStringLiteral("連續加入"), add), "CBAutoQRIns");
    // Count of items one release adds; the list offers 1 to 20, but AcQRInsertToQRBand accepts 0
    // to 20.
    CBsegmentNum = numberBox("CBsegmentNum", 1, 20, 1, add);
    // Spacing in millimetres between the items of one batch, 3 by default.
    CBSPACE = numberBox("CBSPACE", 1, 20, 3, add);
    g->addWidget(CBAutoQRIns, 0, 0, 1, 4);
    g->addWidget(caption(QStringLiteral("數量"), add), 1, 0);
    g->addWidget(CBsegmentNum, 1, 1);
    g->addWidget(caption(QStringLiteral("間距"), add), 1, 2);
    g->addWidget(CBSPACE, 1, 3);
    BBtnQRLab = toolButton("BBtnQRLab", QStringLiteral("字串"), QStringLiteral("字串"), add);
    BBtnQRDBT = toolButton("BBtnQRDBT", QStringLiteral("資料字串"), QStringLiteral("資料字串"), add);
    BBTnQRIma = toolButton("BBTnQRIma", QStringLiteral("圖檔"), QStringLiteral("圖檔"), add);
    BBtnQRDBI = toolButton("BBtnQRDBI", QStringLiteral("資料圖檔"), QStringLiteral("資料圖檔"), add);
    BBtnQRShape = toolButton("BBtnQRShape", QStringLiteral("圖案"), QStringLiteral("圖案"), add);
    // The shape button is hidden but still connected, so it can still arm Shape.
    BBtnQRShape->hide();
    int col = 0;
    for (QToolButton* b : {BBtnQRLab, BBtnQRDBT, BBTnQRIma, BBtnQRDBI}) {
        b->setCheckable(true);
        // Exclusivity is kept by hand: armKind unchecks all four and checks the chosen one, and
        // AcQRInsertToQRBand unchecks all four when it disarms.
        b->setAutoExclusive(false);
        b->setMinimumWidth(66);
        g->addWidget(b, 2, col++);
    }
    v->addWidget(add);

    auto* row = new QHBoxLayout;
    ButQRDel = named(new QPushButton(QStringLiteral("刪除"), TSItemManage), "ButQRDel");
    ButQRDelAll = named(new QPushButton(QStringLiteral("清空"), TSItemManage), "ButQRDelAll");
    CBPrint = named(new QCheckBox(QStringLiteral("列印"), TSItemManage), "CBPrint");
    // Checked means PRTNO 0 (printed); unchecked writes 9.
    CBPrint->setChecked(true);
    for (QPushButton* b : {ButQRDel, ButQRDelAll})
        b->setAutoDefault(false);
    row->addWidget(ButQRDel);
    row->addWidget(ButQRDelAll);
    row->addWidget(CBPrint);
    row->addStretch(1);
    v->addLayout(row);

    RGPrinter = named(new QGroupBox(QStringLiteral("印表機"), TSItemManage), "RGPrinter");
    auto* p = new QVBoxLayout(RGPrinter);
    RGPrinterName = named(new QRadioButton(QStringLiteral("名稱："), RGPrinter), "RGPrinterName");
    // Its text gets the printer name in AcFormReSet.
    RGPrinterName->setChecked(true);
    p->addWidget(RGPrinterName);
    v->addWidget(RGPrinter);
    v->addStretch(1);
    return TSItemManage;
}

QWidget* TFormItem::buildTextPage() {
    TSStr = named(new QWidget(this), "TSStr");
    auto* v = new QVBoxLayout(TSStr);
    GBQRLabel = named(new QGroupBox(QStringLiteral("字串設定"), TSStr), "GBQRLabel");
    auto* g = new QGridLayout(GBQRLabel);
    CBQRFont = named(new QComboBox(GBQRLabel), "CBQRFont");
    CBQRFont->setEditable(true);
    // The three fonts come first, followed by every installed family not already in the list.
    QStringList fonts{QStringLiteral("標楷體"), QStringLiteral("細明體"), QStringLiteral("新細明體")};
    for (const QString& f : QFontDatabase::families())
        if (!fonts.contains(f))
            fonts << f;
    CBQRFont->addItems(fonts);
    CBQRFont->setCurrentText(QStringLiteral("標楷體"));
    CBQRFontSize = named(new QComboBox(GBQRLabel), "CBQRFontSize");
    CBQRFontSize->setEditable(true);
    for (int s : {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 24, 28, 32, 48, 72})
        CBQRFontSize->addItem(QString::number(s));
    CBQRFontSize->setCurrentText("12");
    g->addWidget(CBQRFont, 0, 0, 1, 4);
    g->addWidget(CBQRFontSize, 0, 4, 1, 2);

    SBQRFrame = toolButton("SBQRFrame", "A", QStringLiteral("框線"), GBQRLabel, true);
    LabQRFontColor = toolButton("LabQRFontColor", "A", QStringLiteral("顏色"), GBQRLabel);
    SBQRFontBold = toolButton("SBQRFontBold", "B", QStringLiteral("粗體"), GBQRLabel, true);
    QFont bold = SBQRFontBold->font();
    bold.setBold(true);
    SBQRFontBold->setFont(bold);
    EdQRColor = toolButton("EdQRColor", QStringLiteral("底"), QStringLiteral("底色"), GBQRLabel);
    g->addWidget(SBQRFrame, 1, 0);
    g->addWidget(LabQRFontColor, 1, 1);
    g->addWidget(SBQRFontBold, 1, 2);
    g->addWidget(EdQRColor, 1, 3);

    SBQRLeft = toolButton("SBQRLeft", QStringLiteral("左"), QStringLiteral("靠左對齊"), GBQRLabel, true);
    SBQRCenter = toolButton("SBQRCenter", QStringLiteral("中"), QStringLiteral("左右置中"), GBQRLabel, true);
    SBQRRight = toolButton("SBQRRight", QStringLiteral("右"), QStringLiteral("靠右對齊"), GBQRLabel, true);
    SBQRTop = toolButton("SBQRTop", QStringLiteral("上"), QStringLiteral("靠上對齊"), GBQRLabel, true);
    SBQRMiddle = toolButton("SBQRMiddle", QStringLiteral("中"), QStringLiteral("上下置中"), GBQRLabel, true);
    SBQRBottom = toolButton("SBQRBottom", QStringLiteral("下"), QStringLiteral("靠下對齊"), GBQRLabel, true);
    // The ids are the stored QRLALIGNMENT values: Left 0, Right 1, Center 2. The buttons are laid
    // out left, centre, right, but those ids differ from that order.
    m_hGroup = new QButtonGroup(this);
    m_hGroup->addButton(SBQRLeft, 0);
    m_hGroup->addButton(SBQRRight, 1);
    m_hGroup->addButton(SBQRCenter, 2);
    m_vGroup = new QButtonGroup(this);
    // The ids are the stored QRVALIGNMENT values: Top 0, Middle 1, Bottom 2.
    m_vGroup->addButton(SBQRTop, 0);
    m_vGroup->addButton(SBQRMiddle, 1);
    m_vGroup->addButton(SBQRBottom, 2);
    SBQRLeft->setChecked(true);
    SBQRTop->setChecked(true);
    int col = 0;
    for (QToolButton* b : {SBQRLeft, SBQRCenter, SBQRRight})
        g->addWidget(b, 2, col++);
    for (QToolButton* b : {SBQRTop, SBQRMiddle, SBQRBottom})
        g->addWidget(b, 2, col++);

    RGWrapStyle = named(new QGroupBox(QStringLiteral("換行樣式"), GBQRLabel), "RGWrapStyle");
    auto* w = new QHBoxLayout(RGWrapStyle);
    RBWrapSpace = named(new QRadioButton(QStringLiteral("空格"), RGWrapStyle), "RBWrapSpace");
    RBWrapChar = named(new QRadioButton(QStringLiteral("文字"), RGWrapStyle), "RBWrapChar");
    // Character wrapping is stored as QRWRAPSTYLE "1" and space wrapping as "0"; selectItem treats
    // anything but "0" as character wrapping.
    RBWrapChar->setChecked(true);
    w->addWidget(RBWrapSpace);
    w->addWidget(RBWrapChar);
    g->addWidget(RGWrapStyle, 3, 0, 1, 4);
    // Angle in tenths of a degree, kept in EXTRANUMBER for data texts only; newItemStyle also
    // reads it for new items.
    EditFontOri = named(new QLineEdit("0", GBQRLabel), "EditFontOri");
    EditFontOri->setToolTip(QStringLiteral("文字角度（0.1 度）"));
    g->addWidget(caption(QStringLiteral("角度"), GBQRLabel), 3, 4);
    g->addWidget(EditFontOri, 3, 5);
    v->addWidget(GBQRLabel);

    GBQRV = named(new QGroupBox(QStringLiteral("內容引用"), TSStr), "GBQRV");
    auto* r = new QHBoxLayout(GBQRV);
    EditQRGV = named(new QLineEdit(GBQRV), "EditQRGV");
    EditQRGV->setToolTip(QStringLiteral("空白時不改變成員內容"));
    ButStrGroup = named(new QPushButton(QStringLiteral("群組"), GBQRV), "ButStrGroup");
    ButStrAll = named(new QPushButton(QStringLiteral("全部"), GBQRV), "ButStrAll");
    r->addWidget(EditQRGV, 1);
    r->addWidget(ButStrGroup);
    r->addWidget(ButStrAll);
    v->addWidget(GBQRV);

    v->addWidget(buildGroupPosGroup(TSStr));
    v->addWidget(buildItemValueGroup(TSStr));
    ButImage = named(new QPushButton(QStringLiteral("圖檔設定"), TSStr), "ButImage");
    v->addWidget(ButImage);
    for (QPushButton* b : {ButStrGroup, ButStrAll, ButImage})
        b->setAutoDefault(false);
    v->addStretch(1);
    // The start colours are black text (value 0) on the window's own background colour.
    showColor(LabQRFontColor, 0);
    showColor(EdQRColor, colorValue(palette().window().color()));
    return TSStr;
}

// Keeps the integer in the button's "color" property, where chooseColor and newItemStyle read it
// back. The font-colour button shows the colour as bold text, and the background button shows it
// as its fill.
void TFormItem::showColor(QToolButton* button, int value) {
    button->setProperty("color", value);
    const QColor c = report::colorFromInt(value);
    if (button == LabQRFontColor)
        button->setStyleSheet(QString("QToolButton { color: %1; font-weight: bold; }").arg(c.name()));
    else
        button->setStyleSheet(QString("QToolButton { background: %1; }").arg(c.name()));
}

void TFormItem::connectControls() {
    connect(PanDataManageM, &QPushButton::clicked, this, [this] { openDataLayout(*this, m_dm); });
    connect(PanFormSAM, &QPushButton::clicked, this, [this] { openProcessingSetup(*this, m_dm); });
    connect(BBtnQRLab, &QToolButton::clicked, this, [this] { armKind(ItemKind::Label); });
    connect(BBtnQRDBT, &QToolButton::clicked, this, [this] { armKind(ItemKind::DataText); });
    connect(BBTnQRIma, &QToolButton::clicked, this, [this] { armKind(ItemKind::Image); });
    connect(BBtnQRDBI, &QToolButton::clicked, this, [this] { armKind(ItemKind::DataImage); });
    connect(BBtnQRShape, &QToolButton::clicked, this, [this] { armKind(ItemKind::Shape); });
    // Turning on continuous insertion arms the page only if a kind has already been chosen with
    // one of the four buttons.
    connect(CBAutoQRIns, &QCheckBox::toggled, this, [this](bool on) {
        m_armed = on && m_kindChosen;
        QuickRep1->setArmed(m_armed);
    });
    // A zoom takes effect both when it is picked from the list and when typing in the box ends.
    connect(CBZoom, &QComboBox::activated, this, [this] { CBZoomChange(); });
    connect(CBZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { CBZoomChange(); });
    connect(EditQRCaption, &QLineEdit::editingFinished, this, [this] { applyCaption(); });
    connect(EditQRLValue, &QLineEdit::editingFinished, this, [this] { applyContent(); });
    connect(EditQRLValue, &QLineEdit::textChanged, this,
            [this](const QString& t) { LabQRVLen->setText(QStringLiteral("長度 %1").arg(t.size())); });
    connect(CBQRFont, &QComboBox::activated, this, [this] {
        // The font change and the refitted size, if size-to-content is on, land in one undo step
        // labelled with the given text.
        changeSelected(QStringLiteral("字型"), [this](ItemRow& r) {
            r.set("QRFONTNAME", Value(CBQRFont->currentText().trimmed()));
            fitToContent(r);
        });
    });
    connect(CBQRFontSize, &QComboBox::activated, this, [this] { applyFontSize(); });
    connect(CBQRFontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { applyFontSize(); });
    connect(LabQRFontColor, &QToolButton::clicked, this,
            [this] { chooseColor("QRFONTCOLOR", LabQRFontColor); });
    connect(EdQRColor, &QToolButton::clicked, this, [this] { chooseColor("QRCOLOR", EdQRColor); });
    // clicked passes the new checked state, which is written as "T"/"F".
    connect(SBQRFontBold, &QToolButton::clicked, this, [this](bool on) {
        changeSelected(QStringLiteral("粗體"), [this, on](ItemRow& r) {
            r.set("QRFONTSTYLEBOLD", Value(on ? "T" : "F"));
            fitToContent(r);
        });
    });
    connect(m_hGroup, &QButtonGroup::idClicked, this, [this](int id) { setAlignment(id); });
    connect(m_vGroup, &QButtonGroup::idClicked, this, [this](int id) { setVAlignment(id); });
    connect(SBQRFrame, &QToolButton::clicked, this, [this](bool on) {
        // A framed text is centred in its frame.
        changeSelected(QStringLiteral("框線"), [on](ItemRow& r) {
            r.set("QRFRAME", Value(on ? "T" : "F"));
            r.set("QRLALIGNMENT", Value(QStringLiteral("2")));
        });
        // setChecked does not emit idClicked, so this only updates the display; the row already
        // received alignment 2 above.
        if (on)
            SBQRCenter->setChecked(true);
    });
    connect(RBWrapSpace, &QRadioButton::clicked, this, [this] {
        changeSelected(QStringLiteral("換行樣式"), [](ItemRow& r) { r.set("QRWRAPSTYLE", Value("0")); });
    });
    connect(RBWrapChar, &QRadioButton::clicked, this, [this] {
        changeSelected(QStringLiteral("換行樣式"), [](ItemRow& r) { r.set("QRWRAPSTYLE", Value("1")); });
    });
    connect(EditFontOri, &QLineEdit::editingFinished, this, [this] { applyAngle(); });
    connect(CBQRLAutoSize, &QCheckBox::clicked, this, [this] { applyAutoSize(); });
    connect(CBPrint, &QCheckBox::clicked, this, [this](bool on) {
        // PRTNO 0 marks a printed item and 9 one that is not printed; the printer radio writes 0
        // as well.
        changeSelected(QStringLiteral("列印"), [on](ItemRow& r) { r.set("PRTNO", Value(on ? 0 : 9)); });
    });
    connect(RGPrinterName, &QRadioButton::clicked, this, [this] {
        changeSelected(QStringLiteral("印表機"), [](ItemRow& r) { r.set("PRTNO", Value(0)); });
    });
    connect(ButQRDel, &QPushButton::clicked, this, [this] { ButQRDelClick(); });
    connect(ButImage, &QPushButton::clicked, this, [this] { ButImageClick(); });
    connect(ButQRDelAll, &QPushButton::clicked, this, [this] { ButQRDelAllClick(); });
    // Enter in the shared-content box only moves to the group button; nothing is applied until a
    // button is clicked.
    connect(EditQRGV, &QLineEdit::returnPressed, this, [this] { ButStrGroup->setFocus(); });
    connect(ButStrGroup, &QPushButton::clicked, this, [this] { ButStrGroupClick(); });
    connect(ButStrAll, &QPushButton::clicked, this, [this] { ButStrAllClick(); });
    connect(ButUndo, &QPushButton::clicked, this, [this] { undoOrRedo(true); });
    connect(ButRedo, &QPushButton::clicked, this, [this] { undoOrRedo(false); });
    // The undo and redo buttons start disabled, and the stack enables them as steps become
    // available.
    connect(&m_undo, &QUndoStack::canUndoChanged, ButUndo, &QPushButton::setEnabled);
    connect(&m_undo, &QUndoStack::canRedoChanged, ButRedo, &QPushButton::setEnabled);
    ButUndo->setEnabled(false);
    ButRedo->setEnabled(false);
    // Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z both redo.
    auto shortcut = [this](const QKeySequence& keys, bool undo) {
        auto* s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, [this, undo] { undoOrRedo(undo); });
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), true);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), false);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false);
    // These combo edits go through eventFilter, which lets only digits and editing keys through;
    // the full stop is refused because they are not millimetre boxes.
    for (QComboBox* box : {CBsegmentNum, CBSPACE, CBQRFontSize})
        box->lineEdit()->installEventFilter(this);
    // Every model change redraws the whole page.
    m_model->changed = [this] { refreshPage(); };
}

// ---- the page ---------------------------------------------------------------------------------

bool TFormItem::attempt(const std::function<void()>& work) {
    // Runs work and reports a failure in an error box titled kTitle; callers use the false result
    // to stop their follow-up steps.
    return quillon::attempt(work, [this](const QString& m) { widgets::dialogs().error(this, kTitle, m); });
}

void TFormItem::refreshPage() {
    design::PageSetup setup;
    const ds::Dataset& form = *m_dm.CDSForm;
    const bool hasForm = form.isOpen() && form.recNo() > 0;
    // The page size comes from the current CDSForm row when one is open and positioned, otherwise
    // from the template's size.
    setup.formSizeMm = hasForm ? QSizeF(form.asFloat("FORMWIDTH"), form.asFloat("FORMLENGTH"))
                               : QSizeF(m_dm.tpl._FormWidth, m_dm.tpl._FormLength);
    // An empty size, meaning a width or height that is not positive, falls back to 210×297 mm.
    if (setup.formSizeMm.isEmpty())
        setup.formSizeMm = QSizeF(210, 297);
    setup.programDir = m_dm._PATH;
    // The form's base picture is used only when there is a form row.
    setup.picture =
        design::pagePicture(m_model->owner(), hasForm ? form.text("FORMBASEPICTURE") : QString(), m_dm._PATH);
    QuickRep1->setZoom(m_zoom);
    QuickRep1->setPage(design::preparePage(setup, *m_model));
    // The selection frame is redrawn to match the new page.
    showSelection();
}

void TFormItem::AcFormReSet() {
    const std::optional<int> z = wholeNumber(CBZoom);
    // Example: a box reading "80" or "abc" restarts at 100, while "150" is kept.
    m_zoom = z && *z >= kMinZoom && *z <= kMaxZoom ? *z : 100;
    CBZoom->setCurrentText(QString::number(m_zoom));
    const ds::Dataset& prt = *m_dm.CDSPrt;
    // The printer name is taken from the current CDSPrt row, or left empty if there is none.
    const QString printer = prt.isOpen() && prt.recNo() > 0 ? prt.trimmed("PNAME") : QString();
    RGPrinterName->setText(QStringLiteral("名稱：") + printer);
    // The selection is dropped before the reload, and with no kind given, every group shows while
    // the item controls are disabled.
    m_selected.clear();
    m_model->load();
    showKindGroups(std::nullopt);
}

std::optional<int> TFormItem::wholeNumber(QComboBox* box) const {
    bool ok = false;
    // Only a whole number after trimming counts: "12.5" and "" both give nullopt.
    const int n = box->currentText().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void TFormItem::CBZoomChange() {
    const std::optional<int> z = wholeNumber(CBZoom);
    // An invalid zoom is refused with a message, and the box goes back to the current zoom.
    if (!z || *z < kMinZoom || *z > kMaxZoom) {
        widgets::dialogs().error(this, kTitle,
                                 QStringLiteral("縮放請輸入 %1 到 %2 的整數").arg(kMinZoom).arg(kMaxZoom));
        CBZoom->setCurrentText(QString::number(m_zoom));
        return;
    }
    if (*z == m_zoom)
        return;
    // The zoom changes only after every item has been saved; if saving fails, it stays where it
    // was.
    if (!attempt([&] { AcQRSelfSave(); }))
        return;
    m_zoom = *z;
    refreshPage();
}

void TFormItem::AcQRSelfSave() {
    m_model->saveAll();
}

// ---- adding -----------------------------------------------------------------------------------

void TFormItem::armKind(ItemKind kind) {
    // The next release on the page adds items of this kind (see pageReleased).
    m_kind = kind;
    m_kindChosen = true;
    m_armed = true;
    QuickRep1->setArmed(true);
    for (QToolButton* b : {BBtnQRLab, BBtnQRDBT, BBTnQRIma, BBtnQRDBI})
        b->setChecked(false);
    QToolButton* chosen = kind == ItemKind::Label       ? BBtnQRLab
                          : kind == ItemKind::DataText  ? BBtnQRDBT
                          : kind == ItemKind::Image     ? BBTnQRIma
                          : kind == ItemKind::DataImage ? BBtnQRDBI
                                                        : nullptr;
    // Shape has no visible button, so for it all four stay unchecked.
    if (chosen)
        chosen->setChecked(true);
}

design::NewItemStyle TFormItem::newItemStyle() const {
    design::NewItemStyle s;
    s.fontName = CBQRFont->currentText().trimmed();
    // A size that is not a positive whole number becomes 12, and an angle that is not a number
    // reads as 0.
    s.fontSize = CBQRFontSize->currentText().trimmed().toInt();
    if (s.fontSize <= 0)
        s.fontSize = 12;
    s.fontColor = LabQRFontColor->property("color").toInt();
    s.backColor = EdQRColor->property("color").toInt();
    s.angle = EditFontOri->text().trimmed().toInt();
    return s;
}

// Called from pageReleased while a kind is armed, with the release point in page pixels.
void TFormItem::AcQRInsertToQRBand(const QPointF& px) {
    const std::optional<int> count = wholeNumber(CBsegmentNum);
    const std::optional<int> spacing = wholeNumber(CBSPACE);
    // Both values must be whole numbers from 0 to 20; otherwise nothing is added and the page
    // stays armed.
    if (!count || !spacing || *count < 0 || *count > 20 || *spacing < 0 || *spacing > 20) {
        widgets::dialogs().error(this, kTitle, QStringLiteral("數量與間距請輸入 0 到 20 的整數"));
        return;
    }
    design::Batch b;
    b.kind = m_kind;
    b.releasePx = QPointF(std::round(px.x()), std::round(px.y()));
    // With the snap grid on, the batch also gets the release point in millimetres, snapped to the
    // grid; with it off, releaseMm is left as the batch's default.
    if (const design::SnapGrid grid = snapGrid(); grid.on)
        b.releaseMm = design::snapped(QuickRep1->toMm(px), grid);
    b.zoom = m_zoom;
    b.count = *count;
    b.spacingMm = *spacing;
    b.style = newItemStyle();
    const bool added = attempt([&] {
        // If batchRows gives no rows, nothing is pushed, but the attempt still counts as added.
        const QList<ItemRow> rows = m_model->batchRows(b);
        if (rows.isEmpty())
            return;
        auto* command = new design::AddItemsCommand(*m_model, rows);
        // QUndoStack::push runs the command's redo, so the items are added through the command and
        // can be undone in one step.
        m_undo.push(command);
        selectItem(rows.last().name());
    });
    // Count, spacing and size-to-content go back to 1, 3 and on after every release, whether or
    // not anything was added.
    CBsegmentNum->setCurrentText("1");
    CBSPACE->setCurrentText("3");
    CBQRLAutoSize->setChecked(true);
    // The page stays armed only if continuous insertion is checked and the insert did not fail.
    if (!added || !CBAutoQRIns->isChecked()) {
        m_armed = false;
        QuickRep1->setArmed(false);
        for (QToolButton* btn : {BBtnQRLab, BBtnQRDBT, BBTnQRIma, BBtnQRDBI})
            btn->setChecked(false);
    }
}

// ---- selecting --------------------------------------------------------------------------------

void TFormItem::selectAt(const QPointF& px) {
    // Converts page pixels to millimetres by dividing by pxPerMm. For example, (40, 80) px at 4
    // px/mm becomes (10, 20) mm. A click on empty page clears the selection.
    const double k = QuickRep1->pxPerMm();
    const QString name = design::itemAt(*m_model, QPointF(px.x() / k, px.y() / k));
    if (name.isEmpty()) {
        m_selected.clear();
        showKindGroups(std::nullopt);
        showSelection();
        return;
    }
    selectItem(name);
}

void TFormItem::showKindGroups(std::optional<ItemKind> kind) {
    // With nothing selected, every group shows and the text group is enabled, while the four item
    // controls are disabled. A text kind enables the text group and hides the picture button. A
    // data text also shows content reference and group position. Other kinds disable the text
    // group and show the picture button.
    const bool text = kind && design::isTextKind(*kind);
    GBQRLabel->setEnabled(!kind || text);
    GBQRV->setVisible(!kind || *kind == ItemKind::DataText);
    GBGroupPos->setVisible(!kind || *kind == ItemKind::DataText);
    ButImage->setVisible(!kind || !text);
    for (QWidget* w : {static_cast<QWidget*>(ButQRDel), static_cast<QWidget*>(CBPrint),
                       static_cast<QWidget*>(EditQRCaption), static_cast<QWidget*>(EditQRLValue)})
        w->setEnabled(kind.has_value());
}

void TFormItem::selectItem(const QString& name) {
    const ItemRow* row = m_model->item(name);
    if (!row)
        return;
    // The box is kept so that a later reselection can tell whether the item was resized in
    // between.
    const QRectF box = m_model->geometry(name);
    // The same item resized since it was selected keeps the size it was given.
    if (name == m_selected && box.size() != m_selectedBox.size())
        CBQRLAutoSize->setChecked(false);
    m_selected = name;
    m_selectedBox = box;
    const auto kind = design::kindOfName(name);
    // While this is set, changeSelected ignores every change, so filling the controls below cannot
    // write back into the row.
    m_showing = true;
    EditQRName->setText(name);
    EditQRCaption->setText(row->trimmed("QRCAPTION"));
    EditQRLValue->setText(row->trimmed("QRVALUE"));
    if (kind && design::isTextKind(*kind)) {
        CBQRFont->setCurrentText(row->trimmed("QRFONTNAME"));
        CBQRFontSize->setCurrentText(QString::number(qRound(row->real("QRFONTSIZE"))));
        showColor(LabQRFontColor, row->trimmed("QRFONTCOLOR").toInt());
        showColor(EdQRColor, row->trimmed("QRCOLOR").toInt());
        SBQRFontBold->setChecked(row->exactlyT("QRFONTSTYLEBOLD"));
        CBQRLAutoSize->setChecked(row->flag("QRAUTOSIZE"));
        const int h = row->trimmed("QRLALIGNMENT").toInt();
        (h == 0 ? SBQRLeft : h == 2 ? SBQRCenter : SBQRRight)->setChecked(true);
        const int v = row->trimmed("QRVALIGNMENT").toInt();
        (v == 0 ? SBQRTop : v == 1 ? SBQRMiddle : SBQRBottom)->setChecked(true);
        SBQRFrame->setChecked(row->flag("QRFRAME"));
        // The frame button looks raised only when the item has a frame.
        SBQRFrame->setAutoRaise(!row->flag("QRFRAME"));
        (row->trimmed("QRWRAPSTYLE") == "0" ? RBWrapSpace : RBWrapChar)->setChecked(true);
        // Only a data text stores an angle; for other kinds the box keeps what it showed.
        if (*kind == ItemKind::DataText)
            EditFontOri->setText(QString::number(qRound(row->real("EXTRANUMBER"))));
    } else if (kind && (*kind == ItemKind::Image || *kind == ItemKind::DataImage)) {
        CBQRLAutoSize->setChecked(row->flag("QRAUTOSIZE"));
    }
    // PRTNO 0 means printed; any other value leaves "列印" unchecked.
    const int prtNo = qRound(row->real("PRTNO"));
    CBPrint->setChecked(prtNo == 0);
    RGPrinterName->setChecked(prtNo == 0);
    m_showing = false;
    // The hidden placement boxes and the groups are refreshed after m_showing is cleared.
    showHolders();
    showKindGroups(kind);
    showSelection();
    // The caption is selected, so typing replaces it.
    EditQRCaption->selectAll();
}

void TFormItem::showSelection() {
    QuickRep1->setSelection(m_selected.isEmpty() ? std::nullopt
                                                 : std::optional<QRectF>(m_model->geometry(m_selected)));
    QuickRep1->setHandlesShown(CBQRReSet->isChecked());
}

void TFormItem::showHolders() {
    const QRectF box = m_model->geometry(m_selected);
    const double z = m_zoom / 100.0;
    // The hidden boxes hold the box scaled by the zoom. For example, a left edge of 10 mm at zoom
    // 150 reads "15.00". Width and height use English number format, so 1234.5 reads "1,234.5".
    EditQRTOP->setText(QString::number(box.top() * z, 'f', 2));
    EditQRLeft->setText(QString::number(box.left() * z, 'f', 2));
    EditQRWidth->setText(QLocale(QLocale::English).toString(box.width() * z, 'f', 1));
    EditQRHeight->setText(QLocale(QLocale::English).toString(box.height() * z, 'f', 1));
}

// ---- editing ----------------------------------------------------------------------------------

void TFormItem::changeSelected(const QString& text, const std::function<void(ItemRow&)>& f) {
    // Nothing is recorded while controls are being filled or when nothing is selected.
    if (m_showing || m_selected.isEmpty())
        return;
    const ItemRow* current = m_model->item(m_selected);
    if (!current)
        return;
    ItemRow after = *current;
    f(after);
    // A change that leaves the row equal to its copy pushes no undo step.
    if (after == *current)
        return;
    attempt([&] { m_undo.push(new design::ChangeItemsCommand(*m_model, {after}, text)); });
    // Refreshing the remembered box here means that selectItem's resize check compares with the
    // box after this edit, not before it.
    m_selectedBox = m_model->geometry(m_selected);
}

void TFormItem::fitToContent(ItemRow& row) const {
    const auto kind = design::kindOfName(row.name());
    // Only text kinds, and only while the "自動縮放" check is on; the check is read, not the row's
    // QRAUTOSIZE.
    if (!kind || !design::isTextKind(*kind) || !CBQRLAutoSize->isChecked())
        return;
    // The measured size of the trimmed content in the row's font, size and boldness is written
    // into the same row, so it joins the same undo step.
    const QSizeF size = design::textSizeMm(row.trimmed("QRVALUE"), row.trimmed("QRFONTNAME"),
                                           row.real("QRFONTSIZE"), row.exactlyT("QRFONTSTYLEBOLD"));
    row.set("QRWIDTH", Value(size.width()));
    row.set("QRHEIGHT", Value(size.height()));
}

void TFormItem::applyCaption() {
    if (m_selected.isEmpty())
        return;
    const ItemRow* row = m_model->item(m_selected);
    const QString before = row ? row->trimmed("QRCAPTION") : QString();
    const QString typed = EditQRCaption->text().trimmed();
    // An unchanged caption does nothing.
    if (typed == before)
        return;
    bool taken = false;
    if (!attempt([&] { taken = m_model->captionTaken(typed, m_selected); }))
        return;
    // A caption that is empty or already used by another item is refused with a message, and the
    // old caption is shown again.
    if (taken || typed.isEmpty()) {
        widgets::dialogs().information(this, kTitle, QStringLiteral("顯示名稱已存在，請重新命名"));
        EditQRCaption->setText(before);
        return;
    }
    changeSelected(QStringLiteral("顯示名稱"), [&](ItemRow& r) { r.set("QRCAPTION", Value(typed)); });
}

void TFormItem::applyContent() {
    // The content is stored trimmed, and a text sized to content is refitted in the same step.
    const QString typed = EditQRLValue->text().trimmed();
    changeSelected(QStringLiteral("內容"), [&](ItemRow& r) {
        r.set("QRVALUE", Value(typed));
        fitToContent(r);
    });
}

void TFormItem::applyFontSize() {
    // An empty size box is ignored, and the selected item keeps its size.
    if (CBQRFontSize->currentText().trimmed().isEmpty())
        return;
    const std::optional<int> size = wholeNumber(CBQRFontSize);
    // Outside 1 to 999, or not a whole number, the error is shown and the box goes back to the
    // selected item's size, if there is one.
    if (!size || *size < 1 || *size > 999) {
        widgets::dialogs().error(this, kTitle, QStringLiteral("字型大小請輸入 1 到 999 的整數"));
        if (const ItemRow* r = m_model->item(m_selected))
            CBQRFontSize->setCurrentText(QString::number(qRound(r->real("QRFONTSIZE"))));
        return;
    }
    // The size shown is the size printed, whatever the zoom.
    changeSelected(QStringLiteral("字型大小"), [&](ItemRow& r) {
        r.set("QRFONTSIZE", Value(*size));
        fitToContent(r);
    });
}

void TFormItem::applyAngle() {
    const QString typed = EditFontOri->text().trimmed();
    // An empty box counts as angle 0. The allowed range of ±3600 tenths is ±360 degrees; for
    // example, "450" means 45°.
    bool ok = typed.isEmpty();
    const int angle = ok ? 0 : typed.toInt(&ok);
    if (!ok || angle < -3600 || angle > 3600) {
        widgets::dialogs().error(this, kTitle, QStringLiteral("角度請輸入 -3600 到 3600 的整數（0.1 度）"));
        const ItemRow* r = m_model->item(m_selected);
        EditFontOri->setText(QString::number(r ? qRound(r->real("EXTRANUMBER")) : 0));
        return;
    }
    // The angle is checked for every kind, but only a data text stores it.
    if (design::kindOfName(m_selected) != ItemKind::DataText)
        return;
    changeSelected(QStringLiteral("角度"), [&](ItemRow& r) { r.set("EXTRANUMBER", Value(angle)); });
}

void TFormItem::applyAutoSize() {
    const bool on = CBQRLAutoSize->isChecked();
    const auto kind = design::kindOfName(m_selected);
    if (!kind)
        return;
    // Turning the switch on also refits a text to its content in the same step, while turning it
    // off leaves the size as it is.
    changeSelected(QStringLiteral("自動縮放"), [&](ItemRow& r) {
        setSizeToContent(r, *kind, on);
        if (design::isTextKind(*kind))
            fitToContent(r);
    });
}

void TFormItem::chooseColor(const char* column, QToolButton* button) {
    const QColor initial = report::colorFromInt(button->property("color").toInt());
    // The dialog is titled with the button's tooltip. A cancelled dialog returns an invalid
    // colour, and then nothing changes.
    const QColor chosen = widgets::dialogs().chooseColor(this, button->toolTip(), initial);
    if (!chosen.isValid())
        return;
    const int value = colorValue(chosen);
    // The button shows the new colour even with nothing selected, so newItemStyle uses it for the
    // next items added.
    showColor(button, value);
    changeSelected(button->toolTip(), [&](ItemRow& r) { r.set(column, Value(QString::number(value))); });
}

void TFormItem::setAlignment(int h) {
    // The button-group id is stored as text in QRLALIGNMENT.
    changeSelected(QStringLiteral("對齊"),
                   [h](ItemRow& r) { r.set("QRLALIGNMENT", Value(QString::number(h))); });
}

void TFormItem::setVAlignment(int v) {
    // The button-group id is stored as text in QRVALIGNMENT.
    changeSelected(QStringLiteral("對齊"),
                   [v](ItemRow& r) { r.set("QRVALIGNMENT", Value(QString::number(v))); });
}

// ---- content reference ------------------------------------------------------------------------

void TFormItem::groupOperation(const QList<QString>& names) {
    // Copies the selected item's size, size-to-content, font, colours, horizontal alignment and
    // angle onto every data text in names, the selected one included. Items that are gone or of
    // other kinds are skipped.
    const ItemRow* selected = m_model->item(m_selected);
    if (!selected)
        return;
    const QString shared = EditQRGV->text().trimmed();
    QList<ItemRow> rows;
    for (const QString& name : names) {
        const ItemRow* item = m_model->item(name);
        if (!item || design::kindOfName(name) != ItemKind::DataText)
            continue;
        ItemRow r = *item;
        for (const char* c : {"QRWIDTH", "QRHEIGHT", "QRAUTOSIZE", "QRFONTNAME", "QRFONTSIZE", "EXTRANUMBER",
                              "QRFONTCOLOR", "QRCOLOR", "QRFONTSTYLEBOLD", "QRLALIGNMENT"})
            r.set(c, selected->value(c));
        // An empty shared content leaves each member's QRVALUE as it was, as the box's tooltip
        // says.
        if (!shared.isEmpty())
            r.set("QRVALUE", Value(shared));
        rows << r;
    }
    if (rows.isEmpty())
        return;
    // One undo step covers every member, and all items are saved in the same attempt; the selected
    // item is shown again only if both succeed.
    if (attempt([&] {
            m_undo.push(new design::ChangeItemsCommand(*m_model, rows, QStringLiteral("內容引用")));
            AcQRSelfSave();
        }))
        selectItem(m_selected);
}

void TFormItem::ButStrGroupClick() {
    if (m_selected.isEmpty() || design::kindOfName(m_selected) != ItemKind::DataText)
        return;
    // Collects every item with the same non-empty GROUPFIELD. An item without a group acts on
    // itself alone.
    const QString group = m_model->item(m_selected)->trimmed("GROUPFIELD");
    QList<QString> names;
    for (const ItemRow& r : m_model->items())
        if (!group.isEmpty() && r.trimmed("GROUPFIELD") == group)
            names << r.name();
    if (names.isEmpty())
        names << m_selected;
    groupOperation(names);
}

void TFormItem::ButStrAllClick() {
    if (m_selected.isEmpty() || design::kindOfName(m_selected) != ItemKind::DataText)
        return;
    // Needs confirmation; groupOperation then skips every item that is not a data text.
    if (!widgets::dialogs().question(this, QStringLiteral("確認"),
                                     QStringLiteral("要修改所有「套印項目」的內容屬性嗎?"), false,
                                     widgets::Answers::OkCancel))
        return;
    QList<QString> names;
    for (const ItemRow& r : m_model->items())
        names << r.name();
    groupOperation(names);
}

// ---- deleting ---------------------------------------------------------------------------------

void TFormItem::ButQRDelClick() {
    if (m_selected.isEmpty())
        return;
    const QString name = m_selected;
    // The selection is cleared only if the undoable delete succeeded.
    if (attempt([&] { m_undo.push(new design::DeleteItemCommand(*m_model, name)); })) {
        m_selected.clear();
        showKindGroups(std::nullopt);
        showSelection();
    }
}

void TFormItem::ButQRDelAllClick() {
    // Unlike the constructor, a blank form user is written back into sel itself as "PATTERN".
    if (m_dm.sel._FormUser.trimmed().isEmpty())
        m_dm.sel._FormUser = QStringLiteral("PATTERN");
    const bool confirmed = widgets::dialogs().question(this, QStringLiteral("確認"),
                                                       QStringLiteral("要將這個表格的資料全部刪掉嗎?"), false,
                                                       widgets::Answers::OkCancel);
    if (confirmed) {
        // The items of the template and form user go; for "PATTERN" also the template's own
        // processing, print-control and input definitions and stored lookups. The FORM row stays.
        const design::ItemOwner& o = m_model->owner();
        const bool cleared = attempt([&] {
            design::deleteTemplate(m_dm.SQLConnection1, {o.country, o.corp, o.form}, o.formUser,
                                   design::DeleteScope::KeepFormRow);
        });
        // The undo history is dropped only once the delete succeeded.
        if (cleared)
            m_undo.clear();
    }
    // The counters, the zoom and the reload run whether or not the user confirmed, so the page is
    // rebuilt from the database either way.
    m_model->resetCounters();
    CBZoom->setCurrentText("100");
    attempt([&] { AcFormReSet(); });
}

// ---- pictures ---------------------------------------------------------------------------------

void TFormItem::ButImageClick() {
    const auto kind = design::kindOfName(m_selected);
    // Only the two picture kinds have a picture setting.
    if (kind != ItemKind::Image && kind != ItemKind::DataImage)
        return;
    QString content = EditQRLValue->text().trimmed();
    // A plain picture is chosen by file dialog, starting in Image\PrintImage under the program
    // directory. A data picture keeps the content box as typed.
    if (kind == ItemKind::Image) {
        const QString start = shell::resolveStoredPath(m_dm._PATH, QStringLiteral("\\Image\\PrintImage"));
        const QString chosen = widgets::dialogs().openFile(
            this, QStringLiteral("圖檔設定"), start, QStringLiteral("圖檔 (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (!chosen.isEmpty()) {
            // Stored relative to the program directory, as every stored path is; a file outside it
            // cannot be stored.
            if (!attempt([&] { content = shell::storedPathOf(m_dm._PATH, chosen, kStoredPathLength); }))
                return;
            // If the dialog is cancelled, the content box stays as it was and is stored as is.
            EditQRLValue->setText(content);
        }
    }
    // A non-empty caption box is written in the same undo step as the picture.
    const QString name = EditQRCaption->text().trimmed();
    changeSelected(QStringLiteral("圖檔設定"), [&](ItemRow& r) {
        r.set("QRVALUE", Value(content));
        if (!name.isEmpty())
            r.set("QRCAPTION", Value(name));
    });
}

// ---- undo and closing -------------------------------------------------------------------------

void TFormItem::undoOrRedo(bool undo) {
    // A drag under way ends here: its steps so far are one step like any other.
    endDragMacro();
    // Forgetting the drag stops later mouse moves from pushing more steps.
    m_drag.reset();
    if (undo ? !m_undo.canUndo() : !m_undo.canRedo())
        return;
    attempt([&] {
        if (undo)
            m_undo.undo();
        else
            m_undo.redo();
    });
    // If the selected item no longer exists, such as after undoing its addition, the selection is
    // dropped; otherwise its controls are refilled from the restored row.
    if (!m_selected.isEmpty() && !m_model->item(m_selected)) {
        m_selected.clear();
        showKindGroups(std::nullopt);
    } else if (!m_selected.isEmpty()) {
        selectItem(m_selected);
    }
    showSelection();
}

void TFormItem::done(int result) {
    // An open resize macro is closed first, so the save never runs inside an unfinished undo step.
    endDragMacro();
    m_drag.reset();
    // Closing is never refused: what cannot be saved is said, and the screen closes.
    attempt([&] { AcQRSelfSave(); });
    QDialog::done(result);
}

void TFormItem::keyPressEvent(QKeyEvent* event) {
    // Enter moves on to the next control, so that a content is one line.
    if (widgets::isPlainEnter(event)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormItem::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the width or height box may switch size-to-content off (see leaveSizeBox).
    if (event->type() == QEvent::FocusOut && (watched == EditTempWidth || watched == EditTempHeight))
        leaveSizeBox(static_cast<QLineEdit*>(watched));
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The millimetre boxes also take the full stop.
        const bool valueBox = watched == EditTempTop || watched == EditTempLeft || watched == EditTempWidth ||
                              watched == EditTempHeight;
        // Allowed keys are those with no text (arrows, modifiers), a single digit, a full stop in
        // the four millimetre boxes, Esc, Backspace, Enter and paste. Anything else, a minus sign
        // included, is swallowed with a message. Pasted text is still checked later when it is
        // read.
        const bool allowed = key->text().isEmpty() || (key->text().size() == 1 && key->text()[0].isDigit()) ||
                             (valueBox && key->text() == ".") || key->key() == Qt::Key_Escape ||
                             key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
                             key->key() == Qt::Key_Enter || key->matches(QKeySequence::Paste);
        if (!allowed) {
            widgets::dialogs().information(this, QStringLiteral("waring"), QStringLiteral("請輸入數字\r"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- placement --------------------------------------------------------------------------------

QWidget* TFormItem::buildSnapRow(QWidget* parent) {
    auto* row = named(new QWidget(parent), "PanSnap");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    CBSnap = named(new QCheckBox(QStringLiteral("格線對齊"), row), "CBSnap");
    CBSnap->setToolTip(
        QStringLiteral("拖曳、調整大小與加入的項目落在格線上；輸入的數值、方向鍵與群組位置不受影響"));
    CBSnapStep = named(new QComboBox(row), "CBSnapStep");
    // The step in millimetres is kept as item data, where snapGrid reads it.
    CBSnapStep->addItem(QStringLiteral("1"), 1.0);
    CBSnapStep->addItem(QStringLiteral("0.5"), 0.5);
    CBSnapStep->setToolTip(QStringLiteral("格線間距（公釐）"));
    CBSnapStep->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    h->addWidget(CBSnap);
    h->addWidget(CBSnapStep);
    return row;
}

QGroupBox* TFormItem::buildGroupPosGroup(QWidget* parent) {
    GBGroupPos = named(new QGroupBox(QStringLiteral("群組位置"), parent), "GBGroupPos");
    auto* h = new QHBoxLayout(GBGroupPos);
    h->setContentsMargins(6, 2, 6, 4);
    // The arrow buttons record left edges for BBtnDivideClick: BitBtn1 into m_fil and BitBtn2 into
    // m_fir.
    BitBtn1 = toolButton("BitBtn1", QStringLiteral("→"), QStringLiteral("左邊項目"), GBGroupPos);
    BitBtn2 = toolButton("BitBtn2", QStringLiteral("←"), QStringLiteral("右邊項目"), GBGroupPos);
    BBtnDivide = toolButton("BBtnDivide", QStringLiteral("↹"), QStringLiteral("分散對齊"), GBGroupPos);
    ButGroupTop = toolButton("ButGroupTop", QStringLiteral("╥"), QStringLiteral("靠上對齊"), GBGroupPos);
    ButGroupLeft = toolButton("ButGroupLeft", QStringLiteral("╞"), QStringLiteral("靠左對齊"), GBGroupPos);
    for (QToolButton* b : {BitBtn1, BitBtn2, BBtnDivide, ButGroupTop, ButGroupLeft}) {
        b->setMinimumWidth(40);
        h->addWidget(b);
    }
    h->addStretch(1);
    return GBGroupPos;
}

QGroupBox* TFormItem::buildItemValueGroup(QWidget* parent) {
    GBItemValue = named(new QGroupBox(QStringLiteral("設定項目值"), parent), "GBItemValue");
    auto* g = new QGridLayout(GBItemValue);
    g->setContentsMargins(6, 2, 6, 4);
    ButGetItemValue = named(new QPushButton(QStringLiteral("取得"), GBItemValue), "ButGetItemValue");
    ButGetItemValue->setToolTip(QStringLiteral("取得所選項目的位置與大小（公釐）"));
    g->addWidget(ButGetItemValue, 0, 0, 2, 1);
    struct Box {
        const char* edit;
        const char* button;
        QString label;
        QLineEdit** editOut;
        QPushButton** buttonOut;
    };
    // The out-pointers let one loop create and store all four box-and-button pairs. The order Top,
    // Left, Width, Height is also the index order of the arrays in ButSetClick.
    const Box boxes[] = {
        {"EditTempTop", "ButSetTop", QStringLiteral("上面"), &EditTempTop, &ButSetTop},
        {"EditTempLeft", "ButSetLeft", QStringLiteral("左邊"), &EditTempLeft, &ButSetLeft},
        {"EditTempWidth", "ButSetWidth", QStringLiteral("寬度"), &EditTempWidth, &ButSetWidth},
        {"EditTempHeight", "ButSetHeight", QStringLiteral("高度"), &EditTempHeight, &ButSetHeight},
    };
    int col = 1;
    for (const Box& b : boxes) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(b.label, GBItemValue);
        label->setAlignment(Qt::AlignCenter);
        *b.editOut = named(new QLineEdit(GBItemValue), b.edit);
        (*b.editOut)->setToolTip(b.label + QStringLiteral("（公釐）"));
        (*b.editOut)->setMaximumWidth(60);
        *b.buttonOut = named(new QPushButton(QStringLiteral("設定"), GBItemValue), b.button);
        (*b.buttonOut)->setAutoDefault(false);
        (*b.buttonOut)->setMaximumWidth(60);
        column->addWidget(label);
        column->addWidget(*b.editOut);
        column->addWidget(*b.buttonOut);
        g->addLayout(column, 0, col++, 2, 1);
    }
    ButGetItemValue->setAutoDefault(false);
    return GBItemValue;
}

void TFormItem::connectPlacement() {
    connect(QuickRep1, &design::ItemPageView::pressed, this, [this](const QPointF& px) { pagePressed(px); });
    connect(QuickRep1, &design::ItemPageView::handlePressed, this,
            [this](const QString& code, const QPointF& px) { handlePressed(code, px); });
    connect(QuickRep1, &design::ItemPageView::moved, this, [this](const QPointF& px) { pageMoved(px); });
    connect(QuickRep1, &design::ItemPageView::released, this,
            [this](const QPointF& px) { pageReleased(px); });
    connect(QuickRep1, &design::ItemPageView::nudged, this,
            [this](int dx, int dy, bool large) { nudge(dx, dy, large); });
    // Toggling "調整大小" shows or hides the handles at once.
    connect(CBQRReSet, &QCheckBox::toggled, this, [this] { showSelection(); });
    auto showGrid = [this] {
        const design::SnapGrid grid = snapGrid();
        QuickRep1->setGrid(grid.on, grid.stepMm);
    };
    connect(CBSnap, &QCheckBox::toggled, this, showGrid);
    // The page draws the grid lines whenever snapping is on, at the chosen step.
    connect(CBSnapStep, &QComboBox::currentIndexChanged, this, showGrid);
    // "調整大小" ends when the focus leaves page "套印項目管理" for a control other than the page
    // itself (which takes the focus for the arrow keys) and the box itself.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only a focus move that leaves page "套印項目管理" is considered.
        if (!old || !now || !(old == TSItemManage || TSItemManage->isAncestorOf(old)))
            return;
        if (now == TSItemManage || TSItemManage->isAncestorOf(now) || now == QuickRep1 ||
            QuickRep1->isAncestorOf(now) || now == CBQRReSet)
            return;
        CBQRReSet->setChecked(false);
    });
    // Switching to the other tab also ends "調整大小".
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() != TSItemManage)
            CBQRReSet->setChecked(false);
    });
    connect(ButGetItemValue, &QPushButton::clicked, this, [this] { ButGetItemValueClick(); });
    connect(ButSetTop, &QPushButton::clicked, this, [this] { ButSetClick(Side::Top); });
    connect(ButSetLeft, &QPushButton::clicked, this, [this] { ButSetClick(Side::Left); });
    connect(ButSetWidth, &QPushButton::clicked, this, [this] { ButSetClick(Side::Width); });
    connect(ButSetHeight, &QPushButton::clicked, this, [this] { ButSetClick(Side::Height); });
    // The four millimetre boxes go through eventFilter for key checks and focus-out.
    for (QLineEdit* e : {EditTempTop, EditTempLeft, EditTempWidth, EditTempHeight})
        e->installEventFilter(this);
    connect(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BBtnDivide, &QToolButton::clicked, this, [this] { BBtnDivideClick(); });
    connect(ButGroupTop, &QToolButton::clicked, this, [this] { AcQRGroupAppoint(design::GroupEdge::Top); });
    connect(ButGroupLeft, &QToolButton::clicked, this, [this] { AcQRGroupAppoint(design::GroupEdge::Left); });
}

design::SnapGrid TFormItem::snapGrid() const {
    // The step is the combo's item data, 1 or 0.5 mm.
    return design::SnapGrid{CBSnap->isChecked(), CBSnapStep->currentData().toDouble()};
}

void TFormItem::endDragMacro() {
    // Closes the macro that handlePressed opened, if there is one.
    if (m_dragMacro) {
        m_undo.endMacro();
        m_dragMacro = false;
    }
}

void TFormItem::pagePressed(const QPointF& px) {
    endDragMacro();
    // Forgetting the nudged item means the next arrow key starts a new run.
    m_nudgeItem.clear();
    if (m_armed)
        return; // the new items are placed where the button is released
    const QPointF mm = QuickRep1->toMm(px);
    const QString name = design::itemAt(*m_model, mm);
    m_drag.reset();
    if (name.isEmpty())
        return;
    // Pressing another item selects it first, so the controls show the item being dragged.
    if (name != m_selected)
        selectItem(name);
    // Each press takes a fresh run number, and every GeometryCommand of this drag carries it.
    m_drag = design::itemDrag(name, m_model->geometry(name), mm, m_nextRun++);
}

void TFormItem::handlePressed(const QString& code, const QPointF&) {
    endDragMacro();
    m_nudgeItem.clear();
    if (m_selected.isEmpty() || m_armed)
        return;
    // The page takes the focus, so arrow keys nudge the item afterwards.
    QuickRep1->setFocus();
    // A size given by hand is no longer the content's: "自動縮放" goes off, in the same undo step.
    if (CBQRLAutoSize->isChecked()) {
        m_undo.beginMacro(QStringLiteral("調整大小"));
        m_dragMacro = true;
        CBQRLAutoSize->setChecked(false);
        applyAutoSize();
    }
    // The drag follows the pressed handle's code from the item's box at the time of the press.
    m_drag = design::handleDrag(m_selected, code, m_model->geometry(m_selected), m_nextRun++);
}

void TFormItem::pageMoved(const QPointF& px) {
    // If the dragged item is gone, such as after an undo during the drag, the moves are ignored.
    if (!m_drag || !m_model->item(m_drag->name))
        return;
    const QRectF box = m_drag->boxAt(QuickRep1->toMm(px), snapGrid());
    // A move that lands on the current box pushes no step.
    if (box == m_model->geometry(m_drag->name))
        return;
    auto* step = new design::GeometryCommand(*m_model, {{m_drag->name, box}}, m_drag->id);
    step->setText(m_drag->handle.isEmpty() ? QStringLiteral("移動套印項目") : QStringLiteral("調整大小"));
    m_undo.push(step);
}

void TFormItem::pageReleased(const QPointF& px) {
    endDragMacro();
    // While armed, the release point is where the new items go.
    if (m_armed) {
        m_drag.reset();
        AcQRInsertToQRBand(px);
        return;
    }
    // After a drag, the item is selected again, so its controls and hidden boxes show the final
    // box.
    if (m_drag) {
        const QString name = m_drag->name;
        m_drag.reset();
        if (m_model->item(name))
            selectItem(name);
        return;
    }
    // A release without a drag selects what lies under the point, or clears the selection on empty
    // page.
    selectAt(px);
}

void TFormItem::nudge(int dx, int dy, bool large) {
    // Arrow keys are ignored while a drag is in progress.
    if (m_selected.isEmpty() || m_drag)
        return;
    // Consecutive nudges of the same item share one run number, and a new item or a mouse press
    // starts a new run.
    if (m_nudgeItem != m_selected) {
        m_nudgeItem = m_selected;
        m_nudgeRun = m_nextRun++;
    }
    // Each key moves by kNudgeMm, or by kShiftNudgeMm when `large` is set.
    const QRectF box = design::nudged(m_model->geometry(m_selected), dx, dy,
                                      large ? design::kShiftNudgeMm : design::kNudgeMm);
    auto* step = new design::GeometryCommand(*m_model, {{m_selected, box}}, m_nudgeRun);
    step->setText(QStringLiteral("微調位置"));
    m_undo.push(step);
    m_selectedBox = box;
    showHolders();
}

void TFormItem::ButGetItemValueClick() {
    if (m_selected.isEmpty())
        return;
    const QRectF box = m_model->geometry(m_selected);
    // Unlike the hidden boxes, these show the millimetres unscaled by the zoom, formatted by
    // mmText.
    EditTempTop->setText(mmText(box.top()));
    EditTempLeft->setText(mmText(box.left()));
    EditTempWidth->setText(mmText(box.width()));
    EditTempHeight->setText(mmText(box.height()));
}

void TFormItem::ButSetClick(Side side) {
    QLineEdit* const edits[] = {EditTempTop, EditTempLeft, EditTempWidth, EditTempHeight};
    const char* const columns[] = {"QRTOP", "QRLEFT", "QRWIDTH", "QRHEIGHT"};
    const QStringList names{QStringLiteral("上面"), QStringLiteral("左邊"), QStringLiteral("寬度"),
                            QStringLiteral("高度")};
    const int i = int(side);
    const QString typed = edits[i]->text().trimmed();
    const auto kind = design::kindOfName(m_selected);
    // An empty box, or no existing selected item, does nothing.
    if (typed.isEmpty() || !kind || !m_model->item(m_selected))
        return;
    bool ok = false;
    const double mm = typed.toDouble(&ok);
    // Accepts 0 to kMaxMm. For example, "25.5" in the width box sets QRWIDTH to 25.5.
    if (!ok || mm < 0 || mm > kMaxMm) {
        widgets::dialogs().error(
            this, kTitle, QStringLiteral("「%1」請輸入 0 到 %2 的公釐數").arg(names[i]).arg(int(kMaxMm)));
        return;
    }
    const bool size = side == Side::Width || side == Side::Height;
    changeSelected(names[i], [&](ItemRow& r) {
        r.set(columns[i], Value(mm));
        // A size typed by hand is no longer the content's.
        if (size)
            setSizeToContent(r, *kind, false);
    });
    // The check goes off for every kind except Shape.
    if (size && *kind != ItemKind::Shape)
        CBQRLAutoSize->setChecked(false);
    // The remembered box, the hidden boxes and the frame follow the new value.
    AcQRSize();
}

void TFormItem::leaveSizeBox(QLineEdit* box) {
    const auto kind = design::kindOfName(m_selected);
    const ItemRow* row = m_model->item(m_selected);
    // Leaving a non-empty width or height box while the item is sized to content switches
    // size-to-content off, even if the value was never set.
    if (!kind || !row || box->text().trimmed().isEmpty() || !sizedToContent(*row, *kind))
        return;
    changeSelected(QStringLiteral("自動縮放"), [&](ItemRow& r) { setSizeToContent(r, *kind, false); });
    CBQRLAutoSize->setChecked(false);
}

void TFormItem::AcQRSize() {
    if (m_selected.isEmpty())
        return;
    // Refreshes the remembered box, the hidden boxes and the selection frame from the model.
    m_selectedBox = m_model->geometry(m_selected);
    showHolders();
    showSelection();
}

QStringList TFormItem::AcQRGroupShow(const QString& group) const {
    // Returns the names design::groupMembers finds for the group.
    return design::groupMembers(*m_model, group);
}

void TFormItem::applyBoxes(const QHash<QString, QRectF>& boxes, const QString& text) {
    // Only entries whose box differs from the model's are kept; if none differ, no undo step is
    // made.
    QHash<QString, QRectF> changed;
    for (auto it = boxes.constBegin(); it != boxes.constEnd(); ++it)
        if (m_model->geometry(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    if (changed.isEmpty())
        return;
    attempt([&] {
        // Every changed box goes into one ChangeItemsCommand, built by rowsWithBoxes.
        m_undo.push(new design::ChangeItemsCommand(*m_model, rowsWithBoxes(*m_model, changed), text));
    });
    AcQRSize();
}

void TFormItem::AcQRGroupAppoint(design::GroupEdge edge) {
    if (m_selected.isEmpty())
        return;
    // Aligns the selected item's group to the given edge in one undo step.
    applyBoxes(design::alignGroup(*m_model, m_selected, edge),
               edge == design::GroupEdge::Top ? QStringLiteral("靠上對齊") : QStringLiteral("靠左對齊"));
}

void TFormItem::BitBtn1Click() {
    // Records the selected item's left edge as the left bound for spreading.
    if (!m_selected.isEmpty())
        m_fil = m_model->geometry(m_selected).left();
}

void TFormItem::BitBtn2Click() {
    // Records the selected item's left edge as the right bound for spreading.
    if (!m_selected.isEmpty())
        m_fir = m_model->geometry(m_selected).left();
}

void TFormItem::BBtnDivideClick() {
    // Both bounds must have been recorded; spreadGroup then places the selected item's group
    // between them.
    if (m_selected.isEmpty() || !m_fil || !m_fir)
        return;
    applyBoxes(design::spreadGroup(*m_model, m_selected, *m_fil, *m_fir), QStringLiteral("分散對齊"));
}
