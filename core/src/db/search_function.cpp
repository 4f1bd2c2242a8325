/*
 * Exposes searchText to SQL: each call gathers its arguments as text views, builds the search text
 * and hands a copy back to the engine, turning any C++ exception into an engine error.
 */
#include "db/search_function.hpp"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/search_text.hpp"

namespace caravell::db {
namespace {

void searchTextFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  try {
    std::vector<std::string_view> fields;
    fields.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
      // A NULL argument yields a null pointer and becomes an empty field; the byte count is read
      // after the text, so it measures the UTF-8 form.
      fields.emplace_back(text ? text : "", text ? static_cast<std::size_t>(sqlite3_value_bytes(argv[i])) : 0);
    }
    const std::string result = searchText(fields);
    // SQLITE_TRANSIENT makes the engine copy the text, because result is destroyed when this scope
    // ends.
    sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  } catch (...) {
    // Nothing may cross into the engine's C frames.
    sqlite3_result_error(context, "search_text failed", -1);
  }
}

}  // namespace

int registerSearchFunction(sqlite3* connection) {
  const std::string name(kSearchTextSqlFunction);
  // Deterministic and innocuous: the same input gives the same text, and it touches nothing else.
  return sqlite3_create_function_v2(connection, name.c_str(), -1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                    searchTextFunction, nullptr, nullptr, nullptr);
}

}  // namespace caravell::db
