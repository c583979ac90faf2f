#pragma once
// TFormCountry, "領域管理": the countries and regions (COUNTRY) as the caller loaded them,
// edited in the grid. Closing without "存檔" drops the edits.

#include "FrmListEditor.h"

class TFormCountry : public TFormListEditor {
    Q_OBJECT
public:
    explicit TFormCountry(TDM& dm, QWidget* parent = nullptr);
};
