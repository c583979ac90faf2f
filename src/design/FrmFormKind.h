#pragma once
// TFormKind, "表格類型管理": the catalogue of form kinds (FORMKIND), all of them, in a read-only
// grid with five edits beside it. Closing saves as "存檔" does.

#include "FrmListEditor.h"

class QLineEdit;

namespace ds {
class FieldBindings;
}

class TFormKind : public TFormListEditor {
    Q_OBJECT
public:
    explicit TFormKind(TDM& dm, QWidget* parent = nullptr);

    QLineEdit* DBEdCountrySN; // "區域名稱", upper case
    QLineEdit* DBEdFormType;  // "表格類型"
    QLineEdit* DBEdFormNO;    // "表格編號"
    QLineEdit* DBEdFormName;  // "表格名稱"
    QLineEdit* DBEdCorpNO;    // "表格來源"

    void AcInsert() override;

protected:
    void loadRows() override;

private:
    ds::FieldBindings* m_bindings;
};
