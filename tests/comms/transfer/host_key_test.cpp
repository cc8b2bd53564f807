/*
 * Checks the helpers that turn a server's host key into the fingerprint shown to the user and that
 * decode the keys kept in a known_hosts file.
 */
#include <gtest/gtest.h>

#include <string>

#include "comms/transfer/host_key.h"

namespace terva {
namespace {

TEST(HostKeyTest, FingerprintsAreTheDigestInUnpaddedBase64) {
    struct Case {
        std::string key;
        std::string fingerprint;
    };
    const Case cases[] = {
        {"", "SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU"},
        {"abc", "SHA256:ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0"},
        // Two blocks once padded.
        {std::string(64, 'a'), "SHA256:/+BU/nrgy23GXDr5th1SCfQ5hR20PQulmXM33xVGaOs"},
    };
    for (const Case& c : cases) EXPECT_EQ(HostKeyFingerprint(c.key), c.fingerprint) << c.key.size();
}

TEST(HostKeyTest, Base64DecodesWhatKnownHostsHolds) {
    // The 15 bytes are a four-byte length of 11 and the 11 letters of the key type, so zero bytes
    // have to survive decoding.
    EXPECT_EQ(DecodeBase64("AAAAC3NzaC1lZDI1NTE5"), std::string("\0\0\0\x0bssh-ed25519", 15));
    // A line end after the text is ignored.
    EXPECT_EQ(DecodeBase64("YWJj\n"), "abc");
}

}  // namespace
}  // namespace terva
