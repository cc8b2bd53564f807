#include "base/text/encrypt.h"

#include <limits>

#include "base/kernel/errors.h"

namespace terva {

static_assert(CEncrypt::kAlphabet.size() == 64);
// Every state after the first step lies strictly between -modulus and
// modulus, so later steps cannot overflow.
static_assert(std::int64_t{CEncrypt::kModulus - 1} * CEncrypt::kMultiplier + CEncrypt::kIncrement <=
              std::numeric_limits<std::int32_t>::max());
static_assert(-std::int64_t{CEncrypt::kModulus - 1} * CEncrypt::kMultiplier + CEncrypt::kIncrement >=
              std::numeric_limits<std::int32_t>::min());

namespace {

int CodeOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 36 + (c - 'a');
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool Fits32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t NextState(std::int32_t state) {
    // Worked in 64 bits and checked at each operation, as the old runtime's
    // 32-bit arithmetic raised Overflow where C++ would be undefined.
    const std::int64_t product = std::int64_t{state} * CEncrypt::kMultiplier;
    if (!Fits32(product)) Raise(vberr::Overflow);
    const std::int64_t next = product + CEncrypt::kIncrement;
    if (!Fits32(next)) Raise(vberr::Overflow);
    return static_cast<std::int32_t>(next % CEncrypt::kModulus);
}

}  // namespace

std::string CEncrypt::Encrypt(std::string_view as_Text, std::int32_t al_Seed) const {
    std::string out(as_Text);
    std::int32_t state = al_Seed;
    for (char& c : out) {
        const int code = CodeOf(c);
        if (code < 0) continue;
        state = NextState(state);
        c = kAlphabet[static_cast<std::size_t>((state & 63) ^ code)];
    }
    return out;
}

}  // namespace terva
