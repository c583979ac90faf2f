/*
 * Edits, for the current template, which input item is stored into which save column. The two
 * middle lists are read as pairs by position: the n-th input item goes with the n-th column
 * caption, and both lists go to records::saveSettings. Double-clicking a row of the input grid or
 * the column grid adds its caption to a list, double-clicking a list entry removes it, and
 * dragging reorders a list. On first show the column grid and both lists are loaded from the data
 * module, and saving or resetting loads them again. Two models share CDSInputItem and differ only
 * in the columns that showOnly leaves visible.
 */
#include "FrmPrtSaveSet.h"

#include "SaveSettings.h"
#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Read-only grids that select one whole row. The view's rows count from 0, so the double-click
// handlers read dataset row row+1.
QTableView* newGrid(const QString& name, QWidget* parent) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Each list is one side of the pairing, so reordering it by dragging changes which entries are
// paired when saved.
QListWidget* newList(const QString& name, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    // Reordered by dragging within the list; nothing is taken from elsewhere.
    l->setDragDropMode(QAbstractItemView::InternalMove);
    l->setDefaultDropAction(Qt::MoveAction);
    l->setUniformItemSizes(true);
    return l;
}

QWidget* titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, box);
    label->setStyleSheet("font-weight: bold");
    layout->addWidget(label);
    layout->addWidget(content, 1);
    return box;
}

// Every entry of both lists gets the same 21-pixel height, so the n-th entries of the two
// side-by-side lists sit level.
void addEntry(QListWidget* list, const QString& text) {
    auto* item = new QListWidgetItem(text, list);
    item->setSizeHint(QSize(0, 21));
}

// Gives the texts in display order, which after any dragging is the order that gets saved.
QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Shows only `fields` of the dataset, in that order.
void showOnly(QTableView* view, const ds::Dataset& d, const QStringList& fields) {
    QHeaderView* header = view->horizontalHeader();
    // Every column is hidden first, so a dataset field not in the list stays out of view.
    for (int c = 0; c < d.fieldCount(); ++c)
        view->setColumnHidden(c, true);
    for (int i = 0; i < fields.size(); ++i) {
        const int c = d.fieldIndex(fields[i]);
        // A field the dataset lacks is skipped, but its slot is still used. For
        // {"IIORDER","CAPTION","STOREFIELD"} with no CAPTION, STOREFIELD is moved to visual
        // position 2 after IIORDER at 0.
        if (c < 0)
            continue;
        view->setColumnHidden(c, false);
        header->moveSection(header->visualIndex(c), i);
    }
}

} // namespace

