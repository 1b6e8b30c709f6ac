/*
 * Feeds JSON text to the deployment reader and checks the settings, the error texts and the effect
 * of applying them. Most tests call Parse with literal text and a source name, so no file is
 * needed until the last one, which goes through LoadFile. Apply writes process-wide state, so its
 * effect is read back from WebUTILES::SheetUrl and from a login in the Users registry. The test
 * that installs an account empties that registry again when it ends.
 */
#include "accounts/deployment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "lib/utils/web_utiles.h"

namespace {

TEST(DeploymentTest, ReadsEverySetting) {
    const auto d = Deployment::Parse(R"({
    "serverURL": "https://training.example:8443/Kelvora/", "liveBuild": false, "startWithDefaultLogin": true,
    "defaultLogin": {"id": "s", "password": "pw-s"},
    "offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": "pw-admin"},
                        {"kind": "Applicant", "id": "s", "password": "pw-s", "validUntil": "2018-09-20"}],
    "applicationConfig": {"applicationName": "Mirelune", "showTestResult": true}})",
                                     "deployment.json");
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ(d->serverURL, "https://training.example:8443/Kelvora/");
    EXPECT_FALSE(d->liveBuild);
    EXPECT_TRUE(d->startWithDefaultLogin);
    EXPECT_EQ(d->defaultLogin->password, "pw-s");
    // The size is asserted, not just expected, because element 1 is read next.
    ASSERT_EQ(d->offlineAccounts.size(), 2u);
    EXPECT_EQ(d->offlineAccounts[1].validUntil, "2018-09-20");
    EXPECT_EQ(d->applicationConfig->applicationName, "Mirelune");
    EXPECT_TRUE(d->applicationConfig->showTestResult);

    const auto accounts = d->RegistryAccounts();
    EXPECT_EQ(accounts[0].kind, Users::Kind::Administrator);
    // Passwords are plain text in the parsed Deployment and hashed on the way to the registry,
    // which compares hashes at login.
    EXPECT_EQ(accounts[0].passwordHash, Users::GetMd5Hash("pw-admin"));
}

TEST(DeploymentTest, EmptyFileKeepsDefaults) {
    const auto d = Deployment::Parse("{}", "deployment.json");
    ASSERT_TRUE(d) << d.error();
    // liveBuild is the one flag here that defaults to true, so a deployment has to turn it off
    // explicitly.
    EXPECT_TRUE(d->liveBuild);
    EXPECT_FALSE(d->startWithDefaultLogin);
    EXPECT_FALSE(d->defaultLogin);
    EXPECT_TRUE(d->offlineAccounts.empty());
}

// Each expected text is the source name, the path of the key and the reason, with array elements
// counted from 0, as in offlineAccounts[0].kind. Values are not coerced: 1 is refused where a
// boolean is expected. 2018-02-30 has the right shape but is no real day, so it gets the same
// error as 20/09/2018.
TEST(DeploymentTest, BadInputNamesFileKeyAndReason) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "d.json: not valid JSON"},
        {"[]", "d.json: (top level): expected an object"},
        {R"({"liveBuild": "no"})", "d.json: liveBuild: expected true or false"},
        {R"({"serverUrl": "x"})", "d.json: serverUrl: unknown key"},
        {R"({"defaultLogin": {"id": "s"}})", "d.json: defaultLogin.password: missing"},
        {R"({"offlineAccounts": {}})", "d.json: offlineAccounts: expected an array"},
        {R"({"offlineAccounts": [{"kind": "Guest", "id": "g", "password": "p"}]})",
         "d.json: offlineAccounts[0].kind: expected Administrator, Applicant or Competitor"},
        {R"({"offlineAccounts": [{"kind": "Applicant", "id": "g", "password": ""}]})",
         "d.json: offlineAccounts[0].password: must not be empty"},
        {R"({"offlineAccounts": [{"kind": "Applicant", "id": "g", "password": "p", "validUntil": "20/09/2018"}]})",
         "d.json: offlineAccounts[0].validUntil: expected a date yyyy-MM-dd"},
        {R"({"offlineAccounts": [{"kind": "Applicant", "id": "g", "password": "p", "validUntil": "2018-02-30"}]})",
         "d.json: offlineAccounts[0].validUntil: expected a date yyyy-MM-dd"},
        {R"({"offlineAccounts": [{"kind": "Administrator", "id": "g", "password": "p", "validUntil": "2018-09-20"}]})",
         "d.json: offlineAccounts[0].validUntil: only applicants have one"},
        {R"({"applicationConfig": {"enableDebug": 1}})",
         "d.json: applicationConfig.enableDebug: expected true or false"},
        {R"({"applicationConfig": {"colour": 1}})",
         "d.json: applicationConfig.colour: unknown key"},
        {R"({"spreadsheet": {"serviceURL": "http://sheets.example"}})",
         "d.json: spreadsheet.serviceURL: expected an https address"},
        {R"({"spreadsheet": {"serviceURL": "http://localhost.example"}})",
         "d.json: spreadsheet.serviceURL: expected an https address"},
        {R"({"spreadsheet": {"quizKey": "short"}})",
         "d.json: spreadsheet.quizKey: expected 44 letters, digits, '-' or '_'"},
        {R"({"spreadsheet": {"key": "x"}})", "d.json: spreadsheet.key: unknown key"},
    };
    for (const auto& c : cases) {
        const auto d = Deployment::Parse(c.text, "d.json");
        EXPECT_FALSE(d) << c.text;
        EXPECT_EQ(d.error(), c.error);
    }
}

TEST(DeploymentTest, SpreadsheetServiceAndKey) {
    const std::string key(44, 'K');
    for (const char* url :
         {"https://sheets.example/", "http://127.0.0.1:8123", "http://localhost"}) {
        const auto d = Deployment::Parse(R"({"spreadsheet": {"serviceURL": ")" + std::string(url) +
                                             R"(", "quizKey": ")" + key + R"("}})",
                                         "d.json");
        ASSERT_TRUE(d) << d.error();
        EXPECT_EQ(d->quizKey, key);
        d->Apply();
        EXPECT_EQ(VelkStandardExt::WebUTILES::SheetUrl,
                  std::string(url).substr(0, std::string(url).find_last_not_of('/') + 1) +
                      "/spreadsheet/pub?key");
    }
}

TEST(DeploymentTest, LoadFileAndApply) {
    const auto missing = Deployment::LoadFile("/nonexistent/deployment.json");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error(), "/nonexistent/deployment.json: cannot be read");

    const std::string path = ::testing::TempDir() + "deployment_test.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadFile opens the path.
    std::ofstream(path)
        << R"({"offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": "pw"}]})";
    auto d = Deployment::LoadFile(path);
    // Removed ahead of the assertion, so a failed load leaves no file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(d) << d.error();
    d->Apply();
    // The lower-case id finds the account "Admin", and the record returned keeps the deployment's
    // spelling.
    EXPECT_EQ(Users::Login("admin", "pw")->id, "Admin");
    // The registry is static and would otherwise carry this account into later tests.
    Users::SetOfflineAccounts({});
}

}  // namespace
