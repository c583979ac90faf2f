/*
 * Reads one worksheet of an .xlsx package as rows. workbookOf follows the package relationships to
 * find the workbook part, the sheet parts in workbook order, the shared strings and the styles.
 * sharedStrings and dateStyles load those parts before the sheet, because cellText needs both. The
 * sheet part is then streamed once. Flags track whether a token lies inside a cell value, an
 * inline string or a phonetic run. Each closed cell is padded into its column, and each closed row
 * is padded into its row position. Every part is parsed by parseMember as it inflates, and DTDs
 * are refused.
 */
#include "Sheet.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>
#include <functional>

namespace sheet {

namespace {

// Upper limits for column and row numbers. A cell or row reference beyond them marks the part as
// damaged.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;

// The result is returned for the caller to throw, so each call site reads as "throw damaged(...)".
quillon::InputError damaged(const QString& path, const QString& part, const QString& why) {
    return quillon::InputError(QString("檔案 %1 已損壞（%2）：%3").arg(path, part, why));
}

// Feeds a member to a handler token by token while it inflates. Document type declarations
// (and with them any entity definitions) are refused.
void parseMember(zipfile::ZipReader& zip, const QString& member,
                 const std::function<void(const QXmlStreamReader&)>& onToken) {
    // One reader is kept across all chunks. Each chunk is added and then parsed as far as it goes.
    QXmlStreamReader xml;
    auto pump = [&] {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::Invalid) {
                // A premature end only means the current chunk ran out. Parsing resumes when the
                // next chunk arrives.
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    return;
                throw damaged(zip.path(), member, xml.errorString());
            }
            // Any DTD or entity reference refuses the whole part, so no entity is ever expanded.
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
                throw damaged(zip.path(), member, "含有文件類型宣告或外部實體，不予讀取");
            onToken(xml);
        }
    };
    // The callback always returns true, so every chunk of the member is fed to the reader.
    zip.stream(member, [&](const QByteArray& chunk) {
        xml.addData(chunk);
        pump();
        return true;
    });
    // A document that is still unfinished after the last chunk is refused, with the reader's error
    // text or with "incomplete".
    if (!xml.atEnd() || xml.hasError())
        throw damaged(zip.path(), member, xml.hasError() ? xml.errorString() : QString("內容不完整"));
}

QString attr(const QXmlStreamReader& xml, const char* name) {
    // A missing attribute gives an empty string.
    return xml.attributes().value(QLatin1String(name)).toString();
}

// The relationship targets of a part: id -> member name inside the archive.
QHash<QString, QString> relationships(zipfile::ZipReader& zip, const QString& relsMember,
                                      const QString& baseDir) {
    QHash<QString, QString> targets;
    if (!zip.contains(relsMember))
        return targets;
    parseMember(zip, relsMember, [&](const QXmlStreamReader& xml) {
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            QString target = attr(xml, "Target");
            // External targets are not inside the archive, so they are not recorded.
            if (attr(xml, "TargetMode") == QLatin1String("External"))
                return;
            // A leading '/' is relative to the package root. Anything else is resolved against
            // baseDir: with base "xl", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml"
            // and "../x.xml" becomes "x.xml".
            target = target.startsWith('/') ? target.mid(1) : QDir::cleanPath(baseDir + '/' + target);
            if (target.startsWith('/'))
                target = target.mid(1);
            // A repeated Id keeps the last target seen.
            targets.insert(attr(xml, "Id"), target);
        }
    });
    return targets;
}

struct Workbook {
    // The default used when the root relationships are missing or name no office document.
    QString member = QStringLiteral("xl/workbook.xml");
    // An entry is empty when a sheet's relationship id is unknown. readXlsx refuses such a sheet
    // only when it is the one asked for.
    QStringList sheetMembers; // in workbook order
    // Empty when the package has none. The same holds for styles.
    QString sharedStrings;
    QString styles;
    bool date1904 = false;
};

// "xl/workbook.xml" gives "xl". A name without '/' gives an empty string.
QString dirOf(const QString& member) {
    const int slash = member.lastIndexOf('/');
    return slash < 0 ? QString() : member.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and "book.xml" gives
// "_rels/book.xml.rels".
QString relsOf(const QString& member) {
    const QString dir = dirOf(member);
    const QString file = member.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + '/') + "_rels/" + file + ".rels";
}

