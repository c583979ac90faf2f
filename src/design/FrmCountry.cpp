/*
 * Sets up the country list editor over CDSCountry with two grid columns, SN and NAME, in a fixed
 * 323×442 window.
 */
#include "FrmCountry.h"

#include "data/FrmDM_.h"

#include <QTableView>

TFormCountry::TFormCountry(TDM& dm, QWidget* parent)
    : TFormListEditor(dm, dm.CDSCountry, "領域管理", design::CodeList::Countries, parent) {
    setObjectName("FormCountry");
    setColumns({{"SN", "代號", 70}, {"NAME", "領域", 195}});
    setFixedSize(323, 442);
}
