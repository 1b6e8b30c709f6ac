// The database schema, versioned; Migrate brings any older database up to date at start.
#pragma once

#include <string>

#include "database.h"

namespace kelvora {

// upTo stops at an older version (for testing upgrades); -1 migrates to the newest.
bool Migrate(Connection& connection, std::string& error, int upTo = -1);

// The version Migrate brings a database to.
int SchemaVersion();

}  // namespace kelvora
