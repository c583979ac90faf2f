/*
 * Reads one .xls worksheet with libfreexl into rows, formatting cells as Sheet.h describes.
 * readXls runs readXlsHere in a forked child and gets the result back through a pipe as a
 * QDataStream: a qint32 kind (0 for rows, 1 for a message) followed by the rows or the message
 * text. The parent waits for data with a time limit and a byte cap, kills the child when either is
 * exceeded, and always reaps it. A crash, kill or malformed stream becomes an InputError. If pipe
 * or fork fails, the sheet is read in-process instead.
 */
#include "Sheet.h"

#include "platform/base/Error.h"

#include <QDataStream>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <freexl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sheet {

namespace {

// Codes other than these two are reported with their number.
QString freexlError(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("找不到檔案");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("記憶體不足");
    default:
        return QString("格式錯誤（%1）").arg(code);
    }
}

// Closes the workbook on every way out.
struct Handle {
    // Filled by freexl_open. The destructor closes it on every return or throw from readXlsHere.
    const void* h = nullptr;
    ~Handle() {
        if (h)
            freexl_close(h);
    }
};

// The date text freexl gives ("2015-08-23" or "2015-08-23 10:00:00") as yyyy/M/d.
QString dateOf(const char* text) {
    const QString s = QString::fromUtf8(text);
    // Only the first ten characters are parsed as an ISO date, so any time part is dropped. Text
    // that does not parse is returned unchanged.
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d.isValid() ? dateCellText(d) : s;
}

// The worksheet read in this process.
Rows readXlsHere(const QString& path, int sheetNumber) {
    Handle wb;
    // The path goes to the library in the local 8-bit file name encoding.
    const int opened = freexl_open(QFile::encodeName(path).constData(), &wb.h);
    if (opened != FREEXL_OK) {
        if (opened == FREEXL_FILE_NOT_FOUND)
            throw quillon::InputError(QString("無法開啟檔案 %1").arg(path));
        throw quillon::InputError(
            QString("檔案 %1 已損壞或不是 .xls 活頁簿：%2").arg(path, freexlError(opened)));
    }
    // A damaged file can be "opened" without a workbook.
    if (!wb.h)
        throw quillon::InputError(QString("檔案 %1 已損壞或不是 .xls 活頁簿").arg(path));
    unsigned int sheets = 0;
    if (freexl_get_info(wb.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        throw quillon::InputError(QString("檔案 %1 已損壞：讀不到工作表").arg(path));
    // sheetNumber is 1-based. Zero, negative and too-large numbers are refused with the count of
    // sheets in the message.
    if (sheetNumber < 1 || unsigned(sheetNumber) > sheets)
        throw quillon::InputError(
            QString("活頁簿 %1 沒有第 %2 個工作表（共 %3 個）").arg(path).arg(sheetNumber).arg(sheets));
    // The library counts worksheets from 0.
    if (freexl_select_active_worksheet(wb.h, static_cast<unsigned short>(sheetNumber - 1)) != FREEXL_OK)
        throw quillon::InputError(QString("檔案 %1 已損壞：讀不到第 %2 個工作表").arg(path).arg(sheetNumber));
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(wb.h, &rowCount, &columnCount) != FREEXL_OK)
        throw quillon::InputError(QString("檔案 %1 已損壞：讀不到工作表的大小").arg(path));
    Rows rows;
    rows.reserve(int(rowCount));
    // Every row up to the reported dimensions is produced, including empty ones, so row i of the
    // list is sheet row i + 1.
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue v;
            const int got = freexl_get_cell_value(wb.h, r, c, &v);
            if (got != FREEXL_OK)
                throw quillon::InputError(QString("檔案 %1 已損壞：第 %2 列第 %3 欄讀不到（%4）")
                                              .arg(path)
                                              .arg(r + 1)
                                              .arg(c + 1)
                                              .arg(freexlError(got)));
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                text = dateOf(v.value.text_value);
                break;
            // Times keep the library's text as is, without the date conversion.
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value);
                break;
            // Other cell types, such as empty cells, produce empty text so the column positions
            // stay intact.
            default:
                break;
            }
            row.append(text);
        }
        // Trailing empty cells are dropped, which can leave a row empty. The row is still
        // appended.
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        rows.append(row);
    }
    return rows;
}

