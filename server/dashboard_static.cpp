// The dashboard's pages: files of one folder, never a listing, never outside it.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dashboard.h"
#include "http_server.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// Answers a dashboard request with a file of one configured folder, or with a short built-in page
// when no index is there to send. ServeDashboardFile checks the method, then the spelling of the
// path with SafeRelative, and then with Inside where the path really leads once links are
// followed. Both checks come before a file is opened. A packed neighbour may replace the file, and
// size and time from one stat give the size limit, the ETag and the date. The body is read last,
// so a 304 costs no read.
constexpr std::uintmax_t kMaxFileBytes = 32 * 1024 * 1024;

// Shown while no pages are installed, so that the address answers with something useful.
constexpr const char* kPlainIndex =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>Training office dashboard</title></head><body><h1>Training office dashboard</h1>"
    "<p>The dashboard's pages are not installed on this server. Its interface answers under "
    "<code>/dashboard/api/</code>.</p></body></html>\n";

// The endings carry their dot and are compared with their case, so "a.mjs" does not match ".js",
// and "A.PNG" falls through to the general type at the end.
const char* ContentType(std::string_view name) {
    static const std::pair<std::string_view, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".map", "application/json; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
        {".webmanifest", "application/manifest+json"},
    };
    for (const auto& [ending, type] : kTypes)
        if (name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return type;
    return "application/octet-stream";
}

// A name with a content hash in it ("app.3f9a1c2e.js"): its content never changes, so it may
// be kept for a year.
bool IsHashedName(std::string_view name) {
    // Looks at the parts between two dots of the last segment. In "app.3f9a1c2e.js" the part "app"
    // starts at 0 and is passed over, then "3f9a1c2e" has eight hex digits and matches.
    // "3f9a1c2e.js" and "app.3f9a1c2e" do not match, as a first or last part does not count.
    std::size_t slash = name.rfind('/');
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::size_t start = 0;
    for (std::size_t dot = base.find('.'); dot != std::string_view::npos;
         start = dot + 1, dot = base.find('.', start)) {
        std::string_view part = base.substr(start, dot - start);
        if (start > 0 && part.size() >= 8 &&
            std::all_of(part.begin(), part.end(), [](char c) { return std::isxdigit(c); }))
            return true;
    }
    return false;
}

// Every segment a plain name: no "..", ".", hidden files, empty segments, backslashes or
// control characters, so the path cannot leave the folder however it is written.
bool SafeRelative(std::string_view rel) {
    if (rel.empty()) return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "sub/" the second round starts at 4,
    // the size, finds an empty part and refuses. For "a/b" start becomes 4, past the size 3, and
    // the loop ends.
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part.front() == '.') return false;
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file gives an empty string; nullopt is kept for a file that cannot be opened.
    text << in.rdbuf();
    return std::move(text).str();
}

std::string HttpDate(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

bool Accepts(const std::string& acceptEncoding, std::string_view coding) {
    // Good enough for what browsers send ("gzip, deflate, br"); a q=0 is not honoured.
    std::size_t at = acceptEncoding.find(coding);
    return at != std::string::npos;
}

// The regular file at root/rel when it lies inside root after links are followed.
std::optional<fs::path> Inside(const fs::path& root, const std::string& rel) {
    std::error_code ec;
    // canonical fails for a path that does not exist, so a missing file ends here too.
    fs::path file = fs::canonical(root / rel, ec);
    if (ec) return std::nullopt;
    // Compares whole path components, not characters: with root /srv/web, the file /srv/web2/a
    // differs at the last root component and is refused. The root must be canonical already, or a
    // link in it would make its own files look foreign.
    auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end()) return std::nullopt;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

}  // namespace

Reply ServeDashboardFile(const std::string& rootText, std::string_view rel,
                         const HttpRequest& request) {
    const std::string& method = request.head.method;
    if (method != "GET" && method != "HEAD") {
        Reply reply(405, "");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }
    std::error_code ec;
    // When the folder cannot be resolved the root stays empty, which is treated the same as no
    // folder configured.
    fs::path root = rootText.empty() ? fs::path() : fs::canonical(rootText, ec);
    std::string name = rel.empty() ? std::string("index.html") : std::string(rel);
    // The built-in page answers just the bare address; asking for "index.html" by name gives 404
    // when it is missing.
    if (rel.empty() && (root.empty() || !fs::is_regular_file(root / "index.html", ec))) {
        Reply reply(200, kPlainIndex);
        reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
        reply.headers.emplace_back("Cache-Control", "no-cache");
        return reply;
    }
    if (root.empty() || !SafeRelative(name)) return {404, ""};
    auto file = Inside(root, name);
    if (!file) return {404, ""};
    fs::path sent = *file;
    const char* encoding = nullptr;
    // Our order decides, not the browser's: "br" is tried before "gzip". The packed file goes
    // through Inside as well, since it could itself be a link out of the folder.
    for (auto [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (!Accepts(request.head.acceptEncoding, coding)) continue;
        if (auto packed = Inside(root, name + suffix)) {
            sent = *packed;
            encoding = coding;
            break;
        }
    }
    struct stat info {};
    // Checked before reading, so a file over 32 MiB is not loaded into memory.
    if (stat(sent.c_str(), &info) != 0 || static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes)
        return {404, ""};
    // Size and modification time in nanoseconds, both in hex, then the coding, so plain and packed
    // forms get different tags. At most 40 characters are written.
    char tag[80];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(info.st_size),
                  static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ULL +
                      static_cast<unsigned long long>(info.st_mtim.tv_nsec),
                  encoding ? encoding : "");
    Reply reply(200, "");
    reply.headers.emplace_back("Content-Type", ContentType(name));
    reply.headers.emplace_back("ETag", tag);
    reply.headers.emplace_back("Last-Modified", HttpDate(info.st_mtim.tv_sec));
    // "no-cache" lets a browser keep the file but makes it ask again with the ETag, which the 304
    // below answers cheaply.
    reply.headers.emplace_back(
        "Cache-Control", IsHashedName(name) ? "public, max-age=31536000, immutable" : "no-cache");
    // Sent with the plain form too, or a shared cache could hand one form to a browser that asked
    // for the other.
    reply.headers.emplace_back("Vary", "Accept-Encoding");
    if (encoding) reply.headers.emplace_back("Content-Encoding", encoding);
    if (!request.head.ifNoneMatch.empty() &&
        (request.head.ifNoneMatch == tag || request.head.ifNoneMatch == "*")) {
        reply.status = 304;
        return reply;
    }
    auto body = ReadWhole(sent);
    if (!body) return {404, ""};
    reply.body = std::move(*body);
    return reply;
}

}  // namespace kelvora
