#pragma once
// Keying in from a table, as `quillon print --keyin` does: a header line naming the input fields
// (by ICNAME or caption), then one form per line. Each line is a new entry; its fields are
// entered, typed into and left in key-in order as on the screen, then its key-in source row is
// made (AcKeyInTEditToDSTSRC, AcRocDateCheck). Nothing is written to the database here: the
// caller gets the working and key-in source rows of every line.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace entry {

class KeyInController;
struct InputInterface;

// The field number of each header cell. Raises quillon::InputError for an unknown, repeated or
// ambiguous name (a name that is one field's ICNAME and another's caption).
QList<int> keyInColumns(const InputInterface& ii, const QStringList& header);

struct KeyInRows {
    QList<QStringList> working; // DST of each line: A1 ... A170
    QList<QStringList> source;  // DSTSRC of each line: A1 ... An
    QList<int> copies;          // the copies a step set on each line (AcLCopies), 0 none
    QStringList warnings;       // step messages that did not refuse a line, naming line and field
};

// Keys in `lines` (file line numbers from `firstLine` on). A cell is typed into its field as on the screen
// (its letters take the field's case; a cell longer than the field takes is refused, never cut); a field with
// click steps takes a non-empty cell as one click on the empty field. A cell for a field the line does not
// reach (jumped over, hidden or disabled) is refused. The controller must have built the template with
// persistence off. `columnWidth(k)` is the width of working column k. Raises quillon::InputError naming line,
// field caption and reason for the first refused line. Honours stop requests between lines.
// A step's alert (KeyInController::alert: a refused formula or lookup, a sum set up wrongly, an amount out of
// range, a customer write the database refuses, no form number left) refuses the line; other step messages
// are warnings. With `printing`, each line's customer is written as its print would (in the caller's
// transaction), so the next line finds it.
KeyInRows keyInLines(KeyInController& keyIn, const QList<int>& columns, const QList<QStringList>& lines,
                     int firstLine, const std::function<int(int)>& columnWidth, bool printing = true);

} // namespace entry
