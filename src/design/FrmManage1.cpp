/*
 * Manages the form templates kept in the FORM table through the data module's CDSForm dataset. The
 * left side holds tabs for the basic settings (area, source, form number, size, picture), the
 * print options and a hidden band page, plus a grid of forms; the right side shows the form's base
 * picture scaled to the free width. Choosing an area and then a source reloads CDSForm through the
 * data module. Choosing a row, by click or navigation key, copies its fields into the controls
 * (AcFormAttrib), and AcSave copies them back, posts and applies the change, then reloads. The
 * _Last* fields and the _Showmodal and _FormAppend flags let the focus and change handlers skip
 * list reloads and row loading.
 */
#include "FrmManage1.h"

#include "FrmCorp.h"
#include "FrmCountry.h"
#include "FrmFormKind.h"
#include "TemplateDelete.h"
#include "TemplateRules.h"
#include "data/FrmDM_.h"
#include "platform/base/Attempt.h"
#include "platform/base/Error.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/FieldBindings.h"
#include "platform/report/ImageCache.h"
#include "platform/shell/Paths.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/ScreenStrips.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using text::quoted;
using text::trimmed;

namespace {

// Shown by AcSave when area, source, form number, width or length is blank.
const char* const kIncomplete = "資料輸入不完整無法存檔";
const char* const kChooseCountry = "請先選擇區域";
// Maximum length of the stored picture path passed to storedPathOf.
const int kPicturePathLength = 80; // FORM.FORMBASEPICTURE and FORMBASEPICTURE2

QLineEdit* lineEdit(QWidget* parent, const char* name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// A 22-pixel combo that only serves as a drop button beside its edit; FormShow widens its popup
// view so the items stay readable.
QComboBox* dropList(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setFixedWidth(22);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(0);
    return c;
}

QPushButton* listButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(" ..", parent);
    b->setObjectName(name);
    b->setFixedWidth(34);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// A null field gives an empty edit; otherwise the text is trimmed.
QString numberText(const ds::Dataset* f, const QString& field) {
    return f->isNull(field) ? QString() : trimmed(f->text(field));
}

} // namespace

// build creates every child widget, so all members, including the band edits found by name, exist
// before any slot can run.
TFormManage1::TFormManage1(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormManage1");
    setWindowTitle("表格管理");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    build();
}

// ---- layout ---------------------------------------------------------------------------------

void TFormManage1::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    widgets::ToolStrip bar(this, outer);
    SBtnAppend = bar.addButton("SBtnAppend", "新增");
    SBtnDelete = bar.addButton("SBtnDelete", "刪除");
    SBtnSave = bar.addButton("SBtnSave", "存檔");
    bar.layout()->addStretch(1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName("Splitter1");
    split->setChildrenCollapsible(false);
    outer->addWidget(split, 1);

    auto* left = new QWidget(split);
    left->setObjectName("PanLeft");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 6, 6, 6);
    PC = new QTabWidget(left);
    PC->setObjectName("PC");
    PC->addTab(buildSettingsPage(), "表格設定");
    PC->addTab(buildAdvancedPage(), "進階設定");
    PC->addTab(buildBandPage(), "表格格式");
    // The band page stays hidden; its three read-only edits are filled only through m_bindings.
    PC->setTabVisible(2, false);
    // Tall enough for "進階設定" with its multi-column group shown.
    PC->setMinimumHeight(370);
    leftLayout->addWidget(PC);
    LabList = new QLabel("表格設定一覽表", left);
    LabList->setObjectName("LabList");
    leftLayout->addWidget(LabList);
    DBGrid1 = new QTableView(left);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid cannot be edited in place; all changes go through the controls on the tabs and
    // AcSave.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_model = new ds::DatasetModel(m_dm.CDSForm, this);
    m_model->setCaption("FORMNO", "編號");
    m_model->setCaption("FORMNAME", "表格名稱");
    DBGrid1->setModel(m_model);
    m_model->connectSelection(DBGrid1->selectionModel());
    // Shows only FORMNO (visual position 0, 150 pixels) and FORMNAME (position 1, 240 pixels); it
    // runs on every model reset because each reload of CDSForm resets the model.
    const auto showColumns = [this] {
        ds::Dataset* f = m_dm.CDSForm;
        if (!f->isOpen())
            return;
        for (int i = 0; i < f->fieldCount(); ++i)
            DBGrid1->setColumnHidden(i, true);
        QHeaderView* h = DBGrid1->horizontalHeader();
        int pos = 0;
        for (const QString& field : {QString("FORMNO"), QString("FORMNAME")}) {
            const int i = f->fieldIndex(field);
            DBGrid1->setColumnHidden(i, false);
            h->moveSection(h->visualIndex(i), pos++);
            DBGrid1->setColumnWidth(i, field == "FORMNO" ? 150 : 240);
        }
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, showColumns);
    connect(DBGrid1, &QTableView::clicked, this, [this] { AcDBGridClick(); });
    // The filter lets navigation keys in the grid load the new current row, as a click does.
    DBGrid1->installEventFilter(this);
    leftLayout->addWidget(DBGrid1, 1);
    left->setMinimumWidth(500);

    ScrollImage = new QScrollArea(split);
    ScrollImage->setObjectName("ScrollImage");
    ScrollImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollImage->setBackgroundRole(QPalette::Dark);
    // Image1 gets no parent here; setWidget below reparents it into the scroll area.
    Image1 = new QLabel;
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollImage->setWidget(Image1);
    split->addWidget(left);
    split->addWidget(ScrollImage);
    // The left panel keeps its width and the picture area takes all the extra width when the
    // window grows.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({520, 760});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PMAddPicTure = PopupMenu1->addAction("加入....");
    PMAddPicTure->setObjectName("PMAddPicTure");
    PMDelPicture = PopupMenu1->addAction("刪除.....");
    PMDelPicture->setObjectName("PMDelPicture");

