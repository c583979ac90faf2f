/*
 * Turns an InputInterface into a flat list of ControlSpec entries that the screen later builds
 * widgets from. buildLayout picks the automatic layout, which places one caption and one edit per
 * field in one or two columns, or the designed layout, which follows the template's elements in
 * their order. Two later passes then find controls by name: fields with an option-box step get
 * their edit narrowed and a ComboBox placed beside it, and fields with a memo get their edit
 * turned into a memo. Only the automatic layouts set a panel, and its height is recomputed last
 * from every control.
 */
#include "KeyInLayout.h"

#include "InputOps.h"

#include <algorithm>

namespace entry {

// Linear search by objectName; the first control with that name wins, nullptr when none has it.
const ControlSpec* KeyInLayout::control(const QString& name) const {
    for (const ControlSpec& c : controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {

QString editName(int n) {
    return "EditII" + QString::number(n);
}
QString captionName(int n) {
    return "StaticText" + QString::number(n);
}

ControlSpec editOf(const InputField& f, const QRect& rect) {
    ControlSpec e;
    e.kind = ControlKind::Edit;
    e.name = editName(f.number);
    e.field = f.number;
    e.rect = rect;
    e.alignment = f.row.alignment;
    // A field with a non-empty extraField still gets an edit, but a hidden one.
    e.visible = f.row.extraField.isEmpty();
    return e;
}

// The automatic layout: fields whose SAVECHECK is set are left out; the others take the slots
// k = 1, 2, ... and keep their own field number in their names.
void automaticLayout(const InputInterface& ii, KeyInLayout& out) {
    // The column count comes from ii.fieldCount(), while the slot counter k below counts only the
    // fields actually placed.
    const bool two = ii.fieldCount() >= kTwoColumnFields;
    out.kind = two ? LayoutKind::TwoColumns : LayoutKind::OneColumn;
    out.keyinColumn = two ? 2 : 1;
    int k = 0;
    int bottom = 0;
    for (const InputField& f : ii.fields) {
        if (f.row.saveCheck)
            continue;
        ++k;
        QRect caption, edit;
        if (two) {
            // Slots fill row by row, left then right: k = 3 gives pair 1, column 0, so the caption
            // sits at (8, 39) and the edit at (126, 37); in one column slot k = 1 puts the caption
            // at y 10 and the edit at y 5, each later slot 28 pixels lower.
            const int pair = (k - 1) / 2;
            const int column = (k - 1) % 2;
            caption = QRect(8 + 350 * column, 10 + 29 * pair, 116, kCaptionHeight);
            edit = QRect(126 + 350 * column, 8 + 29 * pair, 200, kEditHeight);
        } else {
            caption = QRect(4, 28 * k - 18, 116, kCaptionHeight);
            edit = QRect(124, 28 * k - 23, 354 - 154, kEditHeight);
        }
        ControlSpec c;
        c.kind = ControlKind::Caption;
        c.name = captionName(f.number);
        c.field = f.number;
        c.rect = caption;
        c.text = f.row.caption;
        c.alignment = 1;
        c.visible = f.row.extraField.isEmpty();
        out.controls << c << editOf(f, edit);
        bottom = std::max(bottom, edit.bottom());
    }
    out.panel = two ? QRect(8, 0, 1002, bottom + 12) : QRect(656, 0, 354, bottom + 12);
}

void designedLayout(const InputInterface& ii, KeyInLayout& out) {
    out.kind = LayoutKind::Designed;
    out.keyinColumn = 1;
    int a = 1;
    QList<int> hiddenCaptions;
    for (const InputElement& e : ii.elements) {
        switch (e.kind) {
        case InputElement::Kind::Caption: {
            ControlSpec c;
            c.kind = ControlKind::Caption;
            c.name = e.icname;
            // The ten characters of "StaticText" are skipped and the rest read as the field
            // number: "StaticText7" gives 7, and anything unreadable gives 0.
            const QString digits = e.icname.mid(10);
            bool ok = false;
            c.field = digits.toInt(&ok);
            if (!ok)
                c.field = 0;
            c.rect = e.bounds;
            c.text = e.caption;
            out.controls << c;
            break;
        }
        case InputElement::Kind::Field: {
            // Field elements take field numbers 1, 2, ... in element order; the counter advances
            // even when that number has no field.
            const InputField* f = ii.field(a);
            if (f) {
                ControlSpec edit = editOf(*f, e.bounds);
                if (edit.rect.height() <= 0)
                    edit.rect.setHeight(kEditHeight);
                if (!edit.visible)
                    hiddenCaptions << a;
                out.controls << edit;
            }
            ++a;
            break;
        }
        case InputElement::Kind::Group: {
            ControlSpec g;
            g.kind = ControlKind::Frame;
            g.name = e.icname;
            g.rect = e.bounds;
            g.text = e.caption;
            g.tabStop = false;
            out.controls << g;
            break;
        }
        case InputElement::Kind::Other:
            break;
        }
    }
    // Only a caption named exactly StaticText + n is hidden, so "StaticText07" (field 7) stays
    // shown.
    for (ControlSpec& c : out.controls)
        if (c.kind == ControlKind::Caption && hiddenCaptions.contains(c.field) &&
            c.name == captionName(c.field))
            c.visible = false;
}

ControlSpec* find(KeyInLayout& l, const QString& name) {
    for (ControlSpec& c : l.controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace

KeyInLayout buildLayout(const InputInterface& ii) {
    KeyInLayout out;
    if (ii.designed)
        designedLayout(ii, out);
    else
        automaticLayout(ii, out);

    // Option boxes beside their fields.
    for (const InputField& f : ii.fields) {
        // A field gets a box only when its edit exists; in the automatic layout a SAVECHECK field
        // has none.
        const InputStep* step = f.stepNamed(kComboBoxOp);
        ControlSpec* edit = step ? find(out, editName(f.number)) : nullptr;
        if (!edit)
            continue;
        // The edit keeps 80 pixels and the box starts 84 to its right, never narrower than
        // kComboMinWidth: a 200-wide edit becomes 80 plus a 116-wide box, a 150-wide one 80 plus
        // 96.
        const int before = edit->rect.width();
        edit->rect.setWidth(80);
        ControlSpec box;
        box.kind = ControlKind::ComboBox;
        box.name = "ComboBox" + QString::number(f.number);
        box.field = f.number;
        box.rect = QRect(edit->rect.left() + 84, edit->rect.top(), std::max(before - 84, kComboMinWidth),
                         edit->rect.height());
        box.tabStop = false;
        // Because this pass runs before the memo pass, the box takes the edit's height before a
        // memo can grow it.
        box.visible = edit->visible;
        box.hint = step->pl3;
        box.options = step->options;
        out.controls << box;
    }
    // Memos take over their fields' names.
    for (const InputField& f : ii.fields) {
        ControlSpec* edit = f.hasMemo() ? find(out, editName(f.number)) : nullptr;
        if (!edit)
            continue;
        edit->kind = ControlKind::Memo;
        // A memo takes its row's own height only above 24; otherwise it keeps the edit's height.
        if (f.row.bounds.height() > 24)
            edit->rect.setHeight(f.row.bounds.height());
    }
    // Option boxes and memos can reach below the last edit, so the automatic panel is sized again
    // from all controls.
    if (!out.panel.isNull()) {
        int bottom = 0;
        for (const ControlSpec& c : out.controls)
            bottom = std::max(bottom, c.rect.bottom());
        out.panel.setHeight(bottom + 12);
    }
    return out;
}

} // namespace entry
