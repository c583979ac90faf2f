/*
 * Turns the program's arguments into a CommandLine and builds the usage texts, both from one table
 * of option definitions per command. parseCommandLine takes the command word off the front and
 * checks the remaining words with scanArguments, so that those refusals are worded in Chinese. It
 * then hands the words to QCommandLineParser, copies the values into fields, and checks ranges and
 * combinations. The first problem found goes into error and is returned at once. usageText and
 * synopsis read the same tables, so an option added to optionsOf shows up in both parsing and
 * help. reportFailure maps errors to exit codes, and runInitDb creates the database in the chosen
 * directory.
 */
#include "CommandLine.h"

#include "data/Database.h"
#include "platform/base/Error.h"
#include "platform/base/Interrupt.h"

#include <QCommandLineParser>
#include <QDir>
#include <algorithm>
#include <cstdio>

namespace app {

namespace {

using Command = CommandLine::Command;

// One option of a command. The required flag only decides how synopsis brackets the option;
// parseCommandLine checks for missing options itself.
struct OptionDef {
    QStringList names; // the first is the long name
    QString valueName; // empty: a switch
    QString description;
    bool required = false;
    // synopsis joins only neighbouring entries of one group into "a | b", so the members of a
    // group must stand next to each other in optionsOf. The exclusion itself is checked in
    // parseCommandLine.
    int group = 0; // options of one non-zero group exclude each other
};

// Names go long first, short second; optionNames reverses them to "-h, --help", and findOption
// accepts "h" only after a single dash.
const OptionDef kHelp{{"help", "h"}, {}, "顯示這個說明"};
const OptionDef kDir{{"dir"}, "目錄", "程式目錄（放資料庫與設定檔），預設為目前目錄"};

// The order of each list is the order of the synopsis and of the options table in the usage. The
// window and any unlisted command fall through to {kDir, kHelp}.
QList<OptionDef> optionsOf(Command c) {
    switch (c) {
    case Command::InitDb:
        return {{{"demo"}, {}, "加入範例機構與範例支票範本 TW/998/TWDEMO01"}, kDir, kHelp};
    case Command::Print:
        return {
            {{"template"}, "國別/機構/表單", "要用的範本，例如 TW/998/TWDEMO01", true},
            {{"user"}, "帳號", "以這個帳號列印（用帳號自己的套印內容，沒有時用標準定義）"},
            {{"rows"}, "檔案", "工作資料：UTF-8 文字，每行一筆，欄位以 Tab 分隔，第 k 欄放入 Ak", true, 2},
            {{"keyin"},
             "檔案",
             "輸入資料：UTF-8 文字，第一行是輸入欄位名稱，之後每行一張，欄位以 Tab "
             "分隔，照畫面輸入的規則處理",
             true,
             2},
            {{"copies"}, "張數", "--keyin 的每一行印這麼多張（有流水號的欄位逐張編號）", false, 3},
            {{"monthly"}, "張數", "--keyin 的每一行印這麼多張，每月一張（日期逐張加一個月）", false, 3},
            {{"pdf"}, "輸出.pdf", "寫成 PDF 檔", false, 1},
            {{"printer"}, "印表機", "在這台印表機列印（預設為範本設定的印表機）", false, 1},
            {{"preview"}, {}, "開啟預覽視窗（可從預覽列印或存成 PDF）", false, 1},
            {{"form-picture"}, {}, "連同表單底圖一起印出"},
            {{"crossed-check"}, "yes|no", "--keyin：印或不印範本的「平行線」（記入範本，同主視窗的勾選）"},
            {{"nonnegotiable"},
             "yes|no",
             "--keyin：印或不印範本的「禁止背書轉讓」（記入範本，同主視窗的勾選）"},
            {{"save-only"}, "說明", "--keyin：不列印，把輸入的各行以這個說明存成一筆輸入存檔"},
            kDir,
            kHelp,
        };
    // import has no --rows or --keyin. Its three outputs share group 1, so the synopsis shows
    // "[--pdf … | --printer … | --preview]".
    case Command::Import:
        return {
            {{"template"}, "國別/機構/表單", "要用的範本，例如 TW/998/TWDEMO01", true},
            {{"user"}, "帳號", "以這個帳號列印（用帳號自己的套印內容，沒有時用標準定義）"},
            {{"file"},
             "檔案",
             "匯入檔：活頁簿（.xlsx、.xls）、Tab 分隔的 .txt 或逗號分隔的 .csv；第一列是標題，之後每列一張，"
             "第 1 欄是序號，第 k + 1 欄是第 k 個輸入欄位",
             true},
            {{"sheet"}, "N", "讀活頁簿的第 N 個工作表（預設為 1）"},
            {{"pdf"}, "輸出.pdf", "寫成 PDF 檔", false, 1},
            {{"printer"}, "印表機", "在這台印表機列印（預設為範本設定的印表機）", false, 1},
            {{"preview"}, {}, "開啟預覽視窗（可從預覽列印或存成 PDF）", false, 1},
            kDir,
            kHelp,
        };
    case Command::Window:
        break;
    }
    return {kDir, kHelp};
}

// The window has no command word and gets an empty string; synopsis never asks for it.
QString commandWord(Command c) {
    switch (c) {
    case Command::InitDb:
        return "init-db";
    case Command::Print:
        return "print";
    case Command::Import:
        return "import";
    case Command::Window:
        break;
    }
    return {};
}

// The one-line purpose printed under each synopsis.
QString purposeOf(Command c) {
    switch (c) {
    case Command::InitDb:
        return "建立新的資料庫 QLNS5.FDB（已有 QLNS5.FDB 或 QLNS3.FDB 時不建立）";
    case Command::Print:
        return "列印：選範本、讀入工作資料、執行處理步驟，寫成 PDF、送往印表機或預覽";
    case Command::Import:
        return "匯入套印：讀入活頁簿或文字檔的每一列，照範本的匯入格式印成表單（全部或全不）";
    case Command::Window:
        break;
    }
    return "開啟主視窗";
}

// Columns a text takes on a terminal: East Asian characters take two.
int displayWidth(const QString& s) {
    // Counts UTF-16 code units: "--dir 目錄" is 6 + 2 × 2 = 10 columns.
    int w = 0;
    for (const QChar c : s)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

QString padded(const QString& s, int width) {
    // Strings already wider than width come back unchanged, because the padding count is clamped
    // at 0.
    return s + QString(std::max(0, width - displayWidth(s)), ' ');
}

QString optionSynopsis(const OptionDef& d) {
    // Uses only the long name: "--template 國別/機構/表單", or "--preview" for a switch.
    return "--" + d.names.first() + (d.valueName.isEmpty() ? QString() : " " + d.valueName);
}

// "quillon print --template … [--user …] …", wrapped under the command's first option; the
// text stands after `prefixWidth` columns.
QString synopsis(Command c, int prefixWidth) {
    // The parts are the words to lay out: program name, command word, then one bracketed part per
    // option or group.
    QStringList parts{"quillon"};
    if (c != Command::Window)
        parts << commandWord(c);
    const QList<OptionDef> defs = optionsOf(c);
    for (int i = 0; i < defs.size(); ++i) {
        const OptionDef& d = defs[i];
        // --help is left out of every synopsis; the closing line of usageText() points to it
        // instead.
        if (d.names.first() == "help")
            continue;
        // Starting at i, collects every following definition of the same group into one part,
        // whether it is required or not taken from the first member.
        if (d.group != 0) {
            QStringList alternatives;
            while (i < defs.size() && defs[i].group == d.group)
                alternatives << optionSynopsis(defs[i++]);
            // Steps back one, because the for loop's ++i would otherwise skip the first definition
            // after the group.
            --i;
            parts << (d.required ? "(" + alternatives.join(" | ") + ")"
                                 : "[" + alternatives.join(" | ") + "]");
        } else {
            parts << (d.required ? optionSynopsis(d) : "[" + optionSynopsis(d) + "]");
        }
    }
    // Continuation lines start under the first option. For print with prefix 6 that is 6 +
    // width("quillon print") 13 + 1 = column 20.
    const QString indent(prefixWidth + displayWidth(parts.mid(0, 2).join(' ')) + 1, ' ');
    QString text;
    // column counts from prefixWidth because the caller prints that prefix itself: "用法：" is 6
    // columns wide and each usageText() line starts with 2 spaces.
    int column = prefixWidth;
    for (const QString& p : parts) {
        // A part that would pass column 96 starts a new indented line. The first part is never
        // wrapped, because column is still at prefixWidth.
        if (column > prefixWidth && column + 1 + displayWidth(p) > 96) {
            text += "\n" + indent;
            column = displayWidth(indent);
        } else if (column > prefixWidth) {
            text += ' ';
            ++column;
        }
        text += p;
        column += displayWidth(p);
    }
    return text;
}

// Single-letter names get one dash and longer ones two; the value placeholder follows the last
// name.
QString optionNames(const OptionDef& d) {
    QStringList names;
    for (const QString& n : d.names)
        names << (n.size() == 1 ? "-" + n : "--" + n);
    std::reverse(names.begin(), names.end()); // "-h, --help"
    return names.join(", ") + (d.valueName.isEmpty() ? QString() : " " + d.valueName);
}

// Accepts "--name", "--name=value" (the name ends at the first '=') or exactly two characters
// "-x". Anything else, including a bare word or "-", gets nullptr. The pointer points into defs
// and is valid only while that list lives.
const OptionDef* findOption(const QList<OptionDef>& defs, const QString& arg) {
    QString name;
    if (arg.startsWith("--"))
        name = arg.mid(2).section('=', 0, 0);
    else if (arg.size() == 2 && arg.startsWith('-'))
        name = arg.mid(1);
    else
        return nullptr;
    // A long form must name a name longer than one letter and a short form a one-letter name, so
    // "--h" and "-dir" are both unknown.
    for (const OptionDef& d : defs)
        if (d.names.contains(name) && (arg.startsWith("--") ? name.size() > 1 : name.size() == 1))
            return &d;
    return nullptr;
}

// What the parser would refuse only in English: unknown words, a value missing or not wanted.
QString scanArguments(const QList<OptionDef>& defs, const QStringList& args) {
    // An option that takes a value and has no "=" swallows the next word as its value, whatever it
    // looks like: "--pdf --preview" makes "--preview" the file name.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const OptionDef* d = findOption(defs, a);
        if (!d)
            return QString("無法辨識的參數：%1").arg(a);
        // Only the long form can carry an inline value; "-h=x" was already refused by findOption.
        const bool inlineValue = a.startsWith("--") && a.contains('=');
        if (d->valueName.isEmpty() && inlineValue)
            return QString("%1 不接受值").arg("--" + d->names.first());
        if (!d->valueName.isEmpty() && !inlineValue) {
            if (i + 1 >= args.size())
                return QString("%1 需要一個值（%2）").arg(a, d->valueName);
            ++i;
        }
    }
    // Empty means every word was understood; parseCommandLine then lets QCommandLineParser read
    // them.
    return {};
}

} // namespace

// The command word counts only as the first argument. "--dir x print" is a window run, and "print"
// is then refused as an unknown argument.
CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine cl;
    QStringList args = arguments;
    if (!args.isEmpty() && args.first() == "init-db") {
        cl.command = Command::InitDb;
        args.removeFirst();
    } else if (!args.isEmpty() && args.first() == "print") {
        cl.command = Command::Print;
        args.removeFirst();
    } else if (!args.isEmpty() && args.first() == "import") {
        cl.command = Command::Import;
        args.removeFirst();
    }
    // Options of other commands are not in defs, so they are refused and their fields keep their
    // defaults.
    const QList<OptionDef> defs = optionsOf(cl.command);
    cl.error = scanArguments(defs, args);
    if (!cl.error.isEmpty())
        return cl;

