// Fuzz driver of the expression calculator. An input is read like a key-in field: the expression,
// then optionally "@@" and variable definitions. The calculator is used as the key-in runtime uses
// it (one object, variables reset before each evaluation); the check is also run on its own.
//
// Besides crashes, hangs and sanitizer reports, a broken promise of the interface aborts:
// success with a report or a non-finite value, failure that changed the value, a report that does
// not end with ";".

#include "entry/UnitExpCalc.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkReport(const QString& report) {
    require(report.isEmpty() || report.endsWith(u';'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static entry::ExpCalc calc;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    calc.ResetVariables();
    QString expression = text;
    const qsizetype at = text.indexOf(QStringLiteral("@@"));
    if (at >= 0) {
        const int taken = calc.DefineVariables(text.mid(at + 2));
        require(taken >= 0 && std::size_t(taken) <= size);
        expression = text.left(at);
    }

    const double untouched = -12345.678;
    double value = untouched;
    QString report = QStringLiteral("left over");
    const bool ok = calc.EvaluateExpression(expression, value, report);
    checkReport(report);
    if (ok) {
        require(report.isEmpty());
        require(std::isfinite(value));
    } else {
        require(std::memcmp(&value, &untouched, sizeof value) == 0);
    }

    QString checkReportText;
    const bool checked = calc.CheckExpression(expression, checkReportText);
    checkReport(checkReportText);
    require(!checked || checkReportText.isEmpty());
    return 0;
}