Workbook workbookOf(zipfile::ZipReader& zip) {
    Workbook wb;
    const QString officeDocument =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
    // The officeDocument relationship type must match exactly. If several match, the last one
    // wins.
    if (zip.contains("_rels/.rels")) {
        parseMember(zip, "_rels/.rels", [&](const QXmlStreamReader& xml) {
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
                attr(xml, "Type") == officeDocument) {
                QString t = attr(xml, "Target");
                wb.member = t.startsWith('/') ? t.mid(1) : QDir::cleanPath(t);
            }
        });
    }
    // Refused when the workbook part named by the relationships, or the default one, is not in the
    // archive.
    if (!zip.contains(wb.member))
        throw quillon::InputError(QString("檔案 %1 不是 .xlsx 活頁簿（沒有 %2）").arg(zip.path(), wb.member));
    const QHash<QString, QString> rels = relationships(zip, relsOf(wb.member), dirOf(wb.member));
    parseMember(zip, wb.member, [&](const QXmlStreamReader& xml) {
        if (!xml.isStartElement())
            return;
        if (xml.name() == QLatin1String("sheet")) {
            QString id;
            // The id attribute is found by local name, whatever its namespace prefix. If several
            // such attributes exist, the last one wins.
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            wb.sheetMembers << rels.value(id);
        } else if (xml.name() == QLatin1String("workbookPr")) {
            // Only "1" or "true" in any case turns on the 1904 date system. A missing attribute
            // leaves the 1900 system.
            const QString v = attr(xml, "date1904");
            wb.date1904 =
                v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
    });
    // Shared strings and styles are found by the file-name ending of any workbook relationship
    // target.
    for (auto it = rels.constBegin(); it != rels.constEnd(); ++it) {
        if (it.value().endsWith("sharedStrings.xml"))
            wb.sharedStrings = it.value();
        else if (it.value().endsWith("styles.xml"))
            wb.styles = it.value();
    }
    return wb;
}

// Entry i is shared string i, which a cell of type "s" refers to by that index.
QStringList sharedStrings(zipfile::ZipReader& zip, const QString& member) {
    QStringList strings;
    if (member.isEmpty() || !zip.contains(member))
        return strings;
    QString current;
    bool inText = false;
    // Nesting depth of phonetic runs. Text inside them is left out, so a string holds only its
    // visible runs, joined in order.
    int phonetic = 0;
    parseMember(zip, member, [&](const QXmlStreamReader& xml) {
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si"))
                current.clear();
            else if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t"))
                inText = phonetic == 0;
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("t"))
                inText = false;
            else if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == QLatin1String("si"))
                strings << current;
        } else if (xml.isCharacters() && inText) {
            // Characters can arrive as several tokens, so they are appended to the current string.
            current += xml.text();
        }
    });
    return strings;
}

// For every cell style (index of cellXfs): whether its number format shows a date.
QList<bool> dateStyles(zipfile::ZipReader& zip, const QString& member) {
    QList<bool> dates;
    if (member.isEmpty() || !zip.contains(member))
        return dates;
    // Custom format codes by id. The position of an xf in formatIds is the style index that cells
    // name with their s attribute.
    QHash<int, QString> codes;
    QList<int> formatIds;
    bool inCellXfs = false;
    parseMember(zip, member, [&](const QXmlStreamReader& xml) {
        if (xml.isStartElement()) {
            // Only xf elements inside cellXfs count, so cell style xfs elsewhere do not shift the
            // indices.
            if (xml.name() == QLatin1String("numFmt"))
                codes.insert(attr(xml, "numFmtId").toInt(), attr(xml, "formatCode"));
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf"))
                formatIds << attr(xml, "numFmtId").toInt();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    });
    // A custom code overrides the built-in meaning of its id, so -1 is passed and only the code
    // decides. Otherwise the id alone decides: an xf with id 14 and no custom code gives true.
    for (const int id : formatIds)
        dates << isDateFormat(codes.contains(id) ? -1 : id, codes.value(id));
    return dates;
}

// "BC12" -> column 55 (1-based) and row 12; 0 for a part that is missing.
void cellRef(const QString& ref, int& column, int& row) {
    column = 0;
    row = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        // Letters count in base 26 from A = 1, in any case. "BC" gives 2, then 2 × 26 + 3 = 55.
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // Stopping here leaves a value above the limit, which the caller refuses as damaged.
        if (column > kMaxColumns)
            break;
    }
    bool ok = false;
    // No digits, or text that does not parse, leaves row at 0.
    row = ref.mid(i).toInt(&ok);
    if (!ok)
        row = 0;
}

// One c element as read: column is 1-based, type comes from t, style from s, value from the text
// of v, inlineText from the visible t text of an is element.
struct Cell {
    int column = 0;
    QString type;
    int style = 0;
    QString value;
    QString inlineText;
};

} // namespace

