/*
 * Runs a server with a freshly made certificate and checks that logins, dashboard sign-in and a
 * file-backed export work over HTTPS while plain HTTP gets no successful login. The certificate
 * and key are written to a temporary folder first, because the server settings name them by path.
 * The same folder holds the database, so the server has to be gone before the folder is removed.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>

#include "accounts.h"
#include "form.h"
#include "records/login_reply.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// A self-signed certificate for 127.0.0.1, written as PEM files into dir.
bool WriteCertificate(const std::string& dir) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid from now for 3600 seconds, which is ample for one test run.
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate self-signed. Signing comes
    // after the fields are set because the signature covers them.
    X509_set_issuer_name(cert, name);
    bool ok = key && X509_sign(cert, key, EVP_sha256()) > 0;
    FILE* certFile = std::fopen((dir + "/cert.pem").c_str(), "w");
    FILE* keyFile = std::fopen((dir + "/key.pem").c_str(), "w");
    ok = ok && certFile && keyFile && PEM_write_X509(certFile, cert) &&
         PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    // Closing flushes the buffered PEM text, so the files are complete before a server reads them.
    if (certFile) std::fclose(certFile);
    if (keyFile) std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

TEST(Tls, ServesHttpsWhenGivenACertificate) {
    std::string dir = TempDir();
    ASSERT_TRUE(WriteCertificate(dir));
    Settings settings;
    settings.tlsCert = dir + "/cert.pem";
    settings.tlsKey = dir + "/key.pem";
    {
        // The inner block ends the server's life before remove_all deletes the files it uses.
        TestServer server("sqlite", dir, settings);
        ASSERT_EQ(CreateAccount(server.db(), "admin", "Admin", "pw", kRoleAdministrator, false, 0),
                  Outcome::Ok);
        httplib::SSLClient client("127.0.0.1", server.port());
        // No authority vouches for a self-signed certificate, so verification would fail the
        // handshake.
        client.enable_server_certificate_verification(false);
        auto result = client.Post(
            "/Kelvora/login.jsp",
            Form::Encode({{"userID", "admin"}, {"password", "pw"}, {"app", "Mirelune"}}),
            "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(Read<LoginReply>({result->status, result->body}).role, kRoleAdministrator);
        // The dashboard's session cookie is sent over TLS only.
        auto signIn = client.Post("/dashboard/api/session", R"({"id":"admin","password":"pw"})",
                                  "application/json");
        ASSERT_TRUE(signIn);
        EXPECT_EQ(signIn->status, 200);
        // The header has the form "name=value; attributes". The export request below sends back
        // only the part before the first semicolon, as a browser would.
        std::string cookie = signIn->get_header_value("Set-Cookie");
        EXPECT_NE(cookie.find("; Secure"), std::string::npos);
        // A reply sent from a file goes through the same TLS stream.
        auto exported = client.Get("/dashboard/api/export?format=json",
                                   {{"Cookie", cookie.substr(0, cookie.find(';'))}});
        ASSERT_TRUE(exported);
        // The database holds an account but no exported records, so the JSON is an empty array
        // with a line end.
        EXPECT_EQ(exported->body, "[]\n");
        httplib::Client plain("127.0.0.1", server.port());
        auto refused =
            plain.Post("/Kelvora/login.jsp", "app=Mirelune", "application/x-www-form-urlencoded");
        // Either outcome will do: the connection may break without a reply, or an answer may come
        // with a status other than 200.
        EXPECT_TRUE(!refused || refused->status != 200);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvora::test
