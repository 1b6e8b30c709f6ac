/*
 * Turns the command line into one run of the server or one administrative action, and the outcome
 * into an exit status. RunCommandLine answers requests for help, lets Parse sort the arguments
 * into Args, and hands these to the function for the command. That function checks its arguments
 * first and then opens the database through OpenStorage or OpenConnection, so most usage errors
 * are found before any folder or database is created. Wrong usage travels as a thrown UsageError
 * and ends in status 2; failures of the work itself are reported where they occur and give status
 * 1.
 */
#include "cli.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "accounts.h"
#include "courses.h"
#include "data_folder.h"
#include "report_export.h"
#include "schema.h"
#include "server.h"
#include "settings.h"

namespace kelvora {
namespace {

// The exit status for a wrong command line, kept apart from 1, which means that the command was
// understood but failed or, for "admin exists", that the answer is no.
constexpr int kUsage = 2;

// One entry per command; the full help lists them all.
struct CommandHelp {
    const char* name;
    const char* text;
};

// The names here decide what IsCommand accepts and which help PrintHelp can show, but the dispatch
// in RunCommandLine is a separate chain of comparisons. A new command needs an entry in both, and
// its options must be in the sets that Parse consults.
const CommandHelp kCommands[] = {
    {"serve",
     R"(  serve --data DIR [--listen HOST:PORT] [--database URL] [--tls-cert FILE --tls-key FILE]
        [--token-idle-hours N] [--open-user-list] [--threads N] [--no-request-log]
        [--io-threads N] [--max-connections N] [--max-head-kib N] [--max-body-mib N]
        [--head-timeout SECONDS] [--idle-timeout SECONDS] [--min-body-rate BYTES_PER_SECOND]
        [--token-cache-ms N] [--known-address-days N] [--reset-password-hours N]
        [--max-connections-per-address N] [--max-body-memory-mib N] [--request-log FILE]
        [--dashboard-dir DIR] [--time-zone NAME] [--catalogue FILE]
      Serve HTTP (HTTPS with a certificate) until SIGTERM or SIGINT.
      --data DIR            the data folder; the SQLite database is DIR/kelvora.db
      --listen HOST:PORT    where to listen (default 127.0.0.1:8080)
      --database URL        a postgresql:// URL instead of SQLite
      --tls-cert, --tls-key a PEM certificate and its key: serve HTTPS
      --dashboard-dir DIR   the web dashboard's pages, served under /dashboard/ (default:
                            the installed ones, else those of the build tree)
      --time-zone NAME      the office's time zone for the dashboard's dates, e.g.
                            Asia/Dubai (default the system's)
      --catalogue FILE      the built VideosLocations.json, whose categories the dashboard
                            offers for courses (default: those of the existing courses)
      --token-idle-hours N  a login token unused this long ends (1 to 8760, default 12)
      --open-user-list      "get_users.jsp" hands the trainees' password hashes to anyone
                            who asks, as old devices expect (off by default)
      --threads N           threads that run the requests (default half the cores)
      --io-threads N        threads that read and write connections (default one per core)
      --max-connections N   open connections; a new one beyond them gets HTTP 503 (10000)
      --max-head-kib N      largest request head, HTTP 431 beyond (16)
      --max-body-mib N      largest request body, HTTP 413 beyond (16)
      --head-timeout S      seconds to send a complete head (10)
      --idle-timeout S      seconds a kept-alive connection may sit idle (60)
      --min-body-rate B     a body slower than B bytes a second after the head time is cut
                            off (1024)
      --no-request-log      no line per request on standard error
      --request-log FILE    the request log goes to FILE (appended), opened again on SIGHUP
      --max-connections-per-address N
                            open connections from one address; a new one beyond is closed
                            (256)
      --max-body-memory-mib N
                            request bodies held at once; a body beyond gets HTTP 503 (256)
      --token-cache-ms N    a "my_course.jsp" reply is reused for its token this long
                            (0 to 60000, default 1000; 0 asks the database every time)
      --known-address-days N  an address that logged in as an id this recently still gets
                            in while the id's failed logins make others wait (1 to 365, 30)
      --reset-password-hours N  a password set by "reset_password.jsp" stops working this
                            long after the reset (1 to 720, default 24)
)"},
    {"admin", R"(  admin create ID --data DIR [--database URL] [--name NAME]
      Create an administrator; the password is read from standard input (one line).
  admin exists ID --data DIR [--database URL]
      Exit 0 when an administrator ID exists, 1 otherwise (also when DIR holds no database).
)"},
    {"user", R"(  user list --data DIR [--database URL]
      List every account: id, role, name, course.
  user create ID --name NAME --data DIR [--database URL]
      Create a trainee in the default course (see course default); the password is read
      from standard input (one line) and must be changed at the first login.
  user reset-password ID --data DIR [--database URL]
      Give an account a new password, read from standard input (one line); a trainee must
      change it at the next login, and every login token of the account ends.
)"},
    {"course", R"(  course create --title TITLE --data DIR [--database URL] [--description TEXT]
        [--lesson TEXT]... [--test TEXT]... [--start TIME] [--end TIME]
      Create a course and print its id.
  course list --data DIR [--database URL]
      List every course: id, title.
  course enrol COURSE_ID USER_ID... --data DIR [--database URL]
      Enrol trainees in a course (COURSE_ID "none" removes their course).
  course default [COURSE_ID] --data DIR [--database URL]
      Enrol every trainee registered from now on in COURSE_ID ("none": in no course);
      without COURSE_ID, print the default course's id, or "none".
)"},
    {"report",
     R"(  report export --data DIR [--database URL] [--from DATE] [--to DATE] [--format csv|json]
      Write one row per answer of the reports stored from DATE to DATE (UTC days, both
      included, YYYY-MM-DD; either end may be left open) to standard output: trainee, test
      (pre or post), date, sign, asked name, chosen option, right or wrong. CSV by default.
  report summary --data DIR [--database URL] [--from DATE] [--to DATE]
      Gain per sign (wrong in the pre-training test and right in the post-training test, and
      the reverse, by each trainee's newest answers), the names most often taken for one
      another, and the signs missed most.
)"},
};

constexpr const char* kHelpHead =
    "kelvora-server: the Mirelune training server, serving /Kelvora/\n\n";
constexpr const char* kHelpTail = R"(
Commands that only read (admin exists, user list, course list, report) refuse a data folder that holds
no database; the others create it.
  COMMAND --help, help, --help
      Show the help of one command, or this text.
)";

void PrintHelp(std::ostream& out, const std::string& command = "") {
    // With a command name only that entry is printed, under "Usage:" and without the closing
    // notes. A name that matches no entry would print just the heading, so callers check it with
    // IsCommand first.
    out << kHelpHead << (command.empty() ? "Commands:\n" : "Usage:\n");
    for (const CommandHelp& c : kCommands)
        if (command.empty() || command == c.name) out << c.text;
    if (command.empty()) out << kHelpTail;
}

bool AsksForHelp(int argc, const char* const* argv) {
    // Starts after the program and command names. It looks at the raw arguments, so "--help"
    // counts even where Parse would take it as the value of the option before it.
    for (int i = 2; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return true;
    return false;
}

bool IsCommand(const std::string& name) {
    for (const CommandHelp& c : kCommands)
        if (name == c.name) return true;
    return false;
}

// The sorted command line. Options are a multimap because "--lesson" and "--test" may be repeated;
// the verb, such as "create", is the first entry of positional.
struct Args {
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> options;
    std::set<std::string> flags;

    // Returns fallback only when the option is absent; an option given an empty value returns that
    // empty value. Meant for options given once, since find may return whichever of several equal
    // keys it meets.
    std::string Option(const std::string& name, const std::string& fallback = "") const {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
    // Equal keys keep their order of insertion in a multimap, so "--lesson A --lesson B" gives A,
    // then B, as typed.
    std::vector<std::string> All(const std::string& name) const {
        std::vector<std::string> values;
        for (auto [it, end] = options.equal_range(name); it != end; ++it)
            values.push_back(it->second);
        return values;
    }
};

// Thrown for anything wrong with the command line itself and caught in RunCommandLine, which
// prints the message and returns kUsage. Failures of storage or input are written to err directly
// instead.
struct UsageError {
    std::string message;
};

// Options that take the next argument as their value. The set is shared by all commands: Parse
// accepts "user list --title X", and the command simply doesn't read what it has no use for.
const std::set<std::string> kValueOptions = {"--data",
                                             "--listen",
                                             "--database",
                                             "--tls-cert",
                                             "--tls-key",
                                             "--token-idle-hours",
                                             "--threads",
                                             "--name",
                                             "--title",
                                             "--description",
                                             "--lesson",
                                             "--test",
                                             "--start",
                                             "--end",
                                             "--io-threads",
                                             "--max-connections",
                                             "--max-head-kib",
                                             "--max-body-mib",
                                             "--head-timeout",
                                             "--idle-timeout",
                                             "--min-body-rate",
                                             "--token-cache-ms",
                                             "--from",
                                             "--to",
                                             "--format",
                                             "--known-address-days",
                                             "--reset-password-hours",
                                             "--dashboard-dir",
                                             "--time-zone",
                                             "--catalogue"};
// Options against clients that would hold the server's resources.
const std::set<std::string> kHoldingOptions = {"--max-connections-per-address",
                                               "--max-body-memory-mib", "--request-log"};
// Options that stand alone. One that needs a value must not be listed here, or its value would be
// taken for a positional argument.
const std::set<std::string> kFlags = {"--open-user-list", "--no-request-log"};

// Sorts the arguments from index first on into flags, options with values, and positionals. It
// knows nothing of the individual commands; how many positionals are allowed is checked later by
// Expect.
std::optional<Args> Parse(int argc, const char* const* argv, int first, std::string& error) {
    Args args;
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        if (kFlags.count(arg)) {
            args.flags.insert(arg);
        } else if (kValueOptions.count(arg) || kHoldingOptions.count(arg)) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, so "--name --title" stores
            // "--title" as the name. Advancing i keeps the value from being read again as an
            // argument.
            args.options.emplace(arg, argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            // Only a leading "--" marks an option, so an argument such as "-x" falls through to
            // the positionals.
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

// The whole text must be one number: "12" and "-5" pass, while "12x" stops before the end and "",
// " 12" and "+12" fail as well. A value too large for long long sets ec and is refused rather than
// cut short.
std::optional<long long> Whole(const std::string& text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

enum class Access { ReadOnly, CreateIfMissing };

// Fills the storage settings and opens (and migrates) the database. A command that only
// reads must not leave an empty database behind in a mistyped folder.
std::unique_ptr<Database> OpenStorage(const Args& args, Settings& settings, std::ostream& err,
                                      int& status, Access access = Access::CreateIfMissing) {
    // Either --data or --database is enough. With both, the folder is still prepared, and
    // DatabaseTarget chooses from the filled settings what to open.
    settings.dataDir = args.Option("--data");
    settings.database = args.Option("--database");
    if (settings.dataDir.empty() && settings.database.empty()) {
        err << "kelvora-server: --data DIR is required\n";
        status = kUsage;
        return nullptr;
    }
    // Set before the steps that can fail, so the early returns below need only print their
    // message. It goes back to 0 once the database is open and migrated.
    status = 1;
    std::error_code ec;
    // Skipped when --database is given, since there is no local file to look for then. This has to
    // come before PrepareDataFolder and Database::Open, so that a command that only reads stops
    // with nothing touched.
    if (access == Access::ReadOnly && settings.database.empty() &&
        !std::filesystem::exists(DatabaseTarget(settings), ec)) {
        err << "kelvora-server: " << settings.dataDir
            << " holds no database (kelvora.db); check --data, or create the first "
               "administrator with 'kelvora-server admin create ID --data DIR'\n";
        return nullptr;
    }
    std::string error;
    if (!settings.dataDir.empty() && !PrepareDataFolder(settings.dataDir, error)) {
        err << "kelvora-server: " << error << "\n";
        return nullptr;
    }
    auto database = Database::Open(DatabaseTarget(settings), error);
    if (!database) {
        err << "kelvora-server: " << error << "\n";
        return nullptr;
    }
    // This connection serves the migration only. It ends with the function, and callers that need
    // one acquire their own.
    auto connection = database->Acquire(error);
    if (!connection || !Migrate(*connection, error)) {
        err << "kelvora-server: " << error << "\n";
        return nullptr;
    }
    status = 0;
    return database;
}

// The storage and one connection to it, for the one-shot commands; the connection goes
// before the storage it came from.
struct Storage {
    // Members are destroyed in reverse order of declaration, so these two must not change places.
    std::unique_ptr<Database> database;
    std::optional<Database::Lease> connection;
    // True only when the database opened and a connection was obtained; test it before using
    // operator*, which checks neither.
    explicit operator bool() const { return connection && *connection; }
    Connection& operator*() const { return **connection; }
};

// On failure the message is already in err and status is set, so callers return status at once.
// OpenStorage has migrated the schema by the time the connection is taken.
Storage OpenConnection(const Args& args, Settings& settings, std::ostream& err, int& status,
                       Access access = Access::CreateIfMissing) {
    Storage storage;
    storage.database = OpenStorage(args, settings, err, status, access);
    if (!storage.database) return storage;
    std::string error;
    storage.connection.emplace(storage.database->Acquire(error));
    if (!*storage.connection) {
        err << "kelvora-server: " << error << "\n";
        status = 1;
    }
    return storage;
}

// One line of standard input, checked as any password is.
std::optional<std::string> ReadPassword(std::istream& in, std::ostream& err) {
    std::string password;
    // At the end of input the password stays empty, and CheckPassword decides on it like on any
    // other text.
    std::getline(in, password);
    // A line that ends in CR LF leaves the CR behind after getline. Without this, "abc\r" would be
    // stored and a login with "abc" would not match it.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    std::string problem = CheckPassword(password);
    if (!problem.empty()) {
        err << "kelvora-server: " << problem << " (read from standard input)\n";
        return std::nullopt;
    }
    return password;
}

// A whole-number option within [minimum, maximum], or fallback when absent.
long long Ranged(const Args& args, const std::string& name, long long minimum, long long maximum,
                 long long fallback) {
    // The fallback is returned without a range check, which lets a caller use a value outside the
    // range to mean "not given", as --io-threads does with 0.
    if (!args.options.count(name)) return fallback;
    auto value = Whole(args.Option(name));
    // Text that is no whole number and a number out of range share one message, for instance
    // "--max-head-kib must be 1 to 1024". Both limits are themselves allowed.
    if (!value || *value < minimum || *value > maximum)
        throw UsageError{name + " must be " + std::to_string(minimum) + " to " +
                         std::to_string(maximum)};
    return *value;
}

// Both limits are included and the verb counts: "admin create ID" has two positionals, since Parse
// started after the command name.
void Expect(const Args& args, std::size_t minimum, std::size_t maximum, const char* usage) {
    if (args.positional.size() < minimum || args.positional.size() > maximum)
        throw UsageError{usage};
}

// The dashboard's settings. The time zone is the process's own (TZ), set before any thread
// starts, so that the dashboard's dates follow it.
void DashboardOptions(const Args& args, Settings& settings) {
    settings.dashboardDir = args.Option("--dashboard-dir");
    if (settings.dashboardDir.empty()) {
        std::error_code ec;
        // Without the option, the installed pages are used if their folder exists, otherwise those
        // of the build tree. That last path isn't checked here, whereas a folder named by the user
        // must exist.
        settings.dashboardDir = std::filesystem::is_directory(KELVORA_DASHBOARD_INSTALLED, ec)
                                    ? KELVORA_DASHBOARD_INSTALLED
                                    : KELVORA_DASHBOARD_BUILT;
    } else if (!std::filesystem::is_directory(settings.dashboardDir)) {
        throw UsageError{"--dashboard-dir " + settings.dashboardDir + " is not a folder"};
    }
    settings.catalogueFile = args.Option("--catalogue");
    if (!settings.catalogueFile.empty() &&
        !std::filesystem::is_regular_file(settings.catalogueFile))
        throw UsageError{"--catalogue " + settings.catalogueFile + " is not a file"};
    std::string zone = args.Option("--time-zone");
    if (!zone.empty()) {
        // The name is appended to the zone folder, so ".." and a leading "/" are refused to keep
        // the path inside it. "Asia/Dubai" passes if that file exists; "Asia" alone is a folder
        // and is refused.
        bool named = zone.find("..") == std::string::npos && zone.front() != '/' &&
                     std::filesystem::is_regular_file("/usr/share/zoneinfo/" + zone);
        if (!named) throw UsageError{"--time-zone " + zone + " is not a known time zone"};
        // The 1 replaces a TZ already in the environment, and tzset makes the C library read it
        // again. Without the option, the process keeps the zone it was started with.
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
}

// Checks the options, opens the storage, then runs the server on a thread of its own while this
// one waits for signals. The order matters: the time zone and the signal mask have to be set
// before the first thread starts.
int Serve(const Args& args, std::ostream& err) {
    Expect(args, 0, 0, "serve takes no arguments besides options");
    Settings settings;
    std::string listen = args.Option("--listen", "127.0.0.1:8080");
    // The last colon separates the port, so an IPv6 address may contain others: "[::1]:8080"
    // splits into "[::1]" and 8080. A missing colon leaves port empty, and a colon at position 0
    // means that there is no host; both are refused.
    auto colon = listen.rfind(':');
    auto port = colon == std::string::npos ? std::nullopt : Whole(listen.substr(colon + 1));
    if (!port || *port < 0 || *port > 65535 || colon == 0)
        throw UsageError{"--listen must be HOST:PORT"};
    settings.host = listen.substr(0, colon);
    // Takes the brackets off an IPv6 address: "[::1]" has five characters, and the three from
    // index 1 are "::1".
    if (settings.host.size() > 2 && settings.host.front() == '[')
        settings.host = settings.host.substr(1, settings.host.size() - 2);
    settings.port = static_cast<int>(*port);
    settings.tlsCert = args.Option("--tls-cert");
    settings.tlsKey = args.Option("--tls-key");
    // True when exactly one of the two is given; both or neither is fine, and neither means plain
    // HTTP.
    if (settings.tlsCert.empty() != settings.tlsKey.empty())
        throw UsageError{"--tls-cert and --tls-key go together"};
    if (args.options.count("--token-idle-hours")) {
        auto hours = Whole(args.Option("--token-idle-hours"));
        if (!hours || *hours < 1 || *hours > 24 * 365)
            throw UsageError{"--token-idle-hours must be 1 to 8760"};
        // The product is computed as long long. The largest value, 8760 hours, is 31,536,000,000
        // ms and would not fit in 32 bits.
        settings.tokenIdleMs = *hours * 60 * 60 * 1000;
    }
    // Without the option the field keeps the default from Settings; the lower limit applies only
    // to a number that was typed.
    if (args.options.count("--threads")) {
        auto threads = Whole(args.Option("--threads"));
        if (!threads || *threads < 1 || *threads > 4096)
            throw UsageError{"--threads must be 1 to 4096"};
        settings.threads = static_cast<int>(*threads);
    }
    // The fallback 0 lies outside the accepted 1 to 1024, so it can't be typed and tells the
    // server that no number was chosen.
    settings.ioThreads = static_cast<int>(Ranged(args, "--io-threads", 1, 1024, 0));
    settings.maxConnections =
        static_cast<int>(Ranged(args, "--max-connections", 1, 1'000'000, settings.maxConnections));
    // The option counts in KiB and the field in bytes: 16 becomes 16384. The default is divided
    // first because Ranged works in the option's unit, so a default that is not a multiple of 1024
    // would be rounded down.
    settings.maxHeadBytes = static_cast<std::size_t>(
        Ranged(args, "--max-head-kib", 1, 1024, settings.maxHeadBytes / 1024) * 1024);
    // Shifting by 20 turns MiB into bytes, so 16 becomes 16,777,216. The largest allowed value,
    // 1024, gives 2 to the power 30.
    settings.maxBodyBytes = static_cast<std::size_t>(
        Ranged(args, "--max-body-mib", 1, 1024, settings.maxBodyBytes >> 20) << 20);
    settings.headTimeoutMs = static_cast<int>(
        Ranged(args, "--head-timeout", 1, 3600, settings.headTimeoutMs / 1000) * 1000);
    // The upper limits also keep the int from overflowing: 86400 seconds, one day, is 86,400,000
    // ms.
    settings.idleTimeoutMs = static_cast<int>(
        Ranged(args, "--idle-timeout", 1, 86400, settings.idleTimeoutMs / 1000) * 1000);
    // Unlike most limits here, this one may be set to 0.
    settings.minBodyBytesPerSecond =
        static_cast<std::size_t>(Ranged(args, "--min-body-rate", 0, 1LL << 30,
                                        static_cast<long long>(settings.minBodyBytesPerSecond)));
    settings.tokenCacheMs =
        static_cast<int>(Ranged(args, "--token-cache-ms", 0, 60'000, settings.tokenCacheMs));
    constexpr std::int64_t kHourMs = 60 * 60 * 1000;
    // Needs 64 bits throughout: 30 days are already 2,592,000,000 ms, more than a 32-bit int
    // holds. The default is turned into whole days and back in the same way.
    settings.knownAddressMs =
        Ranged(args, "--known-address-days", 1, 365, settings.knownAddressMs / (24 * kHourMs)) *
        24 * kHourMs;
    settings.resetPasswordMs =
        Ranged(args, "--reset-password-hours", 1, 720, settings.resetPasswordMs / kHourMs) *
        kHourMs;
    DashboardOptions(args, settings);
    settings.openUserList = args.flags.count("--open-user-list") > 0;
    // The flag is a negative, so its absence turns the log on.
    settings.requestLog = args.flags.count("--no-request-log") == 0;
    settings.maxConnectionsPerAddress = static_cast<int>(Ranged(
        args, "--max-connections-per-address", 1, 1'000'000, settings.maxConnectionsPerAddress));
    // The limit of 1 << 20 MiB comes to 2 to the power 40 bytes after the shift, which works
    // because Ranged returns long long.
    settings.maxBodyMemoryBytes =
        static_cast<std::size_t>(Ranged(args, "--max-body-memory-mib", 1, 1 << 20,
                                        static_cast<long long>(settings.maxBodyMemoryBytes >> 20))
                                 << 20);
    settings.requestLogFile = args.Option("--request-log");

    int status = 0;
    // Opened after all options have passed, so a mistyped one doesn't leave a new data folder
    // behind.
    auto database = OpenStorage(args, settings, err, status);
    if (!database) return status;

    // Request bodies, replies and password hashing take megabytes for a moment; blocks this
    // large go straight back to the system when freed instead of staying in a thread's arena.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);

    // Every thread started from here on leaves SIGTERM, SIGINT and SIGHUP to the waiting
    // thread below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    // New threads inherit the mask, so it must be set before Server is constructed, in case that
    // starts any. sigwait also requires the signals to be blocked; one delivered normally would
    // end the process by its default action.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Declared after the database it refers to, and so destroyed before it.
    Server server(settings, *database);
    std::string error;
    // Done on this thread, before the serving one exists, so that an address that can't be bound
    // ends the command with a message and status 1.
    if (!server.Bind(error)) {
        err << "kelvora-server: " << error << "\n";
        return 1;
    }
    err << "kelvora-server: serving " << (settings.tlsCert.empty() ? "http" : "https") << "://"
        << settings.host << ":" << server.port() << "/Kelvora/\n";
    err << "kelvora-server: dashboard " << (settings.tlsCert.empty() ? "http" : "https") << "://"
        << settings.host << ":" << server.port() << "/dashboard/\n";
    std::thread serving([&] { server.Run(); });
    // sigwait stores the signal here. SIGHUP reopens the log and waits again, and a failure to
    // reopen is only reported; SIGTERM or SIGINT ends the loop.
    int received = 0;
    // SIGHUP: the request log file was rotated.
    while (sigwait(&signals, &received) == 0 && received == SIGHUP)
        if (!server.ReopenLog(error)) err << "kelvora-server: " << error << "\n";
    // A signal can arrive before the new thread has got going. The loop below therefore waits
    // until the server reports that it is running, so that Stop doesn't come ahead of Run.
    err << "kelvora-server: stopping\n";
    while (!server.Running() && serving.joinable()) std::this_thread::yield();
    server.Stop();
    // The thread uses the server by reference, so it must end before this function does;
    // destroying a std::thread that was not joined would also terminate the process.
    serving.join();
    return 0;
}

// Creates an administrator or tells through the exit status whether one exists. The verb and the
// id are checked before the database is opened.
int Admin(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Expect(args, 2, 2, "usage: admin create ID | admin exists ID");
    const std::string& verb = args.positional[0];
    const std::string& id = args.positional[1];
    if (verb != "create" && verb != "exists") throw UsageError{"unknown admin command " + verb};
    std::string problem = CheckUserId(id);
    if (!problem.empty()) throw UsageError{problem};
    Settings settings;
    int status = 0;
    auto db = OpenConnection(args, settings, err, status,
                             verb == "exists" ? Access::ReadOnly : Access::CreateIfMissing);
    if (!db) return status;
    auto existing = FindAccount(*db, id);
    // The role counts too: a trainee with this id gives 1, just like an unknown id. Nothing is
    // printed, so scripts go by the status alone.
    if (verb == "exists") return existing && existing->role == kRoleAdministrator ? 0 : 1;
    // Checked before the password is read, so that nobody is asked for one in vain.
    if (existing) {
        err << "kelvora-server: user " << id << " already exists\n";
        return 1;
    }
    auto password = ReadPassword(in, err);
    if (!password) return 1;
    // Without --name the id doubles as the name, and either way it has to pass CheckName.
    std::string name = args.Option("--name", id);
    if (!CheckName(name).empty()) throw UsageError{CheckName(name)};
    // The false says that no change of password is forced at the first login; CreateTrainee passes
    // true in the same place.
    if (CreateAccount(*db, id, name, *password, kRoleAdministrator, false, NowMs(settings)) !=
        Outcome::Ok) {
        err << "kelvora-server: cannot create " << id << "\n";
        return 1;
    }
    out << "administrator " << id << " created\n";
    return 0;
}

// One account per line, its fields separated by tabs; "-" stands for an account without a course.
// Any role other than administrator is shown as "trainee".
int ListUsers(Connection& db, std::ostream& out) {
    for (const auto& a : ListAccounts(db, std::nullopt))
        out << a.userId << "\t" << (a.role == kRoleAdministrator ? "admin" : "trainee") << "\t"
            << a.name << "\t" << (a.courseId ? std::to_string(*a.courseId) : "-") << "\n";
    return 0;
}

// A trainee made by an administrator changes the given password at the first login, as one
// registered through "register.jsp" does.
int CreateTrainee(Connection& db, const std::string& id, const std::string& name, std::istream& in,
                  std::ostream& out, std::ostream& err, std::int64_t now) {
    // The lookup gives a clear message for an id in use, and comes before standard input is read.
    if (FindAccount(db, id)) {
        err << "kelvora-server: user " << id << " already exists\n";
        return 1;
    }
    auto password = ReadPassword(in, err);
    if (!password) return 1;
    if (CreateAccount(db, id, name, *password, kRoleTrainee, true, now) != Outcome::Ok) {
        err << "kelvora-server: cannot create " << id << "\n";
        return 1;
    }
    out << "trainee " << id << " created\n";
    return 0;
}

// As "reset_password.jsp" does: a trainee must choose a new password at the next login.
int ResetPassword(Connection& db, const std::string& id, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    auto account = FindAccount(db, id);
    if (!account) {
        err << "kelvora-server: no user " << id << "\n";
        return 1;
    }
    auto password = ReadPassword(in, err);
    if (!password) return 1;
    // Administrators keep the password typed here; anyone else has to replace it at the next
    // login.
    bool mustChange = account->role != kRoleAdministrator;
    // The account is addressed by the ref from the lookup above, not by the id that was typed.
    if (SetPassword(db, account->ref, *password, mustChange, "") != Outcome::Ok) {
        err << "kelvora-server: cannot store the new password of " << id << "\n";
        return 1;
    }
    out << "password of " << id << " reset\n";
    return 0;
}

// Works in two passes over the verb: the first checks the arguments and throws on wrong usage, the
// second acts once the database is open. A new verb has to be added to both, because the last line
// treats whatever is left as reset-password.
int Users(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    if (args.positional.empty()) throw UsageError{"usage: user list|create|reset-password"};
    const std::string& verb = args.positional[0];
    std::string id;
    if (verb == "list") {
        Expect(args, 1, 1, "usage: user list");
    } else if (verb == "create" || verb == "reset-password") {
        Expect(args, 2, 2,
               verb == "create" ? "usage: user create ID --name NAME"
                                : "usage: user reset-password ID");
        id = args.positional[1];
        if (std::string problem = CheckUserId(id); !problem.empty()) throw UsageError{problem};
        if (verb == "create") {
            // Tests for presence and not for an empty value: "--name" with an empty text goes on
            // to CheckName, which gives its own message.
            if (!args.options.count("--name")) throw UsageError{"user create needs --name NAME"};
            if (std::string problem = CheckName(args.Option("--name")); !problem.empty())
                throw UsageError{problem};
        }
    } else {
        throw UsageError{"unknown user command " + verb};
    }
    Settings settings;
    int status = 0;
    // Only list is held to an existing database. The verbs that write may create one.
    auto db = OpenConnection(args, settings, err, status,
                             verb == "list" ? Access::ReadOnly : Access::CreateIfMissing);
    if (!db) return status;
    if (verb == "list") return ListUsers(*db, out);
    if (verb == "create")
        return CreateTrainee(*db, id, args.Option("--name"), in, out, err, NowMs(settings));
    return ResetPassword(*db, id, in, out, err);
}

// Like Users, checks the arguments for the verb first, then opens the database and acts. The order
// of the blocks after that carries meaning, since the later ones rely on the earlier verbs having
// returned.
int Courses(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.positional.empty()) throw UsageError{"usage: course create|list|enrol|default"};
    const std::string& verb = args.positional[0];
    if (verb == "create") {
        Expect(args, 1, 1, "usage: course create --title TITLE ...");
        if (args.Option("--title").empty()) throw UsageError{"course create needs --title"};
    } else if (verb == "list") {
        Expect(args, 1, 1, "usage: course list");
    } else if (verb == "enrol") {
        // The verb, the course and at least one user make three. The ceiling of 100000 leaves room
        // for 99,998 users in one call.
        Expect(args, 3, 100000, "usage: course enrol COURSE_ID USER_ID...");
        if (args.positional[1] != "none" && !Whole(args.positional[1]))
            throw UsageError{"COURSE_ID must be a number or none"};
    } else if (verb == "default") {
        Expect(args, 1, 2, "usage: course default [COURSE_ID]");
        if (args.positional.size() == 2 && args.positional[1] != "none" &&
            !Whole(args.positional[1]))
            throw UsageError{"COURSE_ID must be a number or none"};
    } else {
        throw UsageError{"unknown course command " + verb};
    }
    Settings settings;
    int status = 0;
    // "course default" reads or writes depending on whether an id follows, so the number of
    // arguments decides whether a missing database is refused or created.
    const bool reads = verb == "list" || (verb == "default" && args.positional.size() == 1);
    auto db = OpenConnection(args, settings, err, status,
                             reads ? Access::ReadOnly : Access::CreateIfMissing);
    if (!db) return status;
    if (verb == "create") {
        CourseInfo course;
        course.title = args.Option("--title");
        course.description = args.Option("--description");
        course.lessons = args.All("--lesson");
        course.tests = args.All("--test");
        course.startTime = args.Option("--start");
        course.endTime = args.Option("--end");
        auto id = CreateCourse(*db, course, NowMs(settings));
        if (!id) {
            err << "kelvora-server: cannot create the course\n";
            return 1;
        }
        // The bare number and nothing else, so that a script can pass it straight on to "course
        // enrol".
        out << *id << "\n";
        return 0;
    }
    if (verb == "list") {
        auto standard = DefaultCourse(*db);
        for (const auto& c : ListCourses(*db))
            out << c.courseID << "\t" << c.title.value_or("")
                << (standard == c.courseID ? "\tdefault" : "") << "\n";
        return 0;
    }
    if (verb == "default" && args.positional.size() == 1) {
        auto standard = DefaultCourse(*db);
        out << (standard ? std::to_string(*standard) : "none") << "\n";
        return 0;
    }
    // From here on the verb is enrol, or default with an argument, so positional[1] exists. An
    // empty courseId stands for "none": no course for the users, or no default.
    std::optional<std::int64_t> courseId;
    if (args.positional[1] != "none") {
        // Whole can be dereferenced without a test because the checks at the top refused anything
        // that is neither a number nor "none".
        courseId = *Whole(args.positional[1]);
        if (!FindCourse(*db, *courseId)) {
            err << "kelvora-server: no course " << *courseId << "\n";
            return 1;
        }
    }
    if (verb == "default") {
        if (!SetDefaultCourse(*db, courseId)) {
            err << "kelvora-server: cannot store the default course\n";
            return 1;
        }
        out << "default course: " << (courseId ? std::to_string(*courseId) : "none") << "\n";
        return 0;
    }
    // One failure doesn't stop the rest: the remaining users are still enrolled, those done before
    // stay enrolled, and the status becomes 1. With users A, X and B where X is unknown, A and B
    // are enrolled and X is reported.
    int result = 0;
    for (std::size_t i = 2; i < args.positional.size(); ++i) {
        if (EnrolAccount(*db, args.positional[i], courseId) != Outcome::Ok) {
            err << "kelvora-server: no user " << args.positional[i] << "\n";
            result = 1;
        }
    }
    return result;
}

// Both verbs only read. The format and the date range are checked before the database is opened,
// and the exit status is whatever the export or summary returns.
int Reports(const Args& args, std::ostream& out, std::ostream& err) {
    Expect(args, 1, 1, "usage: report export|summary");
    const std::string& verb = args.positional[0];
    if (verb != "export" && verb != "summary") throw UsageError{"unknown report command " + verb};
    std::string format = args.Option("--format", "csv");
    if (format != "csv" && format != "json") throw UsageError{"--format must be csv or json"};
    // Looks at whether the option was typed, as format already holds "csv" by default and can't
    // tell.
    if (verb == "summary" && args.options.count("--format"))
        throw UsageError{"report summary has no --format"};
    std::string error;
    // A date left out arrives as an empty string and leaves that end of the range open.
    auto range = ParseDateRange(args.Option("--from"), args.Option("--to"), error);
    if (!range) throw UsageError{error};
    Settings settings;
    int status = 0;
    auto db = OpenConnection(args, settings, err, status, Access::ReadOnly);
    if (!db) return status;
    if (verb == "summary") return SummariseAnswers(*db, *range, out, err);
    return ExportAnswers(*db, *range, format == "csv" ? ExportFormat::Csv : ExportFormat::Json, out,
                         err);
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    if (argc < 2) {
        // Help that nobody asked for goes to err with status 2, so it can't be mistaken for a
        // command's output. Help on request goes to out with status 0.
        PrintHelp(err);
        return kUsage;
    }
    std::string command = argv[1];
    if (command == "help" || command == "--help" || command == "-h") {
        // An unknown name after "help" falls back to the full text instead of an error.
        PrintHelp(out, argc > 2 && IsCommand(argv[2]) ? argv[2] : "");
        return 0;
    }
    // Must come before Parse, which knows no "--help" and would refuse it as an unknown option.
    if (IsCommand(command) && AsksForHelp(argc, argv)) {
        PrintHelp(out, command);
        return 0;
    }
    std::string error;
    auto args = Parse(argc, argv, 2, error);
    try {
        // Thrown inside the try so that it gets the same ending as the other usage errors. Parsing
        // comes before the choice of command, so "foo --bar" complains about the option and not
        // about "foo".
        if (!args) throw UsageError{error};
        if (command == "serve") return Serve(*args, err);
        if (command == "admin") return Admin(*args, in, out, err);
        if (command == "user") return Users(*args, in, out, err);
        if (command == "course") return Courses(*args, out, err);
        if (command == "report") return Reports(*args, out, err);
        throw UsageError{"unknown command " + command};
    } catch (const UsageError& usage) {
        // Reached only for UsageError; other exceptions pass through to the caller.
        err << "kelvora-server: " << usage.message
            << "\nRun 'kelvora-server --help' for the commands.\n";
        return kUsage;
    }
}

}  // namespace kelvora
