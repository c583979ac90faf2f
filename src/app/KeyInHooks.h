#pragma once
// The key-in runtime as the main window calls it. The runtime builds the template's input
// controls on the window's host panel (Panel1); until it is joined in, every member may be empty
// and the window leaves that step out.

#include <QString>
#include <functional>

class QWidget;

namespace app {

struct KeyInHooks {
    std::function<void(QWidget* panel)> setHostPanel; // Panel1 handed over
    std::function<void()> newKeyIn;                   // AcButPrintAdd
    std::function<void()> templateSelected;           // selects the template, builds the controls
    std::function<void()> nextFormCode;               // AcFFormCode
    std::function<bool()> formCodeReg;                // the template uses registered form numbers
    std::function<void(bool)> setPreviewClear;        // _PreviewClear
    std::function<void()> recallRecord;               // a saved record into the controls and DST
    std::function<void(const QString&)> putCustomer;  // CUSTNO into the current input control
    std::function<void(const QString&)> putProduct;   // PNO into the product field
};

} // namespace app
