// WebUTILES: addresses of the published-spreadsheet service.
#pragma once

#include <string>
#include <string_view>

namespace VelkStandardExt::WebUTILES {

// The service's publish address up to and including the query key "key"; the host is a
// deployment setting.
extern std::string SheetUrl;

// SheetUrl "=" key "&output=csv&gid=" gid: the CSV export of one sheet.
std::string GetGoogleSheetCSVUrl(std::string_view _SheetKey, std::string_view _Gid);

}  // namespace VelkStandardExt::WebUTILES
