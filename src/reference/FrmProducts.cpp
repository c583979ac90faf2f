/*
 * Builds the products screen: a title strip, a tool strip with append, delete and save buttons,
 * and a ProductsGrid over a ProductsModel on the data module's CDSProducts. The dataset is opened
 * on the first show only. Every command runs inside attempt, which hands a failure's text to
 * message and returns false. Enter in the grid, with or without an open editor, reaches
 * DBGProductsEnter, which walks the cells in kColumns order, so kColumns sets both the visible
 * columns and the walk. Closing posts the current edit, cancels a blank appended row, then asks
 * whether to write or drop the remaining changes.
 */
#include "FrmProducts.h"

#include "Customers.h"
#include "Products.h"
#include "data/FrmDM_.h"
#include "platform/base/Attempt.h"
#include "platform/base/Error.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/ScreenStrips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("物品管理");
const QString kListSql = QStringLiteral("SELECT * FROM PRODUCTS ORDER BY PNO ");

// field is the dataset column, caption its header text, and width the pixel width that
// arrangeColumns gives it.
struct GridColumn {
    const char* field;
    const char* caption;
    int width;
};
// In this order; every other column of the dataset is hidden.
const GridColumn kColumns[] = {
    {"PNO", "品名代號", 140},
    {"PNAME", "品名", 211},
    {"PRICE", "單價", 101},
    {"PNUNIT", "單位", 89},
};

} // namespace

// ---- the grid -------------------------------------------------------------------------------

void ProductsGrid::keyPressEvent(QKeyEvent* event) {
    // A plain Enter is consumed here so the table's own Enter handling never runs; onEnter picks
    // the next cell instead.
    if (widgets::isPlainEnter(event)) {
        event->accept();
        // With an editor open, Enter closes it first (closeEditor below moves on).
        if (state() != QAbstractItemView::EditingState && onEnter)
            onEnter();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ProductsGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The delegate closes an editor on Enter with SubmitModelCache.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // The hint is replaced by NoHint so the view does nothing more with that Enter, such as
    // submitting the model; any other hint passes through unchanged.
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter && onEnter)
        onEnter();
}

// ---- the screen -----------------------------------------------------------------------------

TFormProducts::TFormProducts(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName("FormProducts");
    setWindowTitle(kTitle);
    setFixedSize(610, 711);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    widgets::addTitleStrip(this, outer, kTitle);
    widgets::ToolStrip bar(this, outer);
    ToButAppend = bar.addButton("ToButAppend", "新增", {72, 32});
    ToButDelete = bar.addButton("ToButDelete", "刪除", {72, 32});
    ToButPost = bar.addButton("ToButPost", "存檔", {72, 32});
    bar.layout()->addStretch(1);

    DBGProducts = new ProductsGrid(this);
    DBGProducts->setObjectName("DBGProducts");
    DBGProducts->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGProducts->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGProducts->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    DBGProducts->verticalHeader()->setDefaultSectionSize(24);
    DBGProducts->verticalHeader()->setMinimumWidth(40);
    m_model = new reference::ProductsModel(m_dm.CDSProducts, this);
    // The model's refusal texts are shown through the screen's own message.
    m_model->refused = [this](const QString& text) { message(text); };
    for (const GridColumn& c : kColumns)
        m_model->setCaption(c.field, c.caption);
    DBGProducts->setModel(m_model);
    m_model->connectSelection(DBGProducts->selectionModel());
    // A reset can change the field list, so hiding, order and widths are applied again after every
    // model reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { arrangeColumns(); });
    DBGProducts->onEnter = [this] { DBGProductsEnter(); };
    outer->addWidget(DBGProducts, 1);

    connect(ToButAppend, &QPushButton::clicked, this, [this] { ToButAppendClick(); });
    connect(ToButDelete, &QPushButton::clicked, this, [this] { ToButDeleteClick(); });
    connect(ToButPost, &QPushButton::clicked, this, [this] { ToButPostClick(); });
}

// Hides every field, then shows the kColumns fields and moves each one's section to the next
// visual position. A field the dataset lacks is skipped without taking a position. Example: if
// PNAME is field 3, its section moves to visual position 1.
void TFormProducts::arrangeColumns() {
    ds::Dataset* d = m_dm.CDSProducts;
    if (!d->isOpen())
        return;
    for (int i = 0; i < d->fieldCount(); ++i)
        DBGProducts->setColumnHidden(i, true);
    QHeaderView* h = DBGProducts->horizontalHeader();
    int pos = 0;
    for (const GridColumn& c : kColumns) {
        const int i = d->fieldIndex(c.field);
        if (i < 0)
            continue;
        DBGProducts->setColumnHidden(i, false);
        h->moveSection(h->visualIndex(i), pos++);
        DBGProducts->setColumnWidth(i, c.width);
    }
}

// ---- messages -------------------------------------------------------------------------------

void TFormProducts::message(const QString& text) {
    widgets::dialogs().information(this, kTitle, text);
}

bool TFormProducts::ask(const QString& title, const QString& text) {
    return widgets::dialogs().question(this, title, text, false, widgets::Answers::OkCancel);
}

