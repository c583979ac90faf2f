#pragma once
// The print-record save settings of the current template, without a window: which input field is
// kept in which PRTRECORD column (INPUTITEM.STOREFIELD, STORETABLE "PRTRECORD", DSTFIELD its
// position in the saved list), and the columns offered (INTERFACE rows of TARGET "FormPrtSaveSet").

#include "data/FrmDM_.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace records {

inline const QString kSaveSetTarget = QStringLiteral("FormPrtSaveSet");
inline const QString kUnequalLists = QStringLiteral("欄位數不相等無法存檔");
inline const QString kSaved = QStringLiteral("存檔完成");
inline const QString kCaptionExists = QStringLiteral("欄位名稱已存在");

// The form type of the template (FORMKIND.DEPOSITTYPES of the template under the institution),
// for the columns offered to it alone.
QString templateFormType(TDM& dm);

// AcInterfaceShow: the INTERFACE rows of the screen into dm.CDSInterFace, in display order: of
// the template's form type (`own`), or those offered to every form type.
void showInterfaceColumns(TDM& dm, bool own);

// The template's input fields without captions into dm.CDSInputItem (field order).
void showInputFields(TDM& dm);

// One kept field: its caption and the caption of its column (empty when the column is not
// offered), in field order.
struct KeptSetting {
    QString fieldCaption;
    QString storeField;
    QString columnCaption;
};
QList<KeptSetting> keptSettings(TDM& dm);

// "存檔": field i of `fieldCaptions` is kept in the column captioned `columnCaptions[i]`; every
// other field is kept in none. Captions that name no field or no offered column are skipped.
// Raises quillon::InputError kUnequalLists, changing nothing, when the lists differ in length.
// One transaction.
void saveSettings(TDM& dm, const QStringList& fieldCaptions, const QStringList& columnCaptions);

// "重設": no field is kept.
void resetSettings(TDM& dm);

} // namespace records
