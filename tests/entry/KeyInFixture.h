/*
 * Writes a template's key-in definition into the demo database and builds a KeyInController over
 * it. addPlainTemplate gives the print items, addField one INPUTITEM row per field, and addStep or
 * addStepWith the INPUTPROC steps with their INPUTPROCITEM options; build must come after them,
 * since it reads the chosen template. Each build replaces m_keyIn and empties m_notices, so state
 * from an earlier build does not carry over. dst reads the result back from the DST table.
 */
#pragma once
// Input interfaces of our own on the demo database: a template with print items, its INPUTITEM
// rows, steps and options, selected for key-in as the main window does.

#include "TemplateFixture.h"
#include "entry/KeyInController.h"
#include "entry/KeyInPrint.h"

#include <memory>

namespace testsupport {

// One INPUTITEM row; a height of 0 means the bounds' height is written instead.
struct Field {
    QString icname;
    QString caption;
    int order = 0;
    int dstSort = 0;
    QString extra = {};
    bool saveCheck = false;
    QRect bounds = {};
    int height = 0;
};

class KeyInFixture : public TemplateFixture {
protected:
    // Owned by the fixture and replaced on each build.
    std::unique_ptr<entry::KeyInController> m_keyIn;
    // Every notice the controller sends since the last build.
    QStringList m_notices;

    // Country TW and the fixture's corporation form the key; SAVECHECK is written as "T" or "F".
    void addField(const QString& form, const Field& f) {
        using fb::Value;
        insert("INPUTITEM", {{"COUNTRYSN", Value("TW")},
                             {"CORPNO", Value(m_corpNo)},
                             {"FORMNO", Value(form)},
                             {"ICNAME", Value(f.icname)},
                             {"CAPTION", Value(f.caption)},
                             {"IIORDER", Value(qint64(f.order))},
                             {"DSTSORT", Value(qint64(f.dstSort))},
                             {"EXTRAFIELD", Value(f.extra)},
                             {"SAVECHECK", Value(f.saveCheck ? "T" : "F")},
                             {"IILEFT", Value(qint64(f.bounds.left()))},
                             {"IIETOP", Value(qint64(f.bounds.top()))},
                             {"IIWIDTH", Value(qint64(f.bounds.width()))},
                             {"IIHEIGHT", Value(qint64(f.height ? f.height : f.bounds.height()))}});
    }

    // One INPUTPROC row whose CAPTION and AC are both ac; each option becomes an INPUTPROCITEM row
    // under the same field and AC, with IPSORT 0, 1, 2 in list order.
    void addStep(const QString& form, const QString& icname, int sort, const QString& ac,
                 const QString& pl3 = {}, const QStringList& options = {}) {
        using fb::Value;
        insert("INPUTPROC", {{"COUNTRYSN", Value("TW")},
                             {"CORPNO", Value(m_corpNo)},
                             {"FORMNO", Value(form)},
                             {"ICFIELDNAME", Value(icname)},
                             {"IPSORT", Value(qint64(sort))},
                             {"CAPTION", Value(ac)},
                             {"AC", Value(ac)},
                             {"PL3", Value(pl3)}});
        for (int i = 0; i < options.size(); ++i)
            insert("INPUTPROCITEM", {{"COUNTRYSN", Value("TW")},
                                     {"CORPNO", Value(m_corpNo)},
                                     {"FORMNO", Value(form)},
                                     {"ICFIELDNAME", Value(icname)},
                                     {"AC", Value(ac)},
                                     {"IPSORT", Value(qint64(i))},
                                     {"IPITEM", Value(options[i])}});
    }

    // A step with its parameters.
    void addStepWith(const QString& form, const QString& icname, int sort, const QString& ac,
                     const QString& p1, const QString& p2 = {}) {
        using fb::Value;
        // Like addStep, with P1 and P2 instead of PL3 and no options.
        insert("INPUTPROC", {{"COUNTRYSN", Value("TW")},
                             {"CORPNO", Value(m_corpNo)},
                             {"FORMNO", Value(form)},
                             {"ICFIELDNAME", Value(icname)},
                             {"IPSORT", Value(qint64(sort))},
                             {"CAPTION", Value(ac)},
                             {"AC", Value(ac)},
                             {"P1", Value(p1)},
                             {"P2", Value(p2)}});
    }

    // A plain template with one data text per working column 1 ... n.
    void addPlainTemplate(const QString& form, int columns) {
        // Item k is QRDBText with k padded to three digits, DSTSORT and DSSORT k; its top is 5 + 6
        // × ((k − 1) mod 12) mm, so item 12 sits at 71 and item 13 back at 5.
        QList<Item> items;
        for (int k = 1; k <= columns; ++k)
            items << Item{QString("QRDBText%1").arg(k, 3, 10, QChar('0')),
                          QRectF(10, 5 + 6 * ((k - 1) % 12), 60, 5),
                          {{"DSTSORT", fb::Value(qint64(k))}, {"DSSORT", fb::Value(qint64(k))}}};
        addTemplate(Template{form}, items);
    }

    // Chooses the template (and account) and builds its key-in.
    void build(const QString& form, const QString& accno = {}, bool persistent = true) {
        // The notice hook is set before the template is chosen, so nothing the build sends is
        // lost.
        m_keyIn = std::make_unique<entry::KeyInController>(*m_dm, m_prt.get());
        m_keyIn->setPersistent(persistent);
        m_notices.clear();
        m_keyIn->notice = [this](const QString& m) { m_notices << m; };
        // The template is chosen first, then the grid and then the items are built, in that order.
        entry::chooseTemplate(*m_dm, "TW", m_corpNo, form, accno);
        m_keyIn->AcFormDBGrid();
        m_keyIn->AcCreateItem();
    }

    // Reads column A<column> of the DST row with ITEM_NO 1.
    QString dst(int column) { return one(QString("SELECT A%1 FROM DST WHERE ITEM_NO = 1").arg(column)); }
};

} // namespace testsupport
