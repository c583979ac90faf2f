#pragma once
// TFormCorp, "表格來源管理": the institutions (CORP) as the caller loaded them or as "查詢"
// found them, edited in the grid; a double click trims the cell's value. Closing without "存檔"
// drops the edits.

#include "FrmListEditor.h"

class QLineEdit;

class TFormCorp : public TFormListEditor {
    Q_OBJECT
public:
    explicit TFormCorp(TDM& dm, QWidget* parent = nullptr);

    QLineEdit* EditKeyWord;
    QPushButton* ButQuery; // "查詢"

    // The institutions of every country whose code or name contains the keyword.
    void ButQueryClick();
    // Trims the value of the cell at `index` in its row.
    void DBGrid1DblClick(const QModelIndex& index);
};
