#pragma once
// The date and string operations of the processing chain: dates in the Minguo or the Gregorian
// calendar in one column or in three, characters and pieces into boxes, parts of a value, marks
// in one of several boxes, and the choice among alternative items by length or presence.
//
// Every operation decides row by row: a row whose value is empty stays empty and the other rows
// are still converted. Dates are read by text::readDate, never cast by the database; a date
// written with its Minguo year must have one (1912-01-01 or later), else the chain stops with a
// message naming the field.

namespace processing {

class ChainEngine;

// Registers every date and string operation, and AcDateTypeChang, in the engine's registry.
void registerDateStringOperations(ChainEngine& engine);

// Key-in dates into working dates: for every input item of the current template stored in a DATE
// column of the print record, its key-in source column (A + IIORDER) is read as a date, Minguo or
// Gregorian, and written into its working column (DSTSORT) as year/month/day. A source value that
// is not a date raises ChainError with a message naming the field. Called by the import screen.
void AcDateTypeChang(ChainEngine& engine);

} // namespace processing
