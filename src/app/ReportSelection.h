#pragma once
// What the main window does to the data module when the user picks an institution, a template and
// an account, copies a template for an account, files key-in rows as a saved record and closes:
// plain functions on TDM, without widgets, so that the window only shows their results.

#include <QDateTime>
#include <QList>
#include <QString>

class TDM;

namespace quillon {
class Error;
}

namespace app {

// Messages of the main window.
inline const QString kChooseInstitution = QStringLiteral("請選擇表格來源");
inline const QString kNeedsTemplate = QStringLiteral("請先於「可用表格」表格來源，選擇要執行套印的表格。");
inline const QString kNeedsAccount = QStringLiteral("請先執行「常用 > 基本資料」增加帳號內容。");
inline const QString kTextInNumberField = QStringLiteral("請勿在數字型態的欄位上面輸入文字");

// One entry of the institution list: the institution number padded to 12 characters, then its name.
struct Institution {
    QString country;
    QString corpNo;
    QString corp;
    QString display() const;
};

// Every (COUNTRYSN, CORPNO, CORP) of the templates, in the order the database gives them.
QList<Institution> listInstitutions(TDM& dm);

// The institution chosen: the selection takes its country and number, the standard definitions
// ("PATTERN") are listed again, _CorpType is read, the templates and accounts are listed.
void chooseInstitution(TDM& dm, const Institution& institution);

// A print option of the template (a "CrossedCheck" or "Nonnegotiable" item).
struct PrintOption {
    bool present = false;
    bool checked = false; // the item's PRTNO is 0 (printed)
    QString caption;
};

// What the window shows for the template selected.
struct TemplateState {
    bool formBasePrint = false; // FORMBASEPRINT: the form picture is printed
    bool keyIn = false;         // KI_HANDLE: the template is keyed in on the main window
    bool hasProducts = false;   // a product lookup (SQLTXT row of PRODUCTS)
    bool narrow = false;        // the input screen has fixed texts
    bool storesRecords = false; // some input field has STOREFIELD
    int inputFields = 0;
    QStringList inputCaptions; // captions of the input fields, in order
    int lastInputTop = -1;     // IIETOP of the last input field, -1 without fields
    int printItems = 0;
    bool accountsPerOrganisation = false; // one row per organisation instead of the bank's accounts
    PrintOption crossedCheck;
    PrintOption nonnegotiable;
    bool check() const { return crossedCheck.present || nonnegotiable.present; }
};

// Selects the current row of the template list (CDSForm) with the owner in sel._FormUser: the
// selection takes its key, its attributes and printer row are set, its items listed, and the
// account list is opened for it (keeping `accountRow` when it is still within the list).
// Throws fb::DbError when the list has no current template.
TemplateState selectCurrentTemplate(TDM& dm, int accountRow);

// The account rows of the template: the bank's accounts for a bank's template without a form
// type, else one row per organisation (the row stored last for each).
QString organisationAccountsSql();

// The current row of the account list chosen. Returns true when the template has to be selected
// again: the account has its own item layout, or it has none and the previous choice had one.
bool chooseAccount(TDM& dm);

// "建立副本": the standard items of the selected template copied as the account's own layout, in
// one transaction (the account's earlier copy replaced). Throws quillon::InputError for an empty
// account number; afterwards sel._FormUser is the account and its items are listed.
void copyTemplateForAccount(TDM& dm, const QString& accno);

// The saved key-in records of the template and account, newest first (100 at most), only those
// filed under `description` when it is not empty.
void listSavedRecords(TDM& dm, const QString& description);

// Files every key-in source row (DSTSRC) as one saved record stamped `when`, with `description`,
// for the selected template and the account `accno`. Returns the number of rows filed.
int saveKeyInRecord(TDM& dm, const QString& description, const QString& accno, const QDateTime& when);

// The time stamp of a saved record: "yyyy/MM/dd hh:mm:ss".
QString recordStamp(const QDateTime& when);

// Deletes the current saved record row (CDSDSTRec).
void removeSavedRecord(TDM& dm);

// The print options into the template's items: PRTNO 0 (printed) or 1 for every "CrossedCheck"
// and "Nonnegotiable" item of the open item list (CDSFormItem); applied at once.
void applyPrintOptions(TDM& dm, bool crossedCheck, bool nonnegotiable);

// The print options of the open item list (CDSFormItem) as stored.
struct StoredPrintOptions {
    PrintOption crossedCheck;
    PrintOption nonnegotiable;
};
StoredPrintOptions storedPrintOptions(TDM& dm);

// A value typed into a numeric field that the database or the data layer refused.
bool isTextInNumberField(const quillon::Error& e);
// The message for a failure of saving or printing from the print button.
QString printFailureMessage(const quillon::Error& e);

// The clean-up when the window closes: rows without a key in CUSTOMER, FORM and FORMITEM are
// deleted (one transaction) and the connection closed. Returns the database's message when
// something failed (the connection is closed all the same), else empty.
QString closingCleanUp(TDM& dm);

// Grid heights of the window: `accounts` for DBGAcc, `customers` for DBGCus, `products` for
// DBGProducts.
struct GridHeights {
    int accounts;
    int customers;
    int products;
};
GridHeights gridHeightsFor(int windowHeight);

} // namespace app
