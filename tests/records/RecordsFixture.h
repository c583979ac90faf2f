#pragma once
// Templates with input fields, processing marks, accounts and registered form numbers, on the
// demo database, for the tests of the row multiplication and the print records.

#include "TemplateFixture.h"
#include "data/FrmDM_.h"

#include <QtTest>

namespace testsupport {

// One input field: caption, field number (key-in column A + order), working column (the print
// item QRDBText + dstSort is made for it) and the print-record column it is kept in.
struct Field {
    QString caption;
    int order = 0;
    int dstSort = 0;
    QString storeField = {};
};

class RecordsFixture : public TemplateFixture {
protected:
    static QString itemName(int dstSort) { return QString("QRDBText%1").arg(dstSort, 3, 10, QChar('0')); }

    // A template whose print items are the fields' working columns (one data text each).
    void addFieldTemplate(const QString& formNo, const QList<Field>& fields, bool registered = false) {
        QList<Item> items;
        for (const Field& f : fields)
            if (f.dstSort > 0)
                items << Item{
                    itemName(f.dstSort),
                    QRectF(10, 5 + 8 * items.size(), 80, 7),
                    {{"DSTSORT", fb::Value(qint64(f.dstSort))}, {"DSSORT", fb::Value(qint64(f.dstSort))}}};
        Template t;
        t.formNo = formNo;
        addTemplate(t, items);
        db().execute("UPDATE FORM SET FORMCODE = ? WHERE FORMNO = ?",
                     {fb::Value(registered ? "T" : "F"), fb::Value(formNo)});
        for (const Field& f : fields)
            insert(
                "INPUTITEM",
                {{"COUNTRYSN", fb::Value("TW")},
                 {"CORPNO", fb::Value(m_corpNo)},
                 {"FORMNO", fb::Value(formNo)},
                 {"ICNAME", fb::Value(f.dstSort > 0 ? itemName(f.dstSort) : QString("Extra%1").arg(f.order))},
                 {"CAPTION", fb::Value(f.caption)},
                 {"IIORDER", fb::Value(qint64(f.order))},
                 {"DSTSORT", fb::Value(qint64(f.dstSort))},
                 {"STOREFIELD", f.storeField.isEmpty() ? fb::Value() : fb::Value(f.storeField)},
                 {"STORETABLE", f.storeField.isEmpty() ? fb::Value() : fb::Value("PRTRECORD")}});
    }

    // A processing step of the print item of working column `dstSort`.
    void addStep(const QString& formNo, int dstSort, const QString& ac, const QString& p1 = {}) {
        insert("DATAPROC", {{"COUNTRYSN", fb::Value("TW")},
                            {"CORPNO", fb::Value(m_corpNo)},
                            {"FORMNO", fb::Value(formNo)},
                            {"DCFIELDNAME", fb::Value(itemName(dstSort))},
                            {"DPSORT", fb::Value(qint64(1))},
                            {"AC", fb::Value(ac)},
                            {"P1", p1.isNull() ? fb::Value() : fb::Value(p1)}});
    }

    // The input field of working column `dstSort` holds the form number (its AcFFormCode step).
    void markFormCodeField(const QString& formNo, int dstSort) {
        insert("INPUTPROC", {{"COUNTRYSN", fb::Value("TW")},
                             {"CORPNO", fb::Value(m_corpNo)},
                             {"FORMNO", fb::Value(formNo)},
                             {"ICFIELDNAME", fb::Value(itemName(dstSort))},
                             {"IPSORT", fb::Value(qint64(1))},
                             {"AC", fb::Value("AcFFormCode")}});
    }

    void addAccount(const QString& accNo, const QString& orgNo, const QString& orgName) {
        insert("ACCOUNT", {{"COUNTRYSN", fb::Value("TW")},
                           {"CORPNO", fb::Value(m_corpNo)},
                           {"ACCNO", fb::Value(accNo)},
                           {"ORGNO", fb::Value(orgNo)},
                           {"ORGNAME", fb::Value(orgName)}});
    }

    // Blank print records of numbers first ... last (six digits), as registration stores them.
    void registerNumbers(const QString& formNo, const QString& accNo, const QString& orgNo, int first,
                         int last) {
        for (int n = first; n <= last; ++n)
            insert("PRTRECORD", {{"COUNTRYSN", fb::Value("TW")},
                                 {"CORPNO", fb::Value(m_corpNo)},
                                 {"FORMNO", fb::Value(formNo)},
                                 {"FORMCODE", fb::Value(QString("%1").arg(n, 6, 10, QChar('0')))},
                                 {"FORMSTATE", fb::Value("空白")},
                                 {"ACCNO", fb::Value(accNo)},
                                 {"ORGNO", fb::Value(orgNo)}});
    }

    // Selects the template for the account, as the key-in does.
    bool selectFor(const QString& formNo, const QString& accNo) {
        if (!select(formNo))
            return false;
        m_dm->sel._ACCNO = accNo;
        return true;
    }

    // One column of a row table, in ITEM_NO order.
    QStringList column(const QString& table, const QString& col) {
        QStringList values;
        for (const fb::Row& r : db().execute("SELECT " + col + " FROM " + table + " ORDER BY ITEM_NO").rows)
            values << r[0].toString();
        return values;
    }
};

} // namespace testsupport
