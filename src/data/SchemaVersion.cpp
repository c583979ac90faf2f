#include "SchemaVersion.h"

#include "FileOps.h"
#include "platform/base/Interrupt.h"
#include "platform/fb/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

namespace data {

namespace {

const char kCreateVersionTable[] = "CREATE TABLE SCHEMA_VERSION ("
                                   " VERSION INTEGER NOT NULL,"
                                   " SCRIPT VARCHAR(80),"
                                   " APPLIED TIMESTAMP,"
                                   " CONSTRAINT PK_SCHEMA_VERSION PRIMARY KEY (VERSION))";

bool hasVersionTable(fb::Connection& conn) {
    const fb::Result r =
        conn.execute("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SCHEMA_VERSION'");
    return r.rows.at(0).at(0).toInt64().value_or(0) > 0;
}

// Created and committed on its own: rows cannot go into a table created in the same transaction.
// An empty table still reads as version 1.
void ensureVersionTable(fb::Connection& conn) {
    if (hasVersionTable(conn))
        return;
    try {
        conn.execute(kCreateVersionTable);
    } catch (const fb::DbError&) {
        // Another program sharing the database may have made it at the same moment.
        if (!hasVersionTable(conn))
            throw;
    }
}

// Other programs attached to the database (the engine's own helpers not counted).
qint64 otherAttachments(fb::Connection& conn) {
    const fb::Result r =
        conn.execute("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                     "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
    return r.rows.at(0).at(0).toInt64().value_or(0);
}

void requireSoleAttachment(fb::Connection& conn, const QString& database, int from, int to) {
    if (otherAttachments(conn) == 0)
        return;
    throw fb::DbError(QString("另一個程式正在使用資料庫 %1，無法把它的結構從版本 %2 更新到版本 %3；"
                              "請先結束其他使用它的程式，再開啟一次。")
                          .arg(database, QString::number(from), QString::number(to)));
}

// When a file last changed, to tell whether another program wrote to it while it was copied.
QString changeStamp(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return QString("%1 %2.%3 %4.%5")
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec));
}

// "<file>.before-v<version>", or with "-2", "-3", ... when that name is taken: an earlier copy is
// never replaced.
QString backupName(const QString& file, int version) {
    const QString base = file + ".before-v" + QString::number(version);
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + "-" + QString::number(n);
    return name;
}

// Puts the copy made before the upgrade back in place of the database file, as one rename. Done
// while this program is still attached to the old file, so that no other program can be working
// in the file that is replaced.
void restoreFrom(const QString& backup, const QString& file) {
    const QString restoring = file + ".restoring";
    QFile::remove(restoring);
    copyFileSynced(backup, restoring);
    try {
        replaceFile(restoring, file);
    } catch (...) {
        QFile::remove(restoring);
        throw;
    }
}

QString failureText(const QString& database, int from, int to, const QString& backup) {
    return QString("無法把資料庫 %1 的結構從版本 %2 更新到版本 %3，資料庫沒有任何改變%4。"
                   "請把這段訊息交給技術支援。")
        .arg(database, QString::number(from), QString::number(to),
             backup.isEmpty() ? QString() : QString("（更新前的複本：%1）").arg(backup));
}

} // namespace

QList<Upgrade> builtInUpgrades() {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})_.+\\.sql$"));
    QList<Upgrade> upgrades;
    const QDir dir(":/db/upgrade");
    for (const QString& name : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        const auto m = pattern.match(name);
        if (!m.hasMatch())
            throw quillon::Error(QString("資料庫升級腳本的檔名不合規則：%1（應為 NNNN_名稱.sql）").arg(name));
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw quillon::Error(QString("讀不到內建檔案 %1").arg(f.fileName()));
        upgrades << Upgrade{m.captured(1).toInt(), name, QString::fromUtf8(f.readAll())};
    }
    return upgrades;
}

int newestVersion(const QList<Upgrade>& upgrades) {
    int expected = 2;
    for (const Upgrade& u : upgrades) {
        if (u.version != expected)
            throw quillon::Error(QString("資料庫升級腳本的版本不連續：%1 是版本 %2，應為版本 %3")
                                     .arg(u.name)
                                     .arg(u.version)
                                     .arg(expected));
        ++expected;
    }
    return expected - 1;
}

int newestSchemaVersion() {
    return newestVersion(builtInUpgrades());
}

int schemaVersion(fb::Connection& conn) {
    if (!hasVersionTable(conn))
        return 1;
    const fb::Result r = conn.execute("SELECT MAX(VERSION) FROM SCHEMA_VERSION");
    return int(std::max<qint64>(1, r.rows.at(0).at(0).toInt64().value_or(1)));
}