    // Links the multi-column edits and the band edits to CDSForm fields; they are filled by
    // m_bindings->load in AcFormAttrib. The band edits are looked up by object name because they
    // are not kept as members.
    m_bindings = new ds::FieldBindings(m_dm.CDSForm, this);
    m_bindings->bind(DBEdit2, "QRFIELD_NUM");
    m_bindings->bind(DBEdit4, "FORMBASEPICTURE2");
    m_bindings->bind(findChild<QLineEdit*>("DBEdit5"), "QRPAGEHEADERHEIGHT");
    m_bindings->bind(findChild<QLineEdit*>("DBEdit6"), "QRDETAILHEIGHT");
    m_bindings->bind(findChild<QLineEdit*>("DBEdit7"), "QRPAGEFOOTERHEIGHT");

    connect(SBtnAppend, &QPushButton::clicked, this, &TFormManage1::SBtnAppendClick);
    connect(SBtnDelete, &QPushButton::clicked, this, &TFormManage1::SBtnDeleteClick);
    connect(SBtnSave, &QPushButton::clicked, this, &TFormManage1::SBtnSaveClick);
    connect(PC, &QTabWidget::currentChanged, this, &TFormManage1::PCChange);
    connect(RBFormStype1, &QRadioButton::toggled, this, &TFormManage1::RBFormStype1Click);
    // activated is emitted only for a choice made by the user, so fillList's programmatic clearing
    // and index changes do not run the change handlers.
    connect(CBCountry, &QComboBox::activated, this, &TFormManage1::CBCountryChange);
    connect(CBCORP, &QComboBox::activated, this, &TFormManage1::CBCORPChange);
    connect(CBFormKind, &QComboBox::activated, this, &TFormManage1::CBFormKindChange);
    // textEdited fires only on typing, not on the setText calls made while a row is loaded, so
    // loading a row does not start a source lookup.
    connect(EdCorpNO, &QLineEdit::textEdited, this, &TFormManage1::EdCorpNOChange);
    connect(DBEdFormNO, &QLineEdit::editingFinished, this, &TFormManage1::AcCheckFormNo);
    connect(ButImage, &QPushButton::clicked, this, &TFormManage1::ButImageClick);
    connect(Button3, &QPushButton::clicked, this, &TFormManage1::Button3Click);
    connect(PMAddPicTure, &QAction::triggered, this, &TFormManage1::PMAddPicTureClick);
    connect(PMDelPicture, &QAction::triggered, this, &TFormManage1::PMDelPictureClick);
    connect(ButCountry, &QPushButton::clicked, this, &TFormManage1::ButCountryClick);
    connect(ButCORP, &QPushButton::clicked, this, &TFormManage1::ButCORPClick);
    connect(BtnForm, &QPushButton::clicked, this, &TFormManage1::BtnFormClick);
    // Focus-in on these controls triggers the lazy list refreshes in eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{CBCountry, CBCORP, CBFormKind, EdCountrySN, EdCorpNO})
        w->installEventFilter(this);

    setTabOrder(EdCountrySN, CBCountry);
    setTabOrder(CBCountry, ButCountry);
    setTabOrder(ButCountry, EdCorpNO);
    setTabOrder(EdCorpNO, CBCORP);
    setTabOrder(CBCORP, ButCORP);
    setTabOrder(ButCORP, DBEdFormNO);
    setTabOrder(DBEdFormNO, CBFormKind);
    setTabOrder(CBFormKind, BtnForm);
    setTabOrder(BtnForm, DBEdForm);
    setTabOrder(DBEdForm, DBEdWidth);
    setTabOrder(DBEdWidth, DBEdLength);
    setTabOrder(DBEdLength, ButImage);
    resize(1280, 800);
}

QWidget* TFormManage1::buildSettingsPage() {
    TSFormSet = new QWidget;
    TSFormSet->setObjectName("TSFormSet");
    auto* g = new QGridLayout(TSFormSet);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(10);
    const auto label = [&](const QString& caption, int row, QWidget* buddy) {
        auto* l = new QLabel(caption, TSFormSet);
        l->setBuddy(buddy);
        g->addWidget(l, row, 0);
    };
    EdCountrySN = lineEdit(TSFormSet, "EdCountrySN", 110);
    // The area code cannot be typed; it is set only by choosing from CBCountry or by loading a
    // row.
    EdCountrySN->setReadOnly(true);
    EdCountrySN->setMaxLength(2);
    CBCountry = dropList(TSFormSet, "CBCountry");
    ButCountry = listButton(TSFormSet, "ButCountry");
    EdCountry = lineEdit(TSFormSet, "EdCountry");
    EdCountry->setReadOnly(true);
    label("領域代號", 0, EdCountrySN);
    g->addWidget(EdCountrySN, 0, 1);
    g->addWidget(CBCountry, 0, 2);
    g->addWidget(ButCountry, 0, 3);
    g->addWidget(EdCountry, 0, 4);

    EdCorpNO = lineEdit(TSFormSet, "EdCorpNO", 110);
    EdCorpNO->setMaxLength(20);
    CBCORP = dropList(TSFormSet, "CBCORP");
    ButCORP = listButton(TSFormSet, "ButCORP");
    EdCorp = lineEdit(TSFormSet, "EdCorp");
    EdCorp->setMaxLength(40);
    label("來源代號", 1, EdCorpNO);
    g->addWidget(EdCorpNO, 1, 1);
    g->addWidget(CBCORP, 1, 2);
    g->addWidget(ButCORP, 1, 3);
    g->addWidget(EdCorp, 1, 4);

    DBEdFormNO = lineEdit(TSFormSet, "DBEdFormNO", 110);
    DBEdFormNO->setMaxLength(20);
    CBFormKind = dropList(TSFormSet, "CBFormKind");
    BtnForm = listButton(TSFormSet, "BtnForm");
    DBEdForm = lineEdit(TSFormSet, "DBEdForm");
    DBEdForm->setMaxLength(20);
    label("表格編號", 2, DBEdFormNO);
    g->addWidget(DBEdFormNO, 2, 1);
    g->addWidget(CBFormKind, 2, 2);
    g->addWidget(BtnForm, 2, 3);
    g->addWidget(DBEdForm, 2, 4);

    DBEdWidth = lineEdit(TSFormSet, "DBEdWidth", 110);
    DBEdLength = lineEdit(TSFormSet, "DBEdLength", 110);
    label("寬度", 3, DBEdWidth);
    g->addWidget(DBEdWidth, 3, 1);
    auto* lengthRow = new QHBoxLayout;
    auto* lengthLabel = new QLabel("長度", TSFormSet);
    lengthLabel->setBuddy(DBEdLength);
    lengthRow->addWidget(lengthLabel);
    lengthRow->addWidget(DBEdLength);
    lengthRow->addWidget(new QLabel("公釐", TSFormSet));
    lengthRow->addStretch(1);
    g->addLayout(lengthRow, 3, 2, 1, 3);

    DBEdImagePath = lineEdit(TSFormSet, "DBEdImagePath");
    DBEdImagePath->setReadOnly(true);
    DBEdImagePath->setToolTip("以「圖檔」按鈕加入或刪除表格圖檔");
    ButImage = new QPushButton("圖檔...", TSFormSet);
    ButImage->setObjectName("ButImage");
    ButImage->setAutoDefault(false);
    label("圖檔", 4, DBEdImagePath);
    g->addWidget(DBEdImagePath, 4, 1, 1, 4);
    g->addWidget(ButImage, 5, 1);
    g->setColumnStretch(4, 1);
    g->setRowStretch(6, 1);
    return TSFormSet;
}