Rows readXlsx(const QString& path, int sheetNumber, const zipfile::Limits& limits) {
    zipfile::ZipReader zip(path, limits);
    const Workbook wb = workbookOf(zip);
    // sheetNumber is 1-based in workbook order, and out-of-range numbers are refused with the
    // sheet count.
    if (sheetNumber < 1 || sheetNumber > wb.sheetMembers.size())
        throw quillon::InputError(QString("活頁簿 %1 沒有第 %2 個工作表（共 %3 個）")
                                      .arg(path)
                                      .arg(sheetNumber)
                                      .arg(wb.sheetMembers.size()));
    const QString member = wb.sheetMembers[sheetNumber - 1];
    // Both an unknown relationship id (empty name) and a part missing from the archive are
    // refused.
    if (member.isEmpty() || !zip.contains(member))
        throw damaged(path, QString("第 %1 個工作表").arg(sheetNumber), "找不到工作表的內容");
    const QStringList strings = sharedStrings(zip, wb.sharedStrings);
    const QList<bool> dates = dateStyles(zip, wb.styles);

    Rows rows;
    QStringList row;
    int rowNumber = 0;
    Cell cell;
    bool inCell = false, inValue = false, inInline = false, inInlineText = false;
    int phonetic = 0;
    auto cellText = [&](const Cell& c) -> QString {
        // Type "s" must be a valid index into the shared strings. A missing or bad index marks the
        // sheet as damaged.
        if (c.type == QLatin1String("s")) {
            bool ok = false;
            const int i = c.value.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= strings.size())
                throw damaged(path, member, QString("共用字串 %1 不存在").arg(c.value));
            return strings[i];
        }
        if (c.type == QLatin1String("inlineStr"))
            return c.inlineText;
        if (c.type == QLatin1String("str") || c.type == QLatin1String("e"))
            return c.value;
        // Only "1" reads as TRUE. Any other value reads as FALSE.
        if (c.type == QLatin1String("b"))
            return c.value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (c.type == QLatin1String("d")) {
            const QDate d = QDate::fromString(c.value.left(10), Qt::ISODate);
            return d.isValid() ? dateCellText(d) : c.value;
        }
        // Numeric or untyped cells from here on. An empty value is an empty cell.
        if (c.value.trimmed().isEmpty())
            return {};
        bool ok = false;
        const double v = c.value.trimmed().toDouble(&ok);
        // A value that is not a number is returned as written.
        if (!ok)
            return c.value;
        // A date style turns the number into a date only when serialDate gives a valid date.
        // Otherwise the plain number is shown.
        if (c.style >= 0 && c.style < dates.size() && dates[c.style]) {
            const QDate d = serialDate(v, wb.date1904);
            if (d.isValid())
                return dateCellText(d);
        }
        return numberText(v);
    };
    auto flushRow = [&] {
        // No row has started yet, so there is nothing to flush.
        if (rowNumber < 1)
            return;
        // Missing rows are padded with empty lists. After row 2, a row numbered 5 pads the list to
        // 4 entries and lands at index 4.
        while (rows.size() < rowNumber - 1)
            rows.append(QStringList());
        // Trailing empty cells are dropped before the row is stored.
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        rows.append(row);
        row.clear();
    };
    parseMember(zip, member, [&](const QXmlStreamReader& xml) {
        if (xml.isStartElement()) {
            const auto n = xml.name();
            if (n == QLatin1String("row")) {
                bool ok = false;
                // A row without a usable r attribute follows the previous row.
                const int r = attr(xml, "r").toInt(&ok);
                const int next = ok ? r : rowNumber + 1;
                // Row numbers must rise strictly and stay within kMaxRows, which also keeps the
                // padding in flushRow bounded.
                if (next <= rowNumber || next > kMaxRows)
                    throw damaged(path, member, QString("列號 %1 不正確").arg(attr(xml, "r")));
                rowNumber = next;
                row.clear();
            } else if (n == QLatin1String("c")) {
                cell = Cell();
                int column = 0, r = 0;
                cellRef(attr(xml, "r"), column, r);
                // A cell without a usable column follows the last cell already in the row.
                cell.column = column > 0 ? column : row.size() + 1;
                // Columns must rise strictly within a row and stay within kMaxColumns, so no cell
                // overwrites an earlier one.
                if (cell.column > kMaxColumns || cell.column <= row.size())
                    throw damaged(path, member, QString("儲存格 %1 的位置不正確").arg(attr(xml, "r")));
                cell.type = attr(xml, "t");
                // A missing or non-numeric s attribute gives style 0.
                cell.style = attr(xml, "s").toInt();
                inCell = true;
            } else if (inCell && n == QLatin1String("v")) {
                inValue = true;
            } else if (inCell && n == QLatin1String("is")) {
                inInline = true;
            } else if (inInline && n == QLatin1String("rPh")) {
                // Phonetic runs can nest. Only text at depth 0 is kept as inline text.
                ++phonetic;
            } else if (inInline && n == QLatin1String("t")) {
                inInlineText = phonetic == 0;
            }
        } else if (xml.isEndElement()) {
            const auto n = xml.name();
            if (n == QLatin1String("v")) {
                inValue = false;
            } else if (n == QLatin1String("t")) {
                inInlineText = false;
            } else if (n == QLatin1String("rPh")) {
                --phonetic;
            } else if (n == QLatin1String("is")) {
                inInline = false;
            } else if (n == QLatin1String("c") && inCell) {
                inCell = false;
                // Skipped columns are padded with empty strings. A cell in column 3 after column 1
                // adds one empty string before its own text.
                while (row.size() < cell.column - 1)
                    row.append(QString());
                row.append(cellText(cell));
            } else if (n == QLatin1String("row")) {
                flushRow();
            }
        } else if (xml.isCharacters()) {
            // The value and the inline text can each arrive as several character tokens, so both
            // are appended.
            if (inValue)
                cell.value += xml.text();
            else if (inInlineText)
                cell.inlineText += xml.text();
        }
    });
    return rows;
}

} // namespace sheet
