/*
 * Maps each UTF-16 code unit on its own through halfOf or fullOf, so the result has the input's
 * length. Code units outside every range, surrogates included, pass unchanged.
 */
#include "Width.h"

namespace text {

namespace {

// The signs of U+FFE0 ... U+FFE5 in their half-width forms, in that order.
constexpr char16_t kSigns[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5};

char16_t halfOf(char16_t c) {
    // The block shifts by a fixed offset: U+FF21 becomes 0xFF21 - 0xFF01 + 0x21 = U+0041.
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFF01 + 0x21);
    if (c == 0x3000)
        return 0x20;
    if (c >= 0xFFE0 && c <= 0xFFE5)
        return kSigns[c - 0xFFE0];
    return c;
}

char16_t fullOf(char16_t c) {
    if (c >= 0x21 && c <= 0x7E)
        return char16_t(c - 0x21 + 0xFF01);
    if (c == 0x20)
        return 0x3000;
    for (int i = 0; i < 6; ++i)
        if (kSigns[i] == c)
            return char16_t(0xFFE0 + i);
    return c;
}

} // namespace

QString toHalfWidth(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = QChar(halfOf(c.unicode()));
    return out;
}

QString toFullWidth(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = QChar(fullOf(c.unicode()));
    return out;
}

} // namespace text
