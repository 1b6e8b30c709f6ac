#include "platform/video_clip.h"

#include <chrono>

#include "platform/resources.h"

namespace platform {

std::shared_ptr<const VideoClip> VideoClip::Load(std::string_view path) {
    if (path.empty()) return nullptr;
    auto file =
        Resources::ResolvePath(path, {".mp4", ".m4v", ".mov", ".webm", ".mkv", ".avi", ".ogv"});
    if (!file) return nullptr;
    auto clip = std::make_shared<VideoClip>();
    clip->path = std::string(path);
    clip->file = *file;
    auto info = VideoDecoder::Probe(*file);
    if (info) {
        clip->info = *info;
    } else {
        clip->probeError = info.error();
    }
    return clip;
}

VideoClipRequest::VideoClipRequest(std::string path)
    : future_(std::async(std::launch::async,
                         [path = std::move(path)] { return VideoClip::Load(path); })) {}

bool VideoClipRequest::isDone() const {
    return taken_ || future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<const VideoClip> VideoClipRequest::clip() {
    if (!taken_) {
        clip_ = future_.get();
        taken_ = true;
    }
    return clip_;
}

}  // namespace platform
