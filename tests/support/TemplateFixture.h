#pragma once
// Templates of our own on a fresh copy of the demo database, for the printing tests: their FORM,
// PRINTER and FORMITEM rows are put in by the test, the template is selected as the main window
// does, and the page is printed to PDF and read back (positions in millimetres).

#include "PdfText.h"
#include "ProgramFixture.h"
#include "printing/PageAssembly.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRectF>
#include <QtTest>

#include <cmath>
#include <memory>
#include <utility>

namespace testsupport {

constexpr double kTolerance = 0.1; // mm

inline bool near(double a, double b, double tolerance = kTolerance) {
    return std::abs(a - b) < tolerance;
}

inline QString at(const QRectF& r) {
    return QString("(%1, %2, %3 x %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// A print item: name, box in mm, and the FORMITEM columns that differ from a plain left/top
// aligned 14 pt data text.
struct Item {
    QString name;
    QRectF box;
    QHash<QString, fb::Value> columns = {};
};

// The FORM and PRINTER columns of a template; the defaults make an ordinary cheque-sized one.
struct Template {
    QString formNo;
    int printType = 0;
    int fieldNum = 1;
    double width = 203;
    double length = 89;
    QString paper = QStringLiteral("自訂");
    double pbTop = 0;
    double pbLeft = 0;
    fb::Value hold = fb::Value::null();
    QString user = QStringLiteral("PATTERN");
    QString picture = {};
    QString picture2 = {};
};

// The demo database in a program directory of its own with the data module and the print form on
// it; templates are added and selected under TW/corpNo.
class TemplateFixture : public ProgramFixture {
public:
    explicit TemplateFixture(QString corpNo = QStringLiteral("998")) : m_corpNo(std::move(corpNo)) {}

protected:
    const QString m_corpNo;

    void addTemplate(const Template& t, const QList<Item>& items) {
        using fb::Value;
        insert("FORM", {{"COUNTRYSN", Value("TW")},
                        {"CORPNO", Value(m_corpNo)},
                        {"FORMNO", Value(t.formNo)},
                        {"FORMNAME", Value(t.formNo)},
                        {"FORMUSER", Value(t.user)},
                        {"FORMWIDTH", Value(t.width)},
                        {"FORMLENGTH", Value(t.length)},
                        {"PRTPAPER", Value(t.paper)},
                        {"PRINTTYPE", Value(qint64(t.printType))},
                        {"QRFIELD_NUM", Value(qint64(t.fieldNum))},
                        {"FORMBASEPICTURE", Value(t.picture)},
                        {"FORMBASEPICTURE2", Value(t.picture2)},
                        {"PRINTNAME1", Value("")}});
        db().execute("DELETE FROM PRINTER WHERE FORMNO = ?", {Value(t.formNo)});
        insert("PRINTER", {{"COUNTRYSN", Value("TW")},
                           {"CORPNO", Value(m_corpNo)},
                           {"FORMNO", Value(t.formNo)},
                           {"FORMNAME", Value(t.formNo)},
                           {"PRTNO", Value(qint64(0))},
                           {"PNAME", Value("")},
                           {"PDIRECT", Value(qint64(0))},
                           {"TRAY", Value(qint64(0))},
                           {"PNOTE", Value(QStringLiteral("自動選取"))},
                           {"PBTOP", Value(t.pbTop)},
                           {"PBLEFT", Value(t.pbLeft)},
                           {"PHOLD", t.hold},
                           {"FORMPAPER", Value(t.paper)}});
        for (const Item& item : items) {
            QHash<QString, Value> row = {{"COUNTRYSN", Value("TW")},
                                         {"CORPNO", Value(m_corpNo)},
                                         {"FORMNO", Value(t.formNo)},
                                         {"FORMUSER", Value(t.user)},
                                         {"QRTYPE", Value(item.name.startsWith("QRLab") ? "0" : "1")},
                                         {"QRNAME", Value(item.name)},
                                         {"QRVALUE", Value(item.name)},
                                         {"QRLEFT", Value(item.box.left())},
                                         {"QRTOP", Value(item.box.top())},
                                         {"QRWIDTH", Value(item.box.width())},
                                         {"QRHEIGHT", Value(item.box.height())},
                                         {"QRFONTNAME", Value(QStringLiteral("標楷體"))},
                                         {"QRFONTSIZE", Value(qint64(14))},
                                         {"QRFONTCOLOR", Value("0")},
                                         {"QRFONTSTYLEBOLD", Value("F")},
                                         {"QRCOLOR", Value("16777215")},
                                         {"QRLALIGNMENT", Value("0")},
                                         {"QRVALIGNMENT", Value("0")},
                                         {"QRWRAPSTYLE", Value("1")},
                                         {"QRFRAME", Value("F")},
                                         {"QRAUTOSIZE", Value("F")},
                                         {"QRSTRETCH", Value("F")},
                                         {"EXTRANUMBER", Value(qint64(0))},
                                         {"PRTNO", Value(qint64(0))}};
            for (auto it = item.columns.begin(); it != item.columns.end(); ++it)
                row.insert(it.key(), it.value());
            insert("FORMITEM", row);
        }
    }

    // Selects the template as the main window does for printer 0 and opens its items.
    bool select(const QString& formNo, const QString& user = QStringLiteral("PATTERN")) {
        m_dm->tpl._PrtNo = 0;
        return selectTemplate(*m_dm, formNo, m_corpNo, user);
    }

    // Empties the row table and puts in one row per list: ITEM_NO 1, 2, … with columns A1, A2, ….
    void setRows(const QString& table, const QList<QStringList>& rows) {
        db().execute("DELETE FROM " + table);
        for (int r = 0; r < rows.size(); ++r) {
            QHash<QString, fb::Value> row{{"ITEM_NO", fb::Value(qint64(r + 1))}};
            for (int c = 0; c < rows[r].size(); ++c)
                row.insert("A" + QString::number(c + 1), fb::Value(rows[r][c]));
            insert(table, row);
        }
    }

    // Prints the print rows to <name>.pdf in the program directory and reads it back.
    QList<PdfPage> printPdf(const QString& name) {
        const QString file = m_dir + "/" + name + ".pdf";
        QString error;
        if (!printing::writePagesPdf(*m_prt, file, &error))
            qWarning() << error;
        return readPdf(file);
    }
};

} // namespace testsupport
