/*
 * Builds the shared list-editor dialog: a title label, a bar with insert, delete and save buttons,
 * and a grid that shows one dataset through a DatasetModel. The buttons call AcInsert, AcDelete
 * and AcSave, and each of these catches quillon::Error and reports it in an error dialog. Each
 * time the program shows the dialog, loadRows runs first, then applyColumns hides and orders the
 * grid columns, then the first row becomes current. Closing through done either saves (when
 * closing saves is set) or drops the pending edit and the unapplied changes.
 */
#include "FrmListEditor.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The dataset pointer is kept as given, and m_codes is used only when saving, where it is passed
// to design::saveListRows.
TFormListEditor::TFormListEditor(TDM& dm, ds::Dataset* dataset, const QString& title, design::CodeList codes,
                                 QWidget* parent)
    : QDialog(parent), m_dm(dm), m_ds(dataset), m_codes(codes) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The window caption stays blank because the visible title is PanTitle; showEvent blanks it
    // again on every show.
    setWindowTitle(QString());
    QFont f = font();
    // The family list puts the named family first, with the current family as the fallback when
    // the first is not installed.
    f.setFamilies({"標楷體", f.family()});
    setFont(f);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PanTitle = new QLabel(title, this);
    PanTitle->setObjectName("PanTitle");
    PanTitle->setAlignment(Qt::AlignCenter);
    PanTitle->setMinimumHeight(44);
    PanTitle->setStyleSheet(
        "QLabel { background: #2f5597; color: white; font-size: 18pt; font-weight: bold; }");
    outer->addWidget(PanTitle);

    auto* bar = new QWidget(this);
    bar->setObjectName("ToolBar1");
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    DBNavigator1 = new QWidget(bar);
    DBNavigator1->setObjectName("DBNavigator1");
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    NavInsert = new QToolButton(DBNavigator1);
    NavInsert->setObjectName("NavInsert");
    NavInsert->setText("+");
    NavInsert->setToolTip("插入");
    NavInsert->setMinimumSize(32, 28);
    NavDelete = new QToolButton(DBNavigator1);
    NavDelete->setObjectName("NavDelete");
    NavDelete->setText("−");
    NavDelete->setToolTip("刪除");
    NavDelete->setMinimumSize(32, 28);
    nav->addWidget(NavInsert);
    nav->addWidget(NavDelete);
    ButSave = new QPushButton("存檔", bar);
    ButSave->setObjectName("ButSave");
    // Turning off auto-default keeps the button from becoming the dialog's default on focus, so
    // Enter cannot press it; keyPressEvent swallows Enter as well.
    ButSave->setAutoDefault(false);
    barLayout->addWidget(DBNavigator1);
    barLayout->addWidget(ButSave);
    barLayout->addStretch(1);
    outer->addWidget(bar);

    auto* bodyWidget = new QWidget(this);
    m_body = new QVBoxLayout(bodyWidget);
    m_body->setContentsMargins(6, 0, 6, 6);
    // Stretch factor 1 gives the body, and so the grid, all extra height under the fixed title and
    // bar.
    outer->addWidget(bodyWidget, 1);

    DBGrid1 = new QTableView(bodyWidget);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    m_model = new ds::DatasetModel(m_ds, this);
    DBGrid1->setModel(m_model);
    m_model->connectSelection(DBGrid1->selectionModel());
    m_body->addWidget(DBGrid1, 1);
    // The column layout is reapplied after every model reset, so a reopened or reloaded dataset
    // keeps the same visible columns and order.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFormListEditor::applyColumns);

    connect(NavInsert, &QToolButton::clicked, this, [this] { AcInsert(); });
    connect(NavDelete, &QToolButton::clicked, this, [this] { AcDelete(); });
    connect(ButSave, &QPushButton::clicked, this, [this] { AcSave(); });
}

// Captions are set in the model by field name, so a field listed twice keeps the later caption;
// applyColumns then does the hiding, ordering and widths.
void TFormListEditor::setColumns(const QList<Column>& columns) {
    m_columns = columns;
    for (const Column& c : columns)
        m_model->setCaption(c.field, c.caption);
    applyColumns();
}

void TFormListEditor::applyColumns() {
    // A closed dataset has no fields to lay out; the modelReset connection runs this again once
    // rows arrive.
    if (!m_ds->isOpen())
        return;
    QHeaderView* h = DBGrid1->horizontalHeader();
    // Every field is hidden first, so only the listed ones end up visible.
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, true);
    for (int pos = 0; pos < m_columns.size(); ++pos) {
        // Fields that the dataset does not have are skipped, and their slot in the order is left
        // unused.
        const int logical = m_ds->fieldIndex(m_columns[pos].field);
        if (logical < 0)
            continue;
        DBGrid1->setColumnHidden(logical, false);
        // Each listed section is moved to its list position; for columns {CODE, NAME} with NAME at
        // logical index 3, NAME is moved to visual index 1 after CODE has taken visual index 0.
        h->moveSection(h->visualIndex(logical), pos);
        // A width of 0 or less falls back to 100 pixels.
        DBGrid1->setColumnWidth(logical, m_columns[pos].width > 0 ? m_columns[pos].width : 100);
    }
}

void TFormListEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events, such as the window being restored, do not reload the rows.
    if (event->spontaneous())
        return;
    setWindowTitle(QString());
    try {
        // A failure in loadRows is reported, and the column layout and first-row step still run
        // afterwards.
        loadRows();
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, QString(), e.message());
    }
    applyColumns();
    // first() is called only when there are rows to move to.
    if (m_ds->isOpen() && m_ds->recordCount() > 0)
        m_ds->first();
}

void TFormListEditor::AcInsert() {
    try {
        m_ds->append();
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, QString(), e.message());
    }
}

void TFormListEditor::AcDelete() {
    // recNo 0 means there is no current record, so there is nothing to delete.
    if (!m_ds->isOpen() || m_ds->recNo() == 0)
        return;
    if (!widgets::dialogs().question(this, "確認", "要刪除這筆記錄嗎?", false, widgets::Answers::OkCancel))
        return;
    try {
        m_ds->remove();
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, QString(), e.message());
    }
}

// Returns false when the dataset is closed or saveListRows throws (after the error dialog), and
// true otherwise.
bool TFormListEditor::AcSave() {
    if (!m_ds->isOpen())
        return false;
    try {
        design::saveListRows(m_dm.SQLConnection1, *m_ds, m_codes);
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, QString(), e.message());
        return false;
    }
    return true;
}

void TFormListEditor::done(int result) {
    // The result of AcSave is not checked here, so the dialog closes even after a save error has
    // been shown.
    if (m_closingSaves) {
        AcSave();
    } else if (m_ds->isOpen()) {
        // Without closing saves, the pending edit is cancelled first and the unapplied updates are
        // then dropped.
        m_ds->cancel();
        m_ds->cancelUpdates();
    }
    QDialog::done(result);
}

void TFormListEditor::keyPressEvent(QKeyEvent* event) {
    // No default button: Enter does not close the editor.
    if (m_enterMoves ? widgets::enterNeverCloses(this, event)
                     : (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    // Only non-Enter keys reach QDialog, whose own handling of Enter would otherwise press a
    // default button or accept the dialog.
    QDialog::keyPressEvent(event);
}
