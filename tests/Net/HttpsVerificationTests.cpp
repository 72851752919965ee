/*
 * Runs a local HTTPS server with a freshly made self-signed certificate and checks that the client
 * refuses it. The certificate and key go through files in a temporary folder, since the server is
 * built from their paths. The request must end as a connection failure with no reply text,
 * although the server has a handler ready for that path.
 */
#include "Platform/Net/HttpClient.h"
#include "tests/Net/TestLoop.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <thread>

namespace {

// Writes a self-signed certificate for 127.0.0.1 and its key, as an unknown peer would offer.
bool writeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key)
{
    EVP_PKEY* pkey = EVP_RSA_gen(2048);
    X509* x509 = X509_new();
    if (!pkey || !x509)
        return false;
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // Valid from now for 3600 seconds, so the dates give no ground for refusal.
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is the certificate's own subject, which together with signing by its own key
    // makes it self-signed. The name belongs to the certificate and is not freed apart from it.
    X509_set_issuer_name(x509, name);
    // Signing comes after every field is set, because the signature covers them.
    X509_sign(x509, pkey, EVP_sha256());
    std::FILE* certificateFile = std::fopen(certificate.c_str(), "wb");
    std::FILE* keyFile = std::fopen(key.c_str(), "wb");
    bool written = certificateFile && keyFile && PEM_write_X509(certificateFile, x509) && PEM_write_PrivateKey(keyFile, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    // Closing flushes the files, so the server can read them in full once this function returns.
    if (certificateFile)
        std::fclose(certificateFile);
    if (keyFile)
        std::fclose(keyFile);
    X509_free(x509);
    EVP_PKEY_free(pkey);
    return written;
}

TEST(HttpsTest, AnUnverifiableCertificateIsRefused)
{
    testing_support::TempFolder folder;
    auto certificate = folder.path() / "cert.pem";
    auto key = folder.path() / "key.pem";
    ASSERT_TRUE(writeSelfSignedCertificate(certificate, key));
    httplib::SSLServer server(certificate.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Post("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret reply", "text/plain"); });
    server.set_keep_alive_max_count(1);
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    testing_support::TestLoop loop;
    auto client = net::HttpClient::create(loop.poster(), loop.clock());
    auto request = net::HttpRequest::create("https://127.0.0.1:" + std::to_string(port) + "/x");
    request->setMethod("POST");
    bool ended = false;
    client->start(request, [&](const auto&) { ended = true; });
    ASSERT_TRUE(loop.runUntil([&] { return ended; }));
    EXPECT_EQ(request->failure(), net::FailureKind::ConnectionFailure) << request->errorText();
    EXPECT_EQ(request->responseBody(), "");
    // The client is released first; then stop lets listen_after_bind return and the join complete.
    // The thread uses the server by reference, so it must end before the server leaves scope.
    client.reset();
    server.stop();
    thread.join();
}

}
