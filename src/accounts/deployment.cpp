/*
 * Reads the JSON settings of a deployment and hands them to the parts of the program that use
 * them. LoadFile passes the file's text to Parse, which walks it with a Reader that remembers the
 * first fault; a fault anywhere makes the whole result a Failure, so a half-read Deployment never
 * gets out. Parsing changes nothing global. Apply does that as a separate step, passing on the
 * offline accounts, the spreadsheet address and the application configuration.
 */
#include "accounts/deployment.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "lib/utils/date_time.h"
#include "lib/utils/web_utiles.h"

namespace {

using nlohmann::json;

// Collects the first fault with its key path; later reads after a fault do nothing.
class Reader {
  public:
    // Holds a reference, so the caller's string must outlive the reader. An empty string means no
    // fault so far.
    explicit Reader(std::string& error) : error_(error) {}

    bool Ok() const { return error_.empty(); }
    void Fail(const std::string& key, const std::string& reason) {
        if (Ok()) error_ = key + ": " + reason;
    }

    // Turns a misspelt key into an error instead of a silently ignored setting: "quizkey" under
    // "spreadsheet" is reported as "spreadsheet.quizkey: unknown key".
    void OnlyKeys(const json& object, const std::string& path,
                  std::initializer_list<const char*> keys) {
        for (const auto& item : object.items()) {
            bool known = false;
            for (const char* key : keys) known = known || item.key() == key;
            if (!known) Fail(Join(path, item.key()), "unknown key");
        }
    }

    void Bool(const json& object, const std::string& path, const char* key, bool& field) {
        auto it = object.find(key);
        // An absent key leaves the field at the value it already had, which is how defaults
        // survive.
        if (it == object.end() || !Ok()) return;
        if (!it->is_boolean()) return Fail(Join(path, key), "expected true or false");
        field = it->get<bool>();
    }

    // `required` text must be present and non-empty.
    void Text(const json& object, const std::string& path, const char* key, std::string& field,
              bool required) {
        auto it = object.find(key);
        if (!Ok()) return;
        if (it == object.end()) {
            if (required) Fail(Join(path, key), "missing");
            return;
        }
        if (!it->is_string()) return Fail(Join(path, key), "expected a text");
        field = it->get<std::string>();
        if (required && field.empty()) Fail(Join(path, key), "must not be empty");
    }

    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

  private:
    std::string& error_;
};

bool IsDate(const std::string& text) {
    // The size is tested first, so the fixed positions below exist: "2024-1-05" has 9 characters
    // and stops here. Once the digits are checked too, std::stoi cannot throw, and FromParts
    // decides whether the date exists.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return VelkStandardExt::DateTime::FromParts(std::stoi(text.substr(0, 4)),
                                                std::stoi(text.substr(5, 2)),
                                                std::stoi(text.substr(8, 2)))
        .has_value();
}

std::optional<Users::Kind> KindNamed(const std::string& name) {
    if (name == "Administrator") return Users::Kind::Administrator;
    if (name == "Applicant") return Users::Kind::Applicant;
    if (name == "Competitor") return Users::Kind::Competitor;
    return std::nullopt;
}

void ReadAccount(Reader& r, const json& item, const std::string& path,
                 Deployment::Account& account) {
    if (!item.is_object()) return r.Fail(path, "expected an object");
    r.OnlyKeys(item, path, {"kind", "id", "password", "validUntil"});
    std::string kind;
    r.Text(item, path, "kind", kind, true);
    r.Text(item, path, "id", account.id, true);
    r.Text(item, path, "password", account.password, true);
    // After a fault `kind` may be empty or unread, so it is not interpreted.
    if (!r.Ok()) return;
    const auto parsed = KindNamed(kind);
    if (!parsed) return r.Fail(path + ".kind", "expected Administrator, Applicant or Competitor");
    account.kind = *parsed;
    if (!item.contains("validUntil")) return;
    if (account.kind != Users::Kind::Applicant)
        return r.Fail(path + ".validUntil", "only applicants have one");
    std::string date;
    r.Text(item, path, "validUntil", date, true);
    if (r.Ok() && !IsDate(date)) return r.Fail(path + ".validUntil", "expected a date yyyy-MM-dd");
    account.validUntil = date;
}

// The table is fetched over the network, so only a verified connection is accepted, except on
// the machine itself.
bool IsSpreadsheetService(const std::string& url) {
    // The scheme alone is 8 characters long, so something must follow it.
    if (url.starts_with("https://")) return url.size() > 8;
    for (const char* local : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        // std::min keeps substr in range, since it throws for a start past the end and runs before
        // the prefix is tested. What follows the host must be nothing, a port or a path:
        // "localhost:8080" passes, but "localhost.example" is refused at the dot.
        std::string_view rest = std::string_view(url).substr(std::min(url.size(), strlen(local)));
        if (url.starts_with(local) && (rest.empty() || rest[0] == ':' || rest[0] == '/'))
            return true;
    }
    return false;
}

