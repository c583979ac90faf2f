#pragma once
// The expression calculator of the key-in fields: a one-line arithmetic expression of decimal
// numbers, + - * / ^, the postfix ! (factorial) and % (per cent), parentheses, named constants, user
// variables and 42 named functions.
//
// An expression is checked before it is evaluated; every refusal appends its message and ";" to
// the error report. The evaluation works on texts: every intermediate result is written with 15
// significant digits and read back, so every step rounds to 15 significant digits. Number texts
// always use "." whatever the locale.
//
// Run-time faults (a division by zero or an invalid operation inside a function, an overflow, a
// value out of the 64-bit range where a 64-bit integer is asked for, a missing operand) end the
// evaluation as a failure with an empty report.

#include <QString>

#include <vector>

namespace entry {

// One entry of the function table: its name (matched exactly, case included) and its number of
// arguments, 0 meaning any number but at least one.
struct CalcFunction {
    QString name;
    int argCount = 0;
};

// One user variable or constant.
struct CalcVariable {
    QString name;
    double value = 0;
};

// The calculator's function table and variable table. The key-in runtime owns one and resets its
// variables before each evaluation.
class ExpCalc {
public:
    // Builds the function table and resets the variables.
    ExpCalc();

    // Empties the variable table and defines the constants pi, PI, e and E.
    void ResetVariables();

    // Takes the definitions "name=value,name=value,...": a valid name (a letter, then letters,
    // digits and "_") with a value that reads as a number replaces the value of a variable of that
    // name or appends a new variable; other pairs are skipped. A text of two characters or fewer
    // defines nothing. Returns the number of pairs taken.
    int DefineVariables(const QString& definitions);

    // Evaluates `expression`. On success `value` holds the result and the report is empty; on
    // failure `value` is untouched and the report holds the refusals (empty for a run-time fault).
    bool EvaluateExpression(const QString& expression, double& value, QString& report) const;

    // Checks an expression in which the variables are already replaced by their values; the report
    // is emptied first and receives the refusals.
    bool CheckExpression(const QString& expression, QString& report) const;

    const std::vector<CalcFunction>& Functions() const { return functions_; }
    const std::vector<CalcVariable>& Variables() const { return variables_; }

private:
    // `expression` with every variable that stands alone replaced by its value.
    QString substituteVariables(const QString& expression) const;

    std::vector<CalcFunction> functions_;
    std::vector<CalcVariable> variables_;
};

} // namespace entry
