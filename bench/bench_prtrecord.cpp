// The print record browser on a long history.
//   build/bench/bench_prtrecord [--no-indexes]
//
// A database of 200,000 print records: one account with 120,000 of them over six years
// (2019-2024), nine small accounts, one account with a few records and one with none, another
// institution's template with the same form number, and an invoice organisation. The browser is
// opened offscreen for each query and timed from opening to its first page shown (the grid
// painted), and to the count that gives the scroll bar its length (made on the event loop
// afterwards). --no-indexes drops the browser's indexes first, for comparison. BENCH_DIR keeps
// the database between runs; BENCH_SQL holds statements run before the queries (other indexes).

#include "BenchDatabase.h"
#include "data/Database.h"
#include "data/FrmDM_.h"
#include "platform/dataset/CursorModel.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "records/FrmPrtRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// The total number of print records; owners() hands whatever the accounts don't use to the invoice
// organisation.
constexpr int kRecords = 200000;

// One owner of print records and how many of them fill() writes for it.
struct Owner {
    QString corp;
    QString form;
    QString acc;
    QString org;
    int records;
};

// The list is fixed, so fill() gets the same owners, in the same order, both times it calls this.
// The counts are 120,000, 9 × 2,000, 50 and 30,000, which total 168,050. That leaves 31,950 for
// the invoice organisation.
QList<Owner> owners() {
    QList<Owner> list{{"998", "CHK01", "1001", "ORG1", 120000}};
    // Accounts 1002 to 1010 with ORG2 to ORG10: the account number is padded to two digits, so i =
    // 2 gives "1002".
    for (int i = 2; i <= 10; ++i)
        list << Owner{"998", "CHK01", QString("10%1").arg(i, 2, 10, QChar('0')), QString("ORG%1").arg(i),
                      2000};
    list << Owner{"998", "CHK01", "1098", "ORG98", 50};
    // Another institution's template with the same form number CHK01.
    list << Owner{"997", "CHK01", "5001", "ORG5", 30000};
    int used = 0;
    for (const Owner& o : list)
        used += o.records;
    // The invoice organisation has no account number.
    list << Owner{"996", "INV01", "", "ORG9", kRecords - used};
    return list;
}

// Writes everything in one transaction: three templates, one account per owner, account 1099, and
// then every owner's print records.
void fill(fb::Connection& c) {
    fb::Transaction tx(c);
    for (const auto& [corp, form, name] : QList<std::tuple<QString, QString, QString>>{
             {"998", "CHK01", "第一銀行"}, {"997", "CHK01", "第二銀行"}, {"996", "INV01", "發票"}})
        c.execute("INSERT INTO FORM (COUNTRYSN, CORPNO, CORP, FORMNO, FORMNAME, FORMUSER) VALUES ('TW', ?, "
                  "?, ?, ?, "
                  "'PATTERN')",
                  {fb::Value(corp), fb::Value(name), fb::Value(form), fb::Value(form)});
    for (const Owner& o : owners())
        c.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ACCNO, ORGNO, ORGNAME) VALUES ('TW', ?, ?, ?, ?)",
                  {fb::Value(o.corp), fb::Value(o.acc), fb::Value(o.org), fb::Value("範例公司" + o.org)});
    // Account 1099 is not in owners(), so no print records are written for it.
    c.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ACCNO, ORGNO, ORGNAME) VALUES ('TW', '998', '1099', "
              "'ORG99', '沒有紀錄')");
    // Prepared once and executed for each of the 200,000 records.
    fb::Statement& insert = c.cached(
        "INSERT INTO PRTRECORD (COUNTRYSN, CORPNO, FORMNO, FORMCODE, FORMSTATE, ACCNO, ORGNO, CUSTNO, "
        "CUSTNAME, DATE1, DATE2, MONEY1, NOTES1) VALUES ('TW', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDate first(2019, 1, 1);
    // 2019 to 2024 inclusive: 365 × 6 + 2 leap days = 2,192 days.
    const int days = int(first.daysTo(QDate(2024, 12, 31))) + 1;
    int item = 0;
    for (const Owner& o : owners()) {
        for (int i = 0; i < o.records; ++i, ++item) {
            // Spreads an owner's records evenly over the six years. For example, record 60,000 of
            // 120,000 lands on day 60,000 × 2,192 / 120,000 = 1,096, which is 2022-01-01.
            const QDate printed = first.addDays(qint64(i) * days / o.records);
            // `item` runs across all owners, so customer numbers C00000 to C02999 are shared among
            // accounts.
            const int cust = (item * 7919) % 3000;
            // FORMCODE is i + 1 padded to seven digits, so each owner restarts at 0000001. Every
            // tenth record is voided. DATE2 is the print date and DATE1 is 30 days later. MONEY1
            // runs from 1000.00 to 1999.98.
            insert.execute({fb::Value(o.corp), fb::Value(o.form),
                            fb::Value(QString("%1").arg(i + 1, 7, 10, QChar('0'))),
                            fb::Value(i % 10 == 0 ? "作廢" : "已簽發"), fb::Value(o.acc), fb::Value(o.org),
                            fb::Value(QString("C%1").arg(cust, 5, 10, QChar('0'))),
                            fb::Value(QString("範例客戶%1").arg(cust)), fb::Value(printed.addDays(30)),
                            fb::Value(printed), fb::Value(fb::Decimal{qint64(100000 + item % 99999), 2}),
                            fb::Value(QString("貨款 %1").arg(i % 12 + 1))});
        }
    }
    tx.commit();
}

