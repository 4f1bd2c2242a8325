#pragma once
// The one rule by which list searches match: full Unicode case folding, accents ignored,
// and the German umlauts also found in their e-spelling ("Mueller" finds "Müller").
// The database layer offers searchText as the SQL function `search_text`, so a search is
//   searchCondition("search_text(col1, col2, …)", n)   bound to the n searchPatterns(term).
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caravell {

inline constexpr std::string_view kSearchTextSqlFunction = "search_text";

// Case folded, marks removed, control characters as spaces: "Öhl" → "ohl", "STRASSE" and
// "Straße" → "strasse", "Émile" → "emile". Thread-safe.
std::string searchKey(std::string_view utf8);

// The fields' keys, kept apart by a character no key holds: no match spans two fields.
std::string searchText(std::span<const std::string_view> fields);
inline std::string searchText(std::initializer_list<std::string_view> fields) {
  return searchText(std::span<const std::string_view>(fields.begin(), fields.size()));
}

// "%text%" for LIKE … ESCAPE '\': the text's own %, _ and \ match only themselves.
std::string likeContainsPattern(std::string_view text);

// The LIKE patterns a term finds searchText by, any one matching: its key; with an umlaut
// also its e-spelling ("Müller" finds "Mueller"); with ae, oe or ue also the plain vowel
// ("Mueller" finds "Müller"). The e-spellings are never put into the stored side, so "er"
// does not find "Jürgen". One to three patterns, distinct.
std::vector<std::string> searchPatterns(std::string_view term);

// "(text LIKE ? ESCAPE '\' OR …)" for `count` patterns bound in order.
std::string searchCondition(std::string_view textExpression, std::size_t count);

}  // namespace caravell
