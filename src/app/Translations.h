#pragma once
// Qt's own texts (the buttons of message boxes and button boxes, the file dialogs) in Traditional
// Chinese, from the translations installed with Qt.

class QCoreApplication;

namespace app {

// Loads qtbase_zh_TW from Qt's translations folder into `app`. Returns false, changing nothing,
// when the file is not installed (Qt's texts then stay English).
bool installQtTranslations(QCoreApplication& app);

} // namespace app
