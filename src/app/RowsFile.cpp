/*
 * Reads a tab-separated UTF-8 rows file into one list of fields per line and checks the values
 * against the working columns' widths. LineReader hands out one line at a time from 64 KiB reads,
 * and readRowsFile decodes and checks each line as it comes. A line that grows past
 * maxRowsLineBytes() therefore fails without the rest of it being buffered. checkValueWidths runs
 * separately on the rows read, counting characters by code point against workingColumnWidth.
 */
#include "RowsFile.h"

#include "platform/base/Error.h"
#include "platform/base/Interrupt.h"

#include <QFile>
#include <QStringDecoder>

namespace app {

using quillon::InputError;

namespace {

// Splits a byte stream into lines without ever holding more than one line and one read ahead.
class LineReader {
public:
    // limit is the most bytes a line may have, not counting its line end.
    LineReader(QIODevice& in, qsizetype limit) : m_in(in), m_limit(limit) {}

    enum class Next { Line, End, TooLong };

    // Accepts LF, CR and CR LF as line ends, and a final line without one is returned at the end
    // of input. Example: "a\r", then a read boundary, then "\nb" gives "a" and then "b", with no
    // empty line between them.
    Next next(QByteArray& line) {
        for (;;) {
            const char* data = m_buf.constData();
            bool pendingCr = false;
            for (qsizetype i = m_scan; i < m_buf.size(); ++i) {
                const char c = data[i];
                if (c != '\n' && c != '\r')
                    continue;
                // A CR at the end of what was read may be the first half of a CR LF.
                if (c == '\r' && i + 1 == m_buf.size() && !m_eof) {
                    // Scanning resumes at the CR itself, so after fill() it is seen again together
                    // with the byte that follows it.
                    m_scan = i;
                    pendingCr = true;
                    break;
                }
                // A line of exactly limit bytes is accepted.
                if (i - m_pos > m_limit)
                    return Next::TooLong;
                line = m_buf.mid(m_pos, i - m_pos);
                qsizetype after = i + 1;
                if (c == '\r' && after < m_buf.size() && data[after] == '\n')
                    ++after;
                m_pos = m_scan = after;
                return Next::Line;
            }
            if (!pendingCr)
                m_scan = m_buf.size();
            // Checked before reading on, so an unterminated run longer than the limit stops the
            // reader while at most one chunk past it is held.
            if (m_buf.size() - m_pos > m_limit)
                return Next::TooLong;
            // An empty final read ends the input; text after the last line end becomes the last
            // line.
            if (m_eof) {
                if (m_pos >= m_buf.size())
                    return Next::End;
                line = m_buf.mid(m_pos);
                m_pos = m_scan = m_buf.size();
                return Next::Line;
            }
            fill();
        }
    }

private:
    // When the bytes already handed out are dropped, m_scan keeps its place relative to m_pos.
    void fill() {
        // Drop what has been handed out before reading on.
        if (m_pos > 0) {
            m_buf.remove(0, m_pos);
            m_scan -= m_pos;
            m_pos = 0;
        }
        const QByteArray chunk = m_in.read(64 * 1024);
        // An empty read is taken as the end even when it comes from a read error; readRowsFile
        // checks the file's error state at End.
        if (chunk.isEmpty())
            m_eof = true;
        m_buf += chunk;
    }

