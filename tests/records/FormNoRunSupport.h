#pragma once
// The demo cheque with registered form numbers for `quillon print --keyin` runs: its 附註 field
// (QRDBText004) takes the next blank number (an AcFFormCode step), the demo account's range is
// registered through the registration code, and the runs' PDFs are read back as text.

#include "data/FrmDM_.h"
#include "platform/fb/FbConnection.h"
#include "records/FormNoReg.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace testsupport {

inline const QString kDemoAccount = QStringLiteral("0123-456789-0");
inline const QString kNumbersTemplate = QStringLiteral("TW/998/TWDEMO01");

// The template uses registered numbers in its 附註 field.
inline void useRegisteredNumbers(fb::Connection& db) {
    db.execute(
        "UPDATE FORM SET FORMCODE = 'T' WHERE COUNTRYSN = 'TW' AND CORPNO = '998' AND FORMNO = 'TWDEMO01'");
    db.execute("INSERT INTO INPUTPROC (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, IPSORT, CAPTION, AC) "
               "VALUES ('TW', '998', 'TWDEMO01', 'QRDBText004', 1, '表格編號', 'AcFFormCode')");
}

// Registers first + count for the demo account as the registration screen does, with a data
// module of the program directory `dir` (closed again before returning).
inline void registerDemoRange(const QString& dir, const QString& first, int count) {
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir));
    {
        TDM dm;
        QVERIFY2(dm.StartUp(), qPrintable(dm.startError()));
        dm.selectTemplate("TW", "998", "TWDEMO01");
        dm.sel._ACCNO = kDemoAccount;
        records::registerRange(dm, first, QString::number(count), QDate::currentDate());
    }
    QVERIFY(QDir::setCurrent(cwd));
}

// A key-in file: the header and one line per payee, the 附註 cell as given (empty: a number is
// handed out).
inline QByteArray keyInFile(const QList<QPair<QString, QString>>& lines) {
    QByteArray out = "受款人\t金額\t發票日期\t附註\n";
    int amount = 100;
    for (const auto& [payee, number] : lines)
        out += (payee + "\t" + QString::number(amount++) + "\t2024/05/01\t" + number + "\n").toUtf8();
    return out;
}

inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The numbers of the demo account in `state`, in number order.
inline QStringList numbersIn(fb::Connection& db, const QString& state) {
    QStringList out;
    for (const fb::Row& r : db.execute("SELECT TRIM(FORMCODE) FROM PRTRECORD WHERE FORMNO = 'TWDEMO01' AND "
                                       "ACCNO = ? AND FORMSTATE = ? ORDER BY FORMCODE",
                                       {fb::Value(kDemoAccount), fb::Value(state)})
                                .rows)
        out << r[0].toString();
    return out;
}

} // namespace testsupport
