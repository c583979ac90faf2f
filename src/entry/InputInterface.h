#pragma once
// A template's input interface as the key-in uses it: the element rows of INPUTITEM, the field
// list (kinds "QRDBT" and "Extra", field n being the n-th row in IIORDER, DSTSORT order), each
// field's steps (INPUTPROC) with the options of its option-box step (INPUTPROCITEM), and the print
// items the on-demand groups are switched by. Read once when the screen is built.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class TDM;

namespace entry {

struct InputStep {
    QString field; // ICFIELDNAME
    int sort = 0;  // IPSORT
    QString caption;
    QString ac;
    QString p1, p2, p3;
    QString pl1, pl2, pl3;
    QStringList options; // IPITEM of the step's INPUTPROCITEM rows, in IPSORT order
};

struct InputElement {
    enum class Kind { Caption, Field, Group, Other };
    Kind kind = Kind::Other;
    QString icname;
    QString caption;
    int order = 0;   // IIORDER
    int dstSort = 0; // DSTSORT; 0 when empty
    QString extraField;
    bool saveCheck = false;
    QRect bounds;       // IILEFT, IIETOP, IIWIDTH, IIHEIGHT
    int alignment = -1; // IIALIGNMENT: 0 left, 1 right, 2 centre; -1 the default
};

// The kind of an element from the first five characters of its ICNAME.
InputElement::Kind elementKind(const QString& icname);

struct InputField {
    int number = 0; // field number: "EditII" + number, key-in source column A + number
    InputElement row;
    QList<InputStep> steps;
    const InputStep* stepNamed(const QString& ac) const; // exact name, or nullptr
    bool hasComboBox() const { return stepNamed(QStringLiteral("AcVComboBox")) != nullptr; }
    bool hasMemo() const { return stepNamed(QStringLiteral("AcVMemo")) != nullptr; }
    // The change handler is attached only to fields with one of these steps.
    bool hasChangeHandler() const;
};

// A print item of the template as the on-demand groups read it (FORMITEM).
struct PrintItemRef {
    QString qrName;
    int dstSort = 0;
    int dsSort = 0;
    QString groupField;
    QString extraField;
};

struct InputInterface {
    bool designed = false;          // the template has caption rows: the designed layout
    QList<InputElement> elements;   // every element row, for the designed layout
    QList<InputField> fields;       // the field list
    QList<PrintItemRef> printItems; // in the order of the print item list (DSSORT, QRNAME)
    QStringList unknownOps;         // step names neither registered nor lookups, each once

    int fieldCount() const { return int(fields.size()); }
    const InputField* field(int number) const;
    // The field whose ICNAME is `icname`, 0 when none.
    int fieldNumberOf(const QString& icname) const;
    // The field whose DSTSORT is `dstSort` (>= 1), 0 when none.
    int fieldWithDstSort(int dstSort) const;
};

// Reads the selected template's input interface through the data module's datasets.
InputInterface loadInputInterface(TDM& dm);

} // namespace entry