    QCommandLineParser parser;
    // Matches how findOption reads single-dash words. Words such as "-hx" never get this far,
    // because scanArguments already refused them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const OptionDef& d : defs)
        parser.addOption(QCommandLineOption(d.names, d.description, d.valueName));
    // QCommandLineParser treats the first element as the program name, so one is put in front.
    if (!parser.parse(QStringList{"quillon"} + args)) {
        cl.error = QString("無法辨識的參數：%1").arg(parser.errorText());
        return cl;
    }
    if (!parser.positionalArguments().isEmpty()) {
        cl.error = QString("無法辨識的參數：%1").arg(parser.positionalArguments().first());
        return cl;
    }
    // Every occurrence of a repeated option is checked, and blank values such as "--pdf=" or
    // "--pdf '  '" are refused. After this an empty field means the option was not given.
    for (const OptionDef& d : defs) {
        if (d.valueName.isEmpty())
            continue;
        for (const QString& v : parser.values(d.names.first()))
            if (v.trimmed().isEmpty()) {
                cl.error = QString("--%1 的值不可為空白").arg(d.names.first());
                return cl;
            }
    }
    auto value = [&](const char* name) { return parser.isSet(name) ? parser.value(name) : QString(); };
    cl.help = parser.isSet("help");
    cl.dir = value("dir");
    if (cl.command == Command::InitDb)
        cl.demo = parser.isSet("demo");
    if (cl.command == Command::Print) {
        cl.templateKey = value("template");
        cl.user = value("user");
        cl.rowsFile = value("rows");
        cl.keyinFile = value("keyin");
        cl.pdf = value("pdf");
        cl.printer = value("printer");
        cl.preview = parser.isSet("preview");
        cl.formPicture = parser.isSet("form-picture");
        // Both options fill cl.copies; monthly only records which one set it. If both are given,
        // the second one wins here, and the combination is refused further down.
        for (const QString& name : {QStringLiteral("copies"), QStringLiteral("monthly")}) {
            if (!parser.isSet(name))
                continue;
            bool ok = false;
            const int n = parser.value(name).trimmed().toInt(&ok);
            // Leading and trailing blanks are trimmed first, so " 3" is accepted; "0", "1000" and
            // "abc" are refused.
            if (!ok || n < 1 || n > kMaxCopies) {
                cl.error = QString("--%1 需要 1 到 %2 的整數").arg(name).arg(kMaxCopies);
                return cl;
            }
            cl.copies = n;
            cl.monthly = name == QLatin1String("monthly");
        }
        // Values are compared lower-cased, so "YES" means true. An option that is not given leaves
        // the optional empty, which means the template's stored setting.
        for (const QString& name : {QStringLiteral("crossed-check"), QStringLiteral("nonnegotiable")}) {
            if (!parser.isSet(name))
                continue;
            const QString v = parser.value(name).trimmed().toLower();
            if (v != "yes" && v != "no") {
                cl.error = QString("--%1 只能是 yes 或 no").arg(name);
                return cl;
            }
            (name == QLatin1String("crossed-check") ? cl.crossedCheck : cl.nonnegotiable) = v == "yes";
        }
        // The description is kept trimmed; it cannot be blank because blank values were refused
        // above.
        if (parser.isSet("save-only"))
            cl.saveOnly = parser.value("save-only").trimmed();
    }
    if (cl.command == Command::Import) {
        cl.templateKey = value("template");
        cl.user = value("user");
        cl.importFile = value("file");
        cl.pdf = value("pdf");
        cl.printer = value("printer");
        cl.preview = parser.isSet("preview");
        if (parser.isSet("sheet")) {
            bool ok = false;
            cl.sheet = parser.value("sheet").trimmed().toInt(&ok);
            // --sheet must be 1 to kMaxSheet (255); the field stays 1 when the option is absent.
            if (!ok || cl.sheet < 1 || cl.sheet > kMaxSheet) {
                cl.error = QString("--sheet 需要 1 到 %1 的整數").arg(kMaxSheet);
                return cl;
            }
        }
        // --help skips the combination checks, so "import --help" works without the required
        // options.
        if (cl.help)
            return cl;
        // "TW/998/TWDEMO01" passes. "TW/998" and "TW//X" fail, and an empty key splits into one
        // empty part and fails too.
        const QStringList key = cl.templateKey.split('/');
        bool keyComplete = key.size() == 3;
        for (const QString& part : key)
            keyComplete = keyComplete && !part.trimmed().isEmpty();
        if (!keyComplete)
            cl.error = "import 需要 --template 國別/機構/表單，例如 TW/998/TWDEMO01";
        else if (cl.importFile.isEmpty())
            cl.error = "import 需要 --file 檔案";
        else if (int(!cl.pdf.isEmpty()) + int(!cl.printer.isEmpty()) + int(cl.preview) > 1)
            cl.error = "--pdf、--printer、--preview 只能選一個";
        return cl;
    }
    // The window, init-db and any help request need no combination checks.
    if (cl.help || cl.command != Command::Print)
        return cl;
    const QStringList key = cl.templateKey.split('/');
    bool keyComplete = key.size() == 3;
    for (const QString& part : key)
        keyComplete = keyComplete && !part.trimmed().isEmpty();
    // The number of outputs chosen, counted before the chain so that two of the checks can use it.
    const int outputs = int(!cl.pdf.isEmpty()) + int(!cl.printer.isEmpty()) + int(cl.preview);
    // Checks run in this order and only the first failure is reported. "--rows a --copies 2" gives
    // the copies message even if other problems follow.
    if (!keyComplete)
        cl.error = "print 需要 --template 國別/機構/表單，例如 TW/998/TWDEMO01";
    else if (cl.rowsFile.isEmpty() && cl.keyinFile.isEmpty())
        cl.error = "print 需要 --rows 檔案 或 --keyin 檔案";
    else if (!cl.rowsFile.isEmpty() && !cl.keyinFile.isEmpty())
        cl.error = "--rows 與 --keyin 只能選一個";
    else if (parser.isSet("copies") && parser.isSet("monthly"))
        cl.error = "--copies 與 --monthly 只能選一個";
    else if (cl.keyinFile.isEmpty() && (parser.isSet("copies") || parser.isSet("monthly")))
        cl.error = QString("--%1 只能與 --keyin 一起使用")
                       .arg(QString(parser.isSet("copies") ? "copies" : "monthly"));
    else if (cl.keyinFile.isEmpty() && (cl.crossedCheck || cl.nonnegotiable || cl.saveOnly))
        cl.error = QString("--%1 只能與 --keyin 一起使用")
                       .arg(QString(cl.crossedCheck    ? "crossed-check"
                                    : cl.nonnegotiable ? "nonnegotiable"
                                                       : "save-only"));
    else if (cl.saveOnly && (outputs > 0 || cl.formPicture))
        cl.error = "--save-only 不列印，不能與 --pdf、--printer、--preview、--form-picture 一起使用";
    else if (cl.saveOnly && (parser.isSet("copies") || parser.isSet("monthly")))
        cl.error = "--save-only 不能與 --copies 或 --monthly 一起使用";
    else if (!cl.keyinFile.isEmpty() && cl.preview)
        cl.error = "--keyin 還不能與 --preview 一起使用";
    else if (outputs > 1)
        cl.error = "--pdf、--printer、--preview 只能選一個";
    // An empty error means the caller may act on the fields.
    return cl;
}

