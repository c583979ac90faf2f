#pragma once
// The processing chain engine: for every data item of the current template its chain of steps
// (DATAPROC rows) turns the working rows DST into the print rows DS.
//
// Steps name their operation by action name; the names resolve through one closed registry of
// the operations the system defines. The step context (_QRDST, _QRDS, _FNS, _FND, ...) is shared
// by all operations and by the print controls of the print host.

#include "WorkingSet.h"
#include "data/FrmDM_.h"
#include "data/RowTables.h"
#include "platform/base/Error.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace processing {

class ChainEngine;
class ChunkedRun;

// A processing step that cannot run: an operation name the system does not define, a value the
// operation cannot convert, a column outside A1 ... A170. The message names the template, the
// item and the step (or the value). Errors the database raises stay fb::DbError.
class ChainError : public quillon::Error {
public:
    using quillon::Error::Error;
};

// The closed registry of chain operations: action name -> handler.
class ChainRegistry {
public:
    using Handler = std::function<void(ChainEngine&)>;
    void add(const QString& name, Handler h);
    const Handler* find(const QString& name) const;
    bool contains(const QString& name) const { return m_ops.contains(name); }
    QStringList names() const;

private:
    QHash<QString, Handler> m_ops;
};

// One working value of the current item, by row.
struct WorkValue {
    qint64 itemNo = 0;
    fb::Value value;
    QString text() const { return value.toString(); }
};

class ChainEngine {
public:
    explicit ChainEngine(TDM& dm);
    virtual ~ChainEngine();

    TDM& dm() { return m_dm; }
    ChainRegistry& operations() { return m_ops; }
    const ChainRegistry& operations() const { return m_ops; }

    // ---- actions --------------------------------------------------------------------------
    void AcDataProc(); // runs the chains of every item over every working row
    // AcInsDSItenNo followed by AcDataProc, the new print rows made in memory and written once with
    // the results (nothing is written when a step fails).
    void AcDataProcIntoNewRows();
    void AcDPShow();      // loads the steps of the current FORMITEM row into CDSDP
    void AcInsDSItenNo(); // one print row per working row
    void AcDSTFToDSF();   // working column -> current print column, every row
    void AcDST2DST();     // copies imported values between working columns
    // The copies of AcDST2DST alone, the items and working rows not reopened.
    void copyImportedColumns();
    // The copies of AcDST2DST as working column pairs, in the order they are made (a later copy
    // reads what an earlier one wrote), without making them; refuses what AcDST2DST refuses.
    struct ColumnCopy {
        int from = 0;
        int to = 0;
    };
    QList<ColumnCopy> importCopies();
    void AcS0002(); // P1 + value + P2 into the current print column

    // Runs one operation by name in the current step context (used by the chain runner and by
    // operations that hand over to another); an unknown name raises ChainError.
    void runOperation(const QString& name);
    // The same over the rows of `set` instead of a run's (rows in memory: nothing is read from
    // or written to DS or DST).
    void runOperationOn(WorkingSet& set, const QString& name);

    // ---- step context ---------------------------------------------------------------------
    QString AC; // name of the operation being run
    int _QRDST = 0;
    int _QRDS = 0;
    int _QRGN = 0;
    QString _P1;
    QString _P2;
    QString _FNS;
    QString _FND;
    QString _FNDST;
    QString _AcValue;
    QString _AcDateYear;

    // ---- helpers for operations -----------------------------------------------------------
    // The current item (the current FORMITEM row).
    QString itemName() const;
    int groupNumber() const; // QRGROUPNUMBER of the current item, 0 when empty
    QString templateName() const;
    // Stops the chain: raises ChainError with a message naming the template, the item and the
    // step.
    [[noreturn]] void fail(const QString& why) const;

    // Working values of the current item's working column (or of working column `column`), in
    // ITEM_NO order, as the earlier steps of the run left them.
    QList<WorkValue> readWorkColumn();
    QList<WorkValue> readWorkColumn(int column);
    // Sets working values (by ITEM_NO) in the run's rows; later steps and items read them, and
    // they are written back at the end of the run.
    void writeWorkColumn(const QList<WorkValue>& values);
    void writeWorkColumn(int column, const QList<WorkValue>& values);
    // Sets print column `column` of the print rows with the same ITEM_NO.
    void writePrintColumn(int column, const QList<WorkValue>& values);
    // Sets several print columns (column -> values by ITEM_NO).
    void writePrintColumns(const QMap<int, QList<WorkValue>>& columns);
    // Runs a statement on the print rows / working rows through the data module (outside the
    // run's rows: for the actions that work on the tables themselves).
    void executeOnDS(const QString& sql);
    void executeOnDST(const QString& sql);

    // Splits the working value into the next `n` print columns, one character each, advancing
    // _QRDS (sets _QRGN = n).
    void splitIntoBoxes(int n);
    // Pads every non-empty working value shorter than the box count to exactly that many
    // characters: P1 in front, P2 behind, then the pad character ("-" when P1 is "-", else a
    // blank) on the left. With `refuseOverflow`, a value that does not fit its boxes stops the
    // chain instead of being cut.
    void padWorkColumn(bool refuseOverflow);
    // The same over the values `pending` is about to store (by ITEM_NO), written together with
    // the padding in one pass.
    void padWorkColumn(bool refuseOverflow, const QList<WorkValue>& pending);

