/*
 * Joins the key-in runtime to the main window. The constructor owns a row library and a key-in
 * screen on the same data module and print host. It fills KeyInHooks with lambdas that forward the
 * window's events to the screen and gives them to the window. It also registers the key-in source
 * and print steps that the print button runs. The destructor takes all of these back, and the
 * QPointer skips a window that has already gone.
 */
#include "KeyInWindow.h"

#include "FrmReport_.h"
#include "KeyInHooks.h"
#include "WindowPrint.h"
#include "data/FrmDM_.h"
#include "entry/FrmKeyinLib.h"
#include "entry/KeyInController.h"
#include "entry/KeyInPrint.h"
#include "printing/FrmPrt.h"
#include "processing/FrmDataDPLib.h"
#include "records/KeyInCopies.h"
#include "records/PrintRecords.h"

namespace app {

// Takes the digits after the six-letter prefix: "EditII12" gives 12, while "EditII", "EditIIx" and
// "Edit5" give 0.
int keyInFieldOf(const QString& controlName) {
    if (!controlName.startsWith(QLatin1String("EditII")))
        return 0;
    bool ok = false;
    const int n = controlName.mid(6).toInt(&ok);
    return ok ? n : 0;
}

WindowKeyIn::WindowKeyIn(TFormReport& window, TDM& dm, TFormPrt& prt)
    : m_window(&window), m_rows(std::make_unique<TFormDataDPLib>(dm)),
      m_screen(std::make_unique<TFormKeyInLib>(dm, &prt)) {
    records::installPrintRecords(prt);
    // The lambdas hold raw pointers to the owned objects; they stay valid because the destructor
    // withdraws every hook and step before the unique_ptrs free them.
    TFormKeyInLib* screen = m_screen.get();
    TFormDataDPLib* rows = m_rows.get();

    KeyInHooks hooks;
    hooks.setHostPanel = [screen](QWidget* panel) { screen->_FormPanel = panel; };
    hooks.newKeyIn = [screen] { screen->AcButPrintAddExecute(); };
    // A template without print items offers the item designer once each time it is chosen.
    screen->keyIn().noItems = [&window] { window.openItemDesigner(); };
    hooks.templateSelected = [screen] {
        // Reset on each selection so that the noItems offer can come again for this choice.
        screen->keyIn()._FormItemShowNum = 0;
        screen->AcFormDBGridExecute();
        screen->AcCreateItemExecute();
    };
    hooks.nextFormCode = [screen] {
        // The form number step runs when its field is entered; the current field stays.
        entry::KeyInController& k = screen->keyIn();
        bool ok = false;
        const int n = k._AcFormCodeInIIOrder.toInt(&ok);
        // A form-code order that is not a number, or names no field of this template, does
        // nothing.
        if (!ok || !k.hasField(n))
            return;
        const int current = k._TEdit;
        k.enter(n);
        // enter moves the current field; restoring it and dropping the focus request keeps the
        // user where they were.
        k._TEdit = current;
        k.clearFocusRequest();
    };
    hooks.formCodeReg = [&dm] { return dm._FormCodeReg; };
    hooks.setPreviewClear = [screen](bool clear) { screen->keyIn()._PreviewClear = clear; };
    hooks.recallRecord = [screen, rows, &dm] {
        screen->AcDSTRecordToKeyinEditValueShowExecute(dm._DSTRECTIME);
        rows->_PrtAll = 1;
        rows->AcDSTSrcToDST();
        screen->AcIIDataShowForDSTSrcExecute();
    };
    hooks.putCustomer = [screen](const QString& value) { screen->putValue(screen->keyIn()._TEdit, value); };
    hooks.putProduct = [screen](const QString& value) {
        // The product goes to the field of the control last left, not the current one.
        screen->putValue(keyInFieldOf(screen->keyIn()._LeaveEdit), value);
    };
    window.setKeyInHooks(hooks);
    // A step that sets the copies (AcLCopies) sets the window's copies box.
    TFormReport* shown = &window;
    screen->keyIn().onCopies = [shown](int copies) { shown->setCopies(copies); };

    setKeyInSource([screen] {
        entry::AcKeyInTEditToDSTSRC(screen->keyIn());
        entry::AcRocDateCheck(screen->keyIn());
    });
    setKeyInPrint([screen](TDM&, TFormPrt* host, const WindowPrintRequest& r) {
        // The host pointer is dereferenced, so this print step needs a print host.
        entry::printKeyIn(screen->keyIn(), *host, printRequestFor(r),
                          records::CopiesRequest{r.copies, r.monthly});
    });
}

WindowKeyIn::~WindowKeyIn() {
    if (m_window)
        m_window->setKeyInHooks({});
    // Hooks go first, then the print and source steps, all before the members holding the screen
    // are destroyed.
    setKeyInPrint({});
    setKeyInSource({});
}

} // namespace app
