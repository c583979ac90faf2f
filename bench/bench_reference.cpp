// The reference data at the sizes of a large office.
//   build/bench/bench_reference
//
// A database of 100,000 customers, 10,000 products and 1,000 organisations with 2,000 bank
// accounts. Timed: a key-in lookup of an account by its number as the key-in runs it (the
// lookup's rows read, checked against the table's columns, the account row read), the same for a
// customer and a product; opening the organisation screen; saving an organisation with its two
// accounts through the screen. Goals: a lookup under 50 ms, opening and saving under 1 s.
// BENCH_DIR keeps the database between runs.

#include "BenchDatabase.h"
#include "data/Database.h"
#include "data/FrmDM_.h"
#include "entry/ops/LookupRows.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "reference/FrmORG1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Sizes of the reference tables that fill() writes.
constexpr int kCustomers = 100000;
constexpr int kProducts = 10000;
constexpr int kOrganisations = 1000;

// Two consecutive indices share the first part. For example, i = 5 gives "00102-000005" and i =
// 1,999 gives "01099-001999".
QString accNo(int i) {
    return QString("0%1-%2").arg(i / 2 + 100, 4, 10, QChar('0')).arg(i, 6, 10, QChar('0'));
}

// Writes customers, products, organisations with two accounts each, and the three lookups, in one
// transaction.
void fill(fb::Connection& c) {
    fb::Transaction tx(c);
    fb::Statement& customer =
        c.cached("INSERT INTO CUSTOMER (CUSTNO, CUSTNAME, TELNO, ADDRESS1) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < kCustomers; ++i)
        customer.execute({fb::Value(QString("C%1").arg(i, 6, 10, QChar('0'))),
                          fb::Value(QString("範例客戶%1").arg(i)),
                          fb::Value(QString("02-%1").arg(i, 8, 10, QChar('0'))),
                          fb::Value(QString("台北市中正區重慶南路一段%1號").arg(i % 500))});
    fb::Statement& product = c.cached("INSERT INTO PRODUCTS (PNO, PNAME, PNUNIT, PRICE) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < kProducts; ++i)
        product.execute({fb::Value(QString("P%1").arg(i, 5, 10, QChar('0'))),
                         fb::Value(QString("物品%1").arg(i)), fb::Value("個"),
                         fb::Value(fb::Decimal{qint64(1000 + i), 2})});
    fb::Statement& org = c.cached("INSERT INTO ORG (ORGNO, ORGNAME, ADDS) VALUES (?, ?, ?)");
    // Every account gets the same country, institution code and branch.
    fb::Statement& account = c.cached("INSERT INTO ACCOUNT (ORGNO, ORGNAME, ACCNO, COUNTRYSN, CORPNO, CORP, "
                                      "CORPSUB) VALUES (?, ?, ?, 'TW', "
                                      "'998', '青嵐範例商業銀行', '總行')");
    for (int i = 0; i < kOrganisations; ++i) {
        const QString no = QString("O%1").arg(i, 4, 10, QChar('0'));
        const QString name = QString("範例公司%1").arg(i);
        org.execute({fb::Value(no), fb::Value(name), fb::Value("重慶南路一段")});
        // Organisation i gets accounts accNo(2i) and accNo(2i + 1), so the 2,000 accounts use
        // indices 0 to 1,999.
        for (int a = 0; a < 2; ++a)
            account.execute({fb::Value(no), fb::Value(name), fb::Value(accNo(2 * i + a))});
    }
    // Writes one SQLTXT row per column for form BENCH01. DFIELD starts at QRDBText002 and
    // FIELDORDER at 1: ORGNAME gets QRDBText002 and order 1, CORP gets QRDBText003 and order 2.
    const auto lookup = [&c](const QString& ac, const QString& table, const QString& key,
                             const QStringList& columns) {
        int order = 0;
        for (const QString& column : columns)
            c.execute("INSERT INTO SQLTXT (COUNTRYSN, CORPNO, FORMNO, AC, SQLTYPE, STABLE, SFIELDKEY, "
                      "SFIELD, DFIELD, "
                      "FIELDORDER) VALUES ('TW', '998', 'BENCH01', ?, 0, ?, ?, ?, ?, ?)",
                      {fb::Value(ac), fb::Value(table), fb::Value(key), fb::Value(column),
                       fb::Value(QString("QRDBText%1").arg(order + 2, 3, 10, QChar('0'))),
                       fb::Value(++order)});
    };
    lookup("ACSQLAcc", "ACCOUNT", "ACCNO", {"ORGNAME", "CORP", "CORPSUB"});
    lookup("ACSQLCust", "CUSTOMER", "CUSTNO", {"CUSTNAME", "TELNO", "ADDRESS1"});
    lookup("ACSQLProd", "PRODUCTS", "PNO", {"PNAME", "PNUNIT", "PRICE"});
    tx.commit();
}

// The lookup as the key-in runs it when the field is left; the slowest of `runs` keys.
double lookupMs(TDM& dm, const QString& ac, const std::function<QString(int)>& key, int runs) {
    double worst = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const QList<entry::ops::LookupRow> rows = entry::ops::lookupRows(dm, ac);
        if (!entry::ops::isAllowed(dm, rows) ||
            entry::ops::AcCheckQueryData(dm, rows, key(i)).rows.size() != 1) {
            std::fprintf(stderr, "%s: %s not found\n", qPrintable(ac), qPrintable(key(i)));
            return -1;
        }
        worst = std::max(worst, t.nsecsElapsed() / 1e6);
    }
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::ScriptedDialogs dialogs;
    QTemporaryDir tmp;
    const QString dir = bench::benchDatabase(tmp,
                                             QString("%1 customers, %2 products, %3 organisations")
                                                 .arg(kCustomers)
                                                 .arg(kProducts)
                                                 .arg(kOrganisations),
                                             fill);
    QDir::setCurrent(dir);
    TDM dm;
    if (!dm.StartUp()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.startError()));
        return 1;
    }
    // Matches the TW/998/BENCH01 rows written to SQLTXT. It must be set before the lookups run.
    dm.sel._CountrySN = "TW";
    dm.sel._CorpNO = "998";
    dm.sel._FormNO = "BENCH01";
    dm.sel._CorpType = "BANK";
    std::printf("%-44s %10s   goal\n", "", "slowest");
    std::printf("%-44s %7.1f ms   50 ms\n", "account lookup by number (200 keys)",
                lookupMs(
                    dm, "ACSQLAcc", [](int i) { return accNo(i * 9); }, 200));
    std::printf(
        "%-44s %7.1f ms   50 ms\n", "customer lookup by number (200 keys)",
        lookupMs(
            dm, "ACSQLCust", [](int i) { return QString("C%1").arg(i * 499, 6, 10, QChar('0')); }, 200));
    std::printf(
        "%-44s %7.1f ms   50 ms\n", "product lookup by number (200 keys)",
        lookupMs(
            dm, "ACSQLProd", [](int i) { return QString("P%1").arg(i * 49, 5, 10, QChar('0')); }, 200));

    QElapsedTimer t;
    t.start();
    TFormORG1 screen(dm);
    screen.resize(1280, 800);
    screen.show();
    // Handles the events queued by show() inside the timed span.
    QApplication::processEvents();
    std::printf("%-44s %7.1f ms   1000 ms\n", "opening the organisation screen", t.nsecsElapsed() / 1e6);
    QLineEdit* adds = screen.edit("ADDS");
    adds->setFocus();
    adds->setText("重慶南路二段");
    // setText() doesn't emit textEdited, so the signal is emitted by hand as a user's typing would
    // emit it.
    emit adds->textEdited(adds->text());
    t.restart();
    screen.ToButPost->click();
    std::printf("%-44s %7.1f ms   1000 ms\n", "saving an organisation with its 2 accounts",
                t.nsecsElapsed() / 1e6);
    // The check expects the screen's current organisation to be O0000, with both of its accounts
    // carrying the new address after the save.
    const QString accounts = dm.SQLConnection1
                                 .execute("SELECT COUNT(*) FROM ACCOUNT WHERE ORGNO = 'O0000' AND ADDS = ?",
                                          {fb::Value("重慶南路二段")})
                                 .rows.value(0)
                                 .value(0)
                                 .toString();
    // On a mismatch, prints the count together with the messages recorded by the scripted dialogs.
    if (accounts != "2")
        std::fprintf(stderr, "the save reached %s accounts, not 2 (%s)\n", qPrintable(accounts),
                     qPrintable(dialogs.messages().join(" | ")));
    screen.reject();
    return 0;
}
