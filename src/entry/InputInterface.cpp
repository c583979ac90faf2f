/*
 * Reads a template's input interface from the data module in one pass: the designed element rows
 * (only when caption rows exist), the field rows numbered from 1 in the order the dataset gives
 * them, every field's steps with their options, and the print items. Steps and options are fetched
 * for the whole template with one query each, grouped in hashes, then joined to fields by ICNAME
 * and to steps by name. loadInputInterface leaves CDSInputItem on the non-caption rows and
 * CDSFormItem on its first record.
 */
#include "InputInterface.h"

#include "InputOps.h"
#include "data/FrmDM_.h"
#include "platform/text/Text.h"

#include <QHash>

namespace entry {

using text::quoted;

InputElement::Kind elementKind(const QString& icname) {
    // Only the first five characters count: "StaticText3" is a caption, "QRDBText1" a field,
    // "GroupBox2" a group; shorter or other names are Other.
    const QString kind = icname.left(5);
    if (kind == QLatin1String("Stati"))
        return InputElement::Kind::Caption;
    if (kind == QLatin1String("QRDBT") || kind == QLatin1String("Extra"))
        return InputElement::Kind::Field;
    if (kind == QLatin1String("Group"))
        return InputElement::Kind::Group;
    return InputElement::Kind::Other;
}

const InputStep* InputField::stepNamed(const QString& ac) const {
    // The first step with exactly that name, in step order; the pointer stays valid only while
    // steps is unchanged.
    for (const InputStep& s : steps)
        if (s.ac == ac)
            return &s;
    return nullptr;
}

bool InputField::hasChangeHandler() const {
    return stepNamed(QStringLiteral("AcALikeCustomer")) || stepNamed(QStringLiteral("AcAVarToStr"));
}

const InputField* InputInterface::field(int number) const {
    // Numbers are 1-based: field 1 is fields[0]; 0 or a number past the count gives null.
    if (number < 1 || number > fields.size())
        return nullptr;
    return &fields[number - 1];
}

int InputInterface::fieldNumberOf(const QString& icname) const {
    for (const InputField& f : fields)
        if (f.row.icname == icname)
            return f.number;
    // 0 is never a field number, so it means none.
    return 0;
}

int InputInterface::fieldWithDstSort(int dstSort) const {
    // DSTSORT 0 marks an element without one, so values below 1 never match.
    if (dstSort < 1)
        return 0;
    for (const InputField& f : fields)
        if (f.row.dstSort == dstSort)
            return f.number;
    return 0;
}

namespace {

int intOf(const ds::Dataset& d, const QString& field) {
    return int(d.asInt(field));
}

QList<InputElement> readElements(ds::Dataset& d) {
    QList<InputElement> out;
    // Reads every row from the first, leaving d's cursor at the end.
    for (d.first(); !d.eof(); d.next()) {
        InputElement e;
        e.icname = d.trimmed("ICNAME");
        e.kind = elementKind(e.icname);
        e.caption = d.trimmed("CAPTION");
        e.order = intOf(d, "IIORDER");
        e.dstSort = intOf(d, "DSTSORT");
        e.extraField = d.trimmed("EXTRAFIELD");
        e.saveCheck = d.flag("SAVECHECK");
        e.bounds = QRect(intOf(d, "IILEFT"), intOf(d, "IIETOP"), intOf(d, "IIWIDTH"), intOf(d, "IIHEIGHT"));
        const QString align = d.trimmed("IIALIGNMENT");
        bool ok = false;
        const int a = align.toInt(&ok);
        // IIALIGNMENT must parse as 0, 1 or 2; empty text, other numbers or non-digits give -1.
        e.alignment = ok && a >= 0 && a <= 2 ? a : -1;
        out << e;
    }
    return out;
}

} // namespace

InputInterface loadInputInterface(TDM& dm) {
    InputInterface ii;
    dm.AcInputItemGetStaticText();
    // The caption query decides designed; only then is the full element list loaded and read.
    ii.designed = dm.CDSInputItem->recordCount() > 0;
    if (ii.designed) {
        dm.AcInputItemShow();
        ii.elements = readElements(*dm.CDSInputItem);
    }
    dm.AcInputItemGetNotStaticText();
    // Field n is row n of the non-caption query, so that query's order fixes the numbering.
    const QList<InputElement> rows = readElements(*dm.CDSInputItem);
    for (int i = 0; i < rows.size(); ++i) {
        InputField f;
        f.number = i + 1;
        f.row = rows[i];
        ii.fields << f;
    }

    // The steps and options of every field at once, in step order.
    QHash<QString, QList<InputStep>> steps;
    dm.openWith(dm.CDSIP, " SELECT * FROM INPUTPROC  WHERE COUNTRYSN = " + dm.templateFilter() +
                              " ORDER BY ICFIELDNAME, IPSORT ");
    ds::Dataset& ip = *dm.CDSIP;
    for (ip.first(); !ip.eof(); ip.next()) {
        InputStep s;
        s.field = ip.trimmed("ICFIELDNAME");
        s.sort = intOf(ip, "IPSORT");
        s.caption = ip.trimmed("CAPTION");
        s.ac = ip.trimmed("AC");
        s.p1 = ip.trimmed("P1");
        s.p2 = ip.trimmed("P2");
        s.p3 = ip.trimmed("P3");
        s.pl1 = ip.trimmed("PL1");
        s.pl2 = ip.trimmed("PL2");
        s.pl3 = ip.trimmed("PL3");
        // Rows arrive sorted by ICFIELDNAME and IPSORT, so each field's list is in step order.
        steps[s.field] << s;
        // Unknown names are kept once each, in the order first seen; an empty AC counts as
        // unknown.
        if (!isKnownInputOp(s.ac) && !ii.unknownOps.contains(s.ac))
            ii.unknownOps << s.ac;
    }
    QHash<QString, QStringList> options;
    dm.openWith(dm.CDSIPItem, " SELECT * FROM INPUTPROCITEM  WHERE COUNTRYSN = " + dm.templateFilter() +
                                  " ORDER BY ICFIELDNAME, AC, IPSORT ");
    ds::Dataset& items = *dm.CDSIPItem;
    for (items.first(); !items.eof(); items.next())
        options[items.trimmed("ICFIELDNAME") + '\n' + items.trimmed("AC")] << items.trimmed("IPITEM");
    for (InputField& f : ii.fields) {
        f.steps = steps.value(f.row.icname);
        for (InputStep& s : f.steps)
            s.options = options.value(f.row.icname + '\n' + s.ac);
    }

    // The print item list is opened only when not open yet, then read by record number 1 to
    // recordCount.
    if (!dm.CDSFormItem->isOpen())
        dm.AcFormItemShow();
    ds::Dataset& fi = *dm.CDSFormItem;
    for (int r = 1; r <= fi.recordCount(); ++r) {
        fi.moveTo(r);
        PrintItemRef p;
        p.qrName = fi.trimmed("QRNAME");
        p.dstSort = intOf(fi, "DSTSORT");
        p.dsSort = intOf(fi, "DSSORT");
        p.groupField = fi.trimmed("GROUPFIELD");
        p.extraField = fi.trimmed("EXTRAFIELD");
        ii.printItems << p;
    }
    // The cursor goes back to the first print item.
    fi.first();
    return ii;
}

} // namespace entry
