// A video clip of the resource store: where its file is and what its headers say. Loading
// reads the headers only; decoding starts when a player prepares the clip.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "platform/video_decoder.h"

namespace platform {

struct VideoClip {
    std::string path;  // the resource path it was asked for
    std::string file;  // the file it was found in
    VideoInfo info;
    std::string probeError;  // why the headers could not be read; empty when they could

    double length() const { return info.length; }

    // The clip under a resource path, with or without its extension; null when the store
    // has no such file. A file whose headers do not read is still a clip (of length 0): the
    // player that prepares it reports why it cannot play it.
    static std::shared_ptr<const VideoClip> Load(std::string_view path);
    // The two halves of Load: where the store keeps the file (empty when it has none), and
    // the headers of that file.
    static std::string Find(std::string_view path);
    static std::shared_ptr<const VideoClip> FromFile(std::string path, std::string file);
};

// Loads a clip with its headers read off the interface thread; a step sequence polls
// isDone() once per frame.
class VideoClipRequest {
  public:
    explicit VideoClipRequest(std::string path);
    bool isDone() const;
    // Null when nothing was found. Valid once isDone().
    std::shared_ptr<const VideoClip> clip();

  private:
    std::future<std::shared_ptr<const VideoClip>> future_;
    std::shared_ptr<const VideoClip> clip_;
    bool taken_ = false;
};

}  // namespace platform
