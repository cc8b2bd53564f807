/*
 * Pins down a reversible scrambling of texts: calling Encrypt again with the same seed gives the
 * text back. Characters of the alphabet are replaced by others from it, and the rest stay as they
 * are. The tests cover stored values, round trips, the independence of the places and seeds too
 * large for the generator.
 */
#include "base/text/encrypt.h"

#include <gtest/gtest.h>

#include <string>

#include "base/kernel/errors.h"

namespace terva {
namespace {

constexpr std::int32_t kSeeds[] = {kWebPasswordSeed, kTransferServicesSeed};

bool InAlphabet(char c) { return CEncrypt::kAlphabet.find(c) != std::string_view::npos; }

TEST(Encrypt, KnownValuesStayReadable) {
    // Values already stored in settings files must keep reading back, so the
    // alphabet, generator and seeds may never change.
    const CEncrypt e;
    EXPECT_EQ(e.Encrypt("Secret-42", kWebPasswordSeed), "oHgwQQkVa");
    EXPECT_EQ(e.Encrypt("p@ss word_1", kWebPasswordSeed), "T@Fw r0Otad");
    EXPECT_EQ(e.Encrypt("Secret-42", kTransferServicesSeed), "G_qGe4mjM");
    EXPECT_EQ(e.Encrypt("p@ss word_1", kTransferServicesSeed), "_@Xa Vo6fML");
    EXPECT_EQ(e.Encrypt("Secret-42", -77), "gfIowwEVK");
}

TEST(Encrypt, RoundTripKeepsLengthAndForeignCharacters) {
    const CEncrypt e;
    const std::string alphabetTwice = std::string(CEncrypt::kAlphabet) + std::string(CEncrypt::kAlphabet);
    // The literal is split after \xac because a hex escape takes in all hex digits that follow,
    // and would swallow the "9".
    const std::string texts[] = {"",
                                 "a",
                                 "hunter2",
                                 "P@ss w0rd!",
                                 "__--__",
                                 alphabetTwice,
                                 "caf\xc3\xa9 \xe2\x82\xac"
                                 "9",
                                 "{CRLF}=;\"'"};
    for (const std::int32_t seed : kSeeds) {
        for (const std::string& text : texts) {
            const std::string scrambled = e.Encrypt(text, seed);
            EXPECT_EQ(e.Encrypt(scrambled, seed), text) << text << " seed " << seed;
            // ASSERT, because the loop below indexes both texts by the same position.
            ASSERT_EQ(scrambled.size(), text.size());
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (InAlphabet(text[i])) {
                    EXPECT_TRUE(InAlphabet(scrambled[i])) << text << " at " << i;
                } else {
                    EXPECT_EQ(scrambled[i], text[i]) << text << " at " << i;
                }
            }
        }
        // A routine that returned its input would pass the round trip; this rules it out.
        EXPECT_NE(e.Encrypt(alphabetTwice, seed), alphabetTwice);
        EXPECT_EQ(e.Encrypt(" .,;:!?()", seed), " .,;:!?()");
    }
    EXPECT_NE(e.Encrypt(alphabetTwice, kWebPasswordSeed), e.Encrypt(alphabetTwice, kTransferServicesSeed));
}

// What happens at one place does not depend on the characters before it, so the rest of the text
// stays equal. The "!" in front is outside the alphabet and is unchanged.
TEST(Encrypt, ChangingTheFirstCharacterChangesOnlyThatPlace) {
    const CEncrypt e;
    for (const std::int32_t seed : kSeeds) {
        const std::string a = e.Encrypt("!Apple-pie 7", seed);
        const std::string b = e.Encrypt("!Bpple-pie 7", seed);
        EXPECT_NE(a[1], b[1]);
        EXPECT_EQ(a.substr(2), b.substr(2));
        EXPECT_EQ(a[0], b[0]);
    }
}

TEST(Encrypt, SeedThatOverflowsTheStepRaisesOverflow) {
    const CEncrypt e;
    // The step is checked after the product and after the increment.
    struct Case {
        // The limits are not symmetric: 264432 still works and 264433 raises, while on the
        // negative side -264435 works and -264436 raises.
        std::int32_t seed;
        bool overflows;
    } cases[] = {
        {264432, false}, {264433, true}, {-264435, false}, {-264436, true}, {2147483647, true}, {-2147483647 - 1, true},
    };
    for (const auto& c : cases) {
        if (c.overflows) {
            try {
                e.Encrypt("x", c.seed);
                ADD_FAILURE() << c.seed;
            } catch (const VbError& error) {
                EXPECT_EQ(error.Number(), vberr::Overflow) << c.seed;
            }
        } else {
            EXPECT_EQ(e.Encrypt(e.Encrypt("abcXYZ", c.seed), c.seed), "abcXYZ") << c.seed;
        }
    }
    // No generator step, no overflow.
    EXPECT_EQ(e.Encrypt("", 2147483647), "");
    // Characters outside the alphabet take no generator step, so even the largest seed raises
    // nothing.
    EXPECT_EQ(e.Encrypt("@ !", 2147483647), "@ !");
}

}  // namespace
}  // namespace terva
