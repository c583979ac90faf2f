#pragma once
// Claiming registered form numbers for a print. A blank number ("空白") is taken by one
// conditional update to "已簽發", judged by its affected-row count and committed at once in a
// transaction of its own (IN AUTONOMOUS TRANSACTION), whatever the print's own transaction does
// later: another station neither waits for a whole run nor sees the number as blank, and two
// stations never take the same number. Record writing later fills the claimed records.
//
// A FormNoClaims ledger lives for one print run. While it exists it is the ledger of its data
// module (active()); the number hand-out (AcFFormCode) claims through it. Unless keep() was called
// (the run printed and its records were written), its destructor puts every claim back to
// "空白" in a transaction of its own: a failed or refused print hands its numbers out again.
// Declare it before the run's transaction, so that the run's own writes to the claimed records
// are rolled back before the claims are put back.

#include <QList>
#include <QString>
#include <optional>

class TDM;

namespace records {

inline const QString kNoNumberLeft =
    QStringLiteral("已無票號可用，請執行「記錄 > \n\r領用登錄」，列印資料才能存檔。");

class FormNoClaims {
public:
    explicit FormNoClaims(TDM& dm);
    ~FormNoClaims();
    FormNoClaims(const FormNoClaims&) = delete;
    FormNoClaims& operator=(const FormNoClaims&) = delete;

    // The ledger of the run in progress on `dm`, or nullptr.
    static FormNoClaims* active(const TDM& dm);

    // Claims the first blank number of the current template and owner (registration order);
    // when another station takes it first, the next one. No number left: nullopt.
    std::optional<QString> claimNext();
    // Claims the number `code` if it is blank. True when claimed now or held already.
    bool claim(const QString& code);
    // A number a form carries (typed, or handed out before this run): claimed if it is blank. True
    // when it may print: empty, claimed now or held already, or no registered number at all (the
    // print records name it). False: a registered number no longer blank (issued or void).
    bool claimCarried(const QString& code);
    bool holds(const QString& code) const;
    // Puts one claim back at once (a number handed out and then replaced by a typed one).
    void release(const QString& code);
    // The claims stay issued.
    void keep() { m_kept = true; }
    QStringList codes() const;
    int size() const { return int(m_claims.size()); }

private:
    struct Claim {
        QString code;
        int itemNo = 0; // the record claimed; 0: every blank record of the number
    };
    void putBack(const Claim& claim);

    TDM& m_dm;
    FormNoClaims* m_previous = nullptr;
    QList<Claim> m_claims;
    bool m_kept = false;
};

// Whether the current template and owner have a print record of number `code` (in any state).
bool hasFormNoRecord(TDM& dm, const QString& code);

} // namespace records
