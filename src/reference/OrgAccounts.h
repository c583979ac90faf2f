#pragma once
// The rules of the organisations and their bank accounts that need no window: registration number
// checks, the composed telephone and address fields, saving an organisation into all its
// accounts, deleting an organisation or an account, and the account row every organisation gets.

#include "platform/dataset/Dataset.h"
#include "platform/fb/FbConnection.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace reference {

// ---- registration numbers -------------------------------------------------------------------

inline const QString kRegistrationNumberError = QStringLiteral("統一編號資料檢核錯誤");

// "統編證號": empty, or (trimmed) 8 characters passing the business-number check, or 10
// characters passing the identity-number check. Anything else, malformed text included, is refused.
bool vatNumberAccepted(const QString& text);
// "身分證號": empty, or (trimmed) passing the identity-number check.
bool idNumberAccepted(const QString& text);

// ---- birthday -------------------------------------------------------------------------------

// The "生日" box left with `typed`: blank stores NULL in BIRTHDAY, a date the program reads stores
// that date. Gives the text the box shows afterwards, or nothing (and stores nothing) when the text
// is not a date.
std::optional<QString> storeBirthday(ds::Dataset& d, const QString& typed);

// ---- composed fields ------------------------------------------------------------------------

// ACTELNO: area code + "-" + number (both trimmed); nothing when both are blank.
std::optional<QString> composeTelephone(const QString& areaCode, const QString& number);
// ADDSAREA: city + district, trimmed.
QString composeAddsArea(const QString& city, const QString& district);

struct StreetAddress {
    QString village, neighborhood, road, section, alley, lane, addNo, floor, room;
};
// ADDS: the non-blank parts in order, trimmed, with their suffixes 鄰 段 巷 弄 號 樓 室 (village
// and road carry their own).
QString composeAdds(const StreetAddress& parts);
// ADDRESS1: ADDSAREA followed by ADDS, both trimmed.
QString composeAddress1(const QString& addsArea, const QString& adds);

// The same on the current row of an organisation (or account) dataset, writing the result into
// its column (ACTELNO is left as it is when area code and number are both blank).
enum class ComposedField { Telephone, AddsArea, Adds, Address1 };
void composeInto(ds::Dataset& org, ComposedField field);

// ---- saving ---------------------------------------------------------------------------------

// The organisation columns every account row repeats, in the order they are copied.
const QStringList& accountCopiedColumns();

enum class SaveOutcome {
    NoCodeOrName, // "請輸入套印者代號及名稱。": nothing saved, pending organisation changes dropped
    AccountIncomplete, // "銀行帳號相關資料不完整，無法存檔": the organisation saved, the account not
    Saved,             // "資料已存檔"
};
QString saveMessage(SaveOutcome outcome);

// True when the current account row has country, bank code, bank name, branch name and number.
bool accountComplete(const ds::Dataset& acc);

// The account's ORGNO (when `orgNo` is given) and the organisation columns copied into the current
// account row, posted (not applied).
void copyOrganisationInto(const ds::Dataset& org, ds::Dataset& acc, const std::optional<QString>& orgNo);

// "存檔": the current organisation row, when its code and name are not blank, is posted and applied
// and `currentOrgNo` takes its code; then, on the account page (`accountPage`), the current account
// when complete (it takes the organisation's code), or on the other pages every listed account of
// the organisation. The account dataset is opened on the organisation's accounts when it is closed.
// All of it is one transaction: a database error (fb::DbError) changes nothing.
SaveOutcome saveOrganisation(ds::Dataset& org, ds::Dataset& acc, bool accountPage, QString& currentOrgNo);

// The statement listing an organisation's accounts.
QString accountListSql(const QString& orgNo);

// ---- closing --------------------------------------------------------------------------------

// Gives every organisation without an account row one, copied from the organisation with empty
// institution columns. Returns the number of rows added.
qint64 addMissingAccounts(fb::Connection& conn);

// ---- deleting -------------------------------------------------------------------------------

// An organisation with its registered form numbers, print records and accounts, in one
// transaction; raises fb::DbError with the database's message, and nothing is deleted then.
void deleteOrganisation(fb::Connection& conn, const QString& orgNo);

struct AccountKey {
    QString orgNo;
    QString accNo;
    QString countrySn; // blank and NULL are the same
    QString corpNo;
};
// One account with its registered form numbers and print records: the rows of that organisation,
// account number, country and institution (a blank country or institution matches blank or NULL).
// One transaction, as deleteOrganisation.
void deleteAccount(fb::Connection& conn, const AccountKey& key);

} // namespace reference
