#pragma once
// TFormPrtRecord "套印記錄管理": the print records of the current template, by account (cheque
// view, institution type "BANK") or by organisation (invoice view): queries by due date, print
// date or number range, the state change of a range ("屬性修改"), the correction of one record
// ("內容修改") and the record check. The record grid fetches its rows a page at a time.
//
// The selection context (country, institution, form, owner, account, organisation) and the rows
// of the template and account lists are kept when the screen opens and put back when it closes:
// clicking an account here changes them for the queries only. The queries, changes and
// corrections themselves are in PrtRecordQuery.h; messages go through widgets::dialogs().

#include "PrtRecordQuery.h"
#include "data/FrmDM_.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace ds {
class CursorModel;
class DatasetModel;
} // namespace ds

class TFormPrtRecord : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrtRecord(TDM& dm, QWidget* parent = nullptr);
    ~TFormPrtRecord() override;

    records::RecordView view() const { return m_view; }

    // ---- state -------------------------------------------------------------------------------
    QString _AccNO;
    int _RecNo = 0; // the record row last opened for correction (from 1; 0 for none)
    records::QueryType _QueryType = records::QueryType::Plain;
    QString _QueryAccNO;
    QString _QueryRangeS;
    QString _QueryRangeE;
    QString _QueryCaption;
    QString _QueryReportName;

    // ---- controls ----------------------------------------------------------------------------
    QLabel* LabAcc;
    QTableView* DBGACC;
    QTableView* DBGrid3;
    QGroupBox* GBQuery;
    QRadioButton* RBDateQuery;
    QRadioButton* RBDateQuery2;
    QRadioButton* RBFormCodeQuery;
    QDateEdit* DTPS;
    QDateEdit* DTPE;
    QLineEdit* EditFormCodeS;
    QLineEdit* EditFormCodeE;
    QWidget* PanFilter;
    QComboBox* CBAttrib;
    QLineEdit* edtCustNoQ;
    QLineEdit* EditNoteS;
    QCheckBox* CBAccNOALL;
    QGroupBox* GBSort;
    QRadioButton* RBSFormcode;
    QRadioButton* RBSCustNO;
    QRadioButton* RBSDate;
    QRadioButton* RBSDATE2;
    QTabWidget* PageControl1;
    QWidget* TSQuery;
    QWidget* TSAttrib;
    QWidget* TSContent;
    QWidget* TSSign;
    QPushButton* BtnQuery;
    QGroupBox* GBReport;
    QPushButton* btnDayDetailCount;
    QPushButton* btnDayCounnt;
    QPushButton* BitBtn3;
    QComboBox* CBAttribOld;
    QComboBox* CBAttribNew;
    QPushButton* Button1;
    QLineEdit* EditFormCode;
    QComboBox* CBFormState;
    QLineEdit* EditCustNo;
    QLineEdit* EditCustName;
    QDateEdit* DTPDate1;
    QLineEdit* EditMoney;
    QLineEdit* EditNote;
    QPushButton* ButCCSave;
    QPushButton* ButCCReset;
    QPushButton* ButSingPrt;
    QCheckBox* CBPreview00000;
    QGroupBox* GBOther;
    QPushButton* Button3;
    QCheckBox* CBAddData;
    QTableView* DBGrid1;
    QTableView* DBGInvoice;

    // ---- commands ----------------------------------------------------------------------------
    // The query of the controls as they stand (the template, the account or organisation, the
    // query kind, range, sort and, on the first page, the filters).
    records::RecordQuery currentQuery() const;
    // Runs the query into the record grid (or the day totals into CDSD); false when it failed.
    bool AcPrtRecordQuery();
    void AcContentShow(int row);
    void BtnQueryClick();
    void DBGACCClick(int row);
    void Button1Click();
    void EditFormCodeExit();
    void EditCustNoExit();
    void ButCCSaveClick();
    void ButCCResetClick();
    void Button3Click();
    void EditFormCodeSEnter();
    void EditFormCodeEExit();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    QWidget* buildLeft();
    QWidget* buildQueryGroup();
    QWidget* buildSortGroup();
    QWidget* buildPages();
    QWidget* buildContentPage();
    void setUpView();
    void arrangeRecordColumns();
    void chooseKind(records::QueryKind kind);
    records::QueryKind kind() const;
    records::SortKind sort() const;
    records::TemplateKey templateKey() const;
    QTableView* recordGrid() const;
    void pageChanged(int index);
    void fillContent(const records::RecordContent& c);
    void restoreSelection();
    // Runs `work`: a refusal of the input is shown as information, any other failure as an error.
    bool attempt(const std::function<void()>& work);

    TDM& m_dm;
    records::RecordView m_view = records::RecordView::Cheque;
    TDM::Selection m_savedSelection;
    int m_savedFormRow = 0;
    int m_savedAccountRow = 0;
    bool m_restored = false;
    bool m_shown = false;
    bool m_recordHasDate2 = true;
    ds::DatasetModel* m_accModel = nullptr;
    ds::DatasetModel* m_formModel = nullptr;
    ds::CursorModel* m_records = nullptr;
};
