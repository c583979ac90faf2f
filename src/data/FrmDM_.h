#pragma once
// TDM, the data module: the one database connection, one dataset per table, three free-purpose
// datasets, the executors and query actions every screen uses, and the selection context that
// tells all screens which template, account and organisation the user works on.
//
// Calling pattern: openWith(dataset, sql) to fetch a statement's rows into the dataset whose rows
// are wanted (CDSForm, CDS, ...), executeWith(dataset, sql) to run a statement on it; then read
// that dataset. The executor actions by name (AcSQLForm, AcSQLQ, ...) run the statement in _SQLTXT
// as _SQLQuery says, for steps that name them. Every run closes its dataset first, so a pending
// edit or row position there is lost.

#include "PrinterSource.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/FbConnection.h"

#include <QHash>
#include <QObject>
#include <functional>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // ---- connection ----------------------------------------------------------------------
    fb::Connection SQLConnection1;
    // Start-up: reads online.txt, opens the database and brings an older one up to date
    // (AcDBStart; see data::openDatabase). Returns false and keeps one clear message (what went
    // wrong with which database and what to do, the engine's text last) in startError() when it
    // cannot be opened. startNote() tells of an upgrade made on the way (empty when none).
    bool StartUp();
    void AcDBStart();
    bool isConnected() const { return SQLConnection1.isOpen(); }
    const QString& startError() const { return m_startError; }
    const QString& startNote() const { return m_startNote; }
    // The installed printers, for the printer row of template selection (none when unset).
    void setPrinterSource(const data::PrinterSource* printers) { m_printers = printers; }

    // ---- datasets ------------------------------------------------------------------------
    ds::Dataset *CDSAcc, *CDSCorp, *CDSCountry, *CDSCustomer, *CDSDC, *CDSDP, *CDSDS, *CDSDST, *CDSDSTSRC,
        *CDSDSTRec, *CDSForm, *CDSFormItem, *CDSFormKind, *CDSFormNoREG, *CDSFormTemp, *CDSIC, *CDSInputItem,
        *CDSInterFace, *CDSIP, *CDSIPItem, *CDSORG, *CDSPC, *CDSPP, *CDSProducts, *CDSPrt, *CDSPrtRecord,
        *CDSSqltxt;
    ds::Dataset *CDS, *CDSD, *CDSS; // free-purpose, read-only
    ds::Dataset* CDSTemp = nullptr; // pointed at customers or products by the screens that use it

    // The dataset of a chain by its chain name ("Acc", "Form", "", "D", "S"), or nullptr.
    ds::Dataset* chain(const QString& chainName) const;
    // The table a chain reads ("ACCOUNT" for "Acc"); empty for the free-purpose chains.
    static QString chainTable(const QString& chainName);
    static QStringList chainNames();

    // ---- actions by name -----------------------------------------------------------------
    bool hasAction(const QString& name) const { return m_actions.contains(name); }
    // Runs a named action; an unknown name raises fb::DbError naming it.
    void runAction(const QString& name);

    // ---- executors -----------------------------------------------------------------------
    // Opens `sql` on the dataset: its rows are fetched and the cursor stands on the first row.
    void openWith(ds::Dataset* d, const QString& sql);
    // Executes `sql` on the dataset's connection and leaves the dataset closed.
    void executeWith(ds::Dataset* d, const QString& sql);
    // Q(country) + " AND CORPNO = " Q(corp) + " AND FORMNO = " Q(form) of the selection: what
    // follows "WHERE COUNTRYSN = " in every statement about the selected template.
    QString templateFilter() const;
    void AcSQLQ();
    void AcSQLQD();
    void AcSQLQS();
    void AcSQLAcc();
    void AcSQLCORP();
    void ACSQLCountry();
    void AcSQLCustomer();
    void AcSQLDC();
    void AcSQLDP();
    void AcSQLDS();
    void AcSQLDST();
    void AcSQLDSTSrc();
    void AcSQLDSTRec();
    void AcSQLForm();
    void AcSQLFormItem();
    void AcSQLFormKind();
    void AcSQLFormNoReg();
    void AcSQLFormTemp();
    void AcSQLIC();
    void AcSQLInputItem();
    void AcSQLInterface();
    void AcSQLIP();
    void AcSQLIPItem();
    void AcSQLOrg();
    void AcSQLPC();
    void AcSQLPP();
    void AcSQLProducts();
    void AcSQLPrt();
    void AcSQLPrtRecord();
    void AcSQLSQLTXT();

    // ---- query actions -------------------------------------------------------------------
    void AcAccount();
    void AcCorpShow();
    void AcCustomerShow();
    void AcCustomerNameKeyword();
    // The statements of AcCustomerShow (no keyword) and AcCustomerNameKeyword (its %keyword%),
    // for grids that fetch the rows themselves.
    static QString customerListSql(const QString& likePattern = {});
    void AcOrgShow();
    void AcFormShow();
    void AcFormItemShow();
    void AcFormItemDel();
    void AcDataProcDel();
    void AcPrtProcDel();
    void AcPrintsetGetInForm();
    void AcInputItemDel();
    void AcInputItemShow();
    void AcInputItemGetStaticText();
    void AcInputItemGetNotStaticText();
    void AcInputItemQuery();
    void AcInputProcShow();
    void AcInputProcShowElement();
    void AcInputProcDel();
    void AcIPItemShow();
    void AcDSShow();
    void AcDSDelAll();
    void AcDSTShow();
    void AcDSTDelAll();
    void AcDSTSRCShow();
    void AcDSTSRCDel();
    void AcDSTRecShowTop10();

    // Template selection: the current row of CDSForm becomes the template in use.
    void AcFormAttribSet();
    // Selects a template as the main window does: the selection becomes the template key and
    // owner ("PATTERN", or an account's own definition), the templates are listed, the one asked
    // for is made current, its attributes and printer row are set and its items are listed.
    // Throws fb::DbError "找不到範本 …" when the list has no such template.
    void selectTemplate(const QString& country, const QString& corp, const QString& form,
                        const QString& user = QStringLiteral("PATTERN"));

    // ---- state ---------------------------------------------------------------------------
    QString _PATH;
    QString _SQLTXT;        // the statement of the next executor action by name
    bool _SQLQuery = false; // that action opens it (true) or executes it
    // The selection context: the template and account the user works on.
    struct Selection {
        QString _CountrySN;
        QString _CorpNO;
        QString _FormNO;
        QString _FormUser; // "PATTERN" or an account's own definition
        QString _ACCNO;
        QString _ORGNO; // organisation of the chosen account
        QString _ORGNAME;
        QString _FormName;
        QString _CorpType;         // CORP.CORPTYPE of the institution ("BANK", ...)
        QString _FormType;         // the form kind's deposit types (AGetFormType)
        bool _FormShowAll = false; // AcFormShow lists every institution's templates
    } sel;
    int _FormRecNo = 0; // the row of the template list last selected
    QString _DSTSRC_ORGNAME;
    // The selected template's attributes (AcFormAttribSet) and its print settings.
    struct TemplateAttributes {
        double _FormWidth = 0; // millimetres
        double _FormLength = 0;
        int _PrintType = 0;
        QString _PrtSave;
        int _FormNum = 0;
        QString _PrtPaper;
        QString _Orientation;
        int _PrtNo = 0;
        QString _TrayNo;
    } tpl;
    QString _DSTFields70;  // ITEM_NO,A1,...,A100
    QString _DSTFields170; // ITEM_NO,A1,...,A170
    // The form number the key-in shows (fetched or typed); the first number an import hands out.
    QString _PrtRecordFormCode;
    QString _Keyword;
    QString _InputProcICFIELDNAME;
    QString _AcVx;
    bool _InputItemGetStaticText = false;
    bool _InputItemGetNotStaticText = false;
    QString _DSTRecordGetAmount;
    QString _DSTRECTIME;
    // Set by choosing a template for key-in (AcFormDBGrid) and read by the key-in and the print.
    bool _FormCodeReg = false;   // the template uses registered form numbers (FORM.FORMCODE)
    bool _FormCodeMsgOK = false; // the registered-number message was shown once
    bool _StaticText = false;    // the template has a designed input layout
    bool _Printed = false;       // cleared before a print run of the key-in
    int iTFormWidth = 0;         // main window size
    int iTFormHeight = 0;

private:
    void DataModuleCreate();
    void runOn(ds::Dataset* d);
    void createPrinterRow();
    void completePrinterRow();
    std::optional<print::PaperBin> autoBinOf(const QString& printer) const;

    QHash<QString, ds::Dataset*> m_chains;
    QHash<QString, std::function<void()>> m_actions;
    const data::PrinterSource* m_printers = nullptr;
    QString m_startError;
    QString m_startNote;
};
