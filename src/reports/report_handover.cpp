/*
 * Stores, reads and settles the record that pairs each sent offline line with its server id. Write
 * saves the items as a JSON array and Read turns it back into items. Finish collects the ids in
 * the online file, lets LinesOnline pick the recorded lines whose copies are there, removes those
 * from the offline file and then drops the record.
 */
#include "reports/report_handover.h"

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "reports/report_file.h"

namespace report_handover {

std::string RecordName(const std::string& offlineFile) {
    return offlineFile + std::string(kSuffix);
}

// A missing, unreadable or malformed record gives an empty list, so a caller cannot tell these
// cases from an empty record.
std::vector<Item> Read(const std::string& offlineFile) {
    std::string name = RecordName(offlineFile);
    if (!platform::Files::Exists(name)) return {};
    auto text = platform::Files::ReadAllText(name);
    if (!text) return {};
    std::string error;
    auto json = platform::ParseJson(*text, error);
    std::vector<Item> items;
    if (json && json->is_array()) {
        for (const auto& one : *json) {
            // A bad entry is skipped alone; the entries around it still count.
            if (!one.is_object() || !one.contains("line") || !one["line"].is_string() ||
                !one.contains("ID") || !one["ID"].is_number_integer())
                continue;
            items.push_back(Item{one["line"].get<std::string>(), one["ID"].get<std::int32_t>()});
        }
    } else {
        // Written atomically, so this is not a cut-short write; the lines stay offline.
        platform::Log::Error(name + ": not a hand-over record; ignored");
    }
    return items;
}

platform::Status Write(const std::string& offlineFile, const std::vector<Item>& items) {
    platform::Json json = platform::Json::array();
    for (const auto& item : items) json.push_back({{"line", item.line}, {"ID", item.id}});
    return platform::Files::WriteAllText(RecordName(offlineFile), platform::DumpJson(json));
}

platform::Status Drop(const std::string& offlineFile) {
    return platform::Files::Delete(RecordName(offlineFile));
}

std::vector<std::string> LinesOnline(const std::vector<Item>& items,
                                     const std::set<std::int32_t>& onlineIds) {
    std::vector<std::string> lines;
    // Id 0 means the server gave none, so such an item matches nothing even if the set holds 0.
    for (const auto& item : items)
        if (item.id != 0 && onlineIds.count(item.id)) lines.push_back(item.line);
    return lines;
}

platform::Status Finish(const std::string& offlineFile, const std::string& onlineFile) {
    if (!platform::Files::Exists(RecordName(offlineFile))) return {};
    std::set<std::int32_t> ids;
    for (const auto& entry : report_file::Read(onlineFile))
        if (entry.report.ID != 0) ids.insert(entry.report.ID);
    auto lines = LinesOnline(Read(offlineFile), ids);
    // The record goes only after the lines are out: when the removal fails it stays, and a later
    // Finish can repeat the step.
    if (platform::Status removed = report_file::Remove(offlineFile, lines); !removed)
        return removed;
    platform::Log::Info(offlineFile + ": an interrupted hand-over finished; " +
                        std::to_string(lines.size()) + " reports were already online");
    return Drop(offlineFile);
}

}  // namespace report_handover