TFormPrtSaveSet::TFormPrtSaveSet(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormPrtSaveSet");
    resize(1180, 720);

    LabTitle = new QLabel("套印紀錄存檔設定", this);
    LabTitle->setObjectName("LabTitle");
    LabTitle->setAlignment(Qt::AlignCenter);
    LabTitle->setStyleSheet("font-size: 16pt; font-weight: bold; padding: 6px");

    auto* tools = new QWidget(this);
    tools->setObjectName("PanTool");
    SBSave = new QToolButton(tools);
    SBSave->setObjectName("SBSave");
    SBSave->setText("存檔");
    SBSave->setToolTip("依兩個清單的對應存檔");
    SBReSet = new QToolButton(tools);
    SBReSet->setObjectName("SBReSet");
    SBReSet->setText("重設");
    SBReSet->setToolTip("清除這個範本的存檔設定");
    for (QToolButton* b : {SBSave, SBReSet}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumSize(72, 30);
    }
    auto* toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->addWidget(SBSave);
    toolLayout->addWidget(SBReSet);
    toolLayout->addStretch(1);

    DBGSField = newGrid("DBGSField", this);
    LBSField = newList("LBSField", this);
    LBDField = newList("LBDField", this);
    DBGDField = newGrid("DBGDField", this);
    DBGrid1 = newGrid("DBGrid1", this);
    _LBS = LBSField;
    _LBD = LBDField;

    auto* marks = new QWidget(this);
    marks->setObjectName("PanMarks");
    auto* marksLayout = new QVBoxLayout(marks);
    marksLayout->setContentsMargins(2, 0, 2, 0);
    marksLayout->addStretch(1);
    for (const char* m : {">>", "<<", "~", "v"}) {
        auto* l = new QLabel(m, marks);
        l->setAlignment(Qt::AlignCenter);
        marksLayout->addWidget(l);
    }
    marksLayout->addStretch(1);

    auto* group = new QGroupBox("顯示類型", this);
    group->setObjectName("RGShowFormType");
    RGShowFormType = group;
    RGShowFormTypeItems = new QButtonGroup(this);
    auto* groupLayout = new QHBoxLayout(group);
    const QStringList types{"專屬", "全部"};
    for (int i = 0; i < types.size(); ++i) {
        auto* b = new QRadioButton(types[i], group);
        b->setObjectName(QString("RGShowFormType%1").arg(i));
        RGShowFormTypeItems->addButton(b, i);
        groupLayout->addWidget(b);
    }
    groupLayout->addStretch(1);
    RGShowFormTypeItems->button(0)->setChecked(true);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(group);
    rightLayout->addWidget(titled("存檔欄位一覽表", DBGDField, right), 1);

    auto* top = new QHBoxLayout;
    top->addWidget(titled("輸入項目一覽表", DBGSField, this), 3);
    top->addWidget(titled("輸入項目", LBSField, this), 2);
    top->addWidget(marks);
    top->addWidget(titled("存檔欄位", LBDField, this), 2);
    top->addWidget(right, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabTitle);
    layout->addWidget(tools);
    layout->addLayout(top, 3);
    layout->addWidget(titled("套印設定記錄列表", DBGrid1, this), 2);

    // Both models wrap CDSInputItem: the top grid shows the sort and caption, the bottom grid also
    // shows the stored field.
    m_inputs = new ds::DatasetModel(dm.CDSInputItem, this);
    m_inputs->setCaption("DSTSORT", "順序");
    m_inputs->setCaption("CAPTION", "輸入名稱");
    m_settings = new ds::DatasetModel(dm.CDSInputItem, this);
    m_settings->setCaption("IIORDER", "順序");
    m_settings->setCaption("CAPTION", "輸入項目名稱");
    m_settings->setCaption("STOREFIELD", "存檔欄位代號");
    m_columns = new ds::DatasetModel(dm.CDSInterFace, this);
    m_columns->setCaption("NAME", "欄位代號");
    m_columns->setCaption("CAPTION", "欄位名稱");
    DBGSField->setModel(m_inputs);
    DBGrid1->setModel(m_settings);
    DBGDField->setModel(m_columns);
    // The visible columns are set again after each reset of any of the three models.
    for (ds::DatasetModel* m : {m_inputs, m_settings, m_columns})
        connect(m, &QAbstractItemModel::modelReset, this, &TFormPrtSaveSet::showColumns);

    connect(SBSave, &QToolButton::clicked, this, &TFormPrtSaveSet::SBSaveClick);
    connect(SBReSet, &QToolButton::clicked, this, &TFormPrtSaveSet::SBReSetClick);
    connect(RGShowFormTypeItems, &QButtonGroup::idClicked, this, [this] { RGShowFormTypeClick(); });
    connect(DBGSField, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { DBGSFieldDblClick(i.row()); });
    connect(DBGDField, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { DBGDFieldDblClick(i.row()); });
    // Removing an entry leaves its partner in the other list, so every later pair shifts by one.
    for (QListWidget* list : {LBSField, LBDField})
        connect(list, &QListWidget::itemDoubleClicked, this,
                [list](QListWidgetItem* item) { delete list->takeItem(list->row(item)); });

    setTabOrder(SBSave, SBReSet);
    setTabOrder(SBReSet, DBGSField);
    setTabOrder(DBGSField, LBSField);
    setTabOrder(LBSField, LBDField);
    setTabOrder(LBDField, RGShowFormTypeItems->button(0));
    setTabOrder(RGShowFormTypeItems->button(0), RGShowFormTypeItems->button(1));
    setTabOrder(RGShowFormTypeItems->button(1), DBGDField);
    setTabOrder(DBGDField, DBGrid1);
}

void TFormPrtSaveSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow sets _FormShow only at its end, so loading runs on the first show only.
    if (!_FormShow)
        FormShow();
}

// Messages stay silent until the first load has finished, so a failure during that load, such as a
// reset inside AcIIToLBSField, is not reported.
void TFormPrtSaveSet::message(const QString& text) {
    if (_FormShow)
        widgets::dialogs().information(this, "套印紀錄存檔設定", text);
}

void TFormPrtSaveSet::showColumns() {
    showOnly(DBGSField, *m_dm.CDSInputItem, {"DSTSORT", "CAPTION"});
    showOnly(DBGrid1, *m_dm.CDSInputItem, {"IIORDER", "CAPTION", "STOREFIELD"});
    showOnly(DBGDField, *m_dm.CDSInterFace, {"NAME", "CAPTION"});
}