QString usageText(Command c) {
    // The options column is as wide as the widest option's names, measured in display columns, so
    // the descriptions line up.
    const QList<OptionDef> defs = optionsOf(c);
    int width = 0;
    for (const OptionDef& d : defs)
        width = std::max(width, displayWidth(optionNames(d)));
    // The window's usage is the program's: every command, then the window's own options.
    QString text = c == Command::Window ? "用法：\n" + usageText()
                                        : "用法：" + synopsis(c, 6) + "\n" + purposeOf(c) + "\n";
    text += "選項：\n";
    for (const OptionDef& d : defs)
        text += "  " + padded(optionNames(d), width) + "  " + d.description + "\n";
    return text;
}

QString usageText() {
    // Each command's synopsis is indented 2 columns, with its purpose on the next line indented 6.
    QString text;
    for (const Command c : {Command::Window, Command::InitDb, Command::Print, Command::Import})
        text += "  " + synopsis(c, 2) + "\n      " + purposeOf(c) + "\n";
    text += "各命令的選項：quillon init-db --help、quillon print --help、quillon import --help\n";
    return text;
}

// The message goes to standard error in the local 8-bit encoding.
int reportFailure(const quillon::Error& e) {
    std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    // Signal 2 gives exit code 130.
    if (const auto* stopped = dynamic_cast<const quillon::Interrupted*>(&e))
        return 128 + stopped->signal();
    // A failure while a stop was pending is the stop's doing.
    if (const int signal = quillon::stopSignal())
        return 128 + signal;
    // kExitFailed is returned only when no signal was involved.
    return kExitFailed;
}

void warnAboutSettings(const QString& programDir) {
    // An empty warning means there is nothing to say.
    const QString warning = data::settingsFileWarning(programDir);
    if (!warning.isEmpty())
        std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
}

int runInitDb(const CommandLine& cl) {
    // A relative --dir is made absolute against the current directory, so the messages show a full
    // path.
    const QString dir = QDir(cl.dir.isEmpty() ? QDir::currentPath() : cl.dir).absolutePath();
    try {
        // The settings warning comes before the database is made. A throw from either step is
        // turned into the exit code by reportFailure.
        warnAboutSettings(dir);
        data::createDatabase(dir, cl.demo);
    } catch (const quillon::Error& e) {
        return reportFailure(e);
    }
    // Prints the full path of the database created and returns 0.
    std::printf(
        "%s\n",
        QString("已建立資料庫 %1").arg(QDir(dir).absoluteFilePath("QLNS5.FDB")).toLocal8Bit().constData());
    return 0;
}

} // namespace app
