/*
 * Splits an SQL script into statements and runs them in order on one connection. splitSqlScript
 * walks the text once, copying quoted strings and comments whole into the current statement so
 * that a terminator inside them does not end it. Each completed piece goes to a finisher that
 * drops blank pieces, adopts a new terminator from SET TERM, skips COMMIT and keeps the rest.
 * runSqlScript splits the whole script before executing anything, then executes the statements one
 * by one and stops at the first failure.
 */
#include "SqlScript.h"

#include "FbConnection.h"

#include <QRegularExpression>

namespace fb {

namespace {

// Strips comments and blank lines at the start so that "SET TERM" and "COMMIT" are recognised.
QString leadingCode(const QString& s) {
    QString t = s.trimmed();
    for (;;) {
        if (t.startsWith("--")) {
            const qsizetype nl = t.indexOf('\n');
            t = nl < 0 ? QString() : t.mid(nl + 1).trimmed();
        } else if (t.startsWith("/*")) {
            const qsizetype end = t.indexOf("*/");
            t = end < 0 ? QString() : t.mid(end + 2).trimmed();
        } else {
            return t;
        }
    }
}

} // namespace

QStringList splitSqlScript(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = ";";
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // Leading comments are stripped from the kept text; trailing ones stay. Example: after "SET
    // TERM ^ ;" the terminator is "^", so "BEGIN x = 1; END^" is one statement that keeps its
    // inner ";".
    auto finish = [&]() {
        const QString code = leadingCode(cur);
        cur.clear();
        if (code.isEmpty())
            return;
        const auto m = setTerm.match(code);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        if (commit.match(code).hasMatch())
            return;
        out << code;
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside a string ('it''s') is an escaped quote and does not end it;
            // an unterminated string runs to the end of the script.
            const qsizetype start = i++;
            while (i < n) {
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            cur += script.mid(start, i - start);
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            const qsizetype nl = script.indexOf('\n', i);
            const qsizetype end = nl < 0 ? n : nl;
            cur += script.mid(i, end - i);
            i = end;
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const qsizetype e = script.indexOf("*/", i + 2);
            const qsizetype end = e < 0 ? n : e + 2;
            cur += script.mid(i, end - i);
            i = end;
        } else if (script.mid(i, term.size()) == term) {
            // "SET TERM ^ ;" ends with the old terminator; the statement text is complete here.
            i += term.size();
            finish();
        } else {
            cur += c;
            ++i;
        }
    }
    // Text after the last terminator is finished here, so the last statement needs no terminator.
    finish();
    return out;
}

void runSqlScript(Connection& conn, const QString& script, const QString& scriptName) {
    const QStringList statements = splitSqlScript(script);
    for (int k = 0; k < statements.size(); ++k) {
        try {
            conn.execute(statements[k]);
        } catch (const DbError& e) {
            // The message gives the 1-based position, the statement's first 80 characters with
            // whitespace collapsed, and the driver's message; the original GDS and SQL codes are
            // kept. Statements before this one have already run, and later ones are not run.
            const QString head = statements[k].left(80).simplified();
            throw DbError(
                QString("%1 第 %2 個語句失敗（%3）：\n%4").arg(scriptName).arg(k + 1).arg(head, e.message()),
                e.gdsCode(), e.sqlCode());
        }
    }
}

} // namespace fb