void TFormPrtSaveSet::FormShow() {
    setWindowTitle(QString());
    AcInterfaceShow();
    AcIIToLBSField();
    _FormShow = true;
}

void TFormPrtSaveSet::AcInterfaceShow() {
    // Button 0, "專屬", shows only the template's own columns. If the template has none, the radio
    // is switched to "全部" and every column is loaded. setChecked emits no idClicked, so this does
    // not re-enter.
    const bool own = RGShowFormTypeItems->checkedId() == 0;
    records::showInterfaceColumns(m_dm, own);
    if (own && m_dm.CDSInterFace->isEmpty()) {
        RGShowFormTypeItems->button(1)->setChecked(true);
        records::showInterfaceColumns(m_dm, false);
    }
    showColumns();
}

void TFormPrtSaveSet::RGShowFormTypeClick() {
    AcInterfaceShow();
}

void TFormPrtSaveSet::AcIIToLBSField() {
    // Reloads the input items, then rebuilds both lists from them. Normally only inputs that
    // already have a store field are listed. With _LBSAll set, every input is listed.
    records::showInputFields(m_dm);
    LBSField->clear();
    // Both lists are filled from the settings together, so their pairs stay in step.
    LBDField->clear();
    const ds::Dataset& inputs = *m_dm.CDSInputItem;
    const int caption = inputs.fieldIndex("CAPTION");
    const int store = inputs.fieldIndex("STOREFIELD");
    // Dataset rows count from 1 up to recordCount.
    for (int r = 1; r <= inputs.recordCount(); ++r) {
        const bool kept = !text::trimmed(inputs.valueAt(r, store).toString()).isEmpty();
        if (_LBSAll || kept)
            addEntry(LBSField, text::trimmed(inputs.valueAt(r, caption).toString()));
    }
    // When no input has a store field yet, this falls into a reset. The reset sets _LBSAll and
    // calls back here, and that second pass skips this branch, so the recursion ends. If the reset
    // fails, both lists stay empty.
    if (LBSField->count() == 0 && !_LBSAll) {
        SBReSetClick();
        return;
    }
    AcKeyINToLBDField();
    // _LBSAll lasts for a single reload only.
    _LBSAll = false;
    showColumns();
}

void TFormPrtSaveSet::AcKeyINToLBDField() {
    // Fills only an empty list. AcIIToLBSField clears it just before the call, so on that path the
    // list is always refilled.
    if (LBDField->count() > 0)
        return;
    for (const records::KeptSetting& k : records::keptSettings(m_dm))
        addEntry(LBDField, k.columnCaption.isEmpty() ? k.storeField : k.columnCaption);
}

void TFormPrtSaveSet::DBGSFieldDblClick(int row) {
    const ds::Dataset& inputs = *m_dm.CDSInputItem;
    if (row < 0 || row >= inputs.recordCount())
        return;
    const QString caption = text::trimmed(inputs.valueAt(row + 1, inputs.fieldIndex("CAPTION")).toString());
    // A caption already in the list is ignored silently, unlike the column list, which reports it.
    if (!entries(LBSField).contains(caption))
        addEntry(LBSField, caption);
}

void TFormPrtSaveSet::DBGDFieldDblClick(int row) {
    const ds::Dataset& columns = *m_dm.CDSInterFace;
    if (row < 0 || row >= columns.recordCount())
        return;
    const QString caption = text::trimmed(columns.valueAt(row + 1, columns.fieldIndex("CAPTION")).toString());
    // A column caption may appear only once, so a duplicate is refused with kCaptionExists.
    if (entries(LBDField).contains(caption)) {
        message(records::kCaptionExists);
        return;
    }
    addEntry(LBDField, caption);
}

void TFormPrtSaveSet::SBSaveClick() {
    try {
        // Sends the two lists in their shown order. A failure leaves the lists as edited, so they
        // can be corrected and saved again.
        records::saveSettings(m_dm, entries(LBSField), entries(LBDField));
    } catch (const quillon::Error& e) {
        message(e.message());
        return;
    }
    // After saving, the lists are rebuilt from the stored settings before the confirmation is
    // shown.
    AcIIToLBSField();
    message(records::kSaved);
    records::showInputFields(m_dm);
}

void TFormPrtSaveSet::SBReSetClick() {
    try {
        records::resetSettings(m_dm);
    } catch (const quillon::Error& e) {
        message(e.message());
        return;
    }
    // After the settings are cleared, the next reload lists every input item, so a new pairing can
    // be built from the start.
    _LBSAll = true;
    AcIIToLBSField();
}
