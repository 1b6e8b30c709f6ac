// Texts numbered by first appearance, so that many rows naming a few hundred trainees, signs
// and dates can refer to them by a small integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TextIds {
  public:
    int Id(std::string_view text);
    const std::string& Text(int id) const { return texts_[static_cast<std::size_t>(id)]; }
    std::size_t size() const { return texts_.size(); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> ids_;
    std::vector<std::string> texts_;
};

// Dates as decimal epoch-millisecond texts, numbered like TextIds. Two dates compare exactly
// as CompareEpochText compares their texts; plain numbers compare without touching the texts.
class DateIds {
  public:
    int Id(std::string_view text);
    const std::string& Text(int id) const { return texts_.Text(id); }
    std::size_t size() const { return texts_.size(); }
    // Negative, zero or positive as date a orders before, with or after date b.
    int Compare(int a, int b) const;

  private:
    static constexpr std::int64_t kNotANumber = -1;
    TextIds texts_;
    std::vector<std::int64_t> values_;  // the number, or kNotANumber
};
