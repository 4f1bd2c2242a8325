#pragma once
// A plain-text listing of a database's schema: tables with their columns
// (type, not null, key, default), indexes, foreign keys and triggers, sorted so that two
// databases of the same schema list identically.
#include <string>

#include "db/database.hpp"

namespace caravell::testing {

// The key default every UUID-keyed table carries (as the engine reports it,
// without the DDL's parentheses), listed by this name.
inline constexpr std::string_view kUuidDefault =
    "lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) "
    "|| '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || "
    "lower(hex(randomblob(6)))";

inline std::string listSchema(db::Database& database) {
  std::string out;
  // ESCAPE makes '_' literal, so only names starting with "sqlite_" are skipped. Unescaped, '_'
  // would match any character and also hide a table such as "sqliteX".
  auto tables = database.select(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
  if (!tables) return "error: " + tables.error().message;
  for (const auto& tableRow : *tables) {
    const std::string table = *tableRow.text("name");
    out += "table " + table + "\n";
    const auto tableSql = database.select("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table});
    const bool autoincrement = tableSql && !tableSql->empty() &&
                               tableSql->front().text("sql").value_or("").find("AUTOINCREMENT") != std::string::npos;
    // "notnull" is quoted because NOTNULL is an SQL keyword.
    auto columns = database.select("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid",
                                   {table});
    for (const auto& c : *columns) {
      out += "  column " + *c.text("name") + " " + c.text("type").value_or("");
      if (c.integer("notnull").value_or(0)) out += " not null";
      if (c.integer("pk").value_or(0)) out += autoincrement ? " primary key autoincrement" : " primary key";
      // The default comes back as text. The long UUID expression is replaced by a short
      // placeholder, so listings stay readable and compare equal.
      if (auto dflt = c.text("dflt_value")) out += " default " + (*dflt == kUuidDefault ? std::string("<uuid v4>") : *dflt);
      out += "\n";
    }
    // The LEFT JOIN keeps an index listed even when no sqlite_master row matches it. The SQL is
    // only needed to print a partial index's condition.
    auto indexes = database.select(
        "SELECT il.name AS name, il.\"unique\" AS is_unique, il.partial AS partial, m.sql AS sql "
        "FROM pragma_index_list(?) il LEFT JOIN sqlite_master m ON m.type = 'index' AND m.name = il.name "
        "ORDER BY il.name",
        {table});
    for (const auto& index : *indexes) {
      const std::string name = *index.text("name");
      out += std::string("  ") + (index.integer("is_unique").value_or(0) ? "unique index " : "index ") + name + " (";
      // Key columns follow seqno order. A column without a name, as in an expression index, shows
      // as "?".
      auto parts = database.select("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {name});
      for (std::size_t i = 0; i < parts->size(); ++i) out += (i ? ", " : "") + (*parts)[i].text("name").value_or("?");
      out += ")";
      if (index.integer("partial").value_or(0)) {
        const std::string sql = index.text("sql").value_or("");
        const auto where = sql.find(" WHERE ");
        // 7 is the length of " WHERE ": for "CREATE INDEX i ON t(a) WHERE a > 0" this appends
        // "where a > 0". A lowercase "where" is not found and shows "?".
        out += " where " + (where == std::string::npos ? std::string("?") : sql.substr(where + 7));
      }
      out += "\n";
    }
    // Ordering by id, then seq, keeps a composite key's columns together and in order.
    auto keys = database.select(
        "SELECT \"from\" AS col, \"table\" AS parent, \"to\" AS target, on_update, on_delete "
        "FROM pragma_foreign_key_list(?) ORDER BY id, seq",
        {table});
    for (const auto& key : *keys) {
      out += "  foreign key " + *key.text("col") + " -> " + *key.text("parent") + "(" + key.text("target").value_or("") +
             ") on update " + *key.text("on_update") + " on delete " + *key.text("on_delete") + "\n";
    }
    auto triggers = database.select(
        "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? ORDER BY name", {table});
    for (const auto& trigger : *triggers) out += "  trigger " + *trigger.text("name") + "\n";
  }
  return out;
}

}  // namespace caravell::testing
