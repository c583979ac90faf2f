#pragma once
// Where the key-in controls go: the automatic layout (one column below 24 field rows, two from
// 24 on) or the designed one, then the option boxes and memos. A plain description of every
// control (kind, name, bounds, text); the screen creates the widgets from it.

#include "InputInterface.h"

#include <QList>
#include <QRect>
#include <QString>

namespace entry {

enum class ControlKind { Caption, Edit, Memo, ComboBox, Frame };
enum class LayoutKind { OneColumn, TwoColumns, Designed };

struct ControlSpec {
    ControlKind kind = ControlKind::Edit;
    QString name;  // objectName: "StaticText" + n, "EditII" + n, "ComboBox" + n, a group's ICNAME
    int field = 0; // the field number it belongs to (0 for frames and caption elements of no field)
    QRect rect;
    QString text; // caption or frame title
    bool visible = true;
    int alignment = -1; // fields: 0 left, 1 right, 2 centre, -1 the default
    bool tabStop = true;
    QString hint;        // option boxes: the storing mode (the step's PL3)
    QStringList options; // option boxes
};

struct KeyInLayout {
    LayoutKind kind = LayoutKind::OneColumn;
    QRect panel; // the key-in panel's bounds in the automatic layouts; null for the designed one
    int keyinColumn = 1;
    QList<ControlSpec> controls;

    const ControlSpec* control(const QString& name) const;
};

constexpr int kEditHeight = 21;
constexpr int kCaptionHeight = 18;
constexpr int kComboMinWidth = 96; // an option box is never narrower than this
constexpr int kTwoColumnFields = 24;

KeyInLayout buildLayout(const InputInterface& ii);

} // namespace entry
