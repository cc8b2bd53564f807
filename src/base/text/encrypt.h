#pragma once
// Password scrambling for the settings and the file-transfer services file.
// This hides a password from a casual glance at the file; it is not
// encryption and protects nothing against anyone who has the program. It is
// kept because the stored values must read back exactly as written.
//
// Each character of the 64-character alphabet (digits, "A"-"Z", "a"-"z", "-",
// "_", coded 0 to 63 in that order) is replaced by the character whose code is
// its own code exclusive-or the low six bits of the next state of a linear
// congruential generator started at the seed; other characters stay. The same
// call with the same seed turns a scrambled text back. The length and the
// places of characters outside the alphabet are kept, and the result holds
// only characters that are safe in a settings line.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

// The seed of the web settings' passwords (e-mail and SMS senders).
inline constexpr std::int32_t kWebPasswordSeed = 1907;
// The seed of the passwords in the file-transfer services file.
inline constexpr std::int32_t kTransferServicesSeed = 5281;

class CEncrypt {
public:
    // Generator constants: state = (state * multiplier + increment) remainder
    // modulus, the remainder keeping the sign of the dividend. With a state
    // below the modulus the step stays within 32 bits.
    static constexpr std::int32_t kMultiplier = 8121;
    static constexpr std::int32_t kIncrement = 28411;
    static constexpr std::int32_t kModulus = 134456;

    static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

    // Scrambles or unscrambles the text. A seed so large that the first
    // generator step leaves 32 bits raises VbError 6 (Overflow).
    std::string Encrypt(std::string_view as_Text, std::int32_t al_Seed) const;
};

}  // namespace terva
