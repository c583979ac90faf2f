/*
 * Reads and writes which of the current template's input fields are stored in which PRTRECORD
 * column. offeredColumns turns the country's INTERFACE rows for the save-settings target into name
 * and caption pairs. keptSettings matches each kept field's STOREFIELD to a caption. saveSettings
 * goes the other way, turning captions back into ICNAME and column names. Both saveSettings and
 * resetSettings first clear STOREFIELD, STORETABLE and DSTFIELD for the whole template, so the
 * rows written afterwards are the only kept fields.
 */
#include "SaveSettings.h"

#include "platform/base/Error.h"
#include "platform/text/Text.h"
#include "processing/FrmDataDPLib.h"

namespace records {

using fb::Value;
using text::quoted;

// FORMTYPE is matched against the selection's _CorpNO. Only the first row counts, and a template
// with no FORMKIND row yields an empty text.
QString templateFormType(TDM& dm) {
    const fb::Result r = dm.SQLConnection1.execute(
        "SELECT DEPOSITTYPES FROM FORMKIND WHERE COUNTRYSN = ? AND FORMNO = ? AND FORMTYPE = ?",
        {Value(dm.sel._CountrySN), Value(dm.sel._FormNO), Value(dm.sel._CorpNO)});
    return r.rows.isEmpty() ? QString() : text::trimmed(r.rows[0][0].toString());
}

void showInterfaceColumns(TDM& dm, bool own) {
    // With `own` set, only the rows of the template's form type are listed; otherwise only the
    // rows with no form type, so the two sets never mix.
    const QString filter =
        own ? " AND FORMTYPE = " + quoted(templateFormType(dm)) : QStringLiteral(" AND FORMTYPE IS NULL ");
    dm.openWith(dm.CDSInterFace, "SELECT * FROM INTERFACE WHERE COUNTRYSN = " + quoted(dm.sel._CountrySN) +
                                     " AND TARGET = " + quoted(kSaveSetTarget) + filter + " ORDER BY ITEM ");
}

void showInputFields(TDM& dm) {
    dm.AcInputItemGetNotStaticText();
}

namespace {

// The column captions of the screen's INTERFACE rows of the country, by column name.
QList<std::pair<QString, QString>> offeredColumns(TDM& dm) {
    // Rows without a form type come first, so where two rows share a name or caption, the loops
    // below that stop at the first match pick the general row.
    const fb::Result r = dm.SQLConnection1.execute("SELECT NAME, CAPTION FROM INTERFACE WHERE COUNTRYSN = ? "
                                                   "AND TARGET = ? ORDER BY FORMTYPE NULLS FIRST, ITEM",
                                                   {Value(dm.sel._CountrySN), Value(kSaveSetTarget)});
    QList<std::pair<QString, QString>> columns;
    for (const fb::Row& row : r.rows)
        columns << std::pair{text::trimmed(row[0].toString()), text::trimmed(row[1].toString())};
    return columns;
}

QString templateWhere(const TDM& dm) {
    // The filter text goes straight after "COUNTRYSN = ", so it must begin with the country value.
    return " WHERE COUNTRYSN = " + dm.templateFilter();
}

} // namespace

QList<KeptSetting> keptSettings(TDM& dm) {
    const auto columns = offeredColumns(dm);
    QList<KeptSetting> kept;
    for (const processing::InputField& f : processing::inputFields(dm)) {
        // A field kept in no column is left out; a kept field whose column is no longer offered
        // still appears, with an empty columnCaption.
        if (f.storeField.isEmpty())
            continue;
        KeptSetting k{f.caption, f.storeField, {}};
        for (const auto& [name, caption] : columns)
            if (name == f.storeField) {
                k.columnCaption = caption;
                break;
            }
        kept << k;
    }
    return kept;
}

void saveSettings(TDM& dm, const QStringList& fieldCaptions, const QStringList& columnCaptions) {
    // Checked before the transaction opens, so a mismatch leaves every setting as it was.
    if (fieldCaptions.size() != columnCaptions.size())
        throw quillon::InputError(kUnequalLists);
    const QList<processing::InputField> fields = processing::inputFields(dm);
    const auto columns = offeredColumns(dm);
    fb::Connection& conn = dm.SQLConnection1;
    fb::Transaction tx(conn);
    // Every field of the template is cleared first, so a field whose caption is absent from the
    // lists, or whose pair is skipped below, ends up kept in no column.
    conn.execute(" UPDATE INPUTITEM SET  STOREFIELD = NULL , STORETABLE = NULL, DSTFIELD = NULL " +
                 templateWhere(dm));
    for (int i = 0; i < fieldCaptions.size(); ++i) {
        const QString fieldCaption = text::trimmed(fieldCaptions[i]);
        const QString columnCaption = text::trimmed(columnCaptions[i]);
        QString icName;
        // Only the typed captions are trimmed, not f.caption; the first field with an equal
        // caption wins.
        for (const processing::InputField& f : fields)
            if (f.caption == fieldCaption) {
                icName = f.icName;
                break;
            }
        QString column;
        for (const auto& [name, caption] : columns)
            if (caption == columnCaption) {
                column = name;
                break;
            }
        if (icName.isEmpty() || column.isEmpty())
            continue;
        // DSTFIELD is the pair's one-based position, so the third pair gets "A3". A skipped pair
        // leaves its number unused.
        conn.execute("UPDATE INPUTITEM SET STOREFIELD = ?, STORETABLE = 'PRTRECORD', DSTFIELD = ?" +
                         templateWhere(dm) + " AND ICNAME = ?",
                     {Value(column), Value(QString("A%1").arg(i + 1)), Value(icName)});
    }
    tx.commit();
}

void resetSettings(TDM& dm) {
    // A single statement, outside any explicit transaction.
    dm.SQLConnection1.execute(
        " UPDATE INPUTITEM SET  STOREFIELD = NULL , STORETABLE = NULL , DSTFIELD = NULL " +
        templateWhere(dm));
}

} // namespace records
