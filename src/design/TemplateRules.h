#pragma once
// Rules of template management that need no window: the counts of a template, the form kinds an
// institution is offered, the institution search, the size a form picture is shown at, and the
// checks and writing of the country and institution lists.

#include "platform/dataset/Dataset.h"

#include <QSize>
#include <QString>

namespace design {

// QRFIELD_NUM from the text of a count box (copies of the ordinary style, forms side by side of
// the multi-column style): a whole number; blank or below 1 gives 1. Raises quillon::InputError
// for a text that is not a whole number (or too large for the column).
int countFromText(const QString& text);

// The form kinds offered to an institution of `corpType` with the code `corpNo` in `country`:
// the kinds filed under its type or its code; a "SELF" institution only those of its own code.
QString formKindSql(const QString& country, const QString& corpType, const QString& corpNo);

// The institutions of every country whose code or name contains `keyword` (trimmed; quoted),
// ordered by code. An empty keyword lists them all.
QString corpSearchSql(const QString& keyword);

// The size a picture of `natural` size is shown at in a free width: scaled down to that width with
// its proportions kept when wider, else its natural size.
QSize shownPictureSize(QSize natural, int freeWidth);

// The classification lists whose codes are checked when they are saved.
enum class CodeList { None, Countries, Institutions };

// Posts a pending edit of `rows` and writes its changes to the database in one transaction. For
// the countries and the institutions every listed row must have its code (SN; COUNTRYSN and
// CORPNO) and no code may then be in the table twice: otherwise nothing is written, the changes
// stay pending and quillon::InputError says which code. A database failure raises fb::DbError.
void saveListRows(fb::Connection& conn, ds::Dataset& rows, CodeList codes);

} // namespace design
