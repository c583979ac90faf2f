/*
 * Claims, holds and returns form numbers in PRTRECORD for the current template and owner. Each
 * claim and each return is an EXECUTE BLOCK whose update runs IN AUTONOMOUS TRANSACTION, so its
 * result is committed at once, whatever the caller's transaction does. A FormNoClaims object
 * records the codes it took and registers itself in two file-level pointers as the active ledger
 * of its data module. Its destructor returns every recorded code unless keep() was called, then
 * restores the ledger it displaced.
 */
#include "FormNoClaim.h"

#include "data/FrmDM_.h"
#include "platform/fb/FbConnection.h"
#include "platform/text/Text.h"
#include "processing/FrmDataDPLib.h"

#include <cstdio>

namespace records {

using fb::Value;

namespace {

const QString kBlankState = QStringLiteral("空白");
const QString kIssuedState = QStringLiteral("已簽發");

// One ledger per data module; runs do not nest on one data module, but a ledger made while
// another is active takes its place until it is destroyed.
FormNoClaims* s_active = nullptr;
const TDM* s_activeDm = nullptr;

struct OwnerKey {
    QString column; // ACCNO or ORGNO
    QString value;
};

// Owners flagged as bank are keyed by account number and all others by organisation number. The
// spliced column name comes only from these two literals.
OwnerKey ownerKey(TDM& dm) {
    const processing::RecordOwner o = processing::currentRecordOwner(dm);
    return o.bank ? OwnerKey{"ACCNO", o.accNo} : OwnerKey{"ORGNO", o.orgNo};
}

// The order must match the six inputs declared by blockHead. Callers append WANT (and K) after
// them.
QList<Value> keyParams(TDM& dm, const OwnerKey& owner) {
    return {Value(dm.sel._CountrySN), Value(dm.sel._CorpNO), Value(dm.sel._FormNO),
            Value(owner.value),       Value(kBlankState),    Value(kIssuedState)};
}

// `extra` goes inside the input list, so it must start with a comma, as every caller's string
// does.
QString blockHead(const QString& extra) {
    return "EXECUTE BLOCK (CSN VARCHAR(2) = ?, CNO VARCHAR(20) = ?, FNO VARCHAR(20) = ?, "
           "OWN VARCHAR(30) = ?, BLANK VARCHAR(20) = ?, ISSUED VARCHAR(20) = ?" +
           extra + ") ";
}

QString keyCondition(const OwnerKey& owner) {
    return "COUNTRYSN = :CSN AND CORPNO = :CNO AND FORMNO = :FNO AND " + owner.column + " = :OWN";
}

} // namespace

// A previous ledger is remembered only when it belongs to the same data module; otherwise
// destruction leaves no ledger active.
FormNoClaims::FormNoClaims(TDM& dm) : m_dm(dm) {
    m_previous = s_activeDm == &dm ? s_active : nullptr;
    s_active = this;
    s_activeDm = &dm;
}

// Each claim is returned on its own. A failure is printed to stderr and the loop goes on, so no
// exception from putBack leaves the destructor.
FormNoClaims::~FormNoClaims() {
    if (!m_kept) {
        for (const Claim& c : m_claims) {
            try {
                putBack(c);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n",
                             qPrintable(QString("票號 %1 無法改回空白：%2").arg(c.code, e.what())));
            }
        }
    }
    s_active = m_previous;
    // With no previous ledger the data module pointer is cleared too, so active() then returns
    // null for every module.
    s_activeDm = m_previous ? s_activeDm : nullptr;
}

FormNoClaims* FormNoClaims::active(const TDM& dm) {
    return s_activeDm == &dm ? s_active : nullptr;
}

std::optional<QString> FormNoClaims::claimNext() {
    const OwnerKey owner = ownerKey(m_dm);
    // The candidates are read inside the claiming transaction, which sees every claim committed
    // so far; a candidate another station is claiming at this moment makes the update wait and
    // then fail, and the next candidate is tried.
    const QString sql = blockHead({}) +
                        "RETURNS (CODE VARCHAR(20), ITEM INTEGER) AS "
                        "DECLARE K INTEGER; DECLARE C VARCHAR(20); "
                        "BEGIN "
                        "  CODE = NULL; ITEM = NULL; "
                        "  IN AUTONOMOUS TRANSACTION DO "
                        "  BEGIN "
                        "    FOR SELECT ITEMNO, FORMCODE FROM PRTRECORD WHERE " +
                        keyCondition(owner) +
                        " AND FORMSTATE = :BLANK ORDER BY ITEMNO, FORMNO INTO :K, :C DO "
                        "    BEGIN "
                        "      BEGIN "
                        "        UPDATE PRTRECORD SET FORMSTATE = :ISSUED "
                        "          WHERE FORMCODE = :C AND ITEMNO = :K AND FORMSTATE = :BLANK; "
                        "        IF (ROW_COUNT > 0) THEN "
                        "        BEGIN "
                        "          CODE = C; ITEM = K; "
                        "        END "
                        "        WHEN ANY DO BEGIN END "
                        "      END "
                        "      IF (CODE IS NOT NULL) THEN LEAVE; "
                        "    END "
                        "  END "
                        "  SUSPEND; "
                        "END";
    // Candidates are tried in ITEMNO, FORMNO order. WHEN ANY swallows an update's error, such as a
    // lock conflict, so the loop moves on to the next candidate; LEAVE stops after the first
    // update that changed a row. The block returns one row, whose CODE is NULL when no candidate
    // could be taken.
    const fb::Result r = m_dm.SQLConnection1.execute(sql, keyParams(m_dm, owner));
    if (r.rows.isEmpty() || r.rows[0][0].isNull())
        return std::nullopt;
    const QString code = text::trimmed(r.rows[0][0].toString());
    // The ITEMNO is kept so that putBack resets only the record that was claimed.
    m_claims << Claim{code, int(r.rows[0][1].toInt64().value_or(0))};
    return code;
}