    QIODevice& m_in;
    const qsizetype m_limit;
    QByteArray m_buf;
    qsizetype m_pos = 0;  // start of the next line in m_buf
    qsizetype m_scan = 0; // where the search for its end goes on
    bool m_eof = false;
};

// Counts code points: a surrogate pair is one character, so a character outside the Basic
// Multilingual Plane counts 1, not 2.
qsizetype characters(const QString& s) {
    qsizetype n = 0;
    for (const QChar c : s)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

} // namespace

int workingColumnWidth(int k) {
    // db/001_schema.sql: A1, A2 VARCHAR(512); A3 … A35 VARCHAR(128); A36 VARCHAR(80); the rest 64.
    if (k <= 2)
        return 512;
    if (k <= 35)
        return 128;
    if (k == 36)
        return 80;
    return 64;
}

// The longest line a valid row can take: every column full at 4 UTF-8 bytes per character, plus
// one tab between columns; A1 alone allows 2048 bytes.
qsizetype maxRowsLineBytes() {
    qsizetype bytes = rows::kColumnCount - 1; // the tabs
    for (int k = 1; k <= rows::kColumnCount; ++k)
        bytes += 4 * qsizetype(workingColumnWidth(k));
    return bytes;
}

QList<QStringList> readRowsFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw InputError(QString("無法讀取資料檔 %1：%2").arg(path, f.errorString()));
    LineReader reader(f, maxRowsLineBytes());
    QList<QStringList> rows;
    // lineNo counts every line, blank ones included, so messages name the file's own line number.
    int lineNo = 0;
    int blankLine = 0; // the first blank line since the last row
    QByteArray line;
    for (;;) {
        quillon::checkStop();
        const LineReader::Next n = reader.next(line);
        if (n == LineReader::Next::End) {
            if (f.error() != QFileDevice::NoError)
                throw InputError(QString("無法讀取資料檔 %1：%2").arg(path, f.errorString()));
            break;
        }
        ++lineNo;
        if (n == LineReader::Next::TooLong)
            throw InputError(
                QString("資料檔 %1 第 %2 行超過 %3 位元組，比最寬的一筆工作資料（A1 到 A170 全滿）還長")
                    .arg(path)
                    .arg(lineNo)
                    .arg(maxRowsLineBytes()));
        // Three marker bytes at the very start of the file are dropped before decoding; on any
        // other line they stay.
        if (lineNo == 1 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        // A new stateless decoder for each line, so an invalid sequence is reported on its own
        // line.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(line);
        if (utf8.hasError())
            throw InputError(QString("資料檔 %1 第 %2 行不是 UTF-8 文字").arg(path).arg(lineNo));
        // Lines of only whitespace count as blank. Blank lines after the last row are accepted,
        // but one before or between rows fails with the number of the first blank line.
        if (text.trimmed().isEmpty()) {
            if (blankLine == 0)
                blankLine = lineNo;
            continue;
        }
        if (blankLine != 0)
            throw InputError(
                QString("資料檔 %1 第 %2 行是空白行：資料列之前與之間不可有空白行").arg(path).arg(blankLine));
        // Fields are not trimmed, and a line may have fewer fields than there are columns.
        const QStringList fields = text.split('\t');
        if (fields.size() > rows::kColumnCount)
            throw InputError(QString("資料檔 %1 第 %2 行有 %3 個欄位，最多只能到 A170")
                                 .arg(path)
                                 .arg(lineNo)
                                 .arg(fields.size()));
        rows << fields;
    }
    return rows;
}

// The reported line is r + 1, which matches the file because readRowsFile refuses blank lines
// before or between rows. The first value over its column's width throws, naming column k's
// caption when one is given.
void checkValueWidths(const QString& path, const QList<QStringList>& rows,
                      const QHash<int, QString>& captions) {
    for (int r = 0; r < rows.size(); ++r) {
        for (int k = 1; k <= rows[r].size(); ++k) {
            const qsizetype n = characters(rows[r][k - 1]);
            const int width = workingColumnWidth(k);
            if (n <= width)
                continue;
            const QString caption = captions.value(k);
            const QString column =
                caption.isEmpty() ? QString("A%1 ").arg(k) : QString("A%1（%2）").arg(k).arg(caption);
            throw InputError(QString("資料檔 %1 第 %2 行 %3的值有 %4 個字，超過這一欄最多 %5 個字")
                                 .arg(path)
                                 .arg(r + 1)
                                 .arg(column)
                                 .arg(n)
                                 .arg(width));
        }
    }
}

} // namespace app
