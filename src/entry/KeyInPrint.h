#pragma once
// The print sequence of the key-in without widgets, shared by the main window and the command
// line, and choosing a template for key-in.
//
//   chooseTemplate(dm, "TW", "998", "TWDEMO01", "0012")   lists the templates under "PATTERN" and the
//       institution's accounts, positions both; then KeyInController::AcFormDBGrid selects them
//   AcKeyInTEditToDSTSRC(keyIn)   the field texts into the key-in source row DSTSRC (ITEM_NO 1)
//   AcRocDateCheck(keyIn)         Minguo dates of that row to Gregorian (text::readDate)
//   AcButPrint(keyIn, prt, req)   the print run, then today's print records and the customers
//   keyIn.AcButPrintAdd()         a new entry

#include "printing/PrintRequest.h"
#include "records/KeyInCopies.h"

#include <QString>
#include <QStringList>

class TDM;
class TFormPrt;

namespace entry {

class KeyInController;

// Positions CDSForm on the template (listed under "PATTERN": an account's own definition has only
// print items of its own) and, for a non-empty account number, CDSAcc on the institution's
// account of that number. Raises quillon::InputError for an unknown template or account.
void chooseTemplate(TDM& dm, const QString& country, const QString& corp, const QString& form,
                    const QString& accno);

void AcKeyInTEditToDSTSRC(KeyInController& keyIn);
// Raises quillon::InputError naming the field when a date field holds no valid date; the key-in
// source row is then left as AcKeyInTEditToDSTSRC wrote it.
void AcRocDateCheck(KeyInController& keyIn);
void AcButPrint(KeyInController& keyIn, TFormPrt& prt, const printing::PrintRequest& request);
// The print button's sequence with the copies box and "每月一張" (records::printKeyInCopies):
// the working row multiplied, numbered or spread over months, then AcKeyInTEditToDSTSRC,
// AcRocDateCheck, AcButPrint (which files the print records), a new entry and, after a monthly
// print, the form-number field's AcFFormCode step when the key-in has that operation. A date that
// is no date stops it before printing (quillon::InputError naming the field); errors of the run
// come as they are, and the copy count of the template is the same afterwards.
void printKeyIn(KeyInController& keyIn, TFormPrt& prt, const printing::PrintRequest& request,
                const records::CopiesRequest& copies = {});

// Today's print records of the current account (CDSPrtRecord).
void AcPrtRecordToDay(TDM& dm);
// The saved key-in templates of the template (CDSDSTRec).
void AcExtendKeyinShow(TDM& dm);
// Restoring a saved key-in row (DSTRECORD, keyed by ORGNO).
void AcDSTRecordToKeyinEditValueShow(TDM& dm, const QString& key);
void AcDSTRecordToDSTSRCPrtValue(KeyInController& keyIn, const QString& key);
void AcIIDataShowForDSTSrc(KeyInController& keyIn);
// The product list (CDSProducts).
void AcProductsShow(TDM& dm);
// The form kind's deposit types into sel._FormType.
void AGetFormType(TDM& dm);

// ITEM_NO,A1,...,A170
QString rowColumnList();

} // namespace entry
