/*
 * Builds the selected template's input controls as direct children of _FormPanel and passes their
 * focus, typing, click, option and key events to the KeyInController m_keyIn, which holds every
 * field's state. The controller answers through the callbacks set in the constructor: a changed
 * field is redrawn by showField, and messages go to dialogs parented on the panel. After each
 * handled event, followFocusRequest takes the focus and select requests the controller's steps
 * left and carries them out on a zero-delay timer. m_building mutes the event filter, showField
 * and memo updates while the panel is torn down or rebuilt, and m_leaving keeps focus changes made
 * by a message box from starting a nested leave.
 */
#include "FrmKeyinLib.h"

#include "data/FrmDM_.h"
#include "entry/KeyInPrint.h"
#include "platform/base/Error.h"
#include "platform/widgets/Dialogs.h"
#include "printing/FrmPrt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

using entry::ControlKind;
using entry::ControlSpec;

namespace {

// Window title of the message boxes raised here; an alert without a title of its own uses it as
// well.
const QString kTitle = QStringLiteral("Quillon");

// Maps IIALIGNMENT codes to Qt flags: 1 right, 2 centred, anything else (0 included) left, always
// vertically centred.
Qt::Alignment alignmentOf(int a) {
    switch (a) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A focus change that is the window being activated or a popup opening is no enter or leave.
bool movesFocus(const QEvent* event) {
    // Only called for FocusIn and FocusOut events, so the cast to QFocusEvent holds.
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

TFormKeyInLib::TFormKeyInLib(TDM& dm, TFormPrt* prt, QObject* parent)
    : QObject(parent), m_dm(dm), m_prt(prt), m_keyIn(dm, prt) {
    setObjectName("FormKeyInLib");
    // A field whose state changed in the controller is redrawn on its controls at once.
    m_keyIn.onFieldChanged = [this](int n) { showField(n); };
    m_keyIn.onMessage = [this](const QString& m) { widgets::dialogs().information(_FormPanel, kTitle, m); };
    m_keyIn.notice = [this](const QString& m) { widgets::dialogs().information(_FormPanel, kTitle, m); };
    // An alert falls back to kTitle when its title is empty and picks a warning or an information
    // box by its flag.
    m_keyIn.onAlert = [this](const QString& title, const QString& text, bool warning) {
        const QString shown = title.isEmpty() ? kTitle : title;
        if (warning)
            widgets::dialogs().warning(_FormPanel, shown, text);
        else
            widgets::dialogs().information(_FormPanel, shown, text);
    };
    // The data module refreshes its customer display when a step changes the customers.
    m_keyIn.onCustomersChanged = [this] { m_dm.AcCustomerShow(); };
}

TFormKeyInLib::~TFormKeyInLib() {
    // Raised before the children are deleted, so nothing that reaches this object during the
    // deletion runs key-in logic.
    m_building = true;
    clearPanel();
}

// ---- controls ---------------------------------------------------------------------------------

int TFormKeyInLib::fieldNumberOf(const QObject* control) {
    // The digits from the seventh character on: "EditII" is six characters long.
    bool ok = false;
    // For "EditII12" mid(6) gives "12", so 12; a name that does not parse, such as "StaticText3"
    // (mid gives "Text3"), gives 0.
    const int n = control->objectName().mid(6).toInt(&ok);
    return ok ? n : 0;
}

QWidget* TFormKeyInLib::named(const QString& name) const {
    if (!_FormPanel)
        return nullptr;
    // Direct children only, matching createControls, which parents every control on the panel
    // itself; null when no panel is set.
    return _FormPanel->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

QWidget* TFormKeyInLib::fieldControl(int n) const {
    // Numbers below 1 never name a control, so 0 (no field) gives null without a lookup.
    return n >= 1 ? named("EditII" + QString::number(n)) : nullptr;
}

void TFormKeyInLib::clearPanel() {
    if (!_FormPanel)
        return;
    const QList<QWidget*> children = _FormPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        // Each child is detached from the filter and silenced first, so nothing it sends while
        // being deleted reaches the key-in of the template being replaced.
        w->removeEventFilter(this);
        w->blockSignals(true);
    }
    // Deletes the listed children; their own children go with them.
    qDeleteAll(children);
}

void TFormKeyInLib::createControls() {
    // Expects _FormPanel to be set (AcCreateItemExecute checks it before calling).
    QWidget* panel = _FormPanel;
    const entry::KeyInLayout& layout = m_keyIn.layout();
    if (!layout.panel.isNull()) {
        panel->move(layout.panel.left(), panel->y());
        // The panel takes the layout's left edge and width but never shrinks in height: a 300-high
        // panel and a 420-high layout give 420, a 200-high layout leaves 300. Its vertical
        // position is kept.
        panel->resize(layout.panel.width(), std::max(panel->height(), layout.panel.height()));
    }
    // Frames first, so that everything else lies over them.
    for (const ControlSpec& c : layout.controls) {
        // Frames get a first pass and are lowered, so every control of the second pass stacks
        // above them wherever it stands in the layout list.
        if (c.kind != ControlKind::Frame)
            continue;
        auto* g = new QGroupBox(c.text, panel);
        g->setObjectName(c.name);
        g->setGeometry(c.rect);
        // A filled background keeps each frame opaque over the panel.
        g->setAutoFillBackground(true);
        QPalette p = g->palette();
        p.setColor(QPalette::Window, QColor(0xFA, 0xFE, 0xC7));
        g->setPalette(p);
        g->lower();
    }
    // Collects edits and memos, the only controls that take part in the Tab chain and in enter and
    // leave handling.
    QList<QWidget*> tabOrder;
    for (const ControlSpec& c : layout.controls) {
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::Frame:
            // Already created in the first pass.
            continue;
        case ControlKind::Caption: {
            auto* l = new QLabel(c.text, panel);
            // The text stands at the top of its box, level with its edit's text (the automatic
            // layout puts the caption 5 pixels below the edit's top).
            l->setAlignment(c.alignment == 1 ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
            w = l;
            break;
        }
        case ControlKind::Edit: {
            auto* e = new QLineEdit(panel);
            // A negative alignment (the default) leaves the edit's own alignment.
            if (c.alignment >= 0)
                e->setAlignment(alignmentOf(c.alignment));
            const int n = c.field;
            // A max length of 0 or less means no limit, so the edit keeps Qt's default.
            if (m_keyIn.field(n).maxLength > 0)
                e->setMaxLength(m_keyIn.field(n).maxLength);
            // textEdited comes only from the user's edits, so text written by showField never
            // returns here as a change.
            connect(e, &QLineEdit::textEdited, this, [this, e, n](const QString& t) {
                // Typed letters take the field's case where the cursor is.
                const QString typed = m_keyIn.typedText(n, t);
                // When the field's case rule altered the text it is written back with signals
                // blocked and the cursor restored, so the caret stays where the user typed.
                if (typed != t) {
                    const int cursor = e->cursorPosition();
                    const QSignalBlocker block(e);
                    e->setText(typed);
                    e->setCursorPosition(cursor);
                }
                // The controller always gets the adjusted text, not the raw one.
                m_keyIn.change(n, typed);
                // A change step may send the focus elsewhere (a customer found by name).
                if (m_keyIn.focusRequest() > 0)
                    followFocusRequest(n);
            });
            w = e;
            break;
        }
        case ControlKind::Memo: {
            auto* m = new QPlainTextEdit(panel);
            // Tab leaves the memo instead of inserting a tab character, so memos fit into the Tab
            // chain.
            m->setTabChangesFocus(true);
            const int n = c.field;
            connect(m, &QPlainTextEdit::textChanged, this, [this, m, n] {
                // textChanged also fires for text set from code; m_building keeps the rebuild's
                // own text out, and showField blocks signals itself.
                if (!m_building)
                    m_keyIn.setFieldText(n, m->toPlainText());
            });
            w = m;
            break;
        }
        case ControlKind::ComboBox: {
            auto* b = new QComboBox(panel);
            b->addItems(c.options);
            b->setCurrentIndex(-1);
            // Click focus only: the box stays out of the Tab chain, which links edits and memos
            // alone.
            b->setFocusPolicy(Qt::ClickFocus);
            b->setMinimumWidth(entry::kComboMinWidth);
            b->setToolTip(c.hint);
            const int n = c.field;
            connect(b, &QComboBox::activated, this, [this, n](int index) {
                // Cleared before the choice so that any request seen afterwards came from the
                // choice's steps; following with 0 means any requested field gets the focus.
                m_keyIn.clearFocusRequest();
                const entry::LeaveResult r = m_keyIn.chooseOption(n, index);
                (void)r;
                followFocusRequest(0);
            });
            w = b;
            break;
        }
        }
        // Name and geometry come from the layout; the name is how showField and fieldNumberOf find
        // the control again.
        w->setObjectName(c.name);
        w->setGeometry(c.rect);
        w->setVisible(c.visible);
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::Memo) {
            w->installEventFilter(this);
            tabOrder << w;
        }
        // Option boxes go to the top of the stacking order.
        if (c.kind == ControlKind::ComboBox)
            w->raise();
    }
    // Tab order follows field number, not layout order: fields created as 3, 1, 2 are chained 1,
    // 2, 3. Memos sort with edits since both are named "EditII" + n.
    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const QWidget* a, const QWidget* b) { return fieldNumberOf(a) < fieldNumberOf(b); });
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TFormKeyInLib::showField(int n) {
    // Skipped while building, since AcCreateItemExecute redraws every field once the controls
    // exist.
    if (m_building || !_FormPanel)
        return;
    const entry::FieldState& s = m_keyIn.field(n);
    QWidget* w = fieldControl(n);
    // Text is written only when it differs and with signals blocked, so a redraw neither reports a
    // change nor moves the cursor needlessly.
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text() != s.text) {
        const QSignalBlocker block(e);
        e->setText(s.text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w); m && m->toPlainText() != s.text) {
        const QSignalBlocker block(m);
        m->setPlainText(s.text);
    }
    if (w) {
        w->setVisible(s.visible);
        w->setEnabled(s.enabled);
    }
    // The field's caption and option box follow its visibility; a missing one is skipped.
    if (QWidget* caption = named("StaticText" + QString::number(n)))
        caption->setVisible(s.visible);
    if (auto* box = qobject_cast<QComboBox*>(named("ComboBox" + QString::number(n)))) {
        box->setVisible(s.visible);
        const QSignalBlocker block(box);
        box->setCurrentIndex(s.option);
    }
}

