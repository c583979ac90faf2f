#pragma once
// TFormKeyInLib, the key-in screen: builds the selected template's input controls on the main
// window's key-in panel (_FormPanel) and turns their events into the key-in's field events
// (KeyInController): a focus change is an enter or a leave (a window activation or a popup is
// neither), typing is a change, a click is a click, choosing an option is ComboBoxChange. Enter
// moves on to the next control, except in memos. What the key-in changes (texts, shown fields,
// the focus a step asks for) is shown on the controls at once.
//
// Controls are named by field number: "StaticText" + n, "EditII" + n (an edit or a memo),
// "ComboBox" + n; frames by their ICNAME. Building a template's screen first removes every child
// of the panel.

#include "entry/KeyInController.h"
#include "printing/PrintRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TDM;
class TFormPrt;

class TFormKeyInLib : public QObject {
    Q_OBJECT
public:
    explicit TFormKeyInLib(TDM& dm, TFormPrt* prt = nullptr, QObject* parent = nullptr);
    ~TFormKeyInLib() override;

    QPointer<QWidget> _FormPanel; // the key-in panel, set by the main window before building
    entry::KeyInController& keyIn() { return m_keyIn; }

    // ---- actions ----------------------------------------------------------------------------
    void AcFormDBGridExecute();
    void AcCreateItemExecute();
    void AcButPrintAddExecute();
    void AcKeyInTEditToDSTSRCExecute();
    // Shows the message naming the field and returns false when a date field holds no date.
    bool AcRocDateCheckExecute();
    void AcButPrintExecute(const printing::PrintRequest& request = {});
    void AcPrtRecordToDayExecute();
    void AcExtendKeyinShowExecute();
    void AcDSTRecordToKeyinEditValueShowExecute(const QString& key);
    void AcDSTRecordToDSTSRCPrtValueExecute(const QString& key);
    void AcIIDataShowForDSTSrcExecute();
    void AGetFormTypeExecute();
    void AcProductsShowExecute();

    // A value chosen in the main window's lists (a customer, a product) into field n, then the
    // field's exit processing, as when the user leaves it; errors come as they are. Nothing for a
    // field that does not exist.
    void putValue(int n, const QString& value);

    // The control of a field ("EditII" + n), nullptr when it does not exist.
    QWidget* fieldControl(int n) const;
    QWidget* _TEdit() const { return fieldControl(m_keyIn._TEdit); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearPanel();
    void createControls();
    void showField(int n);
    void followFocusRequest(int current);
    void focusLater(int n);
    void selectIfRequested(int n);
    void fieldEntered(int n);
    void fieldLeft(int n);
    QWidget* named(const QString& name) const;
    static int fieldNumberOf(const QObject* control);

    TDM& m_dm;
    TFormPrt* m_prt;
    entry::KeyInController m_keyIn;
    bool m_building = false;
    int m_leaving = 0; // the field being left, while its steps run
};
