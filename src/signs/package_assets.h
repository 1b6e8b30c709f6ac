// Files placed in the assets folder of the application package, addressed by the URL form
// the package's own loader understands. No screen uses these; they serve deployments that
// ship extra files inside the package.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/task.h"
#include "platform/texture.h"

class PackageAssets {
  public:
    using AsynchOperationResultHandler = std::function<void(platform::Texture)>;

    // "jar:file://" + the application's data path + "!/assets", joined with filePath by one "/".
    static std::string GetFullPath(std::string_view filePath);
    // Fetches the file and calls resultHandler once with its image. A failed fetch or a file
    // that is not a PNG image is logged and handed over as an empty texture.
    static platform::Task LoadTextureAsync(std::string filePath,
                                           AsynchOperationResultHandler resultHandler);

    // The folder the package is installed in: by default the parent of the resource store's
    // folder.
    static std::string DataPath();
    static void SetDataPath(std::string path);
};
