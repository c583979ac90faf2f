/*
 * Edits the FORMKIND rows in a grid that cannot be typed into, with five line edits beside it
 * bound through ds::FieldBindings to the current row. The grid only chooses the row, and the edits
 * change its columns. The country edit forces upper case as the user types. loadRows reads every
 * row in country, type and number order. AcInsert adds a row through the base editor and then puts
 * the focus in the first edit.
 */
#include "FrmFormKind.h"

#include "data/FrmDM_.h"
#include "platform/dataset/FieldBindings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds one named QLineEdit whose maximum length caps what the user can type into its column.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

TFormKind::TFormKind(TDM& dm, QWidget* parent)
    : TFormListEditor(dm, dm.CDSFormKind, "表格類型管理", design::CodeList::None, parent) {
    setObjectName("FormKind");
    setColumns({{"COUNTRYSN", "區域/國家", 0},
                {"FORMTYPE", "表格類型", 97},
                {"FORMNO", "表格編號", 109},
                {"FORMNAME", "表格名稱", 215},
                {"CORPNO", "表格來源", 190}});
    // Closing the window saves, and Enter moves the focus to the next control.
    setClosingSaves(true);
    setEnterMovesFocus(true);
    // The grid only selects rows; every change goes through the five edits below.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* panel = new QWidget(this);
    panel->setObjectName("PanEdits");
    panel->setFixedWidth(300);
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 8, 0);
    DBEdCountrySN = edit(panel, "DBEdCountrySN", 2);
    DBEdFormType = edit(panel, "DBEdFormType", 20);
    DBEdFormNO = edit(panel, "DBEdFormNO", 40);
    DBEdFormName = edit(panel, "DBEdFormName", 60);
    DBEdCorpNO = edit(panel, "DBEdCorpNO", 20);
    form->addRow("區域名稱", DBEdCountrySN);
    form->addRow("表格類型", DBEdFormType);
    form->addRow("表格編號", DBEdFormNO);
    form->addRow("表格名稱", DBEdFormName);
    form->addRow("表格來源", DBEdCorpNO);

    // The edits beside the grid: take the grid out of the body and put both side by side.
    body()->removeWidget(DBGrid1);
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(panel, 0, Qt::AlignTop);
    h->addWidget(DBGrid1, 1);
    body()->addWidget(row, 1);

    // Each edit is tied to its FORMKIND column on the editor's dataset, so moving in the grid
    // refills the edits.
    m_bindings = new ds::FieldBindings(m_ds, this);
    m_bindings->bind(DBEdCountrySN, "COUNTRYSN", true, true);
    m_bindings->bind(DBEdFormType, "FORMTYPE", true, true);
    m_bindings->bind(DBEdFormNO, "FORMNO", true, true);
    m_bindings->bind(DBEdFormName, "FORMNAME", true, true);
    m_bindings->bind(DBEdCorpNO, "CORPNO", true, true);
    // textEdited fires only for the user's own typing and not for setText, so the upper-casing
    // below cannot trigger itself again. For example, typing "tw" becomes "TW" with the cursor
    // kept where it was, and storeOne then writes the corrected text back to the row.
    connect(DBEdCountrySN, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = DBEdCountrySN->cursorPosition();
            DBEdCountrySN->setText(t.toUpper());
            DBEdCountrySN->setCursorPosition(at);
            m_bindings->storeOne(DBEdCountrySN);
        }
    });
    // Tab runs through the edits in form order and ends in the grid.
    setTabOrder(DBEdCountrySN, DBEdFormType);
    setTabOrder(DBEdFormType, DBEdFormNO);
    setTabOrder(DBEdFormNO, DBEdFormName);
    setTabOrder(DBEdFormName, DBEdCorpNO);
    setTabOrder(DBEdCorpNO, DBGrid1);

    // Uses the stored form size when both values are positive, otherwise 1100×700.
    resize(dm.iTFormWidth > 0 ? dm.iTFormWidth : 1100, dm.iTFormHeight > 0 ? dm.iTFormHeight : 700);
}

void TFormKind::loadRows() {
    // Reads the whole catalogue, ordered by country, then type, then number.
    m_dm.openWith(m_dm.CDSFormKind, "SELECT * FROM FORMKIND ORDER BY COUNTRYSN, FORMTYPE,FORMNO ");
}

void TFormKind::AcInsert() {
    // The new row is started by the base editor first, so the focus lands on an empty country
    // edit.
    TFormListEditor::AcInsert();
    DBEdCountrySN->setFocus();
}