QWidget* TFormManage1::buildAdvancedPage() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto* v = new QVBoxLayout(TabSheet1);

    auto* style = new QGroupBox("表格樣式", TabSheet1);
    style->setObjectName("GBFormStyle");
    auto* sl = new QGridLayout(style);
    RBFormStype1 = new QRadioButton("一般套印", style);
    RBFormStype1->setObjectName("RBFormStype1");
    RBFormStype2 = new QRadioButton("多欄套印", style);
    RBFormStype2->setObjectName("RBFormStype2");
    // The QButtonGroup below keeps the two style buttons exclusive, with ordinary printing as the
    // starting choice.
    RBFormStype1->setChecked(true);
    auto* group = new QButtonGroup(style);
    group->addButton(RBFormStype1);
    group->addButton(RBFormStype2);
    LabFSNum1 = new QLabel("一式", style);
    CBFSNum = new QComboBox(style);
    CBFSNum->setObjectName("CBFSNum");
    // Editable, so numbers other than 1 to 8 can be typed; AcSave turns the text into a count with
    // countFromText.
    CBFSNum->setEditable(true);
    for (int i = 1; i <= 8; ++i)
        CBFSNum->addItem(QString::number(i));
    CBFSNum->setFixedWidth(80);
    LabFSNum2 = new QLabel("份", style);
    sl->addWidget(RBFormStype1, 0, 0);
    sl->addWidget(LabFSNum1, 0, 1);
    sl->addWidget(CBFSNum, 0, 2);
    sl->addWidget(LabFSNum2, 0, 3);
    sl->addWidget(RBFormStype2, 1, 0);
    sl->setColumnStretch(4, 1);
    v->addWidget(style);

    auto* defaults = new QGroupBox("預設功能", TabSheet1);
    defaults->setObjectName("GBDefaults");
    auto* dl = new QGridLayout(defaults);
    CBKIH = checkBox(defaults, "CBKIH", "輸入套印");
    CBKIH->setChecked(true);
    CBPrtSave = checkBox(defaults, "CBPrtSave", "套印記錄存檔");
    CBFormCode = checkBox(defaults, "CBFormCode", "表格領用登錄");
    CBFormBasePrint = checkBox(defaults, "CBFormBasePrint", "列印底圖");
    dl->addWidget(CBKIH, 0, 0);
    dl->addWidget(CBPrtSave, 0, 1);
    dl->addWidget(CBFormCode, 1, 0);
    dl->addWidget(CBFormBasePrint, 1, 1);
    v->addWidget(defaults);

    GBMutilField = new QGroupBox("多欄套印設定", TabSheet1);
    GBMutilField->setObjectName("GBMutilField");
    auto* ml = new QGridLayout(GBMutilField);
    DBEdit2 = lineEdit(GBMutilField, "DBEdit2", 80);
    DBEdit4 = lineEdit(GBMutilField, "DBEdit4");
    DBEdit4->setReadOnly(true);
    Button3 = new QPushButton("圖檔...", GBMutilField);
    Button3->setObjectName("Button3");
    Button3->setAutoDefault(false);
    ml->addWidget(new QLabel("每　　列", GBMutilField), 0, 0);
    ml->addWidget(DBEdit2, 0, 1);
    ml->addWidget(new QLabel("張同時套印", GBMutilField), 0, 2);
    ml->addWidget(new QLabel("圖　　檔", GBMutilField), 1, 0);
    ml->addWidget(DBEdit4, 1, 1, 1, 3);
    ml->addWidget(Button3, 2, 1);
    ml->setColumnStretch(3, 1);
    v->addWidget(GBMutilField);
    v->addStretch(1);
    // Hidden until multi-column printing is chosen (see RBFormStype1Click).
    GBMutilField->setVisible(false);
    return TabSheet1;
}

QWidget* TFormManage1::buildBandPage() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    auto* g = new QGridLayout(TabSheet2);
    const char* names[] = {"DBEdit5", "DBEdit6", "DBEdit7"};
    const char* captions[] = {"頁首長度", "細節高度", "頁尾長度"};
    // The names here must match the findChild lookups in build that bind these edits.
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(captions[i], TabSheet2), i, 0);
        auto* e = lineEdit(TabSheet2, names[i], 100);
        e->setReadOnly(true);
        g->addWidget(e, i, 1);
    }
    g->setRowStretch(3, 1);
    g->setColumnStretch(2, 1);
    return TabSheet2;
}

// ---- helpers --------------------------------------------------------------------------------

