#pragma once
// TFormORG1, "基本資料管理": the organisations forms are printed for (ORG) and their bank accounts
// (ACCOUNT), edited on the data module's CDSORG and CDSAcc. Saving copies the organisation into
// its accounts; closing saves without a message and gives every organisation an account row.

#include <QDialog>
#include <QHash>
#include <functional>

class TDM;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace ds {
class DatasetModel;
class FieldBindings;
} // namespace ds

class TFormORG1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormORG1(TDM& dm, QWidget* parent = nullptr);

    QPushButton *ToButAppend, *ToButDelete, *ToButCancel, *ToButPost;
    QTabWidget* PCBase;
    QWidget *TSBASE, *TSNAME, *TSBank;
    QTableView *DBGORG, *DBGACC;
    QLabel *LabORGName, *LabBirthdayHint;
    QComboBox *CBCountry, *CBCORP;
    QPushButton *ButCountry, *Button1;

    // The edit of a column ("ORGNO" -> EditORGNO), or nullptr.
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }

    // Lists the current organisation's accounts.
    void AcAccountShow();
    // Fills the country drop-down, and the institution drop-down for the account's country.
    void AcCBCountryAdd();
    void AcCBCorpAdd();
    // The current account takes the organisation's columns and is written.
    void AcAccountSave();

    void ToButAppendClick();
    void ToButDeleteClick();
    void ToButCancelClick();
    // "存檔": false when nothing could be written (the message says why).
    bool ToButPostClick();
    void DBGORGClick();
    void ButCountryClick();
    void Button1Click();

    // Opens a list editor; tests replace it (the default runs it modally).
    std::function<void(QDialog&)> showEditor;

    void done(int result) override;

protected:
    // Messages and questions of the screen; a test may override them.
    virtual void message(const QString& text);
    virtual bool ask(const QString& text);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBasePage();
    QWidget* buildNamePage();
    QWidget* buildBankPage();
    QLineEdit* addEdit(const QString& column);
    // An edit for `column` at (row, col + 1) of `grid`, its caption on its left at (row, col).
    QLineEdit* addCaptionedEdit(QGridLayout* grid, const QString& caption, const QString& column, int row,
                                int col);
    bool onAccountPage() const;
    bool saveAll(bool showResult);
    void orgCodeLeft();
    bool registrationLeft(QLineEdit* box, bool identityOnly);
    bool birthdayLeft();
    void countryChosen(int index);
    void corpChosen(int index);
    void corpCodeTyped(const QString& code);
    void PCBaseChange();
    bool attempt(const std::function<void()>& work);

    TDM& m_dm;
    ds::DatasetModel *m_orgModel, *m_accModel;
    ds::FieldBindings *m_orgBind, *m_accBind;
    QHash<QString, QLineEdit*> m_edits;
    QString _ORGNO;
    QString _ORGNOEnter;
    bool _AocAppend = false;
    bool m_opened = false;
    bool m_closing = false;
};
