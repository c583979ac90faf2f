#include "CommandLine.h"

#include "data/Database.h"

#include <QDir>
#include <cstdio>

namespace app {

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine cl;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "init-db" && i == 0) {
            cl.command = CommandLine::Command::InitDb;
        } else if (a == "--dir") {
            if (i + 1 >= args.size()) {
                cl.error = "--dir 需要一個目錄";
                return cl;
            }
            cl.dir = args[++i];
        } else if (a.startsWith("--dir=")) {
            cl.dir = a.mid(6);
        } else if (a == "--demo" && cl.command == CommandLine::Command::InitDb) {
            cl.demo = true;
        } else if (a == "--help" || a == "-h") {
            cl.command = CommandLine::Command::Help;
        } else {
            cl.error = QString("無法辨識的參數：%1").arg(a);
            return cl;
        }
    }
    return cl;
}

QString usageText() {
    return "用法：\n"
           "  quillon [--dir 目錄]                    開啟主視窗\n"
           "  quillon init-db [--demo] [--dir 目錄]   建立新的資料庫 QLNS5.FDB（--demo 含範例支票）\n";
}

int runInitDb(const CommandLine& cl) {
    const QString dir = QDir(cl.dir.isEmpty() ? QDir::currentPath() : cl.dir).absolutePath();
    try {
        data::createDatabase(dir, cl.demo);
    } catch (const fb::DbError& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::printf(
        "%s\n",
        QString("已建立資料庫 %1").arg(QDir(dir).absoluteFilePath("QLNS5.FDB")).toLocal8Bit().constData());
    return 0;
}

} // namespace app
