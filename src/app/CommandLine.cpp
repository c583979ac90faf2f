#include "CommandLine.h"

#include "data/Database.h"

#include <QDir>
#include <cstdio>

namespace app {

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine cl;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& target) {
            if (i + 1 >= args.size()) {
                cl.error = QString("%1 需要一個值").arg(a);
                return false;
            }
            target = args[++i];
            return true;
        };
        const bool printing = cl.command == CommandLine::Command::Print;
        if (a == "init-db" && i == 0) {
            cl.command = CommandLine::Command::InitDb;
        } else if (a == "print" && i == 0) {
            cl.command = CommandLine::Command::Print;
        } else if (printing && a == "--template") {
            if (!value(cl.templateKey))
                return cl;
        } else if (printing && a == "--user") {
            if (!value(cl.user))
                return cl;
        } else if (printing && a == "--rows") {
            if (!value(cl.rowsFile))
                return cl;
        } else if (printing && a == "--pdf") {
            if (!value(cl.pdf))
                return cl;
        } else if (printing && a == "--printer") {
            if (!value(cl.printer))
                return cl;
        } else if (printing && a == "--preview") {
            cl.preview = true;
        } else if (printing && a == "--form-picture") {
            cl.formPicture = true;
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
    if (cl.command == CommandLine::Command::Print && cl.error.isEmpty()) {
        const int outputs = int(!cl.pdf.isEmpty()) + int(!cl.printer.isEmpty()) + int(cl.preview);
        if (cl.templateKey.split('/').size() != 3)
            cl.error = "print 需要 --template 國別/機構/表單，例如 TW/998/TWDEMO01";
        else if (cl.rowsFile.isEmpty())
            cl.error = "print 需要 --rows 檔案";
        else if (outputs > 1)
            cl.error = "--pdf、--printer、--preview 只能選一個";
    }
    return cl;
}

QString usageText() {
    return "用法：\n"
           "  quillon [--dir 目錄]                    開啟主視窗\n"
           "  quillon init-db [--demo] [--dir 目錄]   建立新的資料庫 QLNS5.FDB（--demo 含範例支票）\n"
           "  quillon print --template 國別/機構/表單 [--user 帳號] --rows 檔案\n"
           "                [--pdf 輸出.pdf | --printer 印表機 | --preview] [--form-picture] [--dir 目錄]\n"
           "                列印：檔案為 UTF-8，每行一筆，欄位以 Tab 分隔，第 k 欄放入 Ak\n";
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
