/*
 * Creates the per-process scratch directories and databases the tests run on, and wraps template
 * selection so that a database error fails the current test instead of propagating. newDatabase
 * and newEmptyDatabase each take a fresh scratchDir, so no two calls share files.
 */
#include "TestSupport.h"

#include "data/Database.h"
#include "data/FrmDM_.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtTest>

namespace testsupport {

QString scratchDir() {
    QString root = qEnvironmentVariable("QUILLON_TEST_ROOT");
    if (root.isEmpty())
        root = QDir::tempPath() + "/quillon-tests";
    // The test executable's base name plus eight characters of a random UUID keeps runs of
    // different tests, and of the same test, apart.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName() + "-" +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir dir(root);
    dir.mkpath(name);
    return dir.absoluteFilePath(name);
}

fb::ConnectOptions newDatabase(bool demo) {
    const QString dir = scratchDir();
    data::createDatabase(dir, demo, /*forcedWrites=*/false);
    return data::connectOptions(dir);
}

fb::ConnectOptions newEmptyDatabase() {
    fb::ConnectOptions o;
    o.database = scratchDir() + "/EMPTY.FDB";
    o.user = "SYSDBA";
    fb::Connection c;
    c.create(o);
    // Only the options are returned; the connection used to create the file is closed here.
    c.close();
    return o;
}

bool selectTemplate(TDM& dm, const QString& formNo, const QString& corpNo, const QString& user) {
    try {
        dm.selectTemplate("TW", corpNo, formNo, user);
    } catch (const fb::DbError& e) {
        // qFail records the failure at this file and line, but the caller must still check the
        // false result and stop.
        QTest::qFail(qPrintable("no template " + formNo + ": " + e.message()), __FILE__, __LINE__);
        return false;
    }
    return true;
}

QByteArray fileChecksum(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

} // namespace testsupport
