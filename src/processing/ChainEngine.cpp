/*
 * Runs each data item's chain of DATAPROC steps over working rows held in memory and turns them
 * into print rows, either in one pass (runChains) or a range of ITEM_NO at a time (ChunkedRun).
 * Steps are looked up by action name in the engine's registry and share the step context fields
 * (_QRDST, _QRDS, _FNS, _FND, _P1, _P2, AC), which runChainsOn sets for each item and each step.
 * While a run is active, m_rows points at its WorkingSet and every helper works on it. Outside a
 * run, withRows loads a working set of its own for each operation and flushes it afterwards.
 */
#include "ChainEngine.h"

#include "platform/base/Interrupt.h"
#include "platform/fb/FbError.h"
#include "platform/text/Text.h"

#include <limits>

namespace processing {

using fb::DbError;
using fb::Value;
using text::quoted;

// ---- registry -----------------------------------------------------------------------------

void ChainRegistry::add(const QString& name, Handler h) {
    // QHash::insert replaces any handler already registered under the same name, so the last
    // registration wins.
    m_ops.insert(name, std::move(h));
}

const ChainRegistry::Handler* ChainRegistry::find(const QString& name) const {
    const auto it = m_ops.constFind(name);
    // The pointer points into the hash and stays valid only while the registry is not changed.
    return it == m_ops.constEnd() ? nullptr : &it.value();
}

QStringList ChainRegistry::names() const {
    QStringList n = m_ops.keys();
    n.sort();
    return n;
}

// ---- engine -------------------------------------------------------------------------------

ChainEngine::ChainEngine(TDM& dm) : m_dm(dm) {
    // The primitive operations are registered once per engine, before any chain can look them up.
    registerChainPrimitives(*this);
}

ChainEngine::~ChainEngine() = default;

QString ChainEngine::itemName() const {
    // Reads the current CDSFormItem row, so callers must first move to the item they mean; the
    // result is empty while the dataset is closed.
    return m_dm.CDSFormItem->isOpen() ? m_dm.CDSFormItem->trimmed("QRNAME") : QString();
}

int ChainEngine::groupNumber() const {
    return m_dm.CDSFormItem->isOpen() ? int(m_dm.CDSFormItem->asInt("QRGROUPNUMBER")) : 0;
}

QString ChainEngine::templateName() const {
    // For example, country "TW", corp "01" and form "F3" give "TW/01/F3".
    return m_dm.sel._CountrySN + "/" + m_dm.sel._CorpNO + "/" + m_dm.sel._FormNO;
}

void ChainEngine::fail(const QString& why) const {
    throw ChainError(stepContext() + why);
}

void ChainEngine::requireColumn(int n, const QString& what) const {
    if (!rows::isColumnNumber(n))
        throw ChainError(QString("範本 %1 項目 %2 的%3編號 %4 不在 1 到 %5 之間，無法處理")
                             .arg(templateName(), itemName(), what)
                             .arg(n)
                             .arg(rows::kColumnCount));
}

void ChainEngine::runOperation(const QString& name) {
    const ChainRegistry::Handler* h = m_ops.find(name);
    if (!h)
        throw ChainError(QString("範本 %1 項目 %2 的處理步驟「%3」不是可用的處理功能，列印已停止")
                             .arg(templateName(), itemName(), name));
    // AC is restored only on a normal return. When the handler throws, AC keeps the inner name,
    // which stepContext then reports.
    const QString outer = AC;
    AC = name;
    (*h)(*this);
    AC = outer;
}

void ChainEngine::runOperationOn(WorkingSet& set, const QString& name) {
    WorkingSet* const outer = m_rows;
    const bool outerInRun = m_inRun;
    m_rows = &set;
    m_inRun = true;
    // The destructor restores the caller's rows and run flag even when the operation throws, so a
    // nested call never leaves the engine pointing at `set`.
    struct Restore {
        ChainEngine& e;
        WorkingSet* rows;
        bool inRun;
        ~Restore() {
            e.m_rows = rows;
            e.m_inRun = inRun;
        }
    } restore{*this, outer, outerInRun};
    runOperation(name);
}

void ChainEngine::AcDPShow() {
    m_dm.openWith(m_dm.CDSDP, "SELECT * FROM DATAPROC WHERE COUNTRYSN = " + m_dm.templateFilter() +
                                  " AND DCFIELDNAME = " + quoted(itemName()) + " ORDER BY DPSORT ");
}

void ChainEngine::AcDataProc() {
    runChains(false);
}

void ChainEngine::AcDataProcIntoNewRows() {
    runChains(true);
}

QList<ChainEngine::ItemChain> ChainEngine::readChains() {
    ds::Dataset* items = m_dm.CDSFormItem;
    // `items` is taken before the show call and then read as the open dataset.
    if (!items->isOpen())
        m_dm.AcFormItemShow();
    QList<ItemChain> chains;
    const int count = items->recordCount();
    for (int i = 1; i <= count; ++i) {
        // itemName() and the DSTSORT check both read the row that moveTo has just selected.
        items->moveTo(i);
        // Items with no working column take no part in processing.
        if (items->trimmed("DSTSORT").isEmpty())
            continue;
        QList<rows::Step> steps =
            rows::readSteps(m_dm.SQLConnection1, rows::StepTable::DataProc,
                            {m_dm.sel._CountrySN, m_dm.sel._CorpNO, m_dm.sel._FormNO, itemName()});
        // Items with no steps are left out, so runChainsOn sees only chains that do something.
        if (!steps.isEmpty())
            chains << ItemChain{i, std::move(steps)};
    }
    return chains;
}

void ChainEngine::runChainsOn(WorkingSet& set, const QList<ItemChain>& chains) {
    ds::Dataset* items = m_dm.CDSFormItem;
    // Each run starts from a clean slate: nothing selected by an earlier run carries over.
    _AcValue.clear();
    _AcDateYear.clear();
    // The rows are installed before the loop so that every helper uses this set rather than
    // loading its own.
    m_inRun = true;
    m_rows = &set;
    struct Leave {
        ChainEngine& e;
        // On any exit, including an exception, the engine drops the borrowed set and the run
        // state. It does not restore an outer run.
        ~Leave() {
            e.m_rows = nullptr;
            e.m_inRun = false;
        }
    } leave{*this};
    for (const ItemChain& chain : chains) {
        // A stop request ends the run between items.
        quillon::checkStop();
        const int i = chain.row;
        items->moveTo(i);
        _QRDST = int(items->asInt("DSTSORT"));
        _QRDS = int(items->asInt("DSSORT"));
        // Both columns are checked before any step runs, so an out-of-range DSTSORT or DSSORT
        // stops the item with a message naming the template and the item.
        requireColumn(_QRDST, "工作欄");
        requireColumn(_QRDS, "列印欄");
        // The T2 prefix marks the working side and T1 the print side; columnOf strips the prefix
        // and keeps the column number.
        _FNS = "T2." + rows::columnName(_QRDST);
        _FND = "T1." + rows::columnName(_QRDS);
        _FNDST = rows::columnName(_QRDST);
        for (const rows::Step& st : chain.steps) {
            _P1 = st.p1;
            _P2 = st.p2;
            // Every step writes from the next print column on, also after a box split.
            _FND = "T1." + rows::columnName(_QRDS);
            // AC is set here as well as in runOperation, so an error raised before the lookup
            // still names the step.
            AC = st.ac;
            runStep(st.ac);
            // A step may move or reopen CDSFormItem (AcDST2DST reopens it). Moving back keeps
            // itemName and the item's columns correct for the next step.
            items->moveTo(i);
        }
    }
    // A stop request that arrives after the last item still takes effect before the results are
    // flushed.
    quillon::checkStop();
}

void ChainEngine::runChains(bool newPrintRows) {
    try {
        // The items' chains are read once for the run, the working and print rows once; the steps
        // work on them in memory and they are written back once, after the last step.
        const QList<ItemChain> chains = readChains();
        WorkingSet set = WorkingSet::load(m_dm.SQLConnection1, newPrintRows);
        runChainsOn(set, chains);
        // The flush is inside the try, so a failed write also empties the print rows.
        set.flush(m_dm.SQLConnection1);
    } catch (...) {
        // On any failure, including a stop, the print rows are emptied and the original exception
        // is rethrown.
        discardPrintRows();
        throw;
    }
    // The datasets are reopened only after a successful run, so they show the flushed rows.
    m_dm.AcDSTShow();
    m_dm.AcDSShow();
}

// ---- processing in chunks ------------------------------------------------------------------

bool ChunkedRun::fits(fb::Connection& conn) {
    // A single NULL ITEM_NO makes chunking impossible, because chunks are selected by ITEM_NO
    // ranges.
    return conn.execute(QStringLiteral("SELECT COUNT(*) FROM DST WHERE ITEM_NO IS NULL"))
               .rows[0][0]
               .toInt64()
               .value_or(0) == 0;
}

ChunkedRun::ChunkedRun(ChainEngine& engine, int chunkRows, QList<ChainEngine::ColumnCopy> copies)
    : m_engine(engine), m_chunkRows(std::max(1, chunkRows)), m_copies(std::move(copies)) {
    // The chains and the row count are read once here. Every chunk reuses them, and chunkOf and
    // finish rely on m_rowCount.
    m_chains = engine.readChains();
    m_rowCount = int(engine.dm()
                         .SQLConnection1.execute(QStringLiteral("SELECT COUNT(*) FROM DST"))
                         .rows[0][0]
                         .toInt64()
                         .value_or(0));
}

ChunkedRun::~ChunkedRun() = default;

void ChunkedRun::loadNextChunk() {
    fb::Connection& conn = m_engine.dm().SQLConnection1;
    // The chunk ends with the rows of the ITEM_NO of its chunkRows-th row: the rows of one ITEM_NO
    // stay together.
    QList<Value> params;
    QString after;
    if (m_lastItem) {
        after = QStringLiteral(" WHERE ITEM_NO > ?");
        params << Value(*m_lastItem);
    }
    // With chunkRows 2000 this skips 1999 rows after the last ITEM_NO and returns the 2000th row's
    // ITEM_NO, which becomes the inclusive upper bound. Further rows with that same ITEM_NO fall
    // into this chunk too.
    const fb::Result end = conn.execute(
        QString("SELECT FIRST 1 SKIP %1 ITEM_NO FROM DST%2 ORDER BY ITEM_NO").arg(m_chunkRows - 1).arg(after),
        params);
    // The first chunk starts at the smallest qint32. Each later chunk starts one past the previous
    // chunk's last ITEM_NO.
    const qint64 first = m_lastItem ? *m_lastItem + 1 : std::numeric_limits<qint32>::min();
    const qint64 last =
        end.rows.isEmpty() ? std::numeric_limits<qint32>::max() : end.rows[0][0].toInt64().value_or(0);
    m_set = std::make_unique<WorkingSet>(WorkingSet::load(conn, true, WorkingSet::ItemRange{first, last}));
    m_lastItem = last;
    // The chunk is loaded only for rows below the counted total, so an empty chunk means the DST
    // rows changed after they were counted.
    if (m_set->printRows().empty())
        throw ChainError(
            QString("範本 %1 的工作資料在列印中途改變了，列印已停止").arg(m_engine.templateName()));
    // The import copy, made here as AcDST2DST makes it in the table.
    for (int row = 0; row < int(m_set->workRows().size()); ++row)
        for (const ChainEngine::ColumnCopy& c : m_copies)
            m_set->setWorkAt(row, c.to, m_set->work(row, c.from));
    m_engine.runChainsOn(*m_set, m_chains);
}

WorkingSet& ChunkedRun::chunkOf(int row, int* index) {
    // The chunks after the current one, until the row is in one (rows are asked in order).
    while (!m_set || row >= m_firstRow + int(m_set->printRows().size())) {
        if (m_set) {
            // The chunk is written before it is released. Its print rows are then gone from
            // memory.
            m_set->flush(m_engine.dm().SQLConnection1);
            m_firstRow += int(m_set->printRows().size());
        }
        m_set.reset();
        loadNextChunk();
    }
    if (index)
        *index = row - m_firstRow;
    return *m_set;
}

void ChunkedRun::finish() {
    // With no rows there is no chunk to load, and loadNextChunk would raise its changed-data
    // error.
    if (m_rowCount == 0)
        return;
    // Chunks no row was asked of are processed and written too.
    chunkOf(m_rowCount - 1, nullptr);
    // chunkOf flushes only the chunks it moves past, so the last chunk is written here.
    m_set->flush(m_engine.dm().SQLConnection1);
    m_set.reset();
}

void ChainEngine::runStep(const QString& name) {
    try {
        runOperation(name);
    } catch (const ChainError&) {
        throw;
    } catch (const quillon::Interrupted&) {
        throw;
    } catch (const DbError& e) {
        // What the database says, told with the step it stopped.
        throw DbError(stepContext() + e.message(), e.gdsCode(), e.sqlCode());
    } catch (const quillon::Error& e) {
        // fail throws ChainError, so no exception other than those rethrown above leaves this
        // method with its original type.
        fail(e.message());
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    }
}

QString ChainEngine::stepContext() const {
    return QString("範本 %1 項目 %2 的處理步驟 %3：").arg(templateName(), itemName(), AC);
}

void ChainEngine::discardPrintRows() {
    try {
        // Emptying the print rows here means nothing half-processed prints.
        m_dm.AcDSDelAll();
        m_dm.AcDSShow();
    } catch (const quillon::Error&) {
        // The original error is the one to report.
    }
}

void ChainEngine::executeOnDS(const QString& sql) {
    m_dm.executeWith(m_dm.CDSDS, sql);
}

void ChainEngine::executeOnDST(const QString& sql) {
    m_dm.executeWith(m_dm.CDSDST, sql);
}

void ChainEngine::AcInsDSItenNo() {
    executeOnDS("INSERT INTO DS (ITEM_NO) SELECT ITEM_NO FROM DST ");
}

int ChainEngine::columnOf(const QString& contextName) const {
    const qsizetype dot = contextName.indexOf('.');
    // Everything up to the first dot is dropped. "T1.A5" and "A5" both give 5, and a name with no
    // column number fails.
    const std::optional<int> n = rows::columnNumber(dot < 0 ? contextName : contextName.mid(dot + 1));
    if (!n)
        fail(QString("「%1」不是 A1 到 A%2 的欄位").arg(contextName).arg(rows::kColumnCount));
    return *n;
}

WorkingSet& ChainEngine::workingSet() {
    if (!m_rows)
        throw ChainError(QString("範本 %1 項目 %2 的處理步驟 %3 不在處理過程中，沒有工作資料")
                             .arg(templateName(), itemName(), AC));
    return *m_rows;
}

template <typename F> void ChainEngine::withRows(F f) {
    if (m_rows) {
        f(*m_rows);
        return;
    }
    // The set is read only when no run is active. It is flushed only if f returns normally, so a
    // failing operation writes nothing.
    WorkingSet set = WorkingSet::load(m_dm.SQLConnection1);
    m_rows = &set;
    try {
        f(set);
    } catch (...) {
        // m_rows must not outlive the local set, on both the error path and the normal path.
        m_rows = nullptr;
        throw;
    }
    m_rows = nullptr;
    set.flush(m_dm.SQLConnection1);
}

// The working value into the print column, every print row (NULL where there is no working row).
void ChainEngine::AcDSTFToDSF() {
    const int from = columnOf(_FNS);
    const int to = columnOf(_FND);
    withRows([&](WorkingSet& ws) {
        ws.fillPrintColumn(to,
                           [&](const WorkingSet::Row* w) { return w ? w->values[from - 1] : Value::null(); });
    });
}

// P1 + working value + P2 into the print column; a NULL working value stays NULL.
void ChainEngine::AcS0002() {
    const int from = columnOf(_FNS);
    const int to = columnOf(_FND);
    withRows([&](WorkingSet& ws) {
        ws.fillPrintColumn(to, [&](const WorkingSet::Row* w) {
            if (!w || w->values[from - 1].isNull())
                return Value::null();
            // For example, P1 "(", value "12" and P2 ")" give "(12)".
            return Value(_P1 + w->values[from - 1].toString() + _P2);
        });
    });
    // Within a run the print rows are reopened once at its end.
    if (!m_inRun)
        m_dm.AcDSShow();
}

void ChainEngine::AcDST2DST() {
    copyImportedColumns();
    m_dm.AcFormItemShow();
    m_dm.AcDSTShow();
}

template <typename F> void ChainEngine::forEachImportCopy(F copy) {
    const QString filter =
        " WHERE COUNTRYSN = " + m_dm.templateFilter() + " AND FORMUSER = " + quoted(m_dm.sel._FormUser);
    // Every imported name once, in the order of the working columns that import it.
    m_dm.openWith(m_dm.CDSS,
                  " SELECT QRIMPORTFIELD FROM FORMITEM " + filter +
                      " AND QRIMPORTSORT IS NOT NULL GROUP BY QRIMPORTFIELD ORDER BY MIN(DSTSORT) ");
    QStringList names;
    for (int r = 1; m_dm.CDSS->moveTo(r); ++r)
        names << m_dm.CDSS->trimmed("QRIMPORTFIELD");
    for (const QString& v : names) {
        m_dm.openWith(m_dm.CDSD, " SELECT QRNAME,DSTSORT FROM FORMITEM " + filter +
                                     " AND QRNAME = " + quoted(v) + " ORDER BY DSTSORT ");
        // The source is the lowest DSTSORT of an item whose QRNAME is the imported name. An item
        // with no working column counts as missing.
        if (m_dm.CDSD->recordCount() == 0 || m_dm.CDSD->trimmed("DSTSORT").isEmpty())
            throw ChainError(QString("範本 %1 有項目引用「%2」，但沒有這個資料項目").arg(templateName(), v));
        const int s = int(m_dm.CDSD->asInt("DSTSORT"));
        m_dm.openWith(m_dm.CDSD, " SELECT QRNAME,DSTSORT FROM FORMITEM " + filter +
                                     " AND QRIMPORTFIELD = " + quoted(v) + " AND QRIMPORTSORT IS NOT NULL " +
                                     "ORDER BY QRIMPORTFIELD ");
        QList<QPair<QString, int>> targets;
        for (int r = 1; m_dm.CDSD->moveTo(r); ++r)
            targets << qMakePair(m_dm.CDSD->trimmed("QRNAME"), int(m_dm.CDSD->asInt("DSTSORT")));
        for (const auto& [name, t] : targets) {
            // Both the source and the target are checked before each copy, so an invalid pair
            // stops the copies at that point.
            if (!rows::isColumnNumber(s) || !rows::isColumnNumber(t))
                throw ChainError(QString("範本 %1 項目 %2 引用「%3」的工作欄編號不在 1 到 %4 之間")
                                     .arg(templateName(), name, v)
                                     .arg(rows::kColumnCount));
            copy(s, t);
        }
    }
}

void ChainEngine::copyImportedColumns() {
    forEachImportCopy([this](int s, int t) {
        // These fields are left holding bare column names with no table prefix after the copies.
        _FNS = rows::columnName(s);
        _FND = rows::columnName(t);
        executeOnDST("UPDATE DST SET " + _FND + " = " + _FNS + " ");
    });
}

QList<ChainEngine::ColumnCopy> ChainEngine::importCopies() {
    QList<ColumnCopy> copies;
    // The collecting callback makes no copies, which lets ChunkedRun repeat them in memory in the
    // same order.
    forEachImportCopy([&copies](int s, int t) { copies << ColumnCopy{s, t}; });
    return copies;
}

// ---- row helpers --------------------------------------------------------------------------

QList<WorkValue> ChainEngine::readWorkColumn() {
    // The column defaults to the current item's working column, as runChainsOn set it.
    return readWorkColumn(_QRDST);
}

QList<WorkValue> ChainEngine::readWorkColumn(int column) {
    requireColumn(column, "工作欄");
    QList<WorkValue> values;
    withRows([&](WorkingSet& ws) {
        values.reserve(qsizetype(ws.workRows().size()));
        for (const WorkingSet::Row& row : ws.workRows())
            values << WorkValue{row.itemNo, row.values[column - 1]};
    });
    return values;
}

void ChainEngine::writeWorkColumn(const QList<WorkValue>& values) {
    writeWorkColumn(_QRDST, values);
}

void ChainEngine::writeWorkColumn(int column, const QList<WorkValue>& values) {
    requireColumn(column, "工作欄");
    // An empty list returns early, so outside a run no working set is loaded or flushed for
    // nothing.
    if (values.isEmpty())
        return;
    withRows([&](WorkingSet& ws) {
        for (const WorkValue& w : values)
            ws.setWork(w.itemNo, column, w.value);
    });
}

void ChainEngine::writePrintColumn(int column, const QList<WorkValue>& values) {
    requireColumn(column, "列印欄");
    if (values.isEmpty())
        return;
    withRows([&](WorkingSet& ws) {
        for (const WorkValue& w : values)
            ws.setPrint(w.itemNo, column, w.value);
    });
}

void ChainEngine::writePrintColumns(const QMap<int, QList<WorkValue>>& columns) {
    // Every column is checked before any value is written, so one invalid column writes nothing.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        requireColumn(it.key(), "列印欄");
    withRows([&](WorkingSet& ws) {
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            for (const WorkValue& w : it.value())
                ws.setPrint(w.itemNo, it.key(), w.value);
    });
}

// Box i takes character i of the working value (an empty text past its end, NULL for NULL).
void ChainEngine::splitIntoBoxes(int n) {
    // _QRGN is set even when n is zero or negative, in which case nothing else changes.
    _QRGN = n;
    if (n <= 0)
        return;
    const int from = columnOf(_FNS);
    QList<int> boxes;
    for (int i = 1; i <= n; ++i) {
        // Each box column is checked before it is used. _QRDS ends one past the last box, and _FND
        // ends at the last box.
        requireColumn(_QRDS, "列印欄");
        _FND = "T1." + rows::columnName(_QRDS);
        boxes << _QRDS;
        ++_QRDS;
    }
    withRows([&](WorkingSet& ws) {
        QHash<qint64, QList<uint>> characters;
        for (const WorkingSet::Row& w : ws.workRows())
            if (!characters.contains(w.itemNo) && !w.values[from - 1].isNull())
                characters.insert(w.itemNo, w.values[from - 1].toString().toUcs4());
        for (int i = 0; i < boxes.size(); ++i) {
            ws.fillPrintColumn(boxes[i], [&](const WorkingSet::Row* w) {
                if (!w || w->values[from - 1].isNull())
                    return Value::null();
                // For example, the value "AB" with n = 3 fills the boxes with "A", "B" and an
                // empty text.
                const QList<uint>& cs = characters[w->itemNo];
                if (i >= cs.size())
                    return Value(QString());
                const char32_t c = cs[i];
                return Value(QString::fromUcs4(&c, 1));
            });
        }
    });
}

void ChainEngine::padWorkColumn(bool refuseOverflow) {
    padWorkColumn(refuseOverflow, {});
}

void ChainEngine::padWorkColumn(bool refuseOverflow, const QList<WorkValue>& pending) {
    // The box count is the item's QRGROUPNUMBER.
    const int n = groupNumber();
    // The pad character (_PadString): a dash when P1 is exactly "-", else a blank.
    const QChar padCharacter = _P1 == "-" ? QChar('-') : QChar(' ');
    QHash<qint64, Value> overlay;
    for (const WorkValue& w : pending)
        overlay.insert(w.itemNo, w.value);
    QList<WorkValue> changed;
    for (WorkValue w : readWorkColumn()) {
        const bool pendingRow = overlay.contains(w.itemNo);
        // The pending value replaces the stored one before any test, so padding applies to what is
        // about to be written.
        if (pendingRow)
            w.value = overlay.value(w.itemNo);
        if (rows::isEmptyValue(w.value)) {
            // Pending rows are written even when they stay unchanged, so their pending value is
            // still stored.
            if (pendingRow)
                changed << w;
            continue; // an empty value stays empty
        }
        const QString v = w.text();
        const int len = charLength(v);
        // A value at least n characters long is kept as it is, or refused when it is longer than n
        // and refuseOverflow is set.
        if (len >= n) {
            if (refuseOverflow && len > n)
                fail(QString("「%1」有 %2 個字，放不進 %3 格").arg(v).arg(len).arg(n));
            if (pendingRow)
                changed << w;
            continue; // already fills its boxes
        }
        QString padded = _P1 + v + _P2;
        const int plen = charLength(padded);
        if (plen > n) {
            if (refuseOverflow)
                fail(QString("「%1」加上前後字串成為「%2」，放不進 %3 格").arg(v, padded).arg(n));
            // Without refuseOverflow the text is cut to its first n code points.
            padded = QString::fromUcs4(reinterpret_cast<const char32_t*>(padded.toUcs4().constData()), n);
        } else {
            // For example, n = 5, P1 "-", value "12" and P2 "" give "-12", which is left-padded
            // with dashes to "---12".
            padded = QString(n - plen, padCharacter) + padded;
        }
        w.value = Value(padded);
        changed << w;
    }
    // Only rows that changed, plus pending rows, are written back.
    writeWorkColumn(changed);
}

// ---- primitives ---------------------------------------------------------------------------

void registerChainPrimitives(ChainEngine& engine) {
    ChainRegistry& r = engine.operations();
    r.add("AcS0002", [](ChainEngine& e) { e.AcS0002(); });
    // Three action names share the same prefix-and-suffix operation.
    r.add("AcD0004", [](ChainEngine& e) { e.AcS0002(); });
    r.add("AcI0007", [](ChainEngine& e) { e.AcS0002(); });
    // Markers read by row multiplication; nothing to do in the chain.
    r.add("AcIInc", [](ChainEngine&) {});
    r.add("AcMonthly", [](ChainEngine&) {});
}

} // namespace processing
