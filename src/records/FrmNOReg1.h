#pragma once
// TFormNOReg1 "表格領用登錄管理": the registered form-number ranges of the current template and
// owner (a bank's account, another institution's organisation). "新增" (ToButAppend) empties the
// three fields, "刪除" (SBDelete) deletes the current range with all its numbers, "登錄" (SBSave)
// registers the range of EditFormNOS + EditFormNum, also when the last-number field EditFormNOE is
// left. Leaving the count field shows the last number (EditFormNumExit). A click in the list
// (DBGrid1) shows the range and opens its print records. The rules are in FormNoReg.h; messages go
// through widgets::dialogs().

#include "FormNoReg.h"

#include <QDialog>
#include <QList>

class TDM;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTabWidget;
class QToolButton;

class TFormNOReg1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormNOReg1(TDM& dm, QWidget* parent = nullptr);

    QLabel* LabTitle;
    QToolButton* ToButAppend;
    QToolButton* SBDelete;
    QToolButton* SBSave;
    QLabel* LabCorpCaption; // "銀　　行"
    QLabel* LabCorp;
    QLabel* LabCorpSubCaption; // "分行名稱"
    QLabel* LabCorpSub;
    QLabel* LabNOCaption; // "帳　　號" or "編    號"
    QLabel* LabNO;
    QLabel* LabORGNameCaption; // "帳戶名稱"
    QLabel* LabORGName;
    QLabel* LabFormNO;
    QLabel* LabFormName;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;     // "表格領用登錄"
    QLineEdit* EditFormNOS; // "票號起號"
    QLineEdit* EditFormNum; // "張數"
    QLineEdit* EditFormNOE; // "票號迄號", read-only
    QTableWidget* DBGrid1;

    QString _FormNOS; // the first number when the count field was last left
    QString _FormNOE; // the last number computed then

    void FormShow();
    void AcFormNoReg();
    void EditFormNumExit();
    void SBSaveClick();
    void DBGrid1MouseUp();
    void SBDeleteClick();
    void ToButAppendClick();

    const QList<records::RegisteredRange>& ranges() const { return m_ranges; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void message(const QString& text);

    TDM& m_dm;
    QList<records::RegisteredRange> m_ranges;
    bool m_shown = false;
    bool m_busy = false; // a message box is up: leaving a field does nothing
};
