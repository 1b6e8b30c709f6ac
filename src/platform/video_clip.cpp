/*
 * Finds a clip's file by resource path and reads its headers, either at once or on another thread.
 * Both ways look the file up first and pass the result to FromFile, which keeps a failed probe as
 * text in the clip. A request hands its result over through a future.
 */
#include "platform/video_clip.h"

#include <chrono>

#include "platform/resources.h"

namespace platform {

std::string VideoClip::Find(std::string_view path) {
    if (path.empty()) return {};
    auto file =
        Resources::ResolvePath(path, {".mp4", ".m4v", ".mov", ".webm", ".mkv", ".avi", ".ogv"});
    return file ? *file : std::string();
}

std::shared_ptr<const VideoClip> VideoClip::FromFile(std::string path, std::string file) {
    if (file.empty()) return nullptr;
    auto clip = std::make_shared<VideoClip>();
    clip->path = std::move(path);
    clip->file = std::move(file);
    auto info = VideoDecoder::Probe(clip->file);
    if (info) {
        clip->info = *info;
    } else {
        clip->probeError = info.error();
    }
    return clip;
}

std::shared_ptr<const VideoClip> VideoClip::Load(std::string_view path) {
    return FromFile(std::string(path), Find(path));
}

// The store is asked here, on the interface thread; only the file is read on the other.
VideoClipRequest::VideoClipRequest(std::string path)
    : future_(std::async(std::launch::async, [path, file = VideoClip::Find(path)]() mutable {
          return VideoClip::FromFile(std::move(path), std::move(file));
      })) {}

bool VideoClipRequest::isDone() const {
    // taken_ is tested first because get() leaves the future without a state, and waiting on it
    // then is undefined.
    return taken_ || future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<const VideoClip> VideoClipRequest::clip() {
    if (!taken_) {
        // A future gives its value once, so it is kept for later calls. Called early, this blocks
        // until loading ends.
        clip_ = future_.get();
        taken_ = true;
    }
    return clip_;
}

}  // namespace platform
