#pragma once
// Deleting a template, for template management's "刪除", the item designer's "清空" and the
// exchange's "刪除": everything of one template key in one transaction, all or nothing.

#include "platform/fb/FbConnection.h"

#include <QString>

namespace design {

struct TemplateKey {
    QString country; // COUNTRYSN
    QString corp;    // CORPNO
    QString form;    // FORMNO
};

enum class DeleteScope {
    WholeTemplate, // the FORM row with the rest
    KeepFormRow,   // everything but the FORM row ("清空")
};

// Deletes, for the template `key` and the definition `formUser` ("PATTERN" when empty): the FORM
// row of that user (unless kept) and that user's print items. For the library definition
// ("PATTERN") also the template's processing steps, print-control steps, input items, input
// processing steps of every field and stored lookups (SQLTXT by its key columns). An account's
// definition takes only its own FORM row and items: the library template's chains and inputs are
// shared and stay. The printer row, input processing items, print records and other users' items
// stay in every case. Raises fb::DbError with the database's message; nothing is deleted then.
void deleteTemplate(fb::Connection& conn, const TemplateKey& key, const QString& formUser,
                    DeleteScope scope = DeleteScope::WholeTemplate);

} // namespace design
