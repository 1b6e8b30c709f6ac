// The hand-over of accepted reports from the offline file to the online file.
//
// The server's copies are written to the online file first, then the sent lines leave the
// offline file, so a line is always in one file or both. The copies carry the server's
// LastUpdatedAt as their CreatedAt and cannot be matched to their offline lines afterwards,
// so before the copies are written a record beside the offline file (its name + ".sent")
// lists each sent line with the server id of its copy. A hand-over cut short between the two
// steps is finished from that record: the lines whose copies the online file holds leave the
// offline file, and the record goes.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace report_handover {

inline constexpr std::string_view kSuffix = ".sent";

struct Item {
    std::string line;     // the offline line as stored
    std::int32_t id = 0;  // the server id of its copy; 0 when the server gave none
};

std::string RecordName(const std::string& offlineFile);
// The record of a hand-over not finished yet; none when there is no record.
std::vector<Item> Read(const std::string& offlineFile);
platform::Status Write(const std::string& offlineFile, const std::vector<Item>& items);
platform::Status Drop(const std::string& offlineFile);

// The lines of `items` whose copies are among `onlineIds`.
std::vector<std::string> LinesOnline(const std::vector<Item>& items,
                                     const std::set<std::int32_t>& onlineIds);

// Finishes a hand-over that was cut short. Without a record nothing is read.
platform::Status Finish(const std::string& offlineFile, const std::string& onlineFile);

}  // namespace report_handover
