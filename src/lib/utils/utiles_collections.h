// UTILES collection helpers over std::vector (and any sized range for the read-only ones).
// "Nothing" is an empty std::optional. Faults are logged, never thrown.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lib/utils/util_log.h"
#include "lib/utils/utiles_random.h"

namespace VelkStandardExt::UTILES {

// Swaps position k with one drawn from [k, count) for every k: every order equally likely.
template <class T, class Generator>
void Shuffle(std::vector<T>& list, Generator& random) {
    for (size_t k = 0; k < list.size(); ++k) {
        const size_t j = std::uniform_int_distribution<size_t>(k, list.size() - 1)(random);
        std::swap(list[k], list[j]);
    }
}

template <class T>
void Swap(std::vector<T>& list, size_t i, size_t j) {
    std::swap(list[i], list[j]);
}

// An item of the list, with the first occurrence of each excluded item taken out first,
// drawn from the global random source. The list itself is left as it is.
template <class T>
std::optional<T> GetRandom(const std::vector<T>& list, const std::vector<T>* exlist = nullptr) {
    std::vector<T> copy = list;
    if (exlist != nullptr) {
        for (const T& excluded : *exlist) {
            auto it = std::find(copy.begin(), copy.end(), excluded);
            if (it != copy.end()) copy.erase(it);
        }
    }
    if (copy.empty()) return std::nullopt;
    return copy[RandomIndex(copy.size())];
}

template <class T>
std::optional<T> GetRandom(const std::vector<T>& list, const std::vector<T>& exlist) {
    return GetRandom(list, &exlist);
}

template <class Array, class Provider>
Array& Populate(Array& array, Provider provider) {
    for (auto& slot : array) slot = provider();
    return array;
}

template <class Range>
bool ValidIndex(const Range& array, long long index) {
    return index >= 0 && index < static_cast<long long>(std::size(array));
}

template <class Range, class T>
bool Find(const Range& array, const T& obj) {
    return std::find(std::begin(array), std::end(array), obj) != std::end(array);
}

template <class Range, class T>
int IndexOf(const Range& array, const T& obj) {
    auto it = std::find(std::begin(array), std::end(array), obj);
    return it == std::end(array) ? -1 : static_cast<int>(std::distance(std::begin(array), it));
}

template <class T>
void Replace(std::vector<T>& list, const T& oldItem, T newItem) {
    const int index = IndexOf(list, oldItem);
    if (index < 0) {
        UtilLog(UtilLogLevel::Error, "index out of the range" + std::to_string(index));
        return;
    }
    list[static_cast<size_t>(index)] = std::move(newItem);
}

template <class T>
std::optional<T> Popup(std::vector<T>& list, long long index) {
    if (!ValidIndex(list, index)) {
        UtilLog(UtilLogLevel::Error, "index out of the range" + std::to_string(index));
        return std::nullopt;
    }
    T item = std::move(list[static_cast<size_t>(index)]);
    list.erase(list.begin() + index);
    return item;
}

template <class T>
std::optional<T> PopupFirst(std::vector<T>& list) {
    if (list.empty()) {
        UtilLog(UtilLogLevel::Error, "list is empty");
        return std::nullopt;
    }
    return Popup(list, 0);
}

template <class T>
std::optional<T> PopupLast(std::vector<T>& list) {
    if (list.empty()) {
        UtilLog(UtilLogLevel::Error, "list is empty");
        return std::nullopt;
    }
    return Popup(list, static_cast<long long>(list.size()) - 1);
}

template <class T>
std::optional<T> FirstItem(const std::vector<T>& list) {
    if (list.empty()) {
        UtilLog(UtilLogLevel::Error, "list is empty");
        return std::nullopt;
    }
    return list.front();
}

template <class T>
std::optional<T> LastItem(const std::vector<T>& list) {
    if (list.empty()) {
        UtilLog(UtilLogLevel::Error, "list is empty");
        return std::nullopt;
    }
    return list.back();
}

}  // namespace VelkStandardExt::UTILES
