/*
 * Edits an input-entry design: the list of input fields, each field's processing steps, and a
 * catalogue of operations and table lookups that can be added as steps. Every change goes through
 * the KeyInDesign controller, whose messages and questions ScreenDesign passes back to this
 * dialog. After each change the dialog rebuilds its lists from the controller's state through
 * showFields, showField, showSteps and showStep, with m_filling set so the row changes caused by
 * refilling do not reach the click handlers. Drops on a DesignList reach the dropped callback only
 * after the drop finishes. The controller is opened on the first show, and the fields are numbered
 * again on close.
 */
#include "FrmKeyInDP1.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "records/FrmPrtSaveSet.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("輸入介面設計");
// Tooltip for the top-bar buttons that buildTopBar disables.
const QString kNotYet = QStringLiteral("這個畫面尚未提供");

// The controller's messages and questions, shown by the screen.
class ScreenDesign : public entry::KeyInDesign {
public:
    // The screen reference stays valid for the controller's life, because the dialog owns this
    // object through m_design.
    ScreenDesign(TDM& dm, TFormKeyInDP1& screen) : KeyInDesign(dm), m_screen(screen) {}
    void message(const QString& text) override { m_screen.message(text); }
    void failure(const QString& text) override { m_screen.failure(text); }
    bool question(const QString& text) override { return m_screen.question(text); }

private:
    TFormKeyInDP1& m_screen;
};

