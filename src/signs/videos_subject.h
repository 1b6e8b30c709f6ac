// One category of the catalogue with its signs in display order.
#pragma once

#include <string>
#include <vector>

#include "signs/video_contact.h"

struct VideosSubject {
    std::string arabicCategory;
    std::string category;         // display name, Arabic
    std::string englishCategory;  // the course identifier ("Numbers", "Social Relations", ...)
    std::string text;
    std::string arabictext;   // authoring only
    std::string orginalPath;  // authoring only
    std::vector<VideoContact> videos;

    bool operator==(const VideosSubject&) const = default;
};
