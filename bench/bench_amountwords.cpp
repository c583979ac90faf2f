// Times one million calls of each amount-in-words function on mixed inputs (magnitudes from one
// digit to the largest, both signs, with and without decimals). Text inputs come from a pool of
// 65536 prepared texts used in turn, so that preparing them is not timed.

#include "processing/AmountWords.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

using namespace amountwords;

namespace {

constexpr int kCalls = 1000000;
constexpr int kPoolSize = 65536;

// xorshift64*: fixed seed, same inputs on every run.
quint64 nextRandom() {
    static quint64 state = 0x9E3779B97F4A7C15ull;
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

quint64 powerOfTen(int n) {
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A value with 1 ... maxDigits digits, evenly spread over the digit counts.
quint64 mixedMagnitude(int maxDigits) {
    const int digits = 1 + static_cast<int>(nextRandom() % static_cast<quint64>(maxDigits));
    return nextRandom() % powerOfTen(digits);
}

qint64 mixedAmount() {
    const qint64 magnitude = static_cast<qint64>(mixedMagnitude(18));
    return nextRandom() % 2 ? -magnitude : magnitude;
}

QString centsText(quint64 cents) {
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// Runs `call(i)` kCalls times and prints the time; `call` returns a size that is summed so that the
// work cannot be dropped.
void run(const char* name, const std::function<qsizetype(int)>& call) {
    qsizetype checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kCalls; ++i)
        checksum += call(i);
    const qint64 ns = timer.nsecsElapsed();
    std::printf("%-16s %8d calls %9.1f ms %7.0f ns/call  (checksum %lld)\n", name, kCalls, ns / 1e6,
                double(ns) / kCalls, static_cast<long long>(checksum));
}

} // namespace

int main() {
    std::vector<qint64> amounts(kCalls);
    for (qint64& a : amounts)
        a = mixedAmount();
    amounts[0] = std::numeric_limits<qint64>::min();
    amounts[1] = std::numeric_limits<qint64>::max();
    amounts[2] = 0;

    std::vector<double> numbers(kPoolSize);
    QStringList englishTexts, amountTexts, hundreds, idNumbers, businessNumbers;
    for (int i = 0; i < kPoolSize; ++i) {
        numbers[i] = double(qint64(mixedMagnitude(16))) / 100.0 * (i % 2 ? -1 : 1);
        englishTexts << centsText(mixedMagnitude(14));
        amountTexts << QStringLiteral("%1%2").arg(i % 2 ? "-" : "").arg(centsText(mixedMagnitude(16)));
        hundreds << QString::number(nextRandom() % 1000).rightJustified(3, u'0');
        idNumbers << QString(QChar(u'A' + int(nextRandom() % 26))) +
                         QString::number(nextRandom() % 1000000000).rightJustified(9, u'0');
        businessNumbers << QString::number(nextRandom() % 100000000).rightJustified(8, u'0');
    }
    const int mask = kPoolSize - 1;

    run("CurrToCapitalTW", [&](int i) { return CurrToCapitalTW(4, amounts[i]).size(); });
    run("CurrToCapitalHK", [&](int i) { return CurrToCapitalHK(4, amounts[i]).size(); });
    run("CurrToCapitalCN", [&](int i) { return CurrToCapitalCN(2, amounts[i]).size(); });
    run("NumToCapitalTW", [&](int i) { return NumToCapitalTW(numbers[i & mask]).size(); });
    run("NumToCapitalHK", [&](int i) { return NumToCapitalHK(numbers[i & mask]).size(); });
    run("NumToCapitalCN", [&](int i) { return NumToCapitalCN(numbers[i & mask]).size(); });
    run("NumToEnglish", [&](int i) { return NumToEnglish(englishTexts[i & mask]).size(); });
    run("EnglishGroups", [&](int i) { return EnglishGroups(englishTexts[i & mask]).size(); });
    run("EnglishHundreds", [&](int i) { return EnglishHundreds(hundreds[i & mask], 1, 2).size(); });
    run("ReverseText", [&](int i) { return ReverseText(englishTexts[i & mask]).size(); });
    run("ZeroPadNumber", [&](int i) { return ZeroPadNumber(amounts[i], 20).size(); });
    run("BlankPadText", [&](int i) { return BlankPadText(englishTexts[i & mask], 20).size(); });
    run("CheckIdNumber", [&](int i) { return qsizetype(CheckIdNumber(idNumbers[i & mask])); });
    run("CheckBusinessNo", [&](int i) { return qsizetype(CheckBusinessNo(businessNumbers[i & mask])); });
    run("AmountFromText", [&](int i) { return qsizetype(AmountFromText(amountTexts[i & mask]) & 0xff); });
    return 0;
}
