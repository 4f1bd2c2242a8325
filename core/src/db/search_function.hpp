#pragma once
// The search rule of common/search_text.hpp as a deterministic SQL function on a connection:
// search_text(a, b, …) is searchText over its arguments, NULL counting as empty.
struct sqlite3;

namespace caravell::db {

// Answers the engine's result code.
int registerSearchFunction(sqlite3* connection);

}  // namespace caravell::db
