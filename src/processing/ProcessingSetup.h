#pragma once
// The chain of one data item as the processing setup edits it: its processing steps (DATAPROC) and
// print-control steps (PRTPROC) in one list, operations added from the catalogues (DATACTRL,
// PRTCTRL) once per caption, parameters written through, steps reordered and deleted by their own
// numbers (DPNO, PPNO), and the catalogue captions of the four date operations that show today's
// date. Every statement is scoped to the template; values are bound, never spliced.

#include "platform/fb/FbConnection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace ds {
class Dataset;
}

namespace processing {

enum class StepKind { Processing, PrintControl };

// One step of an item's chain.
struct ChainStep {
    StepKind kind = StepKind::Processing;
    qint64 no = 0; // DPNO or PPNO
    QString caption;
    QString ac;
    QString p1;
    QString p2;
    // "DP:n" or "PP:n": the step's identity in a list.
    QString id() const;
};

// An operation of a catalogue.
struct CatalogueOperation {
    StepKind kind = StepKind::Processing;
    QString caption;
    QString ac;
    QString p1Caption; // empty: the operation takes no first parameter
    QString p2Caption;
    int procSort = 1; // 0: a new processing step starts with P1 = P2 = "0"
};

struct SetupTemplate {
    QString country;
    QString corp;
    QString form;
    QString formVer; // FORMVER of the template, for new print-control steps
};

// The steps loaded by AcDPShow (CDSDP) and AcPPShow (CDSPP): processing steps first, each in its
// own order as loaded.
QList<ChainStep> stepsOf(const ds::Dataset& dataProc, const ds::Dataset& prtProc);

// Today's sample captions of the four date operations, (AC, CAPTION).
QList<QPair<QString, QString>> dateSampleCaptions(const QDate& today);

class ProcessingSetup {
public:
    ProcessingSetup(fb::Connection& conn, SetupTemplate tpl);

    // The catalogue row of an operation, by its name.
    std::optional<CatalogueOperation> operation(StepKind kind, const QString& ac);
    // The captions of the item's steps, both kinds.
    QStringList captionsOf(const QString& item);
    // Adds `op` to the item's chain unless a step of the same caption is there; its order is one
    // after the highest of the item's steps of its kind. False when nothing was added.
    bool addStep(const QString& item, const CatalogueOperation& op);
    // Adds `op` to every item that has no step of its caption; the number of steps added.
    int addToAll(const QStringList& items, const CatalogueOperation& op);
    // The step's first (which 1) or second (2) parameter.
    void setParameter(const ChainStep& step, int which, const QString& value);
    void deleteStep(const QString& item, const ChainStep& step);
    // The steps get DPSORT or PPSORT = their position 1 … n in `steps`.
    void reorder(const QString& item, const QList<ChainStep>& steps);
    // The catalogue captions of the four date operations become today's samples.
    void writeDateSamples(const QDate& today);

private:
    QList<fb::Value> templateParams() const;

    fb::Connection& m_conn;
    SetupTemplate m_tpl;
};

} // namespace processing
