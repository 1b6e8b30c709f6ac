// Deployment: the settings a deployment supplies in deployment.json, read at start. Passwords
// live only here, never in the program.
//
//   {"serverURL": "https://training.example:8443/Kelvora/", "liveBuild": false,
//    "startWithDefaultLogin": false, "defaultLogin": {"id": "s", "password": "..."},
//    "offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": "..."},
//                        {"kind": "Applicant", "id": "s", "password": "...", "validUntil":
//                        "2018-09-20"}],
//    "applicationConfig": {...the ApplicationConfig fields...},
//    "spreadsheet": {"serviceURL": "https://sheets.example", "quizKey": "...44 characters..."}}
//
// Every key is optional; an unknown key, a wrong type or an empty id or password is an error
// that names the file, the key and the reason.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/users.h"
#include "lib/utils/application_config.h"
#include "platform/result.h"

struct Deployment {
    struct Credentials {
        std::string id;
        std::string password;
    };
    struct Account {
        Users::Kind kind = Users::Kind::Applicant;
        std::string id;
        std::string password;
        std::optional<std::string> validUntil;  // applicants only
    };

    std::string serverURL;
    bool liveBuild = true;
    bool startWithDefaultLogin = false;
    std::optional<Credentials> defaultLogin;
    std::vector<Account> offlineAccounts;
    std::optional<VelkStandardExt::ApplicationConfig> applicationConfig;
    // The published-spreadsheet service (https, or http on a loopback host) and the key of the
    // published quiz table; empty when the deployment has none.
    std::string spreadsheetServiceURL;
    std::string quizKey;

    static platform::Result<Deployment> LoadFile(const std::filesystem::path& file);
    // `source` names the text in error messages (the file's path).
    static platform::Result<Deployment> Parse(std::string_view text, std::string_view source);

    // The offline accounts with their passwords hashed, as the registry keeps them.
    std::vector<Users::OfflineAccount> RegistryAccounts() const;
    // Hands the offline accounts to the registry and the configuration record to its loader.
    void Apply() const;
};
