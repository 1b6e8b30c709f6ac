/*
 * Builds sheet addresses and runs an HTTP GET as a coroutine that polls the request once a frame,
 * then calls at most one outcome callback.
 */
#include "lib/utils/web_utiles.h"

namespace VelkStandardExt::WebUTILES {

std::string SheetUrl = "http://localhost/spreadsheet/pub?key";

std::string GetGoogleSheetCSVUrl(std::string_view _SheetKey, std::string_view _Gid) {
    return SheetUrl + "=" + std::string(_SheetKey) + "&output=csv&gid=" + std::string(_Gid);
}

// The parameters are taken by value so that they live in the coroutine and outlast its pauses.
platform::Task WWWGet(std::string _Url, ProgressCallback onProgress, RequestCallback onSccess,
                      RequestCallback onFail) {
    std::shared_ptr<platform::HttpRequest> request = platform::Http::Get(_Url);
    // A request that is already done reports no progress at all.
    while (!request->isDone()) {
        if (onProgress) onProgress(request->downloadProgress());
        co_await platform::NextFrame{};
    }
    const bool failed =
        request->isNetworkError() || request->isHttpError() || !request->error().empty();
    const RequestCallback& outcome = failed ? onFail : onSccess;
    if (outcome) outcome(*request);
}

}  // namespace VelkStandardExt::WebUTILES
