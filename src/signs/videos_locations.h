// The sign catalogue: every sign the application can show, grouped into subjects, as
// authored in the "VideosLocations" asset. The application reads it and never changes the
// stored asset; Instance() hands out a private copy.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "signs/authoring_rows.h"
#include "signs/videos_subject.h"

class VideosLocations {
  public:
    static constexpr std::string_view kAssetName = "VideosLocations";

    std::string namesTableText;       // authoring only
    std::string signVideosLocations;  // authoring only
    std::vector<VideosSubject> videos;
    std::vector<VideoFileName> videosTable;        // authoring only
    std::vector<FileHashArabized> filesHashTable;  // authoring only

    // The copy of the asset, made on first use. When the asset is missing or damaged the
    // error is logged and an empty catalogue stands in; start-up calls LoadOrError first and
    // stops on its failure, which names the asset and the reason.
    static VideosLocations* Instance();
    static platform::Status LoadOrError();
    // Drops the copy; the next Instance() copies the stored asset again.
    static void DestroyInstance();

    // The category and display name of the first sign with exactly this resourcePath, in
    // the subjects that the user may see. False, with both outputs untouched, when none has it.
    static bool GetSignInfo(std::string_view resourcePath, std::string& category,
                            std::string& text);
    static bool GetSignInfo(const std::vector<VideosSubject>& subjects,
                            std::string_view resourcePath, std::string& category,
                            std::string& text);
    // Where GetSignInfo finds the visible subjects; until a source is set (or after it is
    // reset with an empty function), the whole catalogue.
    using SubjectsSource = std::function<const std::vector<VideosSubject>&()>;
    static void SetVisibleSubjectsSource(SubjectsSource source);
    // The subjects the user may see, from the source above.
    static const std::vector<VideosSubject>& VisibleSubjects();

    // The asset's JSON form: an object with the fields above, in order. A damaged form is a
    // failure with the place and the reason.
    static platform::Result<VideosLocations> FromJson(const nlohmann::json& json);
    nlohmann::ordered_json ToJson() const;

    bool operator==(const VideosLocations&) const = default;
};