    // Characters as the database counts them (rows::charLength).
    static int charLength(const QString& s) { return rows::charLength(s); }

    // The rows of the run in memory (see WorkingSet). Outside a run every operation works on a
    // working set of its own, read before it and written after it.
    WorkingSet& workingSet();
    bool hasWorkingSet() const { return m_rows != nullptr; }

    // Called when a step fails: the print rows are emptied so nothing half-processed prints.
    void discardPrintRows();

private:
    void requireColumn(int n, const QString& what) const;
    // Runs one step of AcDataProc: a stop of any kind other than a database error or an
    // interruption becomes ChainError naming the step; a database error keeps its type and gets
    // the step in front of its message.
    void runStep(const QString& name);
    void runChains(bool newPrintRows);
    friend class ChunkedRun;
    // One item's chain of steps, with the item's record number in CDSFormItem.
    struct ItemChain {
        int row = 0;
        QList<rows::Step> steps;
    };
    // The chains of the template's items, read once for a run.
    QList<ItemChain> readChains();
    // Runs the chains over the rows of `set` in memory (nothing is written).
    void runChainsOn(WorkingSet& set, const QList<ItemChain>& chains);
    // "範本 … 項目 … 的處理步驟 …：", the start of every message about the current step.
    QString stepContext() const;

    // The column a step-context name ("T1.A5", "T2.A5" or "A5") stands for; fails otherwise.
    int columnOf(const QString& contextName) const;
    // Runs f with a working set: the run's, else one read before and written after f.
    template <typename F> void withRows(F f);
    // Calls copy(from, to) for every import copy of the template, in order.
    template <typename F> void forEachImportCopy(F copy);

    TDM& m_dm;
    ChainRegistry m_ops;
    bool m_inRun = false;
    WorkingSet* m_rows = nullptr;
};

// A processing run made a chunk of working rows at a time, for output that takes the print rows
// in order and need not keep them: AcDataProcIntoNewRows over the working rows of a range of
// ITEM_NO at a time (the rows of one ITEM_NO stay together), the chunk's print rows made in memory
// and written (and its rewritten working rows) when the output moves past the chunk. Every chunk
// runs the whole chain of every item, so each row gets what one run over all rows gives it. Run it
// inside one transaction of the caller: a failure leaves the chunks written so far to its rollback.
class ChunkedRun {
public:
    static constexpr int kChunkRows = 2000;
    // Whether the working rows can be processed in chunks: every one has an ITEM_NO.
    static bool fits(fb::Connection& conn);
    // `copies` are made in every working row of a chunk before its chains run (the import copy
    // of AcDST2DST, in memory).
    explicit ChunkedRun(ChainEngine& engine, int chunkRows = kChunkRows,
                        QList<ChainEngine::ColumnCopy> copies = {});
    ~ChunkedRun();
    ChunkedRun(const ChunkedRun&) = delete;
    ChunkedRun& operator=(const ChunkedRun&) = delete;

    // The print rows of the run: one per working row.
    int rowCount() const { return m_rowCount; }
    // The processed chunk holding print row `row` (0-based, in ITEM_NO order), and in `index` the
    // row's place among its print rows. Rows are asked in order: moving to a later chunk writes
    // the current one and lets it go.
    WorkingSet& chunkOf(int row, int* index);
    // Processes the chunks not asked for yet and writes the last one.
    void finish();

private:
    // Reads and processes the working rows after the current chunk's.
    void loadNextChunk();

    ChainEngine& m_engine;
    int m_chunkRows;
    QList<ChainEngine::ColumnCopy> m_copies;
    QList<ChainEngine::ItemChain> m_chains;
    int m_rowCount = 0;
    int m_firstRow = 0;               // print row of the current chunk's first row
    std::optional<qint64> m_lastItem; // last ITEM_NO of the current chunk
    std::unique_ptr<WorkingSet> m_set;
};

// Registration of the operation families into an engine's registry.
void registerChainPrimitives(ChainEngine& engine);

// The working values of the current item, each non-empty one (rows::isEmptyValue) replaced by
// convert(value as text), in ITEM_NO order; empty rows are left out. Nothing is written: the
// caller stores the rows where they belong.
template <typename Convert> QList<WorkValue> eachRowOfWorkColumn(ChainEngine& e, Convert convert) {
    QList<WorkValue> out;
    for (const WorkValue& w : e.readWorkColumn())
        if (!rows::isEmptyValue(w.value))
            out << WorkValue{w.itemNo, fb::Value(convert(w.text()))};
    return out;
}

// Writes convert(value) of every non-empty working row into the current print column.
template <typename Convert> void eachRowIntoPrintColumn(ChainEngine& e, Convert convert) {
    e.writePrintColumn(e._QRDS, eachRowOfWorkColumn(e, convert));
}

} // namespace processing
