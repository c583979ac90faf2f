#pragma once
// Finding a screen's controls by their object names, as the offscreen tests drive them.

#include <QString>
#include <QWidget>

namespace testsupport {

// The child of `screen` named `name`; a missing control ends the test run at once, naming it.
template <class T> T* control(QWidget& screen, const QString& name) {
    T* w = screen.findChild<T*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

} // namespace testsupport
