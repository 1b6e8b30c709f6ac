/*
 * Converts between the text of a server reply, the Base64 cache file and the applicant list used
 * for offline login. Write encodes whatever it is given, so a caller must first have the text
 * accepted by ParseReply. Read decodes the file, runs the same ParseReply on it, then filters and
 * marks the users by the files in the two marker folders. Nothing is kept between calls; each Read
 * looks at the disk again.
 */
#include "accounts/applicants_cache.h"

#include <filesystem>
#include <unordered_set>

#include "lib/utils/base64.h"
#include "platform/files.h"
#include "platform/log.h"

namespace applicants_cache {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Applied twice on the way in: to the file before Base64 decoding, and to the JSON text inside it.
std::string_view WithoutBom(std::string_view text) {
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    return text;
}

// The names of the files in a marker folder: one listing instead of a look-up per user.
std::unordered_set<std::string> MarkerFiles(const char* folder) {
    std::unordered_set<std::string> names;
    auto path = platform::Files::FullPath(folder);
    if (!path) return names;
    // With an error code, a folder that cannot be listed yields no names instead of throwing.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(*path, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec)) names.insert(it->path().filename().string());
    }
    return names;
}

bool HasMarker(const std::unordered_set<std::string>& markers, const std::string& id) {
    return !markers.empty() && markers.count(id + ".json") > 0;
}

}  // namespace

bool IsMarkerName(std::string_view id) {
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
           id.find('\\') == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

platform::Result<GetUsersReply> ParseReply(std::string_view text) {
    GetUsersReply reply;
    std::string error;
    if (!platform::ReadJson(WithoutBom(text), reply, error))
        return platform::Failure{"not a trainee list: " + error};
    // A reply such as {"Error":"no"} parses well but lacks Users and is refused here. An empty
    // Users array is accepted and gives an empty list.
    if (!reply.Users) {
        return platform::Failure{"no Users in the reply" +
                                 (reply.Error ? ": " + *reply.Error : std::string())};
    }
    return reply;
}

platform::Status Write(std::string_view replyText) {
    return platform::Files::WriteAllText(kFile, VelkStandardExt::UTILES::Encode(replyText));
}

std::optional<Users::UserList> Read() {
    for (const char* folder : {kUploadFolder, kProgressFolder}) {
        if (auto made = platform::Files::CreateDirectory(folder); !made)
            platform::Log::Error("applicants cache: " + made.error());
    }
    if (!platform::Files::Exists(kFile)) return std::nullopt;

    // From here on the file exists, so each failure returns this empty list; nullopt is kept for
    // "no cache".
    Users::UserList applicants;
    auto text = platform::Files::ReadAllText(kFile);
    if (!text) return applicants;
    auto decoded = VelkStandardExt::UTILES::Decode(WithoutBom(*text));
    if (!decoded) {
        platform::Log::Error("applicants cache: applicants.json is not Base64");
        return applicants;
    }
    auto reply = ParseReply(*decoded);
    if (!reply) {
        platform::Log::Error("applicants cache: " + reply.error());
        return applicants;
    }

    auto uploaded = MarkerFiles(kUploadFolder);
    auto inProgress = MarkerFiles(kProgressFolder);
    applicants.reserve(reply->Users->size());
    for (KelvoraUser& user : *reply->Users) {
        std::string id = user.userID.value_or("");
        bool markable = IsMarkerName(id);
        if (!markable)
            platform::Log::Error("applicants cache: the user id \"" + id +
                                 "\" cannot name a marker file; it has no markers");
        // Checked before the progress marker, so an applicant with both markers is left out.
        if (markable && HasMarker(uploaded, id)) continue;
        auto applicant = std::make_shared<Users::Applicant>();
        applicant->id = std::move(id);
        if (user.name) applicant->name = std::move(*user.name);
        if (user.password) applicant->password = std::move(*user.password);
        // Uses applicant->id because `id` was moved from above.
        applicant->inProgress = markable && HasMarker(inProgress, applicant->id);
        applicants.push_back(std::move(applicant));
    }
    return applicants;
}

}  // namespace applicants_cache