void TFormKeyInLib::followFocusRequest(int current) {
    // The request is taken and cleared at once. When none or only the current field is wanted the
    // focus stays, and only a pending select-all on that field is honoured: leaving field 2 with a
    // request for 5 focuses 5 later, a request for 2 at most selects its text.
    const int wanted = m_keyIn.focusRequest();
    m_keyIn.clearFocusRequest();
    if (wanted < 1 || wanted == current) {
        selectIfRequested(current);
        return;
    }
    focusLater(wanted);
}

void TFormKeyInLib::focusLater(int n) {
    // The focus is set on the next turn of the event loop, after the focus change under way has
    // finished; QPointer and the timer's context object drop the call if the control is deleted
    // first, as on a rebuild.
    QPointer<QWidget> target = fieldControl(n);
    // A select request is consumed only when it aims at the field being focused.
    const bool select = m_keyIn.selectRequest() == n;
    if (select)
        m_keyIn.clearSelectRequest();
    if (target)
        QTimer::singleShot(0, target, [target, select] {
            if (!target)
                return;
            target->setFocus(Qt::OtherFocusReason);
            if (auto* e = qobject_cast<QLineEdit*>(target.data()); e && select)
                e->selectAll();
        });
}

void TFormKeyInLib::selectIfRequested(int n) {
    // Only a request for exactly this field counts; the select-all is delayed like focusLater so
    // it runs after the current event.
    if (n < 1 || m_keyIn.selectRequest() != n)
        return;
    m_keyIn.clearSelectRequest();
    if (QPointer<QLineEdit> e = qobject_cast<QLineEdit*>(fieldControl(n)))
        QTimer::singleShot(0, e, [e] {
            if (e)
                e->selectAll();
        });
}

