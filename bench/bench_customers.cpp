// Customers and products at 100,000 customers and 10,000 products, on this machine.
//   build/bench/bench_customers [--no-indexes]
//
// Goals: a key-in lookup by number (customer or product) under 50 ms; key-in's name search (at
// most two matches asked for) under 0.3 s, for a rare name and for a one-character name that every
// customer has. Without a goal: the name search fetching every match, opening the customer screen
// (every customer loaded), its "客戶清單", and the main window's customer list (first screen and
// count). --no-indexes makes the number indexes inactive first, to show what they are for.
// BENCH_DIR keeps the database between runs.

#include "BenchDatabase.h"
#include "data/Database.h"
#include "data/FrmDM_.h"
#include "platform/dataset/CursorModel.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "reference/Customers.h"
#include "reference/FrmCustomer1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCustomers = 100000;
constexpr int kProducts = 10000;

void fill(fb::Connection& c) {
    fb::Transaction tx(c);
    fb::Statement& customer =
        c.cached("INSERT INTO CUSTOMER (ITEMNO, CUSTNO, CUSTNAME, VATNUM, TELNO, ACCNO, "
                 "NAME, ADDRESS1, CITY, BANK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= kCustomers; ++i) {
        const int k = int((qint64(i) * 7919) % kCustomers) + 1; // stored out of number order
        customer.execute(
            {fb::Value(k), fb::Value(QString("C%1").arg(k, 7, 10, QChar('0'))),
             fb::Value(QString("台灣範例實業股份有限公司第 %1 分公司").arg(k)),
             fb::Value(QString::number(10000000 + k)), fb::Value(QString("02-2%1").arg(k, 7, 10, QChar('0'))),
             fb::Value(QString("0123-456-%1").arg(k)), fb::Value(QString("王小明%1").arg(k % 100)),
             fb::Value(QString("臺北市中正區重慶南路一段 %1 號").arg(k % 500)), fb::Value("臺北市"),
             fb::Value("青嵐範例商業銀行")});
    }
    fb::Statement& product = c.cached("INSERT INTO PRODUCTS (PNO, PNAME, PRICE, PNUNIT) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= kProducts; ++i) {
        const int k = int((qint64(i) * 7919) % kProducts) + 1;
        product.execute({fb::Value(QString("P%1").arg(k, 6, 10, QChar('0'))),
                         fb::Value(QString("範例物品 %1").arg(k)), fb::Value(fb::Decimal{qint64(k) * 125, 2}),
                         fb::Value("個")});
    }
    tx.commit();
}

struct Figures {
    double first = 0, median = 0, worst = 0;
};

// `runs` runs of `work(i)`: the first (statement prepared, pages read) and the rest.
template <class F> Figures timed(int runs, F work) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work(i);
        ms << t.nsecsElapsed() / 1e6;
    }
    Figures f;
    f.first = ms.first();
    QList<double> rest = ms.mid(1);
    std::sort(rest.begin(), rest.end());
    f.median = rest.value(rest.size() / 2);
    f.worst = rest.isEmpty() ? f.first : rest.last();
    return f;
}

void line(const char* what, const Figures& f, double goalMs) {
    const bool met = goalMs <= 0 || std::max(f.first, f.worst) < goalMs;
    std::printf("%-52s first %8.2f ms  median %8.2f ms  worst %8.2f ms  %s\n", what, f.first, f.median,
                f.worst,
                goalMs <= 0 ? ""
                : met       ? "(goal met)"
                            : "(GOAL MISSED)");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    const bool noIndexes = argc > 1 && std::strcmp(argv[1], "--no-indexes") == 0;
    QTemporaryDir tmp;
    const QString dir = bench::benchDatabase(
        tmp, QString("%1 customers and %2 products").arg(kCustomers).arg(kProducts), fill);
    QDir::setCurrent(dir);
    TDM dm;
    if (!dm.StartUp()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.startError()));
        return 1;
    }
    fb::Connection& conn = dm.SQLConnection1;
    for (const char* index : {"IDX_CUSTOMER_CUSTNO", "IDX_PRODUCTS_PNO"})
        conn.execute(QString("ALTER INDEX %1 %2").arg(index, noIndexes ? "INACTIVE" : "ACTIVE"));
    std::printf("%s\n", noIndexes ? "without the number indexes" : "with the number indexes");

    // Key-in lookups, as the lookup step runs them (the key a typed parameter).
    line("customer by number (key-in lookup)",
         timed(50,
               [&](int i) {
                   const int k = int((qint64(i) * 104729) % kCustomers) + 1;
                   conn.execute("SELECT * FROM CUSTOMER WHERE CUSTNO = ?",
                                {fb::Value(QString("C%1").arg(k, 7, 10, QChar('0')))});
               }),
         50);
    line("product by number (key-in lookup)",
         timed(50,
               [&](int i) {
                   const int k = int((qint64(i) * 104729) % kProducts) + 1;
                   conn.execute("SELECT * FROM PRODUCTS WHERE PNO = ?",
                                {fb::Value(QString("P%1").arg(k, 6, 10, QChar('0')))});
               }),
         50);
    // Key-in's name search asks for two rows: enough to tell one match from several.
    line("name search, rare name (FIRST 2)",
         timed(5, [&](int) { reference::customersNamedLike(conn, "第 99999 分公司"); }), 300);
    line("name search, one character in every name (FIRST 2)",
         timed(5, [&](int) { reference::customersNamedLike(conn, "台"); }), 300);
    line("name search, rare name, every match fetched",
         timed(3,
               [&](int) {
                   conn.execute("SELECT * FROM CUSTOMER WHERE CUSTNAME LIKE ?",
                                {fb::Value("%第 99999 分公司%")});
               }),
         0);
    line("name search, one character, every match fetched",
         timed(
             3,
             [&](int) { conn.execute("SELECT * FROM CUSTOMER WHERE CUSTNAME LIKE ?", {fb::Value("%台%")}); }),
         0);

    // Without a goal: the customer screen and the main window's list, every customer.
    {
        QElapsedTimer t;
        t.start();
        TFormCustomer1 screen(dm);
        screen.show();
        QApplication::processEvents();
        const double opened = t.nsecsElapsed() / 1e6;
        t.restart();
        screen.ToButCustomerShow->click();
        QApplication::processEvents();
        const double listed = t.nsecsElapsed() / 1e6;
        t.restart();
        screen.reject();
        const double closed = t.nsecsElapsed() / 1e6;
        std::printf("customer screen: opened %.0f ms, 客戶清單 %.0f ms, closed %.0f ms (%d customers)\n",
                    opened, listed, closed,
                    dm.CDSCustomer->isOpen() ? dm.CDSCustomer->recordCount() : kCustomers);
    }
    {
        QElapsedTimer t;
        t.start();
        ds::CursorModel list;
        list.open(conn, TDM::customerListSql());
        for (int r = 0; r < 40 && r < list.rowCount(); ++r)
            for (int col = 0; col < list.columnCount(); ++col)
                list.data(list.index(r, col));
        const double shown = t.nsecsElapsed() / 1e6;
        t.restart();
        const int total = list.totalCount();
        std::printf("main window's customer list: first screen %.1f ms, counted %.1f ms (%d customers)\n",
                    shown, t.nsecsElapsed() / 1e6, total);
    }
    return 0;
}
