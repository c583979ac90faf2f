#pragma once
// The input interface designer without its window: the field list and the step list of the
// selected template, the rows they stand for, and every write of the designer. Each change is
// written at once; a change of several statements runs in one transaction, so a failure leaves the
// rows as they were and reports the database's message through failure().
//
// Fields and steps are found by their row numbers (IINO, IPNO), never by caption. The fields are
// numbered IIORDER 1 ... N in list order (AcIICodeNum) whenever fields are added, deleted or moved,
// before another screen opens and when the designer closes: field n is "EditII" + n of the key-in
// and column A + n of the key-in source rows.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDM;

namespace entry {

struct DesignField {
    qint64 iino = 0;
    QString icname;
    QString caption;
    int order = 0;      // IIORDER, 0 when empty
    int dstSort = 0;    // DSTSORT, 0 when empty
    int alignment = -1; // IIALIGNMENT: 0 left, 1 right, 2 centre; -1 when empty
};

struct DesignStep {
    qint64 ipno = 0;
    int sort = 0; // IPSORT
    QString caption;
    QString ac;
    QString p1, p2;
    QString pl1, pl2, pl3;
    bool isOptionBox() const { return ac == QLatin1String("AcVComboBox"); }
};

// An operation of the catalogue (INPUTCTRL).
struct CatalogueOperation {
    QString caption;
    QString ac;
    QString pl1, pl2, pl3;
};

// A lookup of the template (SQLTXT), one per AC.
struct LookupEntry {
    QString ac;
    QString caption;
};

// IIALIGNMENT values.
enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

// The number after "Extra" in a hand-made field's name (all its digits), 0 for other names.
int extraNumberOf(const QString& icname);

class KeyInDesign {
public:
    explicit KeyInDesign(TDM& dm);
    virtual ~KeyInDesign();
    KeyInDesign(const KeyInDesign&) = delete;
    KeyInDesign& operator=(const KeyInDesign&) = delete;

    // ---- messages (the screen shows them; tests record and answer them) --------------------
    virtual void message(const QString& text);
    // A failure of the database, with its own message.
    virtual void failure(const QString& text);
    // A question with OK and Cancel, Cancel the default; true for OK.
    virtual bool question(const QString& text);

    // ---- opening ---------------------------------------------------------------------------
    // The catalogue's categories (LBICName) and the lookups' source tables (LBTABLE).
    QStringList categories();
    QStringList sourceTables();
    // FormShow: iExtraNum from the hand-made fields; the input interface created from the print
    // items when the template has no element row; the field list read and the first field
    // selected.
    bool open();

    // ---- the field list -------------------------------------------------------------------
    const QList<DesignField>& fields() const { return m_fields; }
    int currentField() const { return m_field; } // index into fields(), -1 when none
    const DesignField* field() const;
    // Reads the field list again; the field with `iino` stays selected when it is still there.
    void reloadFields(qint64 iino = 0);
    // The field at `index` becomes current and its steps are read; the first step is selected.
    void selectField(int index);
    // LBInputItemNo: the current field's position, two digits.
    QString fieldNumberText() const;

    // The current field takes the trimmed caption. An empty text changes nothing; a caption
    // another field has is refused ("欄位名稱已存在"). True when the caption was stored.
    bool renameField(const QString& caption);
    // "新增欄位": a hand-made field "Extra" + n, last, selected.
    bool addHandMadeField();
    // "刪除欄位": asks, then deletes the field with its steps and their options.
    bool deleteField();
    // A field dragged from `from` to `to`; it stays selected.
    bool moveField(int from, int to);
    // "顯示全部": a field for every input print item without one (all of them on a template
    // without fields).
    bool addMissingFields();
    // "重設": asks, deletes the element rows (and, unless kept, the steps and options) and
    // creates the input interface from the print items again.
    bool reset();
    // IIORDER 1 ... N in list order. False (and the database's message shown) when it failed.
    bool AcIICodeNum();
    // The current field's IIALIGNMENT.
    bool setAlignment(int alignment);

    int iExtraNum = 0;

    // ---- the catalogue --------------------------------------------------------------------
    QList<CatalogueOperation> operations(const QString& category);
    QList<LookupEntry> lookups(const QString& table);

    // ---- the step list --------------------------------------------------------------------
    const QList<DesignStep>& steps() const { return m_steps; }
    int currentStep() const { return m_step; }
    const DesignStep* step() const;
    void selectStep(int index);
    // Adds a catalogue operation (by its caption) or a lookup to the current field, last. With
    // `checkCaption` a caption the field's steps already have is refused with
    // "「caption」項目已被加入" (double click); a drop adds without that check.
    bool addOperation(const QString& caption, bool checkCaption);
    bool addLookup(const LookupEntry& lookup, bool checkCaption);
    // A step dragged from `from` to `to`; IPSORT 1 ... n in list order.
    bool moveStep(int from, int to);
    // Removes the step at `index` with its own options; the selection stays at that position.
    bool removeStep(int index);
    // P1 / P2 of the current step.
    bool setP1(const QString& text);
    bool setP2(const QString& text);
    // The option box's storing mode: "0" the option's number, "1" its text.
    bool setStoreMode(const QString& pl3);
    // The current step's options (INPUTPROCITEM, IPSORT order).
    QStringList options();
    // "取得": the captions of the print items grouped under the current field.
    QStringList groupedItemCaptions();
    // "存檔": the current step's options replaced by `lines` (stopping at the first empty line
    // after the first); nothing happens for no lines.
    bool saveOptions(const QStringList& lines);

    // The template: country, institution and form of the selection.
    QString country() const { return m_country; }
    QString corp() const { return m_corp; }
    QString form() const { return m_form; }

private:
    bool attempt(const std::function<void()>& work);
    void createFromPrintItems();
    int insertMissing();
    void placeNewFields(const QList<qint64>& iinos);
    bool hasDesignedLayout();
    void renumberFields();
    void renumberSteps();
    void readSteps();
    int elementCount();
    int stepCountOfAc(const QString& ac) const;
    bool captionTaken(const QString& caption, qint64 except);
    void insertStep(const QString& caption, const QString& ac, const QString& pl1, const QString& pl2,
                    const QString& pl3);

    TDM& m_dm;
    QString m_country, m_corp, m_form, m_formUser;
    QList<DesignField> m_fields;
    int m_field = -1;
    QList<DesignStep> m_steps;
    int m_step = -1;
};

} // namespace entry
