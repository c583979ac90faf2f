#pragma once
// TFormDPOrder "資料配置設定": the data layout of the template's data items for the current form
// user. Items are dragged from "尚未設定的資料項目" onto the heads, the selected head's box items and
// importing items, or a box item's attached items; dragging within a list reorders it; a double
// click removes an entry with what hangs off it. Every change is written at once with the
// numbering of every member (processing::AcCodeNum); closing copies the working columns to the
// input fields of the same name. Lists show captions and carry each item's QRNAME.
//
// ChainList is the list both chain editors use: it accepts drops only from the lists it is told,
// and hands a drop to the screen (dropped) instead of changing itself.

#include "DataLayout.h"

#include <QDialog>
#include <QListWidget>
#include <functional>

class TDM;
class TFormItem;
class QPushButton;
class QRadioButton;

class ChainList : public QListWidget {
    Q_OBJECT
public:
    explicit ChainList(const char* name, QWidget* parent = nullptr);
    // The lists whose entries may be dropped here (this list itself included when named).
    void acceptFrom(const QList<QListWidget*>& sources) { m_sources = sources; }
    bool accepts(const QObject* source) const;
    // A drop of the entries selected in `source` before row `row` (-1: at the end), as a drag with
    // the mouse ends: `dropped` is emitted when the list accepts entries from `source`.
    void dropFrom(QListWidget* source, int row);
    // The identities (item data) of the entries, in order; of the selected ones.
    QStringList ids() const;
    static QStringList selectedIds(const QListWidget* list);
    // Adds an entry showing `caption` and carrying `id`.
    void addEntry(const QString& caption, const QString& id);
    // Selects the entry carrying `id`; false when there is none.
    bool selectId(const QString& id);
    QString currentId() const;

signals:
    void dropped(QListWidget* source, const QStringList& ids, int row);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int dropRow(const QPoint& pos) const;
    QList<QListWidget*> m_sources;
};

// `moving` taken out of `current` and put in before the entry at `row` of `current` (-1: the end).
QStringList movedOrder(const QStringList& current, const QStringList& moving, int row);

class TFormDPOrder : public QDialog {
    Q_OBJECT
public:
    explicit TFormDPOrder(TDM& dm, QWidget* parent = nullptr);

    ChainList* LBQRDT;     // 尚未設定的資料項目 (multiple selection)
    ChainList* LBQRDST;    // 取得資料項目: the heads
    ChainList* LBQRGroup;  // 共享資料項目: box items of the selected head or importing item
    ChainList* LBQRImport; // 引用取得資料項目: importing items of the selected head
    ChainList* LBExtra;    // 共享資料項目的附屬項目: attached items of the selected box item
    QPushButton* SBReSet;
    QPushButton* SBQROrderSet;
    QRadioButton* RBFIShow;
    QRadioButton* RBFIShowQRDBL;

    processing::DataLayout& layout() { return m_layout; }

    // The lists again from the items; the selection kept where its entries still exist.
    void AcQRDBList();
    // The numbering written; a message names the members beyond A170. True when none is.
    bool AcCodeNum();
    void SBReSetClick();
    void SBQROrderSetClick();
    // What a click on an entry does.
    void selectHead(const QString& name);
    void selectBox(const QString& name);
    void selectImport(const QString& name);
    // A double click on an entry of `list`.
    void removeEntry(ChainList* list, const QString& name);

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void dropOn(ChainList* target, QListWidget* source, const QStringList& names, int row);
    // Writes `heads`; false (and the message shown) when it failed.
    bool write(const QList<processing::LayoutHead>& heads, const QStringList& released = {});
    bool attempt(const std::function<void()>& work);
    void fill(ChainList* list, const QStringList& names);
    void showMembers();
    void tellBeyond(const QStringList& names);

    TDM& m_dm;
    processing::DataLayout m_layout;
    QString _LBQRDSTName; // the selected head
    QString _QRHead;      // the head or importing item whose box items LBQRGroup shows
    QString _QRExtraHead; // the box item whose attached items LBExtra shows
    bool m_filling = false;
    bool m_changed = false; // the layout was written while the screen was open
};

// The designer's "資料配置": its pending item changes saved, the screen shown, its items read again.
void openDataLayout(TFormItem& designer, TDM& dm);