// StrongFocus lets the buttons take part in the tab chain set up in the constructor; the 84 by 30
// minimum keeps short captions from shrinking the buttons.
QToolButton* toolButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(84, 30);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The object name is set only when one is given, so plain captions stay unnamed.
QLabel* label(const QString& caption, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(caption, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A titled column: the title above the control.
QWidget* titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* l = label(title, box);
    l->setStyleSheet("font-weight: bold");
    layout->addWidget(l);
    layout->addWidget(content, 1);
    return box;
}

// Only the selection mode and item sizing are set here; callers add the drag settings each list
// needs.
DesignList* newList(const QString& name, QWidget* parent) {
    auto* l = new DesignList(parent);
    l->setObjectName(name);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    return l;
}

// Always centres vertically. Any code other than right or centre, including a negative one, gives
// left alignment.
Qt::Alignment qtAlignment(int alignment) {
    switch (alignment) {
    case entry::AlignRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case entry::AlignCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// ---- DesignList -------------------------------------------------------------------------------

void DesignList::dragEnterEvent(QDragEnterEvent* event) {
    // A drop is offered only when a dropped handler is set and the drag comes from a list widget,
    // this one included. LBIC and LBSQL have no handler, so they refuse drops.
    if (dropped && qobject_cast<QListWidget*>(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignList::dragMoveEvent(QDragMoveEvent* event) {
    if (dropped && qobject_cast<QListWidget*>(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Without a handler the drop is refused here too, so nothing changes.
void DesignList::dropEvent(QDropEvent* event) {
    if (!dropped) {
        event->ignore();
        return;
    }
    auto* source = qobject_cast<QListWidget*>(event->source());
    // Falls back to this list when the source is not a list widget.
    if (!source)
        source = this;
    // The dragged row is taken as the source's current row, which holds with single selection.
    const int from = source->currentRow();
    const QModelIndex at = indexAt(event->position().toPoint());
    // -1 means the drop landed below the last row; the reorder handlers turn it into the last
    // index.
    const int to = at.isValid() ? at.row() : -1;
    // The list is rebuilt from the rows; nothing is moved or removed by the drag itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Deferred to the next pass of the event loop, so the handler's clearing and refilling of
    // lists does not run inside Qt's drop handling. The handler is checked again because it may
    // have been cleared by then.
    QTimer::singleShot(0, this, [this, source, from, to] {
        if (dropped)
            dropped(source, from, to);
    });
}

// ---- the screen -------------------------------------------------------------------------------

TFormKeyInDP1::TFormKeyInDP1(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_design(std::make_unique<ScreenDesign>(dm, *this)) {
    setObjectName("FormKeyInDP1");
    setWindowTitle(kTitle);
    resize(1220, 740);

    // The build steps create every widget that the layouts and connections below refer to, so they
    // must come first. The field group gets three parts of the width and the catalogue two.
    buildTopBar();
    auto* body = new QHBoxLayout;
    body->addWidget(buildFieldGroup(), 3);
    body->addWidget(buildCatalogue(), 2);
    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {SBAddNewInputItem, SBDelInputItem, SBAddAllFormItem, SBReSetInputItem})
        tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(Panel3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body, 1);

    // Runs the save settings dialog modally; PanSaveSetClick calls it only when it is set.
    openSaveSettings = [this] {
        TFormPrtSaveSet screen(m_dm, this);
        screen.exec();
    };

    connect(SBAddNewInputItem, &QToolButton::clicked, this, &TFormKeyInDP1::SBAddNewInputItemClick);
    connect(SBDelInputItem, &QToolButton::clicked, this, &TFormKeyInDP1::SBDelInputItemClick);
    connect(SBAddAllFormItem, &QToolButton::clicked, this, &TFormKeyInDP1::SBAddAllFormItemClick);
    connect(SBReSetInputItem, &QToolButton::clicked, this, &TFormKeyInDP1::SBReSetInputItemClick);
    connect(PanSaveSet, &QToolButton::clicked, this, &TFormKeyInDP1::PanSaveSetClick);
    // Row changes while m_filling is set come from showFields or showSteps refilling a list, and
    // must not select rows in the controller again.
    connect(LBInputItem, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            LBInputItemClick(row);
    });
    connect(LBIP, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            LBIPClick(row);
    });
    connect(LBIP, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { LBIPDblClick(LBIP->row(item)); });
    connect(LBICName, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            LBICNameClick(row);
    });
    connect(LBIC, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { LBICDblClick(LBIC->row(item)); });
    connect(LBTABLE, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            LBTABLEClick(row);
    });
    connect(LBSQL, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { LBSQLDblClick(LBSQL->row(item)); });
    // Only reorders within LBInputItem are acted on; a drop from another list is accepted by the
    // drag but changes nothing.
    LBInputItem->dropped = [this](QListWidget* source, int from, int to) {
        if (source == LBInputItem)
            LBInputItemDragDrop(from, to);
    };
    // LBIP takes operations from LBIC, lookups from LBSQL and reorders of its own rows;
    // LBIPDragDrop tells these apart.
    LBIP->dropped = [this](QListWidget* source, int from, int to) { LBIPDragDrop(source, from, to); };
    connect(EdIICaption, &QLineEdit::editingFinished, this, &TFormKeyInDP1::EdIICaptionExit);
    // The filter calls EdIICaptionEnter when the caption gains focus.
    EdIICaption->installEventFilter(this);
    connect(EditIPP1, &QLineEdit::editingFinished, this, &TFormKeyInDP1::EditIPP1Exit);
    connect(EditIPP2, &QLineEdit::editingFinished, this, &TFormKeyInDP1::EditIPP2Exit);
    connect(RBPL1, &QRadioButton::clicked, this, &TFormKeyInDP1::RBPL1Click);
    connect(RBPL2, &QRadioButton::clicked, this, &TFormKeyInDP1::RBPL2Click);
    connect(ButIPItemClear, &QToolButton::clicked, this, &TFormKeyInDP1::ButIPItemClearClick);
    connect(ButIPItemGet, &QToolButton::clicked, this, &TFormKeyInDP1::ButIPItemGetClick);
    connect(ButIPItemSave, &QToolButton::clicked, this, &TFormKeyInDP1::ButIPItemSaveClick);
    // The group's button ids are the entry alignment codes, so idClicked hands over the code
    // directly.
    connect(AlignmentGroup, &QButtonGroup::idClicked, this, &TFormKeyInDP1::SBQRFontAlignmentClick);

    // Tab order: the field tools, the caption, the lists, the parameters, the catalogue, the bar.
    QList<QWidget*> order{SBAddNewInputItem,
                          SBDelInputItem,
                          SBAddAllFormItem,
                          SBReSetInputItem,
                          EdIICaption,
                          LBInputItem,
                          LBIP,
                          EditIPP1,
                          EditIPP2,
                          RBPL1,
                          RBPL2,
                          MemoIPItem,
                          ButIPItemClear,
                          ButIPItemGet,
                          ButIPItemSave,
                          PCIC,
                          LBICName,
                          LBIC,
                          LBTABLE,
                          LBSQL,
                          SBQRFontAlignment1,
                          SBQRFontAlignment2,
                          SBQRFontAlignment3,
                          PanLayout,
                          Panel2,
                          PanSaveSet,
                          PanSQLQuery};
    // Links each widget to the next one, so Tab follows the list in order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The catalogue's categories and the lookups' source tables.
    try {
        // Filling these lists must not run LBICNameClick or LBTABLEClick before the dialog is
        // shown; FormShow picks the first category instead.
        m_filling = true;
        LBICName->addItems(m_design->categories());
        LBTABLE->addItems(m_design->sourceTables());
        m_filling = false;
    } catch (const quillon::Error& e) {
        // Cleared on failure too, so later clicks are still handled.
        m_filling = false;
        failure(e.message());
    }
}

TFormKeyInDP1::~TFormKeyInDP1() {
    // The edits' last signals must not reach a screen being taken apart.
    for (QLineEdit* e : {EdIICaption, EditIPP1, EditIPP2})
        e->disconnect(this);
}

// The four field tools are parented to the dialog and placed by the constructor. Panel3 holds four
// buttons, of which only PanSaveSet is enabled and connected.
void TFormKeyInDP1::buildTopBar() {
    SBAddNewInputItem = toolButton("SBAddNewInputItem", "新增欄位", this);
    SBAddNewInputItem->setToolTip("新增一個自訂輸入欄位");
    SBDelInputItem = toolButton("SBDelInputItem", "刪除欄位", this);
    SBDelInputItem->setToolTip("刪除選取的欄位和它的功能");
    SBAddAllFormItem = toolButton("SBAddAllFormItem", "顯示全部", this);
    SBAddAllFormItem->setToolTip("把還沒有輸入欄位的套印欄位全部加入");
    SBReSetInputItem = toolButton("SBReSetInputItem", "重設", this);
    SBReSetInputItem->setToolTip("依套印欄位重新建立輸入介面");

    Panel3 = new QWidget(this);
    Panel3->setObjectName("Panel3");
    PanLayout = toolButton("PanLayout", "版面設計", Panel3);
    Panel2 = toolButton("Panel2", "輸入版面", Panel3);
    PanSaveSet = toolButton("PanSaveSet", "存檔設定", Panel3);
    PanSaveSet->setToolTip("設定輸入欄位存入套印記錄的欄位");
    PanSQLQuery = toolButton("PanSQLQuery", "查詢設計", Panel3);
    for (QToolButton* b : {PanLayout, Panel2, PanSQLQuery}) {
        b->setEnabled(false);
        b->setToolTip(kNotYet);
    }
    auto* l = new QHBoxLayout(Panel3);
    l->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : {PanLayout, Panel2, PanSaveSet, PanSQLQuery})
        l->addWidget(b);
}

// The two parameter panels start hidden; showStep shows at most one of them for the current step.
QWidget* TFormKeyInDP1::buildFieldGroup() {
    GroupBox1 = new QGroupBox("輸入欄位管理", this);
    GroupBox1->setObjectName("GroupBox1");
    EdIICaption = new QLineEdit(GroupBox1);
    EdIICaption->setObjectName("EdIICaption");
    EdIICaption->setMaxLength(40);
    LBInputItemNo = label("", GroupBox1, "LBInputItemNo");
    LBInputItemNo->setMinimumWidth(40);
    LBInputItemNo->setFrameShape(QFrame::StyledPanel);
    LBInputItemNo->setAlignment(Qt::AlignCenter);
    LBInputItem = newList("LBInputItem", GroupBox1);
    LBIP = newList("LBIP", GroupBox1);
    // Both lists allow dragging and dropping, but dropEvent turns each drop into a copy so Qt
    // removes no row; the lists are then rebuilt from the controller.
    for (DesignList* l : {LBInputItem, LBIP}) {
        l->setDragEnabled(true);
        l->setAcceptDrops(true);
        l->setDropIndicatorShown(true);
        l->setDragDropMode(QAbstractItemView::DragDrop);
        l->setDefaultDropAction(Qt::MoveAction);
    }
    LBInputItem->setToolTip("拖曳可調整輸入順序");
    LBIP->setToolTip("拖曳可調整順序，按兩下移除功能");

    PnlIP = new QWidget(GroupBox1);
    PnlIP->setObjectName("PnlIP");
    LabelIPPL1 = label("參數1 ", PnlIP, "LabelIPPL1");
    EditIPP1 = new QLineEdit(PnlIP);
    EditIPP1->setObjectName("EditIPP1");
    EditIPP1->setMaxLength(120);
    LabelIPPL2 = label("參數2 ", PnlIP, "LabelIPPL2");
    EditIPP2 = new QLineEdit(PnlIP);
    EditIPP2->setObjectName("EditIPP2");
    // The second parameter is limited to 20 characters, the first to 120.
    EditIPP2->setMaxLength(20);
    auto* pl = new QGridLayout(PnlIP);
    pl->setContentsMargins(0, 4, 0, 0);
    pl->addWidget(LabelIPPL1, 0, 0);
    pl->addWidget(EditIPP1, 0, 1);
    pl->addWidget(LabelIPPL2, 1, 0);
    pl->addWidget(EditIPP2, 1, 1);
    pl->setColumnStretch(1, 1);

    PnlIPItem = new QWidget(GroupBox1);
    PnlIPItem->setObjectName("PnlIPItem");
    RBPL1 = new QRadioButton(PnlIPItem);
    RBPL1->setObjectName("RBPL1");
    RBPL2 = new QRadioButton(PnlIPItem);
    RBPL2->setObjectName("RBPL2");
    MemoIPItem = new QPlainTextEdit(PnlIPItem);
    MemoIPItem->setObjectName("MemoIPItem");
    // Tab moves focus instead of inserting a tab, so the memo does not trap keyboard navigation.
    MemoIPItem->setTabChangesFocus(true);
    MemoIPItem->setToolTip("每行一個選項");
    ButIPItemClear = toolButton("ButIPItemClear", "清空", PnlIPItem);
    ButIPItemGet = toolButton("ButIPItemGet", "取得", PnlIPItem);
    ButIPItemGet->setToolTip("取得這個欄位群組中套印欄位的名稱");
    ButIPItemSave = toolButton("ButIPItemSave", "存檔", PnlIPItem);
    auto* modes = new QHBoxLayout;
    modes->addWidget(RBPL1);
    modes->addWidget(RBPL2);
    modes->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButIPItemClear);
    buttons->addWidget(ButIPItemGet);
    buttons->addWidget(ButIPItemSave);
    buttons->addStretch(1);
    auto* il = new QVBoxLayout(PnlIPItem);
    il->setContentsMargins(0, 4, 0, 0);
    il->addLayout(modes);
    il->addWidget(MemoIPItem, 1);
    il->addLayout(buttons);

    auto* stepColumn = new QWidget(GroupBox1);
    auto* sc = new QVBoxLayout(stepColumn);
    sc->setContentsMargins(0, 0, 0, 0);
    sc->addWidget(titled("欄位功能", LBIP, stepColumn), 1);
    sc->addWidget(PnlIP);
    sc->addWidget(PnlIPItem, 1);

    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(label("名稱", GroupBox1));
    captionRow->addWidget(EdIICaption, 1);
    captionRow->addSpacing(12);
    captionRow->addWidget(label("編號", GroupBox1));
    captionRow->addWidget(LBInputItemNo);
    auto* lists = new QHBoxLayout;
    lists->addWidget(titled("輸入欄位一覽表", LBInputItem, GroupBox1), 1);
    lists->addWidget(stepColumn, 1);
    auto* layout = new QVBoxLayout(GroupBox1);
    layout->addLayout(captionRow);
    layout->addLayout(lists, 1);
    PnlIP->hide();
    PnlIPItem->hide();
    return GroupBox1;
}

// Three tabs: operations by input type, lookups by source table, and the alignment of the field
// text.
QWidget* TFormKeyInDP1::buildCatalogue() {
    GroupBox2 = new QGroupBox("資料處理功能", this);
    GroupBox2->setObjectName("GroupBox2");
    PCIC = new QTabWidget(GroupBox2);
    PCIC->setObjectName("PCIC");

    TS1 = new QWidget(PCIC);
    TS1->setObjectName("TS1");
    LBICName = new QListWidget(TS1);
    LBICName->setObjectName("LBICName");
    LBIC = newList("LBIC", TS1);
    LBIC->setToolTip("按兩下或拖曳到「欄位功能」加入");
    auto* l1 = new QHBoxLayout(TS1);
    l1->addWidget(titled("輸入類型", LBICName, TS1), 2);
    l1->addWidget(titled("處理功能", LBIC, TS1), 3);
    PCIC->addTab(TS1, "輸入處理");

    TS2 = new QWidget(PCIC);
    TS2->setObjectName("TS2");
    LBTABLE = new QListWidget(TS2);
    LBTABLE->setObjectName("LBTABLE");
    LBSQL = newList("LBSQL", TS2);
    LBSQL->setToolTip("按兩下或拖曳到「欄位功能」加入");
    auto* l2 = new QHBoxLayout(TS2);
    l2->addWidget(titled("資料表", LBTABLE, TS2), 2);
    l2->addWidget(titled("引用功能", LBSQL, TS2), 3);
    PCIC->addTab(TS2, "查詢功能");
    // The catalogue lists only start drags, as copies; with no dropped handler they also refuse
    // drops.
    for (DesignList* l : {LBIC, LBSQL}) {
        l->setDragEnabled(true);
        l->setDragDropMode(QAbstractItemView::DragOnly);
        l->setDefaultDropAction(Qt::CopyAction);
    }

    TabSheet1 = new QWidget(PCIC);
    TabSheet1->setObjectName("TabSheet1");
    SBQRFontAlignment1 = toolButton("SBQRFontAlignment1", "靠左", TabSheet1);
    SBQRFontAlignment1->setToolTip("靠左");
    SBQRFontAlignment2 = toolButton("SBQRFontAlignment2", "置中", TabSheet1);
    SBQRFontAlignment2->setToolTip("置中");
    SBQRFontAlignment3 = toolButton("SBQRFontAlignment3", "靠右", TabSheet1);
    SBQRFontAlignment3->setToolTip("靠右");
    // Exclusive, so only one alignment button stays checked; showAlignment finds the button by its
    // code.
    AlignmentGroup = new QButtonGroup(this);
    AlignmentGroup->setExclusive(true);
    AlignmentGroup->addButton(SBQRFontAlignment1, entry::AlignLeft);
    AlignmentGroup->addButton(SBQRFontAlignment2, entry::AlignCenter);
    AlignmentGroup->addButton(SBQRFontAlignment3, entry::AlignRight);
    auto* row = new QHBoxLayout;
    for (QToolButton* b : {SBQRFontAlignment1, SBQRFontAlignment2, SBQRFontAlignment3}) {
        b->setCheckable(true);
        row->addWidget(b);
    }
    row->addStretch(1);
    // Matches the left fallback that showField uses when a field has no alignment.
    SBQRFontAlignment1->setChecked(true);
    auto* l3 = new QVBoxLayout(TabSheet1);
    l3->addWidget(label("輸入欄位的文字對齊", TabSheet1));
    l3->addLayout(row);
    l3->addStretch(1);
    PCIC->addTab(TabSheet1, "欄位屬性");

    auto* layout = new QVBoxLayout(GroupBox2);
    layout->addWidget(PCIC);
    return GroupBox2;
}

// ---- messages ---------------------------------------------------------------------------------

void TFormKeyInDP1::message(const QString& text) {
    widgets::dialogs().information(this, kTitle, text);
}

void TFormKeyInDP1::failure(const QString& text) {
    widgets::dialogs().error(this, kTitle, text);
}

bool TFormKeyInDP1::question(const QString& text) {
    // The answer goes back to the controller through ScreenDesign::question.
    return widgets::dialogs().question(this, "確認", text, false, widgets::Answers::OkCancel);
}

// ---- opening and closing ----------------------------------------------------------------------

void TFormKeyInDP1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show, not when the dialog is shown again after being hidden.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormKeyInDP1::FormShow() {
    PCIC->setCurrentIndex(0);
    // Selecting the first category fills LBIC through LBICNameClick, since m_filling is clear by
    // now.
    if (LBICName->count() > 0 && LBICName->currentRow() < 0)
        LBICName->setCurrentRow(0);
    // The controller is opened before the lists are drawn, because they are read from it.
    m_design->open();
    showFields();
    showField();
    if (LBInputItem->count() > 0)
        LBInputItem->setFocus();
}

void TFormKeyInDP1::AcIICodeNum() {
    m_design->AcIICodeNum();
}

void TFormKeyInDP1::done(int result) {
    // Closing numbers the fields once more; a caption or parameter being typed is kept first.
    if (EdIICaption->hasFocus())
        EdIICaptionExit();
    // A caption or parameter still being edited may not have sent editingFinished yet, so its exit
    // handler is called directly to keep the text.
    if (EditIPP1->hasFocus())
        EditIPP1Exit();
    if (EditIPP2->hasFocus())
        EditIPP2Exit();
    // Numbering runs before QDialog::done hides the dialog, on every closing path.
    AcIICodeNum();
    QDialog::done(result);
}

void TFormKeyInDP1::keyPressEvent(QKeyEvent* event) {
    // When enterMovesFocus handles the key it returns true, and the dialog's default key handling
    // is skipped.
    if (widgets::enterMovesFocus(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool TFormKeyInDP1::eventFilter(QObject* watched, QEvent* event) {
    // The event is never consumed; the filter only records the caption as focus arrives.
    if (watched == EdIICaption && event->type() == QEvent::FocusIn)
        EdIICaptionEnter();
    return QDialog::eventFilter(watched, event);
}

// ---- showing ----------------------------------------------------------------------------------

void TFormKeyInDP1::showFields() {
    // The controller's currentField decides the selected row; -1 leaves no row selected.
    m_filling = true;
    LBInputItem->clear();
    for (const entry::DesignField& f : m_design->fields())
        LBInputItem->addItem(f.caption);
    LBInputItem->setCurrentRow(m_design->currentField());
    m_filling = false;
}

void TFormKeyInDP1::showField() {
    PnlIPItem->hide();
    // With no current field the caption is emptied and disabled, and the steps list shows whatever
    // the controller reports.
    const entry::DesignField* f = m_design->field();
    LBInputItemNo->setText(m_design->fieldNumberText());
    EdIICaption->setText(f ? f->caption : QString());
    EdIICaption->setEnabled(f != nullptr);
    // A negative stored alignment counts as left: for example, -1 gives entry::AlignLeft.
    _Alignment = f && f->alignment >= 0 ? f->alignment : entry::AlignLeft;
    showAlignment();
    _LBItemString = f ? f->caption : QString();
    showSteps();
}

void TFormKeyInDP1::showAlignment() {
    EdIICaption->setAlignment(qtAlignment(_Alignment));
    // button returns null for an unknown code, and then the checked button stays as it was.
    if (QAbstractButton* b = AlignmentGroup->button(_Alignment))
        b->setChecked(true);
}

void TFormKeyInDP1::showSteps() {
    m_filling = true;
    LBIP->clear();
    for (const entry::DesignStep& s : m_design->steps())
        LBIP->addItem(s.caption);
    LBIP->setCurrentRow(m_design->currentStep());
    m_filling = false;
    // The kept step index follows the controller, not the list's own row.
    _LBIPItemIndex = m_design->currentStep();
    showStep();
}

void TFormKeyInDP1::showStep() {
    PnlIP->hide();
    PnlIPItem->hide();
    const entry::DesignStep* s = m_design->step();
    // A step with no first parameter label shows neither panel.
    if (!s || s->pl1.isEmpty())
        return;
    // Option box: the radio labels come from pl1 and pl2. pl3 equal to "0" checks the first radio
    // and any other value checks the second, matching the "0" and "1" sent by RBPL1Click and
    // RBPL2Click.
    if (s->isOptionBox()) {
        RBPL1->setText(s->pl1);
        RBPL2->setText(s->pl2);
        (s->pl3 == "0" ? RBPL1 : RBPL2)->setChecked(true);
        MemoIPItem->setPlainText(m_design->options().join('\n'));
        PnlIPItem->show();
        return;
    }
    LabelIPPL1->setText(s->pl1);
    EditIPP1->setText(s->p1);
    // The second parameter row is shown only when pl2 has a label; when it is hidden, the label
    // goes back to its default caption and the edit is emptied.
    const bool second = !s->pl2.isEmpty();
    LabelIPPL2->setText(second ? s->pl2 : QStringLiteral("參數2 "));
    EditIPP2->setText(second ? s->p2 : QString());
    LabelIPPL2->setVisible(second);
    EditIPP2->setVisible(second);
    PnlIP->show();
}

// ---- fields -----------------------------------------------------------------------------------

void TFormKeyInDP1::LBInputItemClick(int row) {
    _LB = LBInputItem;
    // The controller picks the field, then showField reloads its caption, alignment and steps.
    m_design->selectField(row);
    showField();
}

void TFormKeyInDP1::SBAddNewInputItemClick() {
    // When the controller refuses, nothing is redrawn. On success the caption is selected, so
    // typing replaces it.
    if (m_design->addHandMadeField()) {
        showFields();
        showField();
        EdIICaption->setFocus();
        EdIICaption->selectAll();
    }
}

void TFormKeyInDP1::SBDelInputItemClick() {
    // The screen is rebuilt whether or not the controller deleted anything, for example after a
    // cancelled question.
    m_design->deleteField();
    showFields();
    showField();
}

void TFormKeyInDP1::SBAddAllFormItemClick() {
    m_design->addMissingFields();
    showFields();
    showField();
}

void TFormKeyInDP1::SBReSetInputItemClick() {
    m_design->reset();
    showFields();
    showField();
}

void TFormKeyInDP1::LBInputItemDragDrop(int from, int to) {
    StartPosition = from;
    // A drop below the last row moves the field to the end: with 5 rows, -1 becomes 4.
    DropPosition = to < 0 ? LBInputItem->count() - 1 : to;
    m_design->moveField(StartPosition, DropPosition);
    showFields();
    showField();
}

void TFormKeyInDP1::EdIICaptionEnter() {
    _EDIIEnterText = EdIICaption->text();
}

// Empty or unchanged text puts the stored caption back, so clearing the edit cannot blank a field.
// For example, "  Name " trims to "Name"; if that is already the caption, nothing is renamed.
void TFormKeyInDP1::EdIICaptionExit() {
    const entry::DesignField* f = m_design->field();
    if (!f)
        return;
    const QString text = EdIICaption->text().trimmed();
    if (text.isEmpty() || text == f->caption) {
        EdIICaption->setText(f->caption);
        return;
    }
    m_design->renameField(text);
    // The caption as stored (the old one when the new one was refused).
    f = m_design->field();
    EdIICaption->setText(f ? f->caption : QString());
    // Redraws the field list so the row shows the new caption.
    showFields();
}

void TFormKeyInDP1::SBQRFontAlignmentClick(int alignment) {
    if (!m_design->field())
        return;
    // When the controller refuses, showAlignment checks the previous button again, undoing the
    // click.
    if (m_design->setAlignment(alignment))
        _Alignment = alignment;
    showAlignment();
}

// ---- the catalogue and the steps ----------------------------------------------------------

void TFormKeyInDP1::LBICNameClick(int row) {
    _LB = LBICName;
    // Cleared first, so an empty or failing category leaves no stale operations.
    LBIC->clear();
    if (row < 0)
        return;
    try {
        for (const entry::CatalogueOperation& op : m_design->operations(LBICName->item(row)->text()))
            LBIC->addItem(op.caption);
    } catch (const quillon::Error& e) {
        failure(e.message());
    }
}

void TFormKeyInDP1::LBTABLEClick(int row) {
    _LB = LBTABLE;
    LBSQL->clear();
    // m_lookups is kept parallel to LBSQL's rows, so a row index maps to its entry for
    // double-click and drag.
    m_lookups.clear();
    if (row < 0)
        return;
    try {
        m_lookups = m_design->lookups(LBTABLE->item(row)->text());
        for (const entry::LookupEntry& l : m_lookups)
            LBSQL->addItem(l.caption);
    } catch (const quillon::Error& e) {
        failure(e.message());
    }
}

void TFormKeyInDP1::LBICDblClick(int row) {
    _LB = LBIC;
    if (row < 0 || row >= LBIC->count())
        return;
    _LBItemString = LBIC->item(row)->text();
    // The steps are redrawn only when the controller added the operation.
    if (m_design->addOperation(_LBItemString, true))
        showSteps();
}

void TFormKeyInDP1::LBSQLDblClick(int row) {
    _LB = LBSQL;
    // Bounds are checked against m_lookups, the list the row indexes into.
    if (row < 0 || row >= m_lookups.size())
        return;
    _LBItemString = m_lookups[row].caption;
    if (m_design->addLookup(m_lookups[row], true))
        showSteps();
}

void TFormKeyInDP1::LBIPDragDrop(QListWidget* source, int from, int to) {
    StartPosition = from;
    DropPosition = to;
    // from is a row in the source list and is checked against it. For catalogue drops the drop row
    // is not passed to the controller.
    if (source == LBIC && from >= 0 && from < LBIC->count()) {
        m_design->addOperation(LBIC->item(from)->text(), false);
    } else if (source == LBSQL && from >= 0 && from < m_lookups.size()) {
        m_design->addLookup(m_lookups[from], false);
    } else if (source == LBIP) {
        // A drop below the last step moves it to the end.
        m_design->moveStep(from, to < 0 ? LBIP->count() - 1 : to);
    }
    // Redrawn on every path, so a refused drop still leaves LBIP matching the controller.
    showSteps();
}

void TFormKeyInDP1::LBIPClick(int row) {
    _LB = LBIP;
    _LBIPItemIndex = row;
    m_design->selectStep(row);
    showStep();
}

void TFormKeyInDP1::LBIPDblClick(int row) {
    // A double-click removes the step; showSteps then shows the controller's new current step.
    m_design->removeStep(row);
    showSteps();
}

void TFormKeyInDP1::EditIPP1Exit() {
    const entry::DesignStep* s = m_design->step();
    // Saved only while the parameter panel is shown and the trimmed text differs from the stored
    // value; the untrimmed text is what gets passed. For example, with p1 "A", the text " A "
    // saves nothing.
    if (s && !PnlIP->isHidden() && EditIPP1->text().trimmed() != s->p1)
        m_design->setP1(EditIPP1->text());
}

void TFormKeyInDP1::EditIPP2Exit() {
    const entry::DesignStep* s = m_design->step();
    // Also requires the second row to be visible, meaning the step has a second parameter label.
    if (s && !PnlIP->isHidden() && !EditIPP2->isHidden() && EditIPP2->text().trimmed() != s->p2)
        m_design->setP2(EditIPP2->text());
}

void TFormKeyInDP1::RBPL1Click() {
    m_design->setStoreMode("0");
}

void TFormKeyInDP1::RBPL2Click() {
    m_design->setStoreMode("1");
}

void TFormKeyInDP1::ButIPItemClearClick() {
    // Only the memo is cleared; the options stay stored until Save is clicked.
    MemoIPItem->clear();
}

void TFormKeyInDP1::ButIPItemGetClick() {
    MemoIPItem->setPlainText(m_design->groupedItemCaptions().join('\n'));
}

void TFormKeyInDP1::ButIPItemSaveClick() {
    const QString text = MemoIPItem->toPlainText();
    // An empty memo is ignored, so Save cannot clear the options.
    if (text.isEmpty())
        return;
    m_design->saveOptions(text.split('\n'));
    // The memo is reloaded with what the controller stored, so it shows exactly the options that
    // were kept.
    MemoIPItem->setPlainText(m_design->options().join('\n'));
}

// ---- the top bar ------------------------------------------------------------------------------

void TFormKeyInDP1::PanSaveSetClick() {
    // Fields are numbered before the settings dialog sees them.
    AcIICodeNum();
    // The current field's iino is kept so reloadFields can select that field again; it is 0 with
    // no field.
    const qint64 iino = m_design->field() ? m_design->field()->iino : 0;
    if (openSaveSettings)
        openSaveSettings();
    try {
        m_design->reloadFields(iino);
    } catch (const quillon::Error& e) {
        failure(e.message());
    }
    // Redrawn even when the reload failed, so the lists match whatever the controller now holds.
    showFields();
    showField();
}
