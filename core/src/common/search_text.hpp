#pragma once
// The one rule by which list searches match: full Unicode case folding, accents ignored,
// and the German umlauts also found in their e-spelling ("Mueller" finds "Müller").
// The database layer offers searchText as the SQL function `search_text`, so a search is
//   search_text(col1, col2, …) LIKE ? ESCAPE '\'   bound to searchPattern(term).
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace caravell {

inline constexpr std::string_view kSearchTextSqlFunction = "search_text";

// What a search term is looked for as: case folded, marks removed, ä ö ü spelled ae oe ue,
// control characters as spaces. "Öhl" → "oehl", "STRASSE" and "Straße" → "strasse",
// "Émile" → "emile". Thread-safe.
std::string searchKey(std::string_view utf8);

// What a term's key is looked for in: each field's key and, for a field with an umlaut, also
// its key with the umlaut as the plain vowel, so "muller", "Müller" and "Mueller" all find
// "Müller". The parts are kept apart by a character no key holds: no match spans two fields.
std::string searchText(std::span<const std::string_view> fields);
inline std::string searchText(std::initializer_list<std::string_view> fields) {
  return searchText(std::span<const std::string_view>(fields.begin(), fields.size()));
}

// "%text%" for LIKE … ESCAPE '\': the text's own %, _ and \ match only themselves.
std::string likeContainsPattern(std::string_view text);

// The LIKE pattern by which a search term matches searchText: likeContainsPattern(searchKey(term)).
std::string searchPattern(std::string_view term);

}  // namespace caravell