void TFormManage1::say(const QString& text) {
    widgets::dialogs().information(this, "Quillon", text);
}

void TFormManage1::fail(const QString& text) {
    widgets::dialogs().error(this, "Quillon", text);
}

// Runs work and shows any error through fail; callers treat a false result as a failure and stop.
bool TFormManage1::attempt(const std::function<void()>& work) {
    return quillon::attempt(work, [this](const QString& m) { fail(m); });
}

// A record number above 0 means CDSForm is open and has a current row.
bool TFormManage1::hasRow() const {
    return m_dm.CDSForm->isOpen() && m_dm.CDSForm->recNo() > 0;
}

// Display text is the code padded to 16 characters followed by the name, so code "TW" gets 14
// spaces before its name. Code and name are also stored under the kCode and kName roles, so the
// change handlers read them directly. The index is left at -1 so that no item looks chosen.
void TFormManage1::fillList(QComboBox* list, const QList<QPair<QString, QString>>& items) {
    list->clear();
    for (const auto& [code, name] : items) {
        list->addItem(code.leftJustified(16) + name);
        list->setItemData(list->count() - 1, code, kCode);
        list->setItemData(list->count() - 1, name, kName);
    }
    list->setCurrentIndex(-1);
}

// The showEditor hook, when set, runs the editor instead of the modal exec.
void TFormManage1::runEditor(QDialog& editor) {
    if (showEditor)
        showEditor(editor);
    else
        editor.exec();
}

// ---- opening and closing --------------------------------------------------------------------

void TFormManage1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_shown makes FormShow run only on the first non-spontaneous show.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    FormShow();
}

