/*
 * Checks MD5 texts, password digests, random bytes and UUIDs. The password tests create a digest,
 * verify it, then hand the verifier altered or foreign texts, which it must answer with false. For
 * iteration counts that passwordDigest does not write, one test builds digests itself with OpenSSL
 * in the same text form: scheme, count, salt in hex and hash in hex, joined by $.
 */
#include "Platform/Foundation/Crypto.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <regex>
#include <set>

using core::Crypto;

TEST(Crypto, Md5HexOfKnownTexts)
{
    EXPECT_EQ(Crypto::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crypto::md5Hex("password"), "5f933566e6a228758725650790720349");
    EXPECT_EQ(Crypto::md5Hex("password", true), "5F9706BFAF87B74CDA08AE7B830DC6D0");
    // The hash runs over the text's UTF-8 bytes, three for each of these characters.
    EXPECT_EQ(Crypto::md5Hex("密码"), Crypto::md5Hex("\xE5\xAF\x86\xE7\xA0\x81"));
}

TEST(Crypto, PasswordDigestVerifiesOnlyTheRightPassword)
{
    std::string digest = Crypto::passwordDigest("s3cret");
    ASSERT_FALSE(digest.empty());
    EXPECT_EQ(digest.rfind("pbkdf2-sha256$600000$", 0), 0u) << digest;
    EXPECT_EQ(digest.find("s3cret"), std::string::npos);
    EXPECT_TRUE(Crypto::verifyPassword("s3cret", digest));
    EXPECT_FALSE(Crypto::verifyPassword("s3cret ", digest));
    EXPECT_FALSE(Crypto::verifyPassword("", digest));
    EXPECT_NE(Crypto::passwordDigest("s3cret"), digest) << "every digest gets its own salt";

    std::string tampered = digest;
    // The last hex digit becomes 0, or 1 if it was 0, so the digest surely differs yet stays well
    // formed.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_FALSE(Crypto::verifyPassword("s3cret", tampered));
    for (const char* broken : {"", "s3cret", "5f933566e6a228758725650790720349", "pbkdf2-sha256$0$00$00",
                               "pbkdf2-sha256$1000$zz$00", "md5$1$00$00"})
        EXPECT_FALSE(Crypto::verifyPassword("s3cret", broken)) << broken;
}

TEST(Crypto, OnlyIterationCountsThatTheApplicationWritesAreChecked)
{
    std::string salt(16, '\x5a');
    auto digestWith = [&](int iterations) {
        // 32 bytes become 64 hex digits, the length of the zero hash in the last check below.
        std::string out(32, '\0');
        EXPECT_EQ(PKCS5_PBKDF2_HMAC("s3cret", 6, reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()), iterations, EVP_sha256(),
                      int(out.size()), reinterpret_cast<unsigned char*>(out.data())),
            1);
        return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + Crypto::hex(salt) + "$" + Crypto::hex(out);
    };
    EXPECT_TRUE(Crypto::verifyPassword("s3cret", digestWith(600000)));
    // A correct digest of a weaker count is refused; a huge count is refused without being run.
    EXPECT_FALSE(Crypto::verifyPassword("s3cret", digestWith(1000)));
    EXPECT_FALSE(Crypto::verifyPassword("s3cret", "pbkdf2-sha256$2147483647$" + Crypto::hex(salt) + "$" + std::string(64, '0')));
}

TEST(Crypto, RandomBytesAndUuids)
{
    EXPECT_EQ(Crypto::randomBytes(24)->size(), 24u);
    EXPECT_NE(Crypto::randomBytes(16), Crypto::randomBytes(16));
    // The third group starts with 4, the version of a random UUID, and the fourth with 8, 9, A or
    // B, its variant; letters must be upper case.
    std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        std::string id = Crypto::uuid();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 20u);
}
