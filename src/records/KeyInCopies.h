#pragma once
// Copies, numbered and monthly rows around one keyed-in print: the main window's print button
// (and `quillon print --keyin`) calls printKeyInCopies with the copies box and "每月一張", and
// hands it the key-in's own steps.
//
//   1. _Copies = copies x _FormNum, _Monthly = monthly.
//   2. With copies above 1: a template with fewer than two input fields that is not monthly and
//      hands out no registered numbers prints one form with that many printer copies (_FormNum
//      becomes the copies); otherwise the working row is multiplied (AcCopiesDST) and, monthly,
//      its marked date spread over the months (AcMonthlyDST).
//   3. Not monthly: the marked field is numbered (AcIIncDST), also for one copy.
//   4. steps.fillSource(): the key-in copies its fields into the key-in source row
//      (AcKeyInTEditToDSTSRC, AcRocDateCheck).
//   5. The key-in source row becomes one row per printed form, so that each form leaves its own
//      print record: the numbered field and the monthly date take each form's value, and on a
//      template with registered numbers and a form-number field the forms after the first take
//      the blank numbers after the one shown, in registration order (into the form-number field
//      and the working column it feeds). Too few: quillon::InputError
//      "表格編號不夠使用，請先執行「記錄 > 領用登錄」。" and nothing is printed.
//   6. steps.print(): the print (AcButPrint: the print run, which files the records).
//   7. steps.newEntry() (AcButPrintAdd), when given; then, monthly, steps.nextFormCode()
//      (AcFFormCode), when given. Both only after a print that succeeded; after a failure the
//      caller starts the new entry itself.
//   _FormNum is restored when the call ends, however it ends: the copies hold for one print.
//
// Errors of the steps are raised as they come; a template without an AcMonthly step refuses a
// monthly print (quillon::InputError, nothing printed).

#include "processing/FrmDataDPLib.h"

#include <functional>

namespace records {

struct CopiesRequest {
    int copies = 1;       // the copies box
    bool monthly = false; // "每月一張"
};

struct KeyInPrintSteps {
    std::function<void()> fillSource;   // the key-in fields into DSTSRC
    std::function<void()> print;        // the print run
    std::function<void()> newEntry;     // a new key-in after the print; may be empty
    std::function<void()> nextFormCode; // after a monthly print; may be empty
};

void printKeyInCopies(TFormDataDPLib& lib, const CopiesRequest& request, const KeyInPrintSteps& steps);

// Step 5 alone: the key-in source row 1 becomes `forms` rows (ITEM_NO 1 ... forms) with the values
// of the working rows' numbered or monthly column and the registered numbers, as above.
void spreadKeyInSource(TDM& dm, int forms, bool monthly);

} // namespace records
