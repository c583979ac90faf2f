#include "CommandLine.h"
#include "FrmReport_.h"
#include "ImportCommand.h"
#include "KeyInWindow.h"
#include "PrintCommand.h"
#include "StopSignals.h"
#include "Translations.h"
#include "data/Database.h"
#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/base/Interrupt.h"
#include "platform/shell/SingleInstance.h"
#include "platform/widgets/Dialogs.h"
#include "printing/CupsPrinterSource.h"
#include "printing/FrmPreView.h"
#include "printing/FrmPrt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {
// The main window of this program file is open already (in another process).
constexpr int kExitAlreadyRunning = 3;
} // namespace

int main(int argc, char** argv) {
    // Qt wants a private runtime directory; make the one it would pick, quietly, when none is set.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + "/runtime-" + QString::number(getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const app::CommandLine cl = app::parseCommandLine(args);
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s", cl.error.toLocal8Bit().constData(),
                     app::usageText(cl.command).toLocal8Bit().constData());
        return app::kExitUsage;
    }
    if (cl.help) {
        std::printf("%s", app::usageText(cl.command).toLocal8Bit().constData());
        return 0;
    }
    // Before any other thread exists. The commands that run to an end stop at their next safe
    // point; a window closes as if the user had closed it (the route below).
    app::watchStopSignals();
    try {
        if (cl.command == app::CommandLine::Command::InitDb) {
            QCoreApplication core(argc, argv);
            return app::runInitDb(cl);
        }
        const bool printing =
            cl.command == app::CommandLine::Command::Print || cl.command == app::CommandLine::Command::Import;
        if (printing && !cl.preview) {
            // Pages are drawn with fonts: a GUI application, without a screen when there is none.
            if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication gui(argc, argv);
            return cl.command == app::CommandLine::Command::Import ? app::runImport(cl) : app::runPrint(cl);
        }
    } catch (const quillon::Error& e) {
        return app::reportFailure(e);
    } catch (const std::exception& e) {
        // Not one of ours (out of memory, say): still a message and an exit code, never an abort.
        return app::reportFailure(quillon::Error(QString::fromLocal8Bit(e.what())));
    }

    // One window per program file name: a second start ends here, before any window or database.
    // QUILLON_LOCK_DIR moves the lock out of the temporary directory (the tests keep theirs apart).
    std::optional<shell::SingleInstance> instance;
    if (cl.command == app::CommandLine::Command::Window) {
        instance.emplace(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName(),
                         qEnvironmentVariable("QUILLON_LOCK_DIR"));
        if (!instance->acquire()) {
            if (isatty(STDERR_FILENO))
                std::fprintf(stderr, "%s\n", instance->error().toLocal8Bit().constData());
            return kExitAlreadyRunning;
        }
    }

    QApplication a(argc, argv);
    QApplication::setApplicationName("Quillon");
    QApplication::setFont(QFont("Noto Sans CJK TC", 10));
    if (!app::installQtTranslations(a))
        std::fprintf(stderr, "%s\n", "警告：找不到 Qt 的繁體中文翻譯（qtbase_zh_TW），對話框的按鈕會是英文");
    // SIGINT, SIGTERM, SIGHUP: every window closes as if the user had closed it, every event loop
    // (a dialog's too) ends, and main closes the database and exits with 128 + the signal.
    const app::StopSignalRoute stopRoute(&a, [](int) {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    // Stopped by a signal: 128 + its number, whatever the window's loop returned.
    auto exitCode = [](int code) {
        const int signal = quillon::stopSignal();
        return signal ? 128 + signal : code;
    };
    if (cl.command == app::CommandLine::Command::Print || cl.command == app::CommandLine::Command::Import) {
        // The preview of a print from the command line: printing from it works as from any preview.
        std::unique_ptr<TFormPreView> preview;
        const auto withPreview = [&](TFormPrt& prt) {
            preview = std::make_unique<TFormPreView>(prt.dm());
            connectPreview(*preview, prt);
        };
        return exitCode(cl.command == app::CommandLine::Command::Import ? app::runImport(cl, withPreview)
                                                                        : app::runPrint(cl, withPreview));
    }
    // The program directory is the current directory; --dir moves there first.
    if (!cl.dir.isEmpty() && !QDir::setCurrent(cl.dir)) {
        std::fprintf(stderr, "%s\n", QString("無法進入目錄 %1").arg(cl.dir).toLocal8Bit().constData());
        return 2;
    }
    const QString programDir = QDir::currentPath();
    app::warnAboutSettings(programDir);

    // In the start-up order: the data module, the main window, the print host (filing its print
    // records) and the key-in on the window, then the database is opened, then the preview; the
    // window is shown when all of them exist.
    TDM dm;
    printing::CupsPrinterSource printers;
    dm.setPrinterSource(&printers);
    TFormReport w(dm, nullptr, &printers);
    TFormPrt prt(dm);
    w.setPrintHost(&prt);
    const app::WindowKeyIn keyIn(w, dm, prt);
    const bool connected = dm.StartUp();
    // Stopped while the database was being opened: no window (the data module closes its
    // connection as it goes).
    if (quillon::stopSignal())
        return exitCode(0);
    TFormPreView preview(dm);
    connectPreview(preview, prt);
    if (!dm.startNote().isEmpty()) {
        w.statusBar()->showMessage(dm.startNote());
        std::fprintf(stderr, "%s\n", dm.startNote().toLocal8Bit().constData());
    }
    w.show();
    // Shown from the window's event loop, so that a stop signal ends the message box and the loop.
    if (!connected)
        QTimer::singleShot(0, &w, [&] { widgets::dialogs().error(&w, "錯誤", dm.startError()); });
    const int code = a.exec();
    try {
        dm.SQLConnection1.close();
    } catch (const quillon::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    }
    return exitCode(code);
}
