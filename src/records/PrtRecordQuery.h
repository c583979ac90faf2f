#pragma once
// The print record browser without its window: the record queries (AcPrtRecordQuery and its
// spreadsheet form AcPrtRecordQueryTW), the state change of a range of forms, the correction of
// one record and the record check. Values travel as typed parameters: dates as dates, texts as
// texts.
//
// A query is built from four parts:
//   scope   the records of the current template (country, institution and form number) that
//           belong to the account (cheque view) or the organisation (invoice view); every
//           account's records of the template with "不限帳號";
//   range   DATE1 or DATE2 between two dates, or FORMCODE between two numbers (only when both
//           are given);
//   filters on the page "查詢/報表" only: customer number, part of the note, state;
//   order   by query kind and sort (table in orderClause); "Details" by DATE1 always sorts by
//           DATE1, FORMCODE, CUSTNO; "DayCount" groups by DATE1.

#include "platform/fb/FbConnection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace records {

inline const QString kNothingFound = QStringLiteral("查無相關資料");
inline const QString kNothingToPrint = QStringLiteral("沒有資料可供列印。");
inline const QString kEnterFormCode = QStringLiteral("請輸入表格編號");
inline const QString kFormCodeUnknown = QStringLiteral("表格編號不存在。");
inline const QString kCustomerUnknown = QStringLiteral("收款人編號不存在");
inline const QString kReceiptNeedsRange = QStringLiteral("「查詢依據」為「表格編號」，請輸入表格編號範圍。");
inline const QString kNothingToProcess = QStringLiteral("沒有資料可供處理。");
inline const QString kStateChanged = QStringLiteral("表格屬性已更新完成");
inline const QString kRecordsChecked = QStringLiteral("套印紀錄已完整");

// The FORMSTATE values offered: blank (registered), issued, void, honoured, lost.
inline const QStringList kFormStates{QStringLiteral("空白"), QStringLiteral("已簽發"), QStringLiteral("作廢"),
                                     QStringLiteral("已承兌"), QStringLiteral("遺失")};

// Cheque view: records belong to an account (institution type "BANK"); invoice view: to an
// organisation.
enum class RecordView { Cheque, Invoice };
// What the range is on: "到期日" (DATE1), "套印日" (DATE2), "表格編號" (FORMCODE).
enum class QueryKind { Date1, Date2, FormCode };
// The sort buttons "到期日", "套印日", "表格編號", "客戶代號".
enum class SortKind { Date1, Date2, FormCode, CustNo };
// _QueryType: "" (the grid), "Details" (the detail report), "DayCount" (the day totals).
enum class QueryType { Plain, Details, DayCount };

struct TemplateKey {
    QString country;
    QString corp;
    QString form;
};

struct RecordQuery {
    RecordView view = RecordView::Cheque;
    QueryType type = QueryType::Plain;
    QueryKind kind = QueryKind::Date1;
    SortKind sort = SortKind::Date1;
    bool allAccounts = false; // "不限帳號"
    TemplateKey tpl;
    QString accNo; // cheque view
    QString orgNo; // invoice view
    QDate from;
    QDate to;
    QString codeFrom;
    QString codeTo;
    bool withFilters = false; // the page "查詢/報表" is the one shown
    QString state;            // empty: any
    QString custNo;
    QString note; // part of NOTES1
};

struct Statement {
    QString sql;
    QList<fb::Value> params;
};

// The query kind's sort button (choosing a kind checks the sort of the same name).
SortKind sortOf(QueryKind kind);

// " ORDER BY ..." (or " GROUP BY DATE1 ORDER BY DATE1 " for the day totals).
QString orderClause(const RecordQuery& q);

// The grid's query ("SELECT * ..."), or the day totals (columns DATE1, SUM, COUNT) for DayCount.
Statement AcPrtRecordQuery(const RecordQuery& q);
// The same with the spreadsheet's explicit column list.
Statement AcPrtRecordQueryTW(const RecordQuery& q);

// The report texts: _QueryCaption ("開票日：", "到期日：", "票號：") and the range shown
// (_QueryRangeS, _QueryRangeE: the two dates as "yyyy/MM/dd" or the two numbers).
QString queryCaption(QueryKind kind);
QString rangeStart(const RecordQuery& q);
QString rangeEnd(const RecordQuery& q);

// "執行": the records of the account (or organisation) and of the template, in the old state
// and within the query's range, get the new state. A number range needs both numbers, else
// quillon::InputError(kEnterFormCode) and nothing changes. Returns the records changed; a
// refusal of the database (fb::DbError) changes nothing.
int changeState(fb::Connection& conn, const RecordQuery& range, const QString& oldState,
                const QString& newState);

// One record as the correction page shows it.
struct RecordContent {
    QString formCode;
    QString state;
    QString custNo;
    QString custName;
    QString note;   // NOTES1
    QString amount; // MONEY1 as plain decimal text, empty for none
    QDate date1;    // invalid for none
    QDate date2;
};

// The record of a form number, as the correction looks it up.
struct RecordKey {
    TemplateKey tpl;
    QString accNo;
    QString formCode;
};

// The content of a row of "SELECT * FROM PRTRECORD ..." (fields by name).
RecordContent contentOf(const QList<fb::Field>& fields, const fb::Row& row);
// The record of the number, or nothing.
std::optional<RecordContent> findRecord(fb::Connection& conn, const RecordKey& key);
// The name of a customer, or nothing when there is no such customer.
std::optional<QString> customerName(fb::Connection& conn, const QString& custNo);

// The correction as typed: texts of the page's fields.
struct Correction {
    QString state;
    QString custNo;
    QString custName;
    QString note;
    QString amount;  // empty: no amount
    QString date1;   // read by text::readDate; empty, or 1901/12/30 and earlier: no date
    bool clearDate2; // the record has no print date
};

// The picker's empty value: dates on or before it are no date.
inline const QDate kNoDate{1901, 12, 30};

// "確定": writes the correction into the record of the key, all values trimmed. Refuses with
// quillon::InputError: an empty number (kEnterFormCode), an amount that is not a decimal of at
// most two places, a date that cannot be read, a number without a record (kFormCodeUnknown).
// A refusal of the database (fb::DbError) changes nothing.
void correctRecord(fb::Connection& conn, const RecordKey& key, const Correction& c);

// "紀錄檢查": every record's NOTE2 becomes its institution's name (CORP of its template).
void AcRecordCheck(fb::Connection& conn);

} // namespace records
