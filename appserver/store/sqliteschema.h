#pragma once

#include "store/store.h"

namespace vk::server {

// The SQLite schema as migrations (see Migrations).
const Migrations& sqliteMigrations();

} // namespace vk::server
