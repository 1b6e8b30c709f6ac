// Rows of the catalogue's authoring tables; the application carries them and never reads them.
#pragma once

#include <string>

struct VideoFileName {
    std::string resourcePath;
    std::string orginalPath;

    bool operator==(const VideoFileName&) const = default;
};

struct FileHashArabized {
    std::string guid;
    std::string title;

    bool operator==(const FileHashArabized&) const = default;
};
