// The database schema, versioned; Migrate brings any older database up to date at start.
#pragma once

#include <string>

#include "database.h"

namespace kelvora {

bool Migrate(Connection& connection, std::string& error);

}  // namespace kelvora
