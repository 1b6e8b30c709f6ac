// The authoring form of the sign catalogue: comma-separated UTF-8, one sign per row in
// display order, under the header
//
//   englishCategory,category,text,clip
//
// Rows of one category stay together and categories appear in display order. The clip is a
// file under the clips folder; the sign's resourcePath is "clips/" and the clip's path
// without its extension, its orginalPath "clips/" and the clip's path as given.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "signs/videos_locations.h"

// One problem, with where it is ("catalogue.csv:12" or "VideosLocations.json: videos[2]").
struct CatalogueProblem {
    std::string where;
    std::string message;
};

// A catalogue with, beside each subject and sign, where it was authored and the clip file
// that holds the sign's video (empty when none was found).
struct AuthoredCatalogue {
    VideosLocations catalogue;
    std::vector<std::string> subjectWhere;
    std::vector<std::vector<std::string>> signWhere;
    std::vector<std::vector<std::filesystem::path>> clipFile;
};

// Splits one CSV record; quoted cells may hold commas and doubled quotes.
std::vector<std::string> SplitCsvRecord(std::string_view line);

AuthoredCatalogue ReadNamesTable(std::string_view text, const std::string& tableName,
                                 const std::filesystem::path& clipsFolder,
                                 std::vector<CatalogueProblem>& problems);

// An existing catalogue asset, its clips looked up under the assets folder the way the
// players load them (resourcePath, then orginalPath, with or without a video extension).
AuthoredCatalogue ReadCatalogueAsset(std::string_view text, const std::string& assetName,
                                     const std::filesystem::path& assetsFolder,
                                     std::vector<CatalogueProblem>& problems);
