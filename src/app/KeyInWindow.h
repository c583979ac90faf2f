#pragma once
// The key-in runtime joined to the main window: the key-in screen builds the selected template's
// input controls on the window's Panel1, the window's hooks reach it (template chosen, new entry,
// saved record recalled, customer and product values, form numbers, "預覽後清空"), and the print
// button prints through it: the copies box and "每月一張", the key-in rows, the print run (to the
// printer, a PDF or the preview) and the print records the run files.
//
// One per window, made after the window and its print host and before the database opens; the
// window's print goes away with it.

#include <QPointer>
#include <QString>
#include <memory>

class TDM;
class TFormDataDPLib;
class TFormKeyInLib;
class TFormPrt;
class TFormReport;

namespace app {

class WindowKeyIn {
public:
    WindowKeyIn(TFormReport& window, TDM& dm, TFormPrt& prt);
    ~WindowKeyIn();
    WindowKeyIn(const WindowKeyIn&) = delete;
    WindowKeyIn& operator=(const WindowKeyIn&) = delete;

    TFormKeyInLib& keyInScreen() { return *m_screen; }

private:
    QPointer<TFormReport> m_window;
    std::unique_ptr<TFormDataDPLib> m_rows;
    std::unique_ptr<TFormKeyInLib> m_screen;
};

// The field number of a key-in control's name ("EditII" + n); 0 for any other name.
int keyInFieldOf(const QString& controlName);

} // namespace app
