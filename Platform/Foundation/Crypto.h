#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Digests and randomness over OpenSSL libcrypto.
class Crypto {
public:
    // 32 hexadecimal digits of the MD5 digest of the bytes.
    static std::string md5Hex(std::string_view bytes, bool upperCase = false);

    // A salted, slow digest of a password for storing: PBKDF2-HMAC-SHA256 with a fresh random
    // salt, written as "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>". Empty when no
    // random salt could be made.
    static std::string passwordDigest(std::string_view password);
    // Whether the password gives the stored digest; constant time in the digest's content, and
    // NO for a stored text that is not a digest of this form or whose iteration count lies
    // outside what this application writes.
    [[nodiscard]] static bool verifyPassword(std::string_view password, std::string_view storedDigest);

    [[nodiscard]] static std::optional<std::string> randomBytes(std::size_t count);
    // A random (version 4) UUID, upper case: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    static std::string uuid();

    static std::string hex(std::string_view bytes, bool upperCase = false);
};

}