// The limit applies to each wait for data on the pipe, not to the whole read.
constexpr int kXlsSeconds = 120;                  // a reader that takes longer is stopped
// Once the received bytes pass this cap (512 MiB), the child is killed and the file is refused.
constexpr qint64 kXlsBytes = 512LL * 1024 * 1024; // the most a worksheet may come back as

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // Partial writes continue from where they stopped, and interrupted writes are retried.
        if (n < 0 && errno == EINTR)
            continue;
        // Any other failure stops silently. The parent then receives truncated data, which fails
        // its stream check.
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

// libfreexl reads outside its buffers on some damaged files: the workbook is read in a child
// process, whose rows (or refusal) come back through a pipe. A child that dies, hangs or sends
// too much is a damaged file; the program goes on.
Rows readXls(const QString& path, int sheetNumber) {
    int fds[2];
    // Without a pipe or child process, the workbook is read in this process, without protection.
    if (::pipe(fds) != 0)
        return readXlsHere(path, sheetNumber);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return readXlsHere(path, sheetNumber);
    }
    // In the child, only the write end of the pipe is used. An error caught here is sent as kind 1
    // and is not thrown.
    if (child == 0) {
        ::close(fds[0]);
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        try {
            const Rows rows = readXlsHere(path, sheetNumber);
            // The kind 0 prefix and the rows are serialized together in one buffer and written
            // after reading has finished.
            s << qint32(0) << rows;
        } catch (const quillon::Error& e) {
            s << qint32(1) << e.message();
        } catch (...) {
            s << qint32(1) << QString("檔案 %1 無法讀取").arg(path);
        }
        // The child always exits with status 0 through _exit, which skips the destructors and exit
        // handlers of the copied process. Only a crash or a kill yields another status.
        writeAll(fds[1], out);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent closes its write end first, so read() returns 0 when the child ends and the loop
    // can stop.
    QByteArray in;
    bool tooLong = false;
    char buffer[65536];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // A return of 0 is a timeout. A negative return other than an interrupt is treated the
        // same way.
        const int ready = ::poll(&p, 1, kXlsSeconds * 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            tooLong = true;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes is end of data. Any other read error also ends the loop, and the
        // stream check below judges what arrived.
        if (n <= 0)
            break;
        in.append(buffer, qsizetype(n));
        if (in.size() > kXlsBytes) {
            tooLong = true;
            break;
        }
    }
    ::close(fds[0]);
    // A child still running after a timeout or overflow is killed before it is reaped, so waitpid
    // cannot block on it.
    if (tooLong)
        ::kill(child, SIGKILL);
    int status = 0;
    // Retries only on interrupt. The child is reaped in every case.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal, such as a fault inside the library or the kill above, reads as a damaged
    // file.
    if (tooLong || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw quillon::InputError(QString("檔案 %1 已損壞或不是 .xls 活頁簿（讀取時中止）").arg(path));
    QDataStream s(in);
    qint32 kind = -1;
    s >> kind;
    // Kind 1 carries the child's own message, which is thrown unchanged in the parent.
    if (kind == 1) {
        QString message;
        s >> message;
        throw quillon::InputError(message);
    }
    Rows rows;
    s >> rows;
    // Truncated or garbled data leaves the stream status not Ok, and any kind other than 0 or 1 is
    // refused as well.
    if (kind != 0 || s.status() != QDataStream::Ok)
        throw quillon::InputError(QString("檔案 %1 已損壞或不是 .xls 活頁簿（讀取時中止）").arg(path));
    return rows;
}

} // namespace sheet