// One timed query: the selection to put on TDM, and `set` to fill the browser's fields before the
// query runs.
struct Case {
    const char* name;
    QString corpType;
    QString corp;
    QString form;
    QString acc;
    QString org;
    std::function<void(TFormPrtRecord&)> set;
    bool accountClicked = false; // the account row clicked (the detail order) instead of "查詢"
};

// Sets the query's date range: from in DTPS, to in DTPE.
void dates(TFormPrtRecord& s, const QDate& from, const QDate& to) {
    s.DTPS->setDate(from);
    s.DTPE->setDate(to);
}

// Opens the browser on the case's selection, runs its query and reports the times.
void run(TDM& dm, const Case& c) {
    // The selection is set before the accounts and forms are loaded, and each case overwrites it,
    // so cases don't depend on each other.
    dm.sel._CountrySN = "TW";
    dm.sel._CorpNO = c.corp;
    dm.sel._FormUser = "PATTERN";
    dm.sel._CorpType = c.corpType;
    dm.AcAccount();
    // Makes the case's account the current row. DBGACCClick below uses its record number.
    dm.CDSAcc->locate({"ACCNO"}, {c.acc});
    dm.AcFormShow();
    dm.CDSForm->locate({"FORMNO"}, {c.form});
    dm.sel._FormNO = c.form;
    dm.sel._ACCNO = c.acc;
    dm.sel._ORGNO = c.org;

    // The time includes constructing and showing the browser, not only the query.
    QElapsedTimer t;
    t.start();
    TFormPrtRecord screen(dm);
    screen.show();
    c.set(screen);
    if (c.accountClicked)
        screen.DBGACCClick(dm.CDSAcc->recNo());
    else
        screen.BtnQuery->click();
    // BANK cases read the cheque grid; the invoice case, with an empty type, reads the invoice
    // grid.
    QTableView* grid = c.corpType == "BANK" ? screen.DBGrid1 : screen.DBGInvoice;
    // repaint() paints now rather than on the event loop, so `shown` includes the first page
    // drawn.
    grid->repaint();
    const double shown = t.nsecsElapsed() / 1e6;
    // fetchedCount is the rows read so far. `counted` is taken only after totalCount() returns, so
    // it includes the count.
    auto* model = qobject_cast<ds::CursorModel*>(grid->model());
    const int fetched = model->fetchedCount();
    const int rows = model->totalCount();
    const double counted = t.nsecsElapsed() / 1e6;
    std::printf("%-46s %8.1f ms %8.1f ms %7d rows %4d fetched\n", c.name, shown, counted, rows, fetched);
    // Closes the browser before the next case opens a new one.
    screen.reject();
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen, so the browser is shown and painted with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Messages ("查無相關資料") are recorded, not shown.
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    // Only the first argument is checked.
    const bool noIndexes = argc > 1 && std::strcmp(argv[1], "--no-indexes") == 0;
    QTemporaryDir tmp;
    const QString dir = bench::benchDatabase(tmp, QString("%1 print records").arg(kRecords), fill);
    QDir::setCurrent(dir);
    TDM dm;
    if (!dm.StartUp()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.startError()));
        return 1;
    }
    // BENCH_SQL: statements (separated by ";") run first, to try other indexes.
    for (const QString& sql : qEnvironmentVariable("BENCH_SQL").split(';', Qt::SkipEmptyParts))
        dm.SQLConnection1.execute(sql);
    const QStringList indexes{
        "IDX_PRTRECORD_DATE1",           "IDX_PRTRECORD_DATE2",        "IDX_PRTRECORD_FORMCODE",
        "IDX_PRTRECORD_FORMCODE_DATE2",  "IDX_PRTRECORD_CUSTNO_DATE1", "IDX_PRTRECORD_CUSTNO_DATE2",
        "IDX_PRTRECORD_CUSTNO_FORMCODE", "IDX_PRTRECORD_ACCNO",        "IDX_PRTRECORD_ORGNO"};
    // Indexes not present in RDB$INDICES are skipped. The rest are set explicitly active or
    // inactive, so a database kept with BENCH_DIR after a --no-indexes run gets its indexes back.
    for (const QString& i : indexes) {
        const bool exists =
            !dm.SQLConnection1.execute("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {fb::Value(i)})
                 .rows.isEmpty();
        if (noIndexes && exists)
            dm.SQLConnection1.execute("ALTER INDEX " + i + " INACTIVE");
        else if (!noIndexes && exists)
            dm.SQLConnection1.execute("ALTER INDEX " + i + " ACTIVE");
    }
    std::printf("%s\n%-46s %11s %11s\n",
                noIndexes ? "without the browser's indexes" : "with the browser's indexes", "query",
                "first page", "counted");

    // Most cases end the range 60 days past the last print date, so it also covers DATE1, which is
    // up to 30 days later. The "by print date" cases use `last` exactly.
    const QDate first(2019, 1, 1), last(2024, 12, 31);
    const QList<Case> cases{
        {"account 120,000: one month", "BANK", "998", "CHK01", "1001", "ORG1",
         [](TFormPrtRecord& s) { dates(s, QDate(2024, 6, 1), QDate(2024, 6, 30)); }},
        {"account 120,000: one year", "BANK", "998", "CHK01", "1001", "ORG1",
         [](TFormPrtRecord& s) { dates(s, QDate(2024, 1, 1), QDate(2024, 12, 31)); }},
        {"account 120,000: six years", "BANK", "998", "CHK01", "1001", "ORG1",
         [&](TFormPrtRecord& s) { dates(s, first, last.addDays(60)); }},
        {"account 120,000: six years by print date", "BANK", "998", "CHK01", "1001", "ORG1",
         [&](TFormPrtRecord& s) {
             s.RBDateQuery2->click();
             dates(s, first, last);
         }},
        {"account 120,000 clicked: six years (detail order)", "BANK", "998", "CHK01", "1001", "ORG1",
         [&](TFormPrtRecord& s) { dates(s, first, last.addDays(60)); }, true},
        {"account 2,000: six years", "BANK", "998", "CHK01", "1005", "ORG5",
         [&](TFormPrtRecord& s) { dates(s, first, last.addDays(60)); }},
        {"account 50: six years", "BANK", "998", "CHK01", "1098", "ORG98",
         [&](TFormPrtRecord& s) { dates(s, first, last.addDays(60)); }},
        {"account without records: six years", "BANK", "998", "CHK01", "1099", "ORG99",
         [&](TFormPrtRecord& s) { dates(s, first, last.addDays(60)); }},
        {"不限帳號: six years", "BANK", "998", "CHK01", "1001", "ORG1",
         [&](TFormPrtRecord& s) {
             // Queries the template's records without limiting them to the selected account.
             s.CBAccNOALL->setChecked(true);
             dates(s, first, last.addDays(60));
         }},
        {"invoice organisation: six years", "", "996", "INV01", "", "ORG9",
         [&](TFormPrtRecord& s) { dates(s, first, last.addDays(60)); }},
        {"account 120,000: six years by 客戶代號", "BANK", "998", "CHK01", "1001", "ORG1",
         [&](TFormPrtRecord& s) {
             dates(s, first, last.addDays(60));
             // Sets the sort radio after the dates; the case name says it orders by customer
             // number.
             s.RBSCustNO->setChecked(true);
         }},
        {"account 120,000: six years by print date, by 客戶代號", "BANK", "998", "CHK01", "1001", "ORG1",
         [&](TFormPrtRecord& s) {
             s.RBDateQuery2->click();
             dates(s, first, last);
             s.RBSCustNO->setChecked(true);
         }},
        {"account 120,000: six years by print date, by 表格編號", "BANK", "998", "CHK01", "1001", "ORG1",
         [&](TFormPrtRecord& s) {
             s.RBDateQuery2->click();
             dates(s, first, last);
             s.RBSFormcode->setChecked(true);
         }},
        {"account 120,000: all numbers, by 客戶代號", "BANK", "998", "CHK01", "1001", "ORG1",
         [](TFormPrtRecord& s) {
             // Seven-digit codes 0000001 to 9999999 cover every FORMCODE written, since the
             // largest is 0120000.
             s.RBFormCodeQuery->click();
             s.EditFormCodeS->setText("0000001");
             s.EditFormCodeE->setText("9999999");
             s.RBSCustNO->setChecked(true);
         }},
        {"account 120,000: numbers 0050000-0060000", "BANK", "998", "CHK01", "1001", "ORG1",
         [](TFormPrtRecord& s) {
             s.RBFormCodeQuery->click();
             // A band of about 10,000 of the account's 120,000 numbers.
             s.EditFormCodeS->setText("0050000");
             s.EditFormCodeE->setText("0060000");
         }},
        {"account 120,000: all numbers", "BANK", "998", "CHK01", "1001", "ORG1",
         [](TFormPrtRecord& s) {
             s.RBFormCodeQuery->click();
             s.EditFormCodeS->setText("0000001");
             s.EditFormCodeE->setText("9999999");
         }},
    };
    // Cases run in order on one TDM, each in its own browser, with output flushed after each line.
    for (const Case& c : cases) {
        run(dm, c);
        std::fflush(stdout);
    }
    // Error messages recorded by the scripted dialogs during all cases, printed after the table.
    for (const QString& e : dialogs.errors())
        std::printf("error: %s\n", qPrintable(e));
    return 0;
}
