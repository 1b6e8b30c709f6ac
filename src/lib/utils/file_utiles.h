// FILEUTILES: the documents folder where the application keeps files a user may reach.
#pragma once

#include <string>
#include <string_view>

namespace VelkStandardExt::FILEUTILES {

enum class DevicePlatform { Desktop, Android, IOS };

// On iOS the data folder ends in "/" and a four-letter folder name, both dropped; what is
// left is cut at its last "/" and joined with "Documents". On Android the data folder's
// parent. Elsewhere the data folder itself.
std::string DocumentsPathFor(DevicePlatform platform, std::string_view dataPath);
// DocumentsPathFor this build's platform and the persistent data folder.
std::string DocumentsPath();
// DocumentsPath + "/" + filename + "." + extension.
std::string CombineWithDocumentsPath(std::string_view filename, std::string_view extension);

}  // namespace VelkStandardExt::FILEUTILES