void TFormKeyInLib::fieldEntered(int n) {
    // A memo gets only the memo enter and carries out no focus request.
    if (qobject_cast<QPlainTextEdit*>(fieldControl(n))) {
        m_keyIn.memoEnter(n);
        return;
    }
    // m_leaving is non-zero while a leave's steps run.
    if (m_leaving)
        return; // the focus a message box gives back is no enter
    m_keyIn.enter(n);
    followFocusRequest(n);
}

void TFormKeyInLib::fieldLeft(int n) {
    QWidget* w = fieldControl(n);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        // A memo's text is stored and its leave run; it has no refusal or focus handling.
        m_keyIn.setFieldText(n, m->toPlainText());
        m_keyIn.memoLeave(n);
        return;
    }
    // The text on screen is stored first so the leave steps see it.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        m_keyIn.setFieldText(n, e->text());
    m_keyIn.clearFocusRequest();
    // A message box a step shows moves the focus while the field is being left: no second leave.
    if (m_leaving)
        return;
    // Holds n while the leave steps run, so a focus-out caused by a message box during them is
    // ignored; reset on success and on quillon::Error.
    m_leaving = n;
    try {
        const entry::LeaveResult r = m_keyIn.leave(n);
        m_leaving = 0;
        // A refusal that asks for its own field brings the focus back later; otherwise any request
        // is followed below, also after a reported error.
        if (r.refused && m_keyIn.focusRequest() == n) {
            // The step keeps the focus in its field.
            m_keyIn.clearFocusRequest();
            focusLater(n);
            return;
        }
    } catch (const quillon::Error& e) {
        m_leaving = 0;
        widgets::dialogs().error(_FormPanel, kTitle, e.message());
    }
    followFocusRequest(n);
}

