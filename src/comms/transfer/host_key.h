#pragma once
// The fingerprint a user compares with the server's own: "SHA256:" and the
// base64 of the key's digest, without padding, as ssh-keygen -l shows it.
#include <string>
#include <string_view>

namespace terva {

std::string HostKeyFingerprint(std::string_view rawKey);
// The bytes of a base64 text; characters outside the alphabet are skipped.
std::string DecodeBase64(std::string_view text);

}  // namespace terva
