#include "FrmPrt.h"

#include "platform/text/Text.h"
#include "processing/DateStringOps.h"
#include "processing/NumberOps.h"

TFormPrt::TFormPrt(TDM& dm, QObject* parent) : QObject(parent), processing::ChainEngine(dm) {
    setObjectName("FormPrt");
    processing::registerNumberOperations(*this);
    processing::registerDateStringOperations(*this);

    m_actions.insert("AcDataProc", [this] { AcDataProc(); });
    m_actions.insert("AcDPShow", [this] { AcDPShow(); });
    m_actions.insert("AcInsDSItenNo", [this] { AcInsDSItenNo(); });
    m_actions.insert("AcDSTFToDSF", [this] { AcDSTFToDSF(); });
    m_actions.insert("AcDST2DST", [this] { AcDST2DST(); });
}

void TFormPrt::runAction(const QString& name) {
    const auto it = m_actions.constFind(text::trimmed(name));
    if (it == m_actions.constEnd())
        throw fb::DbError(QString("列印程序沒有動作 %1").arg(name));
    it.value()();
}
