/*
 * Holds the one working copy of the sign catalogue and answers lookups by resource path. The copy
 * is made on first use, and a load error is kept beside it so that start-up can report it. Lookups
 * go through a replaceable source of visible subjects, falling back to the whole catalogue.
 */
#include "signs/videos_locations.h"

#include <optional>
#include <utility>

#include "platform/log.h"
#include "platform/resources.h"

namespace {

struct State {
    std::unique_ptr<VideosLocations> instance;
    std::optional<std::string> error;  // why the asset did not load
    VideosLocations::SubjectsSource visibleSubjects;
};

State& TheState() {
    static State state;
    return state;
}

// The stored asset stays as loaded (the resource store keeps it); the catalogue that the
// application uses is a copy of it.
void EnsureInstance() {
    State& state = TheState();
    if (state.instance) return;
    auto stored = platform::Resources::LoadAsset<VideosLocations>(VideosLocations::kAssetName,
                                                                  VideosLocations::FromJson);
    if (stored) {
        // The double dereference goes through the result and the pointer in it to the catalogue,
        // which is copied here.
        state.instance = std::make_unique<VideosLocations>(**stored);
        state.error.reset();
        return;
    }
    platform::Log::Error(stored.error());
    state.error = stored.error();
    state.instance = std::make_unique<VideosLocations>();
}

}  // namespace

VideosLocations* VideosLocations::Instance() {
    EnsureInstance();
    return TheState().instance.get();
}

platform::Status VideosLocations::LoadOrError() {
    EnsureInstance();
    if (TheState().error) return platform::Failure{*TheState().error};
    return {};
}

void VideosLocations::DestroyInstance() { TheState().instance.reset(); }

void VideosLocations::SetVisibleSubjectsSource(SubjectsSource source) {
    TheState().visibleSubjects = std::move(source);
}

// Returns a reference, so the vector a source hands out must outlive the caller's use of it.
const std::vector<VideosSubject>& VideosLocations::VisibleSubjects() {
    const auto& source = TheState().visibleSubjects;
    return source ? source() : Instance()->videos;
}

bool VideosLocations::GetSignInfo(std::string_view resourcePath, std::string& category,
                                  std::string& text) {
    return GetSignInfo(VisibleSubjects(), resourcePath, category, text);
}

bool VideosLocations::GetSignInfo(const std::vector<VideosSubject>& subjects,
                                  std::string_view resourcePath, std::string& category,
                                  std::string& text) {
    // The first exact match wins, and the outputs are written only then.
    for (const auto& subject : subjects) {
        for (const auto& sign : subject.videos) {
            if (sign.resourcePath != resourcePath) continue;
            category = subject.category;
            text = sign.text;
            return true;
        }
    }
    return false;
}
