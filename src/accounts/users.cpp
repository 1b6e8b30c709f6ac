/*
 * Keeps the local user registry and decides who may log in without the server. All builds the list
 * on demand: the source's cached applicants with the offline accounts appended, or the offline
 * accounts alone while the source gives null. Login and FirstInProgressApplicant walk that list in
 * order, so cached records are met first. The list pointer, the offline list and the logged-in
 * user are static and have no lock. Whoever replaces the cached list must call SetAll(nullptr)
 * before the next read, since allUsers only points at it.
 */
#include "accounts/users.h"

#include <openssl/evp.h>

#include <cctype>
#include <utility>

#include "lib/utils/base64.h"
#include "lib/utils/date_time.h"
#include "lib/utils/date_time_format.h"
#include "records/user_id.h"

namespace {

// A function-local static is built on first use, so it is ready even if another file's static
// initialiser calls in.
Users::ApplicantsSource& Source() {
    static Users::ApplicantsSource source;
    return source;
}

std::vector<Users::OfflineAccount>& Offline() {
    static std::vector<Users::OfflineAccount> accounts;
    return accounts;
}

// Builds a fresh record for each call. An offline account has no separate display name, so its id
// serves as the name too.
std::shared_ptr<Users::User> MakeRecord(const Users::OfflineAccount& account) {
    std::shared_ptr<Users::User> user;
    switch (account.kind) {
        case Users::Kind::Administrator:
            user = std::make_shared<Users::Administrator>();
            break;
        case Users::Kind::Competitor:
            user = std::make_shared<Users::Competitor>();
            break;
        case Users::Kind::Applicant: {
            auto applicant = std::make_shared<Users::Applicant>();
            applicant->validUntil = account.validUntil;
            user = applicant;
            break;
        }
    }
    user->id = account.id;
    user->name = account.id;
    user->password = account.passwordHash;
    return user;
}

}  // namespace

Users::UserList* Users::allUsers = nullptr;
std::unique_ptr<Users::UserList> Users::offlineUsers;
std::shared_ptr<Users::User> Users::loggedInUser;

void Users::Applicant::SetInfo(std::string newName, std::string newNationality,
                               std::string newPhone, std::string newEmail) {
    fullName = std::move(newName);
    nationality = std::move(newNationality);
    phone = std::move(newPhone);
    email = std::move(newEmail);
}

void Users::SetApplicantsSource(ApplicantsSource source) { Source() = std::move(source); }

// Both lists hold records made from the old accounts, so both are let go and the next All builds
// from the new ones.
void Users::SetOfflineAccounts(std::vector<OfflineAccount> accounts) {
    Offline() = std::move(accounts);
    allUsers = nullptr;
    offlineUsers.reset();
}

void Users::AppendOfflineAccounts(UserList& list) {
    for (const OfflineAccount& account : Offline()) list.push_back(MakeRecord(account));
}

Users::UserList& Users::All() {
    if (allUsers == nullptr) {
        // An unset source counts as no cache, and the check is needed because calling an empty
        // std::function throws.
        allUsers = Source() ? Source()() : nullptr;
        if (allUsers != nullptr) {
            AppendOfflineAccounts(*allUsers);
            return *allUsers;
        }
        // allUsers stays null on this path, so every call asks the source again and a cache that
        // appears later is picked up. The offline list is built once and kept, so changes to its
        // records last between calls.
        if (!offlineUsers) {
            offlineUsers = std::make_unique<UserList>();
            AppendOfflineAccounts(*offlineUsers);
        }
        return *offlineUsers;
    }
    return *allUsers;
}

void Users::SetAll(std::nullptr_t) { allUsers = nullptr; }

std::string Users::GetMd5Hash(std::string_view input) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr);
    return VelkStandardExt::UTILES::EncodeBytes({digest, length});
}

// The id and hash must match first. Administrators and competitors then pass, while an applicant
// needs a test in progress or a validUntil not yet past. The last day counts: with 2018-09-20,
// today 2018-09-20 passes and 2018-09-21 does not. Without a date, only progress lets an applicant
// in.
bool Users::LetsIn(const User& user, std::string_view username, const std::string& passwordHash,
                   const std::string& today) {
    if (!records::SameUserId(username, user.id) || passwordHash != user.password) return false;
    if (!user.IsApplicant()) return true;
    const auto& applicant = static_cast<const Applicant&>(user);
    // Both sides are "yyyy-MM-dd", so text order is date order.
    return applicant.inProgress || (applicant.validUntil && today <= *applicant.validUntil);
}

std::shared_ptr<Users::User> Users::Login(std::string_view username, std::string_view password) {
    const std::string today =
        VelkStandardExt::FormatDateTime(VelkStandardExt::DateTime::Today(), "yyyy-MM-dd");
    const std::string hash = GetMd5Hash(password);
    for (const auto& user : All()) {
        // A refused record does not end the search, so a later one with the same id can still
        // match. loggedInUser changes only on success.
        if (user && LetsIn(*user, username, hash, today)) {
            loggedInUser = user;
            return user;
        }
    }
    return nullptr;
}

// Makes an applicant the current user without adding it to the registry, so a later Login cannot
// find it. An empty argument returns null and leaves loggedInUser alone.
std::shared_ptr<Users::User> Users::RegisterLocal(std::string_view username,
                                                  std::string_view userid,
                                                  std::string_view userpass) {
    if (username.empty() || userid.empty() || userpass.empty()) return nullptr;
    auto applicant = std::make_shared<Applicant>();
    applicant->name = username;
    applicant->id = userid;
    applicant->password = GetMd5Hash(userpass);
    loggedInUser = applicant;
    return applicant;
}

std::shared_ptr<Users::User> Users::Register(std::string_view name, std::string_view email,
                                             std::string_view phone) {
    // The email may be empty; only the name and phone are required.
    if (name.empty() || phone.empty()) return nullptr;
    auto competitor = std::make_shared<Competitor>();
    competitor->name = name;
    competitor->email = email;
    competitor->phone = phone;
    loggedInUser = competitor;
    return competitor;
}

std::shared_ptr<Users::Applicant> Users::FirstInProgressApplicant() {
    for (const auto& user : All()) {
        if (user && user->IsApplicant()) {
            auto applicant = std::static_pointer_cast<Applicant>(user);
            if (applicant->inProgress) return applicant;
        }
    }
    return nullptr;
}