bool IsQuizKey(const std::string& key) {
    if (key.size() != 44) return false;
    // The characters are taken as unsigned because std::isalnum is undefined for negative values,
    // which a plain char may have for non-ASCII bytes.
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

void ReadSpreadsheet(Reader& r, const json& item, Deployment& d) {
    if (!item.is_object()) return r.Fail("spreadsheet", "expected an object");
    r.OnlyKeys(item, "spreadsheet", {"serviceURL", "quizKey"});
    r.Text(item, "spreadsheet", "serviceURL", d.spreadsheetServiceURL, false);
    r.Text(item, "spreadsheet", "quizKey", d.quizKey, false);
    if (!r.Ok()) return;
    if (!d.spreadsheetServiceURL.empty() && !IsSpreadsheetService(d.spreadsheetServiceURL))
        return r.Fail("spreadsheet.serviceURL", "expected an https address");
    if (!d.quizKey.empty() && !IsQuizKey(d.quizKey))
        return r.Fail("spreadsheet.quizKey", "expected 44 letters, digits, '-' or '_'");
}

// `error` must be the same string that the reader refers to, as Parse arranges. A fault written to
// it directly, as for applicationConfig, then counts as a reader fault too.
void ReadDeployment(Reader& r, const json& root, Deployment& d, std::string& error) {
    if (!root.is_object()) return r.Fail("(top level)", "expected an object");
    r.OnlyKeys(root, "",
               {"serverURL", "liveBuild", "startWithDefaultLogin", "defaultLogin",
                "offlineAccounts", "applicationConfig", "spreadsheet"});
    r.Text(root, "", "serverURL", d.serverURL, false);
    r.Bool(root, "", "liveBuild", d.liveBuild);
    r.Bool(root, "", "startWithDefaultLogin", d.startWithDefaultLogin);
    if (auto it = root.find("defaultLogin"); it != root.end() && r.Ok()) {
        if (!it->is_object()) return r.Fail("defaultLogin", "expected an object");
        r.OnlyKeys(*it, "defaultLogin", {"id", "password"});
        Deployment::Credentials login;
        r.Text(*it, "defaultLogin", "id", login.id, true);
        r.Text(*it, "defaultLogin", "password", login.password, true);
        // Stored even if a read above failed; Parse then discards the whole Deployment.
        d.defaultLogin = login;
    }
    if (auto it = root.find("offlineAccounts"); it != root.end() && r.Ok()) {
        if (!it->is_array()) return r.Fail("offlineAccounts", "expected an array");
        // The index goes into the key path, so a third account without an id is reported as
        // "offlineAccounts[2].id: missing". The loop ends at the first fault.
        for (size_t i = 0; i < it->size() && r.Ok(); ++i) {
            Deployment::Account account;
            ReadAccount(r, (*it)[i], "offlineAccounts[" + std::to_string(i) + "]", account);
            d.offlineAccounts.push_back(account);
        }
    }
    if (auto it = root.find("spreadsheet"); it != root.end() && r.Ok()) ReadSpreadsheet(r, *it, d);
    if (auto it = root.find("applicationConfig"); it != root.end() && r.Ok()) {
        std::string reason;
        // FromJson checks its own keys and returns nothing on a fault; its reason continues the
        // path started by "applicationConfig." below.
        d.applicationConfig = VelkStandardExt::ApplicationConfig::FromJson(
            *it, reason, VelkStandardExt::UnknownKeys::Reject);
        if (!d.applicationConfig) error = "applicationConfig." + reason;
    }
}

}  // namespace

platform::Result<Deployment> Deployment::Parse(std::string_view text, std::string_view source) {
    // With exceptions off, malformed text comes back as a discarded value, which must be tested
    // before any other use.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return platform::Failure{std::string(source) + ": not valid JSON"};
    std::string reason;
    Deployment d;
    Reader reader(reason);
    ReadDeployment(reader, root, d, reason);
    if (!reason.empty()) return platform::Failure{std::string(source) + ": " + reason};
    return d;
}

platform::Result<Deployment> Deployment::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return platform::Failure{file.string() + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a read that broke off midway. An empty file is no read error: it goes on to Parse
    // and is reported there as not valid JSON.
    if (in.bad()) return platform::Failure{file.string() + ": cannot be read"};
    return Parse(text.str(), file.string());
}

// The settings hold the passwords as written; the registry is given only the result of GetMd5Hash.
std::vector<Users::OfflineAccount> Deployment::RegistryAccounts() const {
    std::vector<Users::OfflineAccount> accounts;
    for (const Account& a : offlineAccounts)
        accounts.push_back({a.kind, a.id, Users::GetMd5Hash(a.password), a.validUntil});
    return accounts;
}

// The offline accounts are replaced even by an empty list, whereas the spreadsheet address and the
// configuration loader stay as they were when the deployment does not give them.
void Deployment::Apply() const {
    Users::SetOfflineAccounts(RegistryAccounts());
    if (!spreadsheetServiceURL.empty()) {
        // Slashes at the end are removed so that the appended path does not begin with a double
        // one.
        std::string base = spreadsheetServiceURL;
        while (base.ends_with('/')) base.pop_back();
        VelkStandardExt::WebUTILES::SheetUrl = base + "/spreadsheet/pub?key";
    }
    // The loader keeps its own copy of the configuration, so it still works after this Deployment
    // is gone.
    if (applicationConfig) {
        VelkStandardExt::ApplicationConfig::SetLoader(
            [config = *applicationConfig] { return std::optional(config); });
    }
}
