#pragma once
// Splits an SQL script into statements the way isql reads it: statements end with the current
// terminator (";" unless changed by "SET TERM x ;"), which counts only outside quotes and comments.
// "SET TERM" and "COMMIT" lines are handled here and not returned (every statement commits on its own).

#include <QString>
#include <QStringList>

namespace fb {

class Connection;

QStringList splitSqlScript(const QString& script);

// Runs every statement of the script; a failing statement raises DbError naming its position.
void runSqlScript(Connection& conn, const QString& script, const QString& scriptName);

} // namespace fb
