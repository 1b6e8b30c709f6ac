// One sign of the catalogue. Its resourcePath is its identity everywhere (questions,
// reports) and the path its clip is loaded under; orginalPath is the second place to look.
#pragma once

#include <string>

struct VideoContact {
    std::string arabictext;  // authoring only
    std::string text;        // display name, Arabic
    std::string resourcePath;
    std::string orginalPath;

    bool operator==(const VideoContact&) const = default;
};
