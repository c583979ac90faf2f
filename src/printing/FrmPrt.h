#pragma once
// TFormPrt, the print host: owns the processing chain engine and its step context, and (as they
// are built) page assembly, the print run and the print controls. A QObject without a window.
// Its actions are reached by name through runAction().

#include "processing/ChainEngine.h"

#include <QHash>
#include <QObject>
#include <functional>

class TFormPrt : public QObject, public processing::ChainEngine {
    Q_OBJECT
public:
    explicit TFormPrt(TDM& dm, QObject* parent = nullptr);

    bool hasAction(const QString& name) const { return m_actions.contains(name); }
    // Runs a named action of the print host; an unknown name raises fb::DbError naming it.
    void runAction(const QString& name);

private:
    QHash<QString, std::function<void()>> m_actions;
};
