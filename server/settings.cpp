/*
 * Resolves two settings that may be left unset: the clock falls back to system time, the database
 * to a file under dataDir.
 */
#include "settings.h"

#include <chrono>

namespace kelvora {

std::int64_t NowMs(const Settings& settings) {
    if (settings.clock) return settings.clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string DatabaseTarget(const Settings& settings) {
    if (!settings.database.empty()) return settings.database;
    return settings.dataDir + "/kelvora.db";
}

}  // namespace kelvora
