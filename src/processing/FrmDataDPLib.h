#pragma once
// TFormDataDPLib, the row multiplication library: a window-less object that prepares the working
// rows (DST) between the key-in or import and the print run.
//
//   AcDSTSrcToDST          key-in source rows (DSTSRC, column A + IIORDER) become working rows
//                          (column A + DSTSORT); _PrtAll 0: every row (the data module's view of
//                          DST is closed, not loaded), else the current one only (and shown)
//   AcCopiesDST            the current working row becomes _Copies rows, ITEM_NO 1 ... _Copies
//   AcIIncDST              the item marked by an AcIInc step is numbered 1, 1 + s, 1 + 2s, ...
//   AcMonthlyDST           the date of the item marked by AcMonthly moves on one month per row
//   AcGetEmptyFormState    the blank registered form numbers, one per key-in source row, into
//                          the data module's print records (CDSPrtRecord), in registration order
//   AcCheckPrtRecordCount  those numbers into the key-in source rows' form-number column
//
// The operations take no arguments: they work on the public fields below, the selection of the
// data module and its row tables. They raise quillon::InputError with the message the user is to
// see (too few blank numbers, no AcMonthly step, a date that is none) before changing anything,
// and fb::DbError for what the database refuses.
//
// Helpers shared with the print records: the owner of the records of the current selection and
// the form-number field of the current template.

#include "data/FrmDM_.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace processing {

// The organisation or account print records of the current selection belong to. A bank's
// records are found by account number, every other institution's by organisation number.
struct RecordOwner {
    QString accNo;
    QString orgNo;
    QString orgName;
    bool bank = false; // the institution's type is "BANK"

    // " AND <prefix>ACCNO = 'x'" for a bank, " AND <prefix>ORGNO = 'y'" otherwise.
    QString filter(const QString& prefix = {}) const;
};

// The current account row (CDSAcc when it is open and not empty, else the account _ACCNO of the
// selection) and the type of the selected institution.
RecordOwner currentRecordOwner(TDM& dm);

// The field number (IIORDER) of the template's input field that holds the form number: the field
// named by its AcFFormCode input step; 0 when the template has none.
int formCodeField(TDM& dm);

// True when the template's form numbers are registered beforehand (FORM.FORMCODE).
bool formNumbersRegistered(TDM& dm);

// One input field of the template (captions and frames left out), in field order.
struct InputField {
    int order = 0;   // IIORDER: key-in source column A + order
    int dstSort = 0; // working column A + dstSort; 0 when the field feeds none
    QString icName;
    QString caption;
    QString storeField; // PRTRECORD column the field is kept in, or empty
};
QList<InputField> inputFields(TDM& dm);

// The working column (DSTSORT of the print item) marked by the first step with operation `ac`
// ("AcIInc", "AcMonthly") and that step's P1; column 0 when there is no such step or item.
struct MarkedColumn {
    int column = 0;
    QString p1;
    QString item;      // QRNAME of the marked print item
    bool step = false; // the template has such a step
};
MarkedColumn markedColumn(TDM& dm, const QString& ac);

// Adds `months` calendar months to a working date "yyyy/MM/dd" or "yyyy/MM/dd hh:mm:ss" (read by
// text::readDate; `field` names it in the error), keeping the day or taking the month's last day
// and keeping the time of day. Raises quillon::InputError for a text that is not such a date.
QString addMonthsToDateText(const QString& value, int months, const QString& field);

} // namespace processing

class TFormDataDPLib : public QObject {
    Q_OBJECT
public:
    explicit TFormDataDPLib(TDM& dm, QObject* parent = nullptr);

    TDM& dm() const { return m_dm; }
    bool hasAction(const QString& name) const { return m_actions.contains(name); }
    // Runs an action of ALDP by name; an unknown name raises fb::DbError naming it.
    void runAction(const QString& name);

    void AcDSTSrcToDST(); // the action "AcDSTSrcToDSTExecute"
    void AcCopiesDST();
    void AcMonthlyDST();
    void AcIIncDST();
    void AcGetEmptyFormState();
    void AcCheckPrtRecordCount();

    // The copy statement of AcDSTSrcToDST, built from the template's input fields at every use.
    QString _SQLTXT1;
    // Kept for the callers that announce a changed input interface; the statement is built anew
    // at every use whatever it says, and it is false after each use.
    bool _DSTSrvToDSTDP = false;
    int _PrtAll = 0; // 0: every key-in source row becomes a working row; else the current one
    int _Copies = 1; // working rows to make of one
    bool _Monthly = false;
    QString _FormCodeNO = QStringLiteral("未設定"); // field number of the form number, or "未設定"
    QString _FormCode;                              // the first registered number handed out

    static inline const QString kNotSet = QStringLiteral("未設定");
    static inline const QString kNoMonthlyStep =
        QStringLiteral("請在「表格設計 > 套印內容 > 資料處理」加入「每月一張」處理功能。");
    static inline const QString kTooFewNumbers =
        QStringLiteral("表格編號不夠使用，請先執行「記錄 > 領用登錄」。");

private:
    TDM& m_dm;
    QHash<QString, std::function<void()>> m_actions;
};
