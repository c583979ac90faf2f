/*
 * Reads a text file into rows in two stages. decode picks an encoding from a byte-order mark, or
 * else from whether the whole file is valid UTF-8, and falls back to CP950 line by line. It
 * returns one string with LF between lines and no trailing LF. splitTabs or splitCommas then cut
 * that string into cells, so the splitters only ever see '\n' as a line end. readTextBytes finally
 * drops trailing empty cells from each row and keeps empty rows, so each row stays at its line
 * position.
 */
#include "Sheet.h"

#include "platform/base/Error.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace sheet {

namespace {

// One line in CP950 (Big5 with the usual extensions); nothing when the bytes are not CP950.
std::optional<QString> fromCp950(const QByteArray& line) {
    // A converter is opened and closed for each line, so no shift state carries from one line to
    // the next.
    iconv_t cd = iconv_open("UTF-8", "CP950");
    if (cd == iconv_t(-1))
        return std::nullopt;
    // The output room is three bytes per input byte plus 4. If iconv runs out of room it fails,
    // and the line is refused like invalid bytes.
    QByteArray out(line.size() * 3 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(line.constData());
    size_t inLeft = size_t(line.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Input left unconverted, such as a lead byte cut off at the end of the line, also refuses the
    // line.
    if (done == size_t(-1) || inLeft != 0)
        return std::nullopt;
    // outLeft is the unused tail of the buffer, so truncating by it leaves exactly the converted
    // UTF-8.
    out.truncate(out.size() - int(outLeft));
    return QString::fromUtf8(out);
}

QList<QByteArray> byteLines(const QByteArray& bytes) {
    // "a\r\nb\n" splits into "a\r", "b" and "". Dropping the last empty element and the CRs gives
    // "a" and "b". An empty input gives no lines.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// The file as text, lines joined with LF.
QString decode(const QByteArray& bytes, const QString& name) {
    // Decodes all of `data` in one pass and refuses it on any invalid sequence. It is used only
    // for UTF-16, where no line number is given.
    auto strict = [&](QStringConverter::Encoding enc, const QByteArray& data, const QString& what) {
        QStringDecoder d(enc, QStringConverter::Flag::Stateless);
        const QString text = d.decode(data);
        if (d.hasError())
            throw quillon::InputError(QString("檔案 %1 不是有效的 %2 文字").arg(name, what));
        return text;
    };
    // With a UTF-8 mark, each line is decoded by itself so that an error can name its 1-based line
    // number.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QList<QByteArray> lines = byteLines(bytes.mid(3));
        QStringList out;
        // A stateless decoder per line, so an error in one line is never carried into the next.
        for (int i = 0; i < lines.size(); ++i) {
            QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            out << d.decode(lines[i]);
            if (d.hasError())
                throw quillon::InputError(
                    QString("檔案 %1 第 %2 行不是有效的 UTF-8 文字").arg(name).arg(i + 1));
        }
        return out.join('\n');
    }
    // FF FE selects little endian and FE FF big endian. The two mark bytes are skipped before
    // decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QString text =
            strict(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, bytes.mid(2), "UTF-16");
        // Every CR is removed, including one inside a line, and then one trailing LF is removed,
        // which matches the byte-line path.
        text.remove('\r');
        if (text.endsWith('\n'))
            text.chop(1);
        return text;
    }
    {
        // Without a mark, the whole file is tried as UTF-8 first. It is re-decoded by lines only
        // so that CRLF and the final LF are handled as on the other paths.
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = d.decode(bytes);
        if (!d.hasError()) {
            QStringList out;
            for (const QByteArray& l : byteLines(bytes))
                out << QString::fromUtf8(l);
            return out.join('\n');
        }
    }
    // A file with any invalid UTF-8 is read entirely as CP950. The first line that is not CP950
    // either stops the read, with its number.
    const QList<QByteArray> lines = byteLines(bytes);
    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        const std::optional<QString> line = fromCp950(lines[i]);
        if (!line)
            throw quillon::InputError(
                QString("檔案 %1 第 %2 行不是有效的 UTF-8 或 Big5（CP950）文字").arg(name).arg(i + 1));
        out << *line;
    }
    return out.join('\n');
}

Rows splitTabs(const QString& text) {
    Rows rows;
    // Empty text gives no rows. Otherwise every line becomes a row, and an empty line becomes one
    // empty cell, which is trimmed later.
    if (text.isEmpty())
        return rows;
    for (const QString& line : text.split('\n'))
        rows.append(line.split('\t'));
    return rows;
}

Rows splitCommas(const QString& text, const QString& name) {
    Rows rows;
    QStringList row;
    QString field;
    // `line` counts LFs seen, including those inside quotes, so an unclosed quote is reported at
    // the line where it opened.
    int line = 1;
    int i = 0;
    const int n = text.size();
    bool fieldStarted = false;
    auto endField = [&] {
        row.append(field);
        field.clear();
        fieldStarted = false;
    };
    while (i < n) {
        const QChar c = text[i];
        // A quote opens a quoted value only at the start of a field. A quote in the middle of a
        // field stays as an ordinary character.
        if (!fieldStarted && (c == '"' || (c == '=' && i + 1 < n && text[i + 1] == '"'))) {
            // A quoted value, or ="value" as written for a spreadsheet: the text inside.
            const int startLine = line;
            // Skips the opening '"' or the two characters '="', the form csvLine writes with
            // `formula`.
            i += c == '=' ? 2 : 1;
            bool closed = false;
            while (i < n) {
                if (text[i] == '"') {
                    // A doubled quote inside a quoted value stands for one quote character.
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // LF and commas inside quotes stay in the value, so one value can span lines.
                if (text[i] == '\n')
                    ++line;
                field += text[i++];
            }
            if (!closed)
                throw quillon::InputError(QString("檔案 %1 第 %2 行的引號沒有結束").arg(name).arg(startLine));
            // Characters after the closing quote, before the next comma, are appended to the same
            // field: "ab"c reads as abc.
            fieldStarted = true;
            continue;
        }
        if (c == ',') {
            endField();
            ++i;
            continue;
        }
        if (c == '\n') {
            endField();
            rows.append(row);
            row.clear();
            ++line;
            ++i;
            continue;
        }
        field += c;
        fieldStarted = true;
        ++i;
    }
    // The final line has no LF after decoding, so it is flushed here. "a,b" gives [a, b], and "a,"
    // gives [a, ""], whose empty cell is trimmed later.
    if (fieldStarted || !row.isEmpty()) {
        endField();
        rows.append(row);
    }
    return rows;
}

} // namespace

Rows readTextBytes(const QByteArray& bytes, QChar separator, const QString& name) {
    const QString text = decode(bytes, name);
    Rows rows = separator == '\t' ? splitTabs(text) : splitCommas(text, name);
    // Rows emptied by trimming stay in the list, which keeps row i at line i + 1.
    for (QStringList& row : rows)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    return rows;
}

Rows readText(const QString& path, QChar separator) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw quillon::InputError(QString("無法開啟檔案 %1：%2").arg(path, f.errorString()));
    // The whole file is read into memory before decoding, because the encoding is chosen from all
    // of its bytes.
    return readTextBytes(f.readAll(), separator, path);
}

} // namespace sheet
