/*
 * Sets up the institution list editor: six columns, a keyword search row above the grid, and a
 * grid where a double click trims a text cell instead of editing it. A search reopens dm.CDSCorp
 * with the SQL that corpSearchSql builds from the keyword; failures show an error dialog. The
 * double click moves the dataset to the clicked row and trims the value with text::trimmed. It
 * posts the value only when trimming changed it and the field is CHAR or VARCHAR.
 */
#include "FrmCorp.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/text/Text.h"
#include "platform/widgets/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormCorp::TFormCorp(TDM& dm, QWidget* parent)
    : TFormListEditor(dm, dm.CDSCorp, "表格來源管理", design::CodeList::Institutions, parent) {
    setObjectName("FormCorp");
    setColumns({{"COUNTRYSN", "區域/國家", 0},
                {"CORPNO", "代號", 96},
                {"CORPNAME", "企業名稱", 260},
                {"ACCOUNTTL", "帳號總長度", 88},
                {"ACCOUNTL", "流水號長度", 88},
                {"CORPTYPE", "類型", 111}});

    auto* search = new QWidget(this);
    auto* l = new QHBoxLayout(search);
    l->setContentsMargins(0, 0, 0, 4);
    auto* caption = new QLabel("關鍵字", search);
    EditKeyWord = new QLineEdit(search);
    EditKeyWord->setObjectName("EditKeyWord");
    caption->setBuddy(EditKeyWord);
    ButQuery = new QPushButton("查詢", search);
    ButQuery->setObjectName("ButQuery");
    ButQuery->setAutoDefault(false);
    l->addWidget(caption);
    l->addWidget(EditKeyWord, 1);
    l->addWidget(ButQuery);
    body()->insertWidget(0, search);
    connect(ButQuery, &QPushButton::clicked, this, &TFormCorp::ButQueryClick);
    connect(EditKeyWord, &QLineEdit::returnPressed, this, &TFormCorp::ButQueryClick);
    // A double click trims instead of opening the cell's editor.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormCorp::DBGrid1DblClick);

    // The height comes from dm.iTFormHeight when it is positive, otherwise 700; the width is
    // always 794.
    setFixedSize(794, dm.iTFormHeight > 0 ? dm.iTFormHeight : 700);
}

void TFormCorp::ButQueryClick() {
    try {
        m_dm.openWith(m_dm.CDSCorp, design::corpSearchSql(EditKeyWord->text()));
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, QString(), e.message());
    }
}

void TFormCorp::DBGrid1DblClick(const QModelIndex& index) {
    if (!index.isValid() || !m_ds->isOpen())
        return;
    try {
        // Dataset rows are numbered from 1, while the view's rows start at 0.
        m_ds->moveTo(index.row() + 1);
        const QString field = m_ds->fields().at(index.column()).name;
        const fb::Value v = m_ds->value(field);
        // A NULL stays NULL, and an unchanged value returns before anything is posted.
        if (v.isNull())
            return;
        const QString was = v.toString();
        const QString now = text::trimmed(was);
        if (now == was)
            return;
        const fb::FieldType type = m_ds->fields().at(index.column()).type;
        // Fields of any other type are left untouched, even when their text would trim
        // differently.
        if (type == fb::FieldType::Char || type == fb::FieldType::VarChar) {
            m_ds->setValue(field, fb::Value(now));
            m_ds->post();
        }
    } catch (const quillon::Error& e) {
        widgets::dialogs().error(this, QString(), e.message());
    }
}