bool TFormKeyInLib::eventFilter(QObject* watched, QEvent* event) {
    // Installed on edits and memos only, so watched always carries a field name.
    if (m_building)
        return false;
    const int n = fieldNumberOf(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        // A field that has the focus when its window is activated (the first field of a new
        // entry, given the focus while the window was hidden) is entered unless it is the
        // current field already.
        if (movesFocus(event) || m_keyIn._TEdit != n)
            fieldEntered(n);
        break;
    case QEvent::FocusOut:
        // Only a focus change within the window is a leave, so switching to another application
        // keeps the field current.
        if (movesFocus(event))
            fieldLeft(n);
        break;
    case QEvent::MouseButtonPress:
        // Clicks count on line edits only; the press still reaches the control since false is
        // returned.
        if (qobject_cast<QLineEdit*>(watched))
            m_keyIn.click(n);
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            qobject_cast<QLineEdit*>(watched)) {
            // Enter moves on, as Tab does; memos keep it for a new line.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // The made-up Tab goes to the same control, where Qt moves the focus along the chain;
            // the original Enter is consumed.
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// ---- actions ----------------------------------------------------------------------------------

void TFormKeyInLib::AcFormDBGridExecute() {
    m_keyIn.AcFormDBGrid();
}

void TFormKeyInLib::AcCreateItemExecute() {
    // Old controls go, the controller rebuilds its state, controls are made from its layout, and
    // only then is m_building dropped and every field drawn. If the controller throws, m_building
    // is reset and the panel stays empty.
    m_building = true;
    clearPanel();
    try {
        m_keyIn.AcCreateItem();
    } catch (...) {
        m_building = false;
        throw;
    }
    if (_FormPanel)
        createControls();
    m_building = false;
    for (int n = 1; n <= m_keyIn.fieldCount(); ++n)
        showField(n);
    // Any field the build asked to focus gets it.
    followFocusRequest(0);
    entry::AcPrtRecordToDay(m_dm);
}

void TFormKeyInLib::AcButPrintAddExecute() {
    // Steps run by the print-add may ask for a field to be focused.
    m_keyIn.AcButPrintAdd();
    followFocusRequest(0);
}

void TFormKeyInLib::AcKeyInTEditToDSTSRCExecute() {
    entry::AcKeyInTEditToDSTSRC(m_keyIn);
}

bool TFormKeyInLib::AcRocDateCheckExecute() {
    try {
        // Only quillon::InputError is caught and shown; other errors pass to the caller.
        entry::AcRocDateCheck(m_keyIn);
    } catch (const quillon::InputError& e) {
        widgets::dialogs().error(_FormPanel, kTitle, e.message());
        return false;
    }
    return true;
}

void TFormKeyInLib::AcButPrintExecute(const printing::PrintRequest& request) {
    // Without a printer form, the constructor's default, printing does nothing.
    if (m_prt)
        entry::AcButPrint(m_keyIn, *m_prt, request);
}

void TFormKeyInLib::putValue(int n, const QString& value) {
    // The same path as a user leaving field n after typing value, except that m_leaving is not set
    // and errors from the leave steps reach the caller.
    if (!m_keyIn.hasField(n))
        return;
    m_keyIn.setFieldText(n, value);
    m_keyIn.clearFocusRequest();
    m_keyIn.leave(n);
    followFocusRequest(n);
}

void TFormKeyInLib::AcPrtRecordToDayExecute() {
    // The remaining actions forward to the entry functions, with the data module or the controller
    // as argument.
    entry::AcPrtRecordToDay(m_dm);
}

void TFormKeyInLib::AcExtendKeyinShowExecute() {
    entry::AcExtendKeyinShow(m_dm);
}

void TFormKeyInLib::AcDSTRecordToKeyinEditValueShowExecute(const QString& key) {
    entry::AcDSTRecordToKeyinEditValueShow(m_dm, key);
}

void TFormKeyInLib::AcDSTRecordToDSTSRCPrtValueExecute(const QString& key) {
    entry::AcDSTRecordToDSTSRCPrtValue(m_keyIn, key);
}

void TFormKeyInLib::AcIIDataShowForDSTSrcExecute() {
    entry::AcIIDataShowForDSTSrc(m_keyIn);
}

void TFormKeyInLib::AcProductsShowExecute() {
    entry::AcProductsShow(m_dm);
}

void TFormKeyInLib::AGetFormTypeExecute() {
    entry::AGetFormType(m_dm);
}
