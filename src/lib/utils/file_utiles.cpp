/*
 * Derives the documents folder by cutting the text of the data path. The platform is fixed at
 * compile time, but the cutting rule takes it as a parameter, so the rule for each platform can be
 * run on any build.
 */
#include "lib/utils/file_utiles.h"

#include "platform/files.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace VelkStandardExt::FILEUTILES {
namespace {

constexpr DevicePlatform kThisPlatform =
#if defined(__ANDROID__)
    DevicePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IOS
    DevicePlatform::IOS;
#else
    DevicePlatform::Desktop;
#endif

std::string_view UpToLastSlash(std::string_view path) {
    size_t slash = path.rfind('/');
    // A path without a slash comes back whole, and "/data" gives an empty string because its only
    // slash is the first character.
    return slash == std::string_view::npos ? path : path.substr(0, slash);
}

}  // namespace

std::string DocumentsPathFor(DevicePlatform platform, std::string_view dataPath) {
    switch (platform) {
        case DevicePlatform::IOS: {
            // "/a/App/Data" is trimmed to "/a/App" and cut to "/a", giving "/a/Documents". The
            // size check keeps the unsigned subtraction from wrapping on paths shorter than five
            // characters.
            std::string_view trimmed =
                dataPath.substr(0, dataPath.size() >= 5 ? dataPath.size() - 5 : 0);
            return std::string(UpToLastSlash(trimmed)) + "/Documents";
        }
        case DevicePlatform::Android:
            return std::string(UpToLastSlash(dataPath));
        case DevicePlatform::Desktop:
            break;
    }
    return std::string(dataPath);
}

std::string DocumentsPath() { return DocumentsPathFor(kThisPlatform, platform::Files::DataPath()); }

std::string CombineWithDocumentsPath(std::string_view filename, std::string_view extension) {
    return DocumentsPath() + "/" + std::string(filename) + "." + std::string(extension);
}

}  // namespace VelkStandardExt::FILEUTILES