bool FormNoClaims::claim(const QString& code) {
    // A held number is no longer blank, so without this check the update below would affect no row
    // and report false.
    if (holds(code))
        return true;
    const OwnerKey owner = ownerKey(m_dm);
    // Unlike claimNext, this updates every blank record of the code for this owner. Any error
    // reads as 0 affected rows, which means not claimed.
    const QString sql = blockHead(", WANT VARCHAR(20) = ?") +
                        "RETURNS (N INTEGER) AS "
                        "BEGIN "
                        "  N = 0; "
                        "  IN AUTONOMOUS TRANSACTION DO "
                        "  BEGIN "
                        "    UPDATE PRTRECORD SET FORMSTATE = :ISSUED WHERE " +
                        keyCondition(owner) +
                        " AND FORMCODE = :WANT AND FORMSTATE = :BLANK; "
                        "    N = ROW_COUNT; "
                        "    WHEN ANY DO N = 0; "
                        "  END "
                        "  SUSPEND; "
                        "END";
    const fb::Result r = m_dm.SQLConnection1.execute(sql, keyParams(m_dm, owner) << Value(code));
    if (r.rows.isEmpty() || r.rows[0][0].toInt64().value_or(0) <= 0)
        return false;
    // Item 0 makes putBack reset every issued record of this code, since the rows this update
    // changed were not recorded.
    m_claims << Claim{code, 0};
    return true;
}

bool FormNoClaims::holds(const QString& code) const {
    for (const Claim& c : m_claims)
        if (c.code == code)
            return true;
    return false;
}

// Only the first matching claim is returned; an unknown code does nothing.
void FormNoClaims::release(const QString& code) {
    for (int i = 0; i < m_claims.size(); ++i)
        if (m_claims[i].code == code) {
            putBack(m_claims.takeAt(i));
            return;
        }
}

QStringList FormNoClaims::codes() const {
    QStringList out;
    for (const Claim& c : m_claims)
        out << c.code;
    return out;
}

// Only records still issued are reset; a record in any other state is left alone.
void FormNoClaims::putBack(const Claim& c) {
    const OwnerKey owner = ownerKey(m_dm);
    // In its own transaction: a transaction still open (which may yet roll back) must not hold
    // the number.
    m_dm.SQLConnection1.execute(
        blockHead(", WANT VARCHAR(20) = ?, K INTEGER = ?") +
            "AS BEGIN IN AUTONOMOUS TRANSACTION DO "
            "UPDATE PRTRECORD SET FORMSTATE = :BLANK WHERE " +
            keyCondition(owner) +
            " AND FORMCODE = :WANT AND FORMSTATE = :ISSUED AND (:K = 0 OR ITEMNO = :K); END",
        keyParams(m_dm, owner) << Value(c.code) << Value(c.itemNo));
}

bool FormNoClaims::claimCarried(const QString& code) {
    const QString number = text::trimmed(code);
    // hasFormNoRecord runs only when claim failed. Example: a registered number now void gives
    // false; a number with no record at all gives true.
    return number.isEmpty() || claim(number) || !hasFormNoRecord(m_dm, number);
}

bool hasFormNoRecord(TDM& dm, const QString& code) {
    const processing::RecordOwner owner = processing::currentRecordOwner(dm);
    const fb::Result r =
        dm.SQLConnection1.execute("SELECT COUNT(*) FROM PRTRECORD WHERE COUNTRYSN = " + dm.templateFilter() +
                                      owner.filter() + " AND FORMCODE = ?",
                                  {Value(code)});
    // Records in any state are counted. With no result row the count reads as 0, giving false.
    return r.rows.value(0).value(0).toInt64().value_or(0) > 0;
}

} // namespace records
