/*
 * Builds a scratch directory for the test process under QUILLON_TEST_ROOT or the system temp dir,
 * named after the test program plus eight characters of a fresh UUID so that runs do not collide.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace testsupport {

QString scratchDir() {
    QString root = qEnvironmentVariable("QUILLON_TEST_ROOT");
    if (root.isEmpty())
        root = QDir::tempPath() + "/quillon-tests";
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName() + "-" +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir dir(root);
    dir.mkpath(name);
    return dir.absoluteFilePath(name);
}

} // namespace testsupport