void TFormManage1::FormShow() {
    if (QWidget* main = parentWidget()) {
        resize(main->size());
        if (main->isMaximized())
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    PC->setCurrentWidget(TSFormSet);
    // A blank form user defaults to PATTERN, the same value written into new rows.
    if (trimmed(m_dm.sel._FormUser).isEmpty())
        m_dm.sel._FormUser = "PATTERN";
    attempt([&] {
        // When a form row is current, the row for sel._FormNO is located and loaded; _Showmodal
        // makes EdCorpNOChange skip its single-match reload until the source edit gets focus
        // again.
        m_dm.openWith(m_dm.CDSCountry, "SELECT * FROM COUNTRY ORDER BY SN ");
        if (hasRow()) {
            m_dm.CDSForm->locate({"FORMNO"}, {m_dm.sel._FormNO});
            _Showmodal = true;
            AcDBGridClick();
        }
    });
    // _CBWidthOpen is the horizontal distance from the code edit to its combo; with the edit at x
    // 80 and the combo at x 196 and 22 pixels wide, every popup becomes 116 + 22 + 300 = 438
    // pixels wide. std::max keeps a negative distance from shrinking it.
    _CBWidthClose = CBCountry->width();
    _CBWidthOpen = CBCountry->mapTo(TSFormSet, QPoint()).x() - EdCountrySN->mapTo(TSFormSet, QPoint()).x();
    for (QComboBox* list : {CBCountry, CBCORP, CBFormKind})
        list->view()->setMinimumWidth(std::max(_CBWidthOpen + _CBWidthClose, 0) + 300);
    attempt([&] {
        // Loads the form kinds, clears the source edits if the shown area differs from the row's,
        // then fills the source and area lists.
        m_dm.openWith(m_dm.CDSFormKind, "SELECT * FROM FORMKIND ORDER BY COUNTRYSN, FORMTYPE,FORMNO ");
        AcCorpClear();
        AcCBCorpAdd();
        AcCBCountryAdd();
    });
}

void TFormManage1::done(int result) {
    attempt(
        [&] { m_dm.SQLConnection1.execute("DELETE FROM FORM WHERE COUNTRYSN = '' OR COUNTRYSN IS NULL"); });
    m_dm.CDSCorp->close();
    m_dm.CDSCountry->close();
    ds::Dataset* f = m_dm.CDSForm;
    if (f->isOpen()) {
        f->cancel();
        f->cancelUpdates();
    }
    QDialog::done(result);
}

void TFormManage1::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only after the first show and while a picture is displayed; the image is reloaded from the
    // cache and rescaled to the new viewport width.
    if (m_shown && !Image1->pixmap().isNull()) {
        // The picture follows the free width, quietly: a missing file was said when shown.
        ds::Dataset* f = m_dm.CDSForm;
        if (!hasRow())
            return;
        const QString file = shell::resolveStoredPath(m_dm._PATH, f->trimmed("FORMBASEPICTURE"));
        const QImage image = file.isEmpty() ? QImage() : report::cachedImage(file);
        if (image.isNull())
            return;
        const QSize size = design::shownPictureSize(image.size(), ScrollImage->viewport()->width());
        Image1->setPixmap(
            QPixmap::fromImage(image).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        Image1->resize(size);
    }
}

void TFormManage1::keyPressEvent(QKeyEvent* event) {
    // The helper decides whether the key is handled; handled keys do not reach QDialog.
    if (widgets::enterNeverCloses(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// The Enter handlers refill or clear lists when a control gains focus; navigation keys in the grid
// reload the controls because they change the current row without a click. The event is always
// passed on, so nothing is consumed here.
bool TFormManage1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == CBCountry)
            CBCountryEnter();
        else if (watched == CBCORP)
            CBCORPEnter();
        else if (watched == CBFormKind)
            CBFormKindEnter();
        else if (watched == EdCountrySN)
            EdCountrySNEnter();
        else if (watched == EdCorpNO)
            EdCorpNOEnter();
    } else if (watched == DBGrid1 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
            key == Qt::Key_Home || key == Qt::Key_End)
            AcDBGridClick();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- loading a template ---------------------------------------------------------------------

void TFormManage1::AcDBGridClick() {
    // The data module's attribute step runs only for a stored row in browse state, not during an
    // insert or an edit.
    AcFormAttrib();
    ds::Dataset* f = m_dm.CDSForm;
    if (hasRow() && f->state() == ds::Dataset::State::Browse)
        attempt([&] { m_dm.AcFormAttribSet(); });
}

void TFormManage1::AcFormAttrib() {
    ds::Dataset* f = m_dm.CDSForm;
    // With no current row the controls are reset as for a new template instead.
    if (!hasRow()) {
        SBtnAppendClick();
        return;
    }
    m_loading = true;
    AcShowPicture();
    const QString country = f->trimmed("COUNTRYSN");
    attempt([&] {
        // The area dataset is reopened only when the row's area differs from the shown code; an
        // area that is not found leaves the name blank.
        if (country != EdCountrySN->text())
            m_dm.openWith(m_dm.CDSCountry, "SELECT * FROM COUNTRY   WHERE SN = " + quoted(country));
    });
    EdCountrySN->setText(country);
    ds::Dataset* c = m_dm.CDSCountry;
    EdCountry->setText(c->isOpen() && c->locate({"SN"}, {country}) ? c->trimmed("NAME") : QString());
    EdCorpNO->setText(f->trimmed("CORPNO"));
    EdCorp->setText(f->trimmed("CORP"));
    DBEdFormNO->setText(f->trimmed("FORMNO"));
    DBEdForm->setText(f->trimmed("FORMNAME"));
    DBEdLength->setText(numberText(f, "FORMLENGTH"));
    DBEdWidth->setText(numberText(f, "FORMWIDTH"));
    DBEdImagePath->setText(f->trimmed("FORMBASEPICTURE"));
    CBFSNum->setCurrentText(numberText(f, "QRFIELD_NUM"));
    CBKIH->setChecked(f->flag("KI_HANDLE"));
    CBPrtSave->setChecked(f->flag("PRTSAVE"));
    CBFormCode->setChecked(f->flag("FORMCODE"));
    CBFormBasePrint->setChecked(f->flag("FORMBASEPRINT"));
    // PRINTTYPE 0 means ordinary printing and any other value means multi-column, matching the 0
    // or 1 that AcSave writes.
    if (f->asInt("PRINTTYPE") != 0)
        RBFormStype2->setChecked(true);
    else
        RBFormStype1->setChecked(true);
    // Called directly because setChecked emits toggled only when the state actually changes, and
    // the visibility must follow the loaded row in every case.
    RBFormStype1Click();
    m_bindings->load();
    m_loading = false;
}

void TFormManage1::RBFormStype1Click() {
    // Ordinary printing shows the copies combo; multi-column printing shows the multi-column group
    // instead.
    const bool ordinary = RBFormStype1->isChecked();
    LabFSNum1->setVisible(ordinary);
    CBFSNum->setVisible(ordinary);
    LabFSNum2->setVisible(ordinary);
    GBMutilField->setVisible(!ordinary);
}

// ---- drop-down lists ------------------------------------------------------------------------

void TFormManage1::AcCBCountryAdd() {
    attempt([&] {
        ds::Dataset* c = m_dm.CDSCountry;
        // The area list is reopened on each fill so that changes made in the area editor appear.
        m_dm.openWith(c, "SELECT * FROM COUNTRY ORDER BY SN ");
        QList<QPair<QString, QString>> items;
        // Rows are numbered from 1 up to recordCount, and the values are read by row and field
        // index.
        for (int r = 1; r <= c->recordCount(); ++r)
            items.append({trimmed(c->valueAt(r, c->fieldIndex("SN")).toString()),
                          trimmed(c->valueAt(r, c->fieldIndex("NAME")).toString())});
        fillList(CBCountry, items);
    });
}

void TFormManage1::AcCBCorpAdd() {
    attempt([&] {
        // The source list depends on the shown area, passed through sel._CountrySN.
        m_dm.sel._CountrySN = trimmed(EdCountrySN->text());
        m_dm.AcCorpShow();
        ds::Dataset* c = m_dm.CDSCorp;
        QList<QPair<QString, QString>> items;
        for (int r = 1; r <= c->recordCount(); ++r)
            items.append({trimmed(c->valueAt(r, c->fieldIndex("CORPNO")).toString()),
                          trimmed(c->valueAt(r, c->fieldIndex("CORPNAME")).toString())});
        fillList(CBCORP, items);
    });
}

void TFormManage1::AcCBFormKindAdd() {
    CBFormKind->clear();
    attempt([&] {
        const QString country = trimmed(EdCountrySN->text());
        const QString corp = trimmed(EdCorpNO->text());
        const fb::Result type =
            m_dm.SQLConnection1.execute("SELECT CORPTYPE FROM CORP WHERE COUNTRYSN = ? AND CORPNO = ?",
                                        {fb::Value(country), fb::Value(corp)});
        // When the source has no CORP row, the corp type is empty, and formKindSql still receives
        // the area and source.
        const QString corpType = type.rows.isEmpty() ? QString() : trimmed(type.rows[0].value(0).toString());
        ds::Dataset* k = m_dm.CDSFormKind;
        m_dm.openWith(k, design::formKindSql(country, corpType, corp));
        QList<QPair<QString, QString>> items;
        for (int r = 1; r <= k->recordCount(); ++r)
            items.append({trimmed(k->valueAt(r, k->fieldIndex("FORMNO")).toString()),
                          trimmed(k->valueAt(r, k->fieldIndex("FORMNAME")).toString())});
        fillList(CBFormKind, items);
    });
}

void TFormManage1::AcCorpClear() {
    // Source edits are cleared when the shown area differs from the current row's area; with no
    // row, any non-blank area clears them.
    const QString current = hasRow() ? m_dm.CDSForm->trimmed("COUNTRYSN") : QString();
    if (trimmed(EdCountrySN->text()) != current) {
        EdCorpNO->clear();
        EdCorp->clear();
    }
}

void TFormManage1::AcFormKindClear() {
    const QString current = hasRow() ? m_dm.CDSForm->trimmed("CORPNO") : QString();
    if (trimmed(EdCorpNO->text()) != current) {
        DBEdFormNO->clear();
        DBEdForm->clear();
    }
}

void TFormManage1::CBCountryEnter() {
    AcCBCountryAdd();
}

void TFormManage1::CBCORPEnter() {
    const QString country = trimmed(EdCountrySN->text());
    // The list is reloaded only when the area changed since the last fill; an empty _LastCountrySN
    // always forces a reload.
    if (!_LastCountrySN.isEmpty() && _LastCountrySN == country)
        return;
    AcCorpClear();
    AcCBCorpAdd();
    _LastCountrySN = country;
}

void TFormManage1::CBFormKindEnter() {
    const QString corp = trimmed(EdCorpNO->text());
    // An empty list or a different source forces a reload of the form kinds.
    if (CBFormKind->count() > 0 && _LastCorpNo == corp)
        return;
    AcFormKindClear();
    AcCBFormKindAdd();
    _LastCorpNo = corp;
}

void TFormManage1::clearDependents(bool keepCorp) {
    if (!keepCorp)
        EdCorp->clear();
    DBEdFormNO->clear();
    DBEdForm->clear();
    DBEdLength->clear();
    DBEdWidth->clear();
    DBEdImagePath->clear();
    Image1->clear();
    Image1->resize(0, 0);
}

void TFormManage1::CBCountryChange(int index) {
    if (index < 0)
        return;
    const QString code = CBCountry->itemData(index, kCode).toString();
    // Remembers the previous area before the new code replaces it.
    _LastCountrySN = trimmed(EdCountrySN->text());
    EdCountrySN->setText(code);
    EdCountry->setText(CBCountry->itemData(index, kName).toString());
    m_dm.sel._CountrySN = code;
    CBFormKind->clear();
    EdCorpNO->clear();
    clearDependents(false);
    // CDSForm is closed because its rows belong to the previous area; AcSave refuses to save until
    // a source is chosen and the list is reloaded.
    m_dm.CDSForm->close();
}

void TFormManage1::CBCORPChange(int index) {
    if (index < 0)
        return;
    EdCorpNO->setText(CBCORP->itemData(index, kCode).toString());
    EdCorp->setText(CBCORP->itemData(index, kName).toString());
    m_dm.sel._CorpNO = trimmed(EdCorpNO->text());
    // Reloads the forms of the chosen source and loads its first row.
    AcShowCorpForm();
}

void TFormManage1::CBFormKindChange(int index) {
    if (index < 0)
        return;
    DBEdFormNO->setText(CBFormKind->itemData(index, kCode).toString());
    DBEdForm->setText(CBFormKind->itemData(index, kName).toString());
    // Moves to an existing row with this number or appends a new one, then puts the focus on the
    // length.
    AcCheckFormNo();
    DBEdLength->setFocus();
}

// ---- institution and form number ------------------------------------------------------------

void TFormManage1::EdCountrySNEnter() {
    _LastCountrySN = trimmed(EdCountrySN->text());
}

void TFormManage1::EdCorpNOEnter() {
    // Clearing _Showmodal lets the next typed source code run the single-match path in
    // EdCorpNOChange.
    _Showmodal = false;
    // Only a message; the focus stays in the source edit.
    if (trimmed(EdCountrySN->text()).isEmpty())
        say(kChooseCountry);
    if (CBCORP->count() == 0)
        AcCBCorpAdd();
}

void TFormManage1::EdCorpNOChange() {
    const QString country = trimmed(EdCountrySN->text());
    const QString code = trimmed(EdCorpNO->text());
    if (country.isEmpty() || code.isEmpty())
        return;
    EdCorp->clear();
    ds::Dataset* c = m_dm.CDSCorp;
    if (!attempt([&] {
            // The typed text is matched as a prefix, so typing "A1" matches every source whose
            // code starts with "A1".
            m_dm.openWith(c, "SELECT * FROM CORP  WHERE COUNTRYSN = " + quoted(country) +
                                 " AND CORPNO LIKE " + quoted(code + "%"));
        }))
        return;
    // Exactly one match fills the name and loads the source's forms and picture; zero or several
    // matches clear the dependent fields and close CDSForm.
    if (c->recordCount() == 1) {
        if (_Showmodal)
            return;
        EdCorp->setText(c->trimmed("CORPNAME"));
        AcShowCorpForm();
        AcShowPicture();
        _Showmodal = false;
        return;
    }
    clearDependents(false);
    m_dm.CDSForm->close();
}

void TFormManage1::AcShowCorpForm() {
    m_dm.sel._CountrySN = trimmed(EdCountrySN->text());
    m_dm.sel._CorpNO = trimmed(EdCorpNO->text());
    m_dm.sel._FormShowAll = false;
    if (!attempt([&] { m_dm.AcFormShow(); }))
        return;
    // While _FormAppend is set by the new button, the first row is not loaded, so the blank
    // controls stay for the new template.
    if (m_dm.CDSForm->recordCount() > 0 && !_FormAppend) {
        m_dm.CDSForm->first();
        AcDBGridClick();
    }
}

void TFormManage1::AcCheckFormNo() {
    ds::Dataset* f = m_dm.CDSForm;
    const QString number = trimmed(DBEdFormNO->text());
    if (!f->isOpen() || number.isEmpty())
        return;
    attempt([&] {
        // Any pending insert or edit is dropped before the rows are searched.
        f->cancel();
        const int col = f->fieldIndex("FORMNO");
        // A linear search compares trimmed FORMNO values; the first match becomes current and is
        // loaded.
        for (int r = 1; r <= f->recordCount(); ++r) {
            if (trimmed(f->valueAt(r, col).toString()) == number) {
                f->moveTo(r);
                AcDBGridClick();
                return;
            }
        }
        // A current row whose number is blank, left by an earlier append, is removed so that blank
        // rows do not pile up.
        if (hasRow() && f->trimmed("FORMNO").isEmpty())
            f->remove();
        f->append();
        // New rows are marked as PATTERN templates; AcSave fills in the other fields.
        f->setValue("FORMUSER", fb::Value(QString("PATTERN")));
        DBEdLength->clear();
        DBEdWidth->clear();
        DBEdImagePath->clear();
        Image1->clear();
        Image1->resize(0, 0);
    });
}

// ---- new, save, delete ----------------------------------------------------------------------

void TFormManage1::SBtnAppendClick() {
    ds::Dataset* f = m_dm.CDSForm;
    if (!f->isOpen())
        return;
    // Drops any pending edit; _FormAppend keeps AcShowCorpForm from loading a row until the next
    // save or delete.
    f->cancel();
    _FormAppend = true;
    // New templates start with input printing and print-record saving on, ordinary style and one
    // copy.
    CBKIH->setChecked(true);
    CBPrtSave->setChecked(true);
    RBFormStype1->setChecked(true);
    RBFormStype1Click();
    CBFSNum->setCurrentText("1");
    PC->setCurrentWidget(TSFormSet);
    for (QLineEdit* e : {EdCountrySN, EdCountry, EdCorpNO, EdCorp, DBEdFormNO, DBEdForm, DBEdWidth,
                         DBEdLength, DBEdImagePath})
        e->clear();
    Image1->clear();
    Image1->resize(0, 0);
}

void TFormManage1::SBtnSaveClick() {
    _FormAppend = false;
    if (AcSave())
        say("存檔完成");
}

void TFormManage1::PCChange(int index) {
    // Moving to the advanced tab saves the settings first; a failed save shows its message, but
    // the tab still changes.
    if (PC->widget(index) == TabSheet1)
        AcSave();
}

bool TFormManage1::AcSave() {
    _FormAppend = false;
    const QString country = trimmed(EdCountrySN->text());
    const QString corp = trimmed(EdCorpNO->text());
    const QString number = trimmed(DBEdFormNO->text());
    const QString width = trimmed(DBEdWidth->text());
    const QString length = trimmed(DBEdLength->text());
    if (country.isEmpty() || corp.isEmpty() || number.isEmpty() || width.isEmpty() || length.isEmpty()) {
        say(kIncomplete);
        return false;
    }
    ds::Dataset* f = m_dm.CDSForm;
    if (!f->isOpen()) {
        fail("找不到「" + corp + "」這個表格來源的表格清單，請從來源清單選擇表格來源後再存檔");
        return false;
    }
    bool okWidth = false, okLength = false;
    // Both must parse as numbers, so "210" passes while "21O" fails.
    const double w = width.toDouble(&okWidth);
    const double l = length.toDouble(&okLength);
    if (!okWidth || !okLength) {
        fail("寬度與長度必須是數字（公釐）");
        return false;
    }
    const bool ordinary = RBFormStype1->isChecked();
    int count = 1;
    // The count comes from the copies combo for ordinary printing and from the multi-column edit
    // otherwise; a parse error from countFromText is reported and stops the save.
    if (!attempt([&] { count = design::countFromText(ordinary ? CBFSNum->currentText() : DBEdit2->text()); }))
        return false;

    // Without a current row, AcCheckFormNo first finds the row with this number or appends one.
    if (!hasRow())
        AcCheckFormNo();
    const bool saved = attempt([&] {
        // Check boxes are stored as the text "T" or "F".
        const auto flag = [](const QCheckBox* c) { return fb::Value(QString(c->isChecked() ? "T" : "F")); };
        f->edit();
        f->setValue("COUNTRYSN", fb::Value(country));
        f->setValue("CORPNO", fb::Value(corp));
        f->setValue("CORP", fb::Value(trimmed(EdCorp->text())));
        f->setValue("FORMNO", fb::Value(number));
        f->setValue("FORMNAME", fb::Value(trimmed(DBEdForm->text())));
        f->setValue("FORMWIDTH", fb::Value(w));
        f->setValue("FORMLENGTH", fb::Value(l));
        f->setValue("FORMBASEPICTURE", fb::Value(trimmed(DBEdImagePath->text())));
        f->setValue("KI_HANDLE", flag(CBKIH));
        f->setValue("PRTSAVE", flag(CBPrtSave));
        f->setValue("FORMCODE", flag(CBFormCode));
        f->setValue("FORMBASEPRINT", flag(CBFormBasePrint));
        f->setValue("PRINTTYPE", fb::Value(qint64(ordinary ? 0 : 1)));
        f->setValue("QRFIELD_NUM", fb::Value(qint64(count)));
        // post ends the edit and applyUpdates writes it to the database; an error in either is
        // reported and the save returns false.
        f->post();
        f->applyUpdates();
    });
    if (!saved)
        return false;

    m_dm.sel._CountrySN = country;
    m_dm.sel._CorpNO = corp;
    m_dm.sel._FormShowAll = false;
    // After the write, a failure to reload or locate still returns true because the data is
    // already stored.
    if (!attempt([&] {
            m_dm.AcFormShow();
            f->locate({"COUNTRYSN", "CORPNO", "FORMNO"}, {country, corp, number});
        }))
        return true;
    AcDBGridClick();
    m_dm.sel._FormUser = "PATTERN";
    if (!attempt([&] { m_dm.AcFormItemShow(); }))
        return true;
    // If the template already has print items the save is complete; otherwise the item designer is
    // opened through its hook, and afterwards the list is reloaded and the same row position is
    // restored.
    if (m_dm.CDSFormItem->recordCount() > 0)
        return true;

    say("找不到套印項目，請先設定套印內容)");
    _FormRecNo = f->recNo();
    AcDBGridClick();
    attempt([&] { m_dm.AcFormItemShow(); });
    if (openItemDesigner)
        openItemDesigner();
    attempt([&] {
        m_dm.AcFormShow();
        // moveTo restores the row by its position in the reloaded list, not by its key.
        if (f->moveTo(_FormRecNo))
            AcFormAttrib();
    });
    return true;
}

void TFormManage1::SBtnDeleteClick() {
    _FormAppend = false;
    ds::Dataset* f = m_dm.CDSForm;
    // Nothing is stored yet (no row, or a row being inserted), so the edit is only cancelled and
    // the controls are reset.
    if (!hasRow() || f->state() == ds::Dataset::State::Insert) {
        if (f->isOpen())
            f->cancel();
        AcFormAttrib();
        return;
    }
    if (trimmed(m_dm.sel._FormUser).isEmpty())
        m_dm.sel._FormUser = "PATTERN";
    if (widgets::dialogs().question(this, "確認", "要將這個表格的資料全部刪掉嗎?", false,
                                    widgets::Answers::OkCancel)) {
        // Key and user are read before cancel and delete change the row; a blank FORMUSER falls
        // back to sel._FormUser.
        const design::TemplateKey key{f->trimmed("COUNTRYSN"), f->trimmed("CORPNO"), f->trimmed("FORMNO")};
        const QString user = f->trimmed("FORMUSER").isEmpty() ? m_dm.sel._FormUser : f->trimmed("FORMUSER");
        attempt([&] {
            f->cancel();
            m_dm._InputProcICFIELDNAME.clear();
            design::deleteTemplate(m_dm.SQLConnection1, key, user);
            m_dm.AcInputItemShow();
        });
    }
    // The list is reloaded whether or not deletion was confirmed.
    m_dm.sel._FormUser = "PATTERN";
    attempt([&] { m_dm.AcFormShow(); });
    if (hasRow()) {
        AcDBGridClick();
    } else {
        for (QLineEdit* e : {DBEdFormNO, DBEdForm, DBEdWidth, DBEdLength, DBEdImagePath})
            e->clear();
        Image1->clear();
        Image1->resize(0, 0);
    }
}

// ---- pictures -------------------------------------------------------------------------------

void TFormManage1::ButImageClick() {
    // _FormImageType tells the shared popup menu which picture it acts on: 0 is the main picture
    // and 1 is the multi-column picture.
    _FormImageType = 0;
    PopupMenu1->popup(ButImage->mapToGlobal(QPoint(0, ButImage->height())));
}

void TFormManage1::Button3Click() {
    _FormImageType = 1;
    PopupMenu1->popup(Button3->mapToGlobal(QPoint(0, Button3->height())));
}

void TFormManage1::PMAddPicTureClick() {
    if (!hasRow()) {
        say("請先選擇或新增一個表格，再加入圖檔");
        return;
    }
    const QString folder = shell::resolveStoredPath(m_dm._PATH, "\\image\\FormImage\\");
    const QString file = widgets::dialogs().openFile(this, "加入表格圖檔", folder + "/",
                                                     "圖檔 (*.png *.jpg *.jpeg *.bmp *.gif)");
    if (file.isEmpty())
        return;
    QString stored;
    // The chosen file is turned into the stored path form with at most kPicturePathLength
    // characters; an error aborts before anything is written.
    if (!attempt([&] { stored = shell::storedPathOf(m_dm._PATH, file, kPicturePathLength); }))
        return;
    attempt([&] {
        m_dm.CDSForm->setValue(_FormImageType == 1 ? "FORMBASEPICTURE2" : "FORMBASEPICTURE",
                               fb::Value(stored));
    });
    // Only the picture's own edit: the others may hold what the user typed.
    (_FormImageType == 1 ? DBEdit4 : DBEdImagePath)->setText(stored);
    // Only FORMBASEPICTURE is displayed, so after adding the multi-column picture the main picture
    // is simply shown again.
    AcShowPicture();
}

void TFormManage1::PMDelPictureClick() {
    if (!hasRow())
        return;
    attempt([&] {
        m_dm.CDSForm->setValue(_FormImageType == 1 ? "FORMBASEPICTURE2" : "FORMBASEPICTURE",
                               fb::Value(QString()));
    });
    (_FormImageType == 1 ? DBEdit4 : DBEdImagePath)->clear();
    AcShowPicture();
}

void TFormManage1::AcShowPicture() {
    // The old picture is cleared first, so no stale image remains when there is no row or no file.
    Image1->clear();
    Image1->resize(0, 0);
    if (!hasRow())
        return;
    const QString stored = m_dm.CDSForm->trimmed("FORMBASEPICTURE");
    if (stored.isEmpty())
        return;
    const int freeWidth = ScrollImage->viewport()->width();
    QString file = shell::resolveStoredPath(m_dm._PATH, stored);
    const QImage image = file.isEmpty() ? QImage() : report::cachedImage(file);
    if (image.isNull()) {
        // When the stored path cannot be resolved, the message shows _PATH joined with the stored
        // text.
        if (file.isEmpty())
            file = m_dm._PATH + stored;
        fail("找不到表格圖檔 " + file);
        return;
    }
    // shownPictureSize already gives the target size for the free width, so the scaling ignores
    // the aspect ratio.
    const QSize size = design::shownPictureSize(image.size(), freeWidth);
    Image1->setPixmap(
        QPixmap::fromImage(image).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Image1->resize(size);
}

// ---- list editors ---------------------------------------------------------------------------

void TFormManage1::ButCountryClick() {
    // The list is refreshed before and after the editor; the editor lives in an inner block, so it
    // is destroyed before the second refresh picks up its changes.
    AcCBCountryAdd();
    {
        TFormCountry editor(m_dm, this);
        runEditor(editor);
    }
    AcCBCountryAdd();
}

void TFormManage1::ButCORPClick() {
    // Sources belong to an area, so the source editor opens only with an area chosen, after
    // CDSCorp has been loaded for it.
    const QString country = trimmed(EdCountrySN->text());
    if (country.isEmpty()) {
        say(kChooseCountry);
        return;
    }
    if (!attempt([&] {
            m_dm.sel._CountrySN = country;
            m_dm.AcCorpShow();
        }))
        return;
    {
        TFormCorp editor(m_dm, this);
        runEditor(editor);
    }
    AcCBCorpAdd();
}

void TFormManage1::BtnFormClick() {
    // The form-kind list is refreshed around the editor in the same way as the area list.
    AcCBFormKindAdd();
    {
        TFormKind editor(m_dm, this);
        runEditor(editor);
    }
    AcCBFormKindAdd();
}
