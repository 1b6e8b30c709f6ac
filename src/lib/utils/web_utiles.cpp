#include "lib/utils/web_utiles.h"

namespace VelkStandardExt::WebUTILES {

std::string SheetUrl = "http://localhost/spreadsheet/pub?key";

std::string GetGoogleSheetCSVUrl(std::string_view _SheetKey, std::string_view _Gid) {
  return SheetUrl + "=" + std::string(_SheetKey) + "&output=csv&gid=" + std::string(_Gid);
}

}  // namespace VelkStandardExt::WebUTILES
