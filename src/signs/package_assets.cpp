/*
 * Forms package URLs and loads PNG images through them. LoadTextureAsync fetches the URL made by
 * GetFullPath, decodes the body and passes the image on; a failed fetch and a failed decode both
 * reach the same callback with an empty texture. The data path is shared by the whole process.
 */
#include "signs/package_assets.h"

#include <filesystem>
#include <optional>
#include <span>

#include "platform/http.h"
#include "platform/log.h"
#include "platform/png_codec.h"
#include "platform/resources.h"

namespace {

// An unset value differs from an empty one: after SetDataPath("") the override is still in force.
std::optional<std::string>& DataPathOverride() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

std::string PackageAssets::DataPath() {
    if (DataPathOverride()) return *DataPathOverride();
    return std::filesystem::path(platform::Resources::root()).parent_path().string();
}

void PackageAssets::SetDataPath(std::string path) { DataPathOverride() = std::move(path); }

std::string PackageAssets::GetFullPath(std::string_view filePath) {
    std::string path = "jar:file://" + DataPath() + "!/assets";
    if (filePath.empty()) return path;
    // "a.png" and "/a.png" therefore both end in "!/assets/a.png".
    if (filePath.front() != '/') path += '/';
    return path + std::string(filePath);
}

// Both parameters are taken by value so that they live in the coroutine and are still valid after
// the wait.
platform::Task PackageAssets::LoadTextureAsync(std::string filePath,
                                               AsynchOperationResultHandler resultHandler) {
    auto request = platform::Http::Get(GetFullPath(filePath));
    co_await request;
    platform::Texture texture;
    if (!request->error().empty()) {
        platform::Log::Error(request->url() + ": " + request->error());
    } else {
        const auto& body = request->text();
        std::string error;
        auto decoded = platform::DecodePng(
            std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), &error);
        if (decoded) {
            texture = std::move(*decoded);
        } else {
            platform::Log::Error(request->url() + ": " + error);
        }
    }
    if (resultHandler) resultHandler(std::move(texture));
}
