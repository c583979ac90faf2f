/*
 * Deletes one template key's rows in a single transaction. The FORM row goes only for the whole
 * template; the FORMITEM rows of the form user always go; and for the PATTERN user, the key's rows
 * in five further tables go regardless of user.
 */
#include "TemplateDelete.h"

#include "platform/text/Text.h"

namespace design {

void deleteTemplate(fb::Connection& conn, const TemplateKey& key, const QString& formUser,
                    DeleteScope scope) {
    // A blank form user means "PATTERN"; the name is trimmed either way.
    const QString user = text::trimmed(formUser).isEmpty() ? QString("PATTERN") : text::trimmed(formUser);
    const QList<fb::Value> byKey{fb::Value(text::trimmed(key.country)), fb::Value(text::trimmed(key.corp)),
                                 fb::Value(text::trimmed(key.form))};
    const QList<fb::Value> byKeyAndUser = byKey + QList<fb::Value>{fb::Value(user)};
    const QString keyFilter = " WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ?";

    fb::Transaction tx(conn);
    if (scope == DeleteScope::WholeTemplate)
        conn.execute("DELETE FROM FORM" + keyFilter + " AND FORMUSER = ?", byKeyAndUser);
    conn.execute("DELETE FROM FORMITEM" + keyFilter + " AND FORMUSER = ?", byKeyAndUser);
    if (user == "PATTERN") {
        // These deletes filter by key alone, so they reach every form user's rows in these tables.
        for (const char* table : {"DATAPROC", "PRTPROC", "INPUTITEM", "INPUTPROC", "SQLTXT"})
            conn.execute(QString("DELETE FROM ") + table + keyFilter, byKey);
    }
    tx.commit();
}

} // namespace design
