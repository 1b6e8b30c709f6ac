// WebUTILES: addresses of the published-spreadsheet service, and HTTP GET as a step
// sequence.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/http.h"
#include "platform/task.h"

namespace VelkStandardExt::WebUTILES {

// The service's publish address up to and including the query key "key"; the host is a
// deployment setting.
extern std::string SheetUrl;

// SheetUrl "=" key "&output=csv&gid=" gid: the CSV export of one sheet.
std::string GetGoogleSheetCSVUrl(std::string_view _SheetKey, std::string_view _Gid);

using ProgressCallback = std::function<void(float)>;
using RequestCallback = std::function<void(platform::HttpRequest&)>;

// GETs `_Url`; while the request runs, `onProgress` gets its download progress (0..1) once a
// frame. When it is done, `onSccess` gets the request if it ended without a connection or
// HTTP error and with no error text, `onFail` otherwise; the callee reads the response from
// it. Missing callbacks are skipped. The caller starts the sequence on a behaviour.
platform::Task WWWGet(std::string _Url, ProgressCallback onProgress, RequestCallback onSccess,
                      RequestCallback onFail);

}  // namespace VelkStandardExt::WebUTILES
