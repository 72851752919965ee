/*
 * Makes and checks password digests and provides hex text, MD5, random bytes and UUIDs on top of
 * OpenSSL. passwordDigest() writes scheme, iteration count, salt and digest into one string, and
 * verifyPassword() takes it apart, derives again with the stored salt and count, and compares.
 * Failures come back as an empty string, nullopt or false, so callers must test the result.
 */
#include "Platform/Foundation/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace core {

namespace {

constexpr const char* kDigestScheme = "pbkdf2-sha256";
constexpr int kIterations = 600000;
// A stored digest is checked only with a count this application writes: fewer would accept a
// weakened digest planted in the file, and a huge count would hold the offline login for
// minutes. The upper bound leaves room for a later version to raise the count.
constexpr int kMinimumIterations = kIterations;
// Both bounds are accepted, so a stored count may lie between 600000 and 2400000.
constexpr int kMaximumIterations = 4 * kIterations;
constexpr size_t kSaltBytes = 16;
constexpr size_t kDigestBytes = 32;

// The output length is fixed at kDigestBytes, which the comparison in verifyPassword() depends on.
std::optional<std::string> pbkdf2(std::string_view password, std::string_view salt, int iterations)
{
    std::string out(kDigestBytes, '\0');
    int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                               iterations, EVP_sha256(), static_cast<int>(out.size()),
                               reinterpret_cast<unsigned char*>(out.data()));
    if (ok != 1)
        return std::nullopt;
    return out;
}

// Accepts digits of either case. Empty text gives empty bytes, not nullopt, so a caller that needs
// content must check for it.
std::optional<std::string> fromHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // The end must be checked too: for "4g" the parse succeeds with 4 but stops after one
        // character.
        if (error != std::errc() || end != text.data() + i + 2)
            return std::nullopt;
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Empty parts are kept, so "a$$b" gives three parts, and text without a separator gives one. The
// parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

}

std::string Crypto::hex(std::string_view bytes, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // Read as unsigned because char may be signed, and a byte such as 0xA7 would then shift to a
    // negative index. Here it gives 10 and 7, hence "a7".
    for (unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

std::string Crypto::md5Hex(std::string_view bytes, bool upperCase)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    return hex(std::string_view(reinterpret_cast<const char*>(digest), length), upperCase);
}

std::string Crypto::passwordDigest(std::string_view password)
{
    auto salt = randomBytes(kSaltBytes);
    // An empty result means failure and does not verify later, since splitting it gives one part
    // instead of four.
    if (!salt)
        return {};
    auto digest = pbkdf2(password, *salt, kIterations);
    if (!digest)
        return {};
    // The separator cannot occur in the scheme, the number or the hex texts, so the split gives
    // back exactly these four parts. The salt takes 32 digits and the digest 64.
    return std::string(kDigestScheme) + "$" + std::to_string(kIterations) + "$" + hex(*salt) + "$" + hex(*digest);
}

bool Crypto::verifyPassword(std::string_view password, std::string_view storedDigest)
{
    auto parts = split(storedDigest, '$');
    if (parts.size() != 4 || parts[0] != kDigestScheme)
        return false;
    int iterations = 0;
    auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The whole part must be a number: "600000x" parses but leaves a character over and is
    // rejected.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < kMinimumIterations || iterations > kMaximumIterations)
        return false;
    auto salt = fromHex(parts[2]);
    auto expected = fromHex(parts[3]);
    // The size is checked here because the comparison below reads kDigestBytes from both buffers.
    if (!salt || salt->empty() || !expected || expected->size() != kDigestBytes)
        return false;
    // Uses the count stored with the digest, not kIterations; another count would give a different
    // result for the same password.
    auto actual = pbkdf2(password, *salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // tell how much of the digest matched.
    return actual && CRYPTO_memcmp(actual->data(), expected->data(), kDigestBytes) == 0;
}

std::optional<std::string> Crypto::randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    // A count of 0 gives an empty string without asking the generator.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return bytes;
}

std::string Crypto::uuid()
{
    // Six of the 128 bits are then fixed to mark a random (version 4) UUID: 0xE7 would become 0x47
    // in byte 6 and 0xA7 in byte 8.
    auto bytes = randomBytes(16);
    if (!bytes)
        return {};
    (*bytes)[6] = static_cast<char>((static_cast<unsigned char>((*bytes)[6]) & 0x0f) | 0x40);
    (*bytes)[8] = static_cast<char>((static_cast<unsigned char>((*bytes)[8]) & 0x3f) | 0x80);
    // Gives 32 digits. The dashes go in from left to right, and each position counts those already
    // inserted, which makes groups of 8, 4, 4, 4 and 12.
    std::string text = hex(*bytes, true);
    for (size_t position : {8u, 13u, 18u, 23u})
        text.insert(position, 1, '-');
    return text;
}

}
