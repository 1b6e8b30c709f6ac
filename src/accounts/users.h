// Users: the local user registry. Its records are the applicants cached from the training
// server followed by the offline accounts of the deployment; it lets a user in without the
// server. Nothing here is stored: the registry is rebuilt whenever it is cleared.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Users {
  public:
    class User {
      public:
        virtual ~User() = default;
        virtual bool IsAdministrator() const = 0;
        virtual bool IsApplicant() const = 0;
        virtual bool IsCompetitor() const = 0;

        std::string id;  // compared without regard to case
        std::string name;
        std::string password;  // the hash of GetMd5Hash
        std::string phone;
        std::string email;
    };

    class Administrator : public User {
      public:
        bool IsAdministrator() const override { return true; }
        bool IsApplicant() const override { return false; }
        bool IsCompetitor() const override { return false; }

        int education = 0;
    };

    class Applicant : public User {
      public:
        bool IsAdministrator() const override { return false; }
        bool IsApplicant() const override { return true; }
        bool IsCompetitor() const override { return false; }
        void SetInfo(std::string newName, std::string newNationality, std::string newPhone,
                     std::string newEmail);

        std::string fullName;
        int education = 0;
        std::string dateOfBirth;
        std::string nationality;
        std::optional<std::string> validUntil;  // "yyyy-MM-dd"; absent for cached applicants
        std::vector<std::string> lessons;
        float score = 0;
        int currentGame = -1;
        int currentQuestion = 0;
        bool inProgress =
            false;  // a test in progress lets the applicant in whatever validUntil says
        std::array<bool, 4> testIsDone{};
    };

    class Competitor : public User {
      public:
        bool IsAdministrator() const override { return false; }
        bool IsApplicant() const override { return false; }
        bool IsCompetitor() const override { return true; }

        float score = 0;
    };

    using UserList = std::vector<std::shared_ptr<User>>;

    enum class Kind { Administrator, Applicant, Competitor };

    // One offline account of the deployment, its password already hashed.
    struct OfflineAccount {
        Kind kind = Kind::Applicant;
        std::string id;
        std::string passwordHash;
        std::optional<std::string> validUntil;
    };

    // The list the training-server client holds from its applicants cache, or null when there
    // is no cache. The registry extends that very list with the offline accounts.
    using ApplicantsSource = std::function<UserList*()>;
    static void SetApplicantsSource(ApplicantsSource source);

    // Replaces the offline accounts; the registries built from the old ones are dropped.
    static void SetOfflineAccounts(std::vector<OfflineAccount> accounts);

    static UserList& All();
    // Only "nothing" can be written: the next read rebuilds the registry from the cache.
    static void SetAll(std::nullptr_t);

    static std::string GetMd5Hash(std::string_view input);

    static std::shared_ptr<User> Login(std::string_view username, std::string_view password);
    static std::shared_ptr<User> RegisterLocal(std::string_view username, std::string_view userid,
                                               std::string_view userpass);
    static std::shared_ptr<User> Register(std::string_view name, std::string_view email,
                                          std::string_view phone);
    static std::shared_ptr<Applicant> FirstInProgressApplicant();

    static UserList* allUsers;                      // the cache's list once built, else null
    static std::unique_ptr<UserList> offlineUsers;  // used while there is no cache
    static std::shared_ptr<User> loggedInUser;

  private:
    static void AppendOfflineAccounts(UserList& list);
    static bool LetsIn(const User& user, std::string_view username, const std::string& passwordHash,
                       const std::string& today);
};