int applyUpgrades(fb::Connection& conn, const QList<Upgrade>& upgrades) {
    const int newest = newestVersion(upgrades);
    if (schemaVersion(conn) >= newest)
        return schemaVersion(conn);
    ensureVersionTable(conn);
    fb::Transaction tx(conn);
    // Read again inside the transaction: another program sharing a server database may have
    // upgraded it meanwhile. Its uncommitted rows make the inserts below wait for it.
    const int current = schemaVersion(conn);
    for (const Upgrade& u : upgrades) {
        if (u.version <= current)
            continue;
        quillon::checkStop();
        conn.execute("INSERT INTO SCHEMA_VERSION (VERSION, SCRIPT, APPLIED) VALUES (?, ?, CURRENT_TIMESTAMP)",
                     {fb::Value(u.version), fb::Value(u.name)});
        fb::runSqlScript(conn, u.sql, u.name);
    }
    quillon::checkStop();
    try {
        tx.commit();
    } catch (const fb::DbError& e) {
        // The engine builds indexes and checks the new definitions when the transaction commits.
        QStringList names;
        for (const Upgrade& u : upgrades)
            if (u.version > current)
                names << u.name;
        throw fb::DbError(QString("提交資料庫結構更新（%1）時失敗：\n%2").arg(names.join("、"), e.message()),
                          e.gdsCode(), e.sqlCode());
    }
    return current;
}

UpgradeResult bringUpToDate(fb::Connection& conn, const fb::ConnectOptions& options, bool embedded,
                            const QList<Upgrade>& upgrades) {
    const QString database = options.database;
    const int newest = newestVersion(upgrades);
    int current = 0;
    try {
        current = schemaVersion(conn);
    } catch (const fb::DbError& e) {
        throw fb::DbError(QString("無法讀取資料庫 %1 的結構版本\n%2").arg(database, e.message()), e.gdsCode(),
                          e.sqlCode());
    }
    if (current > newest)
        throw fb::DbError(QString("資料庫 %1 的結構版本是 %2，比這個程式認得的版本 %3 新；"
                                  "為了不損壞資料，程式不開啟它。請改用較新版本的 Quillon。")
                              .arg(database, QString::number(current), QString::number(newest)));
    if (current == newest)
        return {current, current, {}};

    QString backup;
    if (embedded) {
        requireSoleAttachment(conn, database, current, newest);
        // The copy is taken from the closed file, so that no page is being written meanwhile.
        conn.close();
        backup = backupName(database, newest);
        const QString before = changeStamp(database);
        try {
            copyFileSynced(database, backup);
        } catch (const quillon::Error& e) {
            throw quillon::InputError(
                QString("更新資料庫 %1 的結構之前無法先複製一份，所以沒有更新，資料庫沒有任何改變。\n%2")
                    .arg(database, e.message()));
        }
        // Another program that took the file, or wrote to it, while it was copied may have left a
        // copy that is not whole: it is not kept, and nothing is upgraded.
        bool taken = changeStamp(database) != before;
        QString detail; // what the engine said, if it refused
        if (!taken) {
            try {
                conn.open(options);
                taken = otherAttachments(conn) != 0;
            } catch (const quillon::Error& e) {
                taken = true;
                detail = "\n" + e.message();
            }
        }
        if (taken) {
            try {
                conn.close();
            } catch (const quillon::Error&) {
            }
            QFile::remove(backup);
            throw fb::DbError(QString("另一個程式正在使用資料庫 %1，無法把它的結構從版本 %2 更新到版本 %3；"
                                      "請先結束其他使用它的程式，再開啟一次。")
                                  .arg(database, QString::number(current), QString::number(newest)) +
                              detail);
        }
    }

    try {
        applyUpgrades(conn, upgrades);
    } catch (const quillon::Error& e) {
        const bool stopped = dynamic_cast<const quillon::Interrupted*>(&e) != nullptr;
        if (!stopped && !embedded) {
            // Another program sharing the server database brought it up to date first.
            try {
                if (schemaVersion(conn) >= newest)
                    return {current, newest, {}};
            } catch (const quillon::Error&) {
            }
        }
        if (embedded) {
            try {
                restoreFrom(backup, database);
            } catch (const quillon::Error& restore) {
                throw fb::DbError(QString("無法把資料庫 %1 的結構從版本 %2 更新到版本 %3；變更已經復原，"
                                          "但無法用更新前的複本 %4 換回原檔：%5\n%6")
                                      .arg(database, QString::number(current), QString::number(newest),
                                           backup, restore.message(), e.message()));
            }
        }
        if (stopped)
            throw;
        throw fb::DbError(failureText(database, current, newest, backup) + "\n" + e.message());
    }
    return {current, newest, backup};
}

QString upgradeNote(const UpgradeResult& result, const QString& database) {
    if (result.from == result.to)
        return {};
    QString note = QString("資料庫 %1 的結構已從版本 %2 更新到版本 %3")
                       .arg(database, QString::number(result.from), QString::number(result.to));
    if (!result.backup.isEmpty())
        note += QString("；更新前的複本：%1").arg(result.backup);
    return note + "。";
}

} // namespace data