bool TFormProducts::attempt(const std::function<void()>& work) {
    return quillon::attempt(work, [this](const QString& m) { message(m); });
}

// ---- opening --------------------------------------------------------------------------------

void TFormProducts::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show; m_opened limits the opening to the first one.
    if (m_opened)
        return;
    m_opened = true;
    attempt([this] {
        ds::Dataset* d = m_dm.CDSProducts;
        // The list as it is now, unless it holds changes not written yet.
        if (!d->isOpen() || d->changeCount() == 0)
            m_dm.openWith(d, kListSql);
        // A non-empty list starts on the first row's PNO cell.
        if (!d->isEmpty()) {
            d->first();
            select(0, 0);
        }
    });
    DBGProducts->setFocus();
}

// column indexes kColumns, not the dataset, and is turned into a field index: select(2, 1) puts
// the cursor on the PNAME cell of model row 2, wherever PNAME is in the dataset.
void TFormProducts::select(int row, int column) {
    const int field = m_dm.CDSProducts->fieldIndex(kColumns[column].field);
    DBGProducts->setCurrentIndex(m_model->index(row, field));
}

// ---- commands -------------------------------------------------------------------------------

void TFormProducts::ToButAppendClick() {
    attempt([this] {
        ds::Dataset* d = m_dm.CDSProducts;
        if (!d->isOpen())
            m_dm.openWith(d, kListSql);
        d->append();
        // recNo counts from 1, so the appended row is model row recNo - 1.
        select(d->recNo() - 1, 0);
        DBGProducts->setFocus();
    });
}

void TFormProducts::ToButDeleteClick() {
    ds::Dataset* d = m_dm.CDSProducts;
    // An empty dataset still has a row to delete while an appended row is being inserted.
    if (!d->isOpen() || (d->isEmpty() && d->state() != ds::Dataset::State::Insert)) {
        message("已無資料可供刪除");
        return;
    }
    if (!ask("確認", "要刪除這筆記錄嗎?"))
        return;
    attempt([&] { reference::deleteCurrentRow(*d, "PNO", [d] { reference::saveProducts(*d); }); });
    // Afterwards the cursor goes to the PNO cell of the dataset's current row, if there is one.
    if (d->recNo() > 0)
        select(d->recNo() - 1, 0);
}

// A closed dataset has nothing to write and counts as saved. False comes only from a failed
// saveProducts, and attempt has already shown its text.
bool TFormProducts::save(bool showResult) {
    ds::Dataset* d = m_dm.CDSProducts;
    if (!d->isOpen())
        return true;
    if (!attempt([&] { reference::saveProducts(*d); }))
        return false;
    if (showResult)
        message("資料已存檔");
    return true;
}

bool TFormProducts::ToButPostClick() {
    return save(true);
}

void TFormProducts::DBGProductsEnter() {
    ds::Dataset* d = m_dm.CDSProducts;
    if (!d->isOpen())
        return;
    const QModelIndex cur = DBGProducts->currentIndex();
    // With no current cell, Enter on an empty list appends a row; otherwise it goes to the first
    // cell.
    if (!cur.isValid()) {
        if (d->isEmpty())
            ToButAppendClick();
        else
            select(0, 0);
        return;
    }
    const QString field = d->fields().at(cur.column()).name;
    // A field that is not in kColumns counts as position 0, so Enter then moves to PNAME.
    int column = 0;
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        if (field == kColumns[i].field)
            column = i;
    // Example: on PRICE (position 2) Enter goes to PNUNIT; on PNUNIT, the last position, it goes
    // to PNO of the next row, and on the last row it appends a new row.
    if (column + 1 < int(std::size(kColumns))) {
        select(cur.row(), column + 1);
        return;
    }
    if (cur.row() + 1 < m_model->rowCount()) {
        select(cur.row() + 1, 0);
        return;
    }
    attempt([&] {
        d->append();
        select(d->recNo() - 1, 0);
    });
}

// ---- closing --------------------------------------------------------------------------------

void TFormProducts::done(int result) {
    ds::Dataset* d = m_dm.CDSProducts;
    if (d->isOpen()) {
        // A row appended and left blank is no change.
        if (d->state() == ds::Dataset::State::Insert && d->trimmed("PNO").isEmpty() &&
            d->trimmed("PNAME").isEmpty() && d->isNull("PRICE") && d->trimmed("PNUNIT").isEmpty())
            d->cancel();
        // post ends any open edit, so changeCount includes it.
        d->post();
        // If the user declines, every pending change is dropped. If the save fails, the method
        // returns without closing, and the screen stays open with its changes.
        if (d->changeCount() > 0) {
            if (ask("確認", "物品資料尚未存檔，要存檔嗎?")) {
                if (!save(false))
                    return;
            } else {
                d->cancelUpdates();
            }
        }
    }
    QDialog::done(result);
}

// ---- keys -----------------------------------------------------------------------------------

void TFormProducts::keyPressEvent(QKeyEvent* event) {
    // When enterMovesFocus takes the key the handling is done. A plain Enter it did not take is
    // still swallowed, because QDialog would otherwise press its default button.
    if (widgets::enterMovesFocus(this, event))
        return;
    if (widgets::isPlainEnter(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
