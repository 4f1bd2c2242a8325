#include <gtest/gtest.h>

#include "common/search_text.hpp"

namespace caravell {
namespace {

// Whether `term` finds `field` the way LIKE does with the term's patterns.
bool finds(std::string_view term, std::string_view field) {
  const std::string text = searchText({field});
  for (const auto& pattern : searchPatterns(term)) {
    std::string key;
    for (std::size_t i = 1; i + 1 < pattern.size(); ++i) {
      if (pattern[i] == '\\') ++i;
      key += pattern[i];
    }
    if (text.find(key) != std::string::npos) return true;
  }
  return false;
}

TEST(SearchText, FoldsCaseAccentsAndUmlautSpellings) {
  struct Case {
    const char* term;
    const char* field;
    bool found;
  };
  const Case cases[] = {
      {"öhl", "Öhlinger", true},
      {"ÖHL", "Öhlinger", true},
      {"ömer", "Ömer", true},
      {"ärnt", "Ärnt", true},
      {"MÜLLER", "Müller", true},
      {"muller", "Müller", true},
      {"Mueller", "Müller", true},
      {"Müller", "Mueller", true},
      {"mül", "MÜLLER", true},
      {"strasse", "Straße", true},
      {"STRASSE", "Straße", true},
      {"straße", "Strasse", true},
      {"emile", "Émile", true},
      {"zoe", "Zoë", true},         // a diaeresis on e is an accent, not an umlaut
      {"cosic", "Ćosić", true},
      {"dvorak", "Dvořák", true},
      {"lodz", "Łódź", true},
      {"soren", "Søren", true},
      {"Ö", "O\xCC\x88hlinger", true},  // O + combining diaeresis, as some keyboards send it
      {"yilmaz", "Yılmaz", true},
      {"σοφια", "ΣΟΦΊΑ", true},     // beyond the Latin letters
      {"елка", "Ёлка", true},
      {"Ёлка", "елка", true},
      {"öz", "Öztürk Σ", true},     // Latin and Greek in one field
      {"öhl", "Ohlinger", true},    // accents ignored both ways
      {"Muell", "Mustermann", false},
      {"Mueller", "Muller", true},
      {"el", "Joel", true},         // e after o that is not an umlaut stays a letter
      {"joel", "Joel", true},
      {"er", "Jürgen", false},      // the e-spelling is never put into the stored side
      {"el", "Müller", false},
      {"müller", "Möller", false},
  };
  for (const auto& c : cases) EXPECT_EQ(finds(c.term, c.field), c.found) << c.term << " in " << c.field;
}

TEST(SearchText, KeysAndFieldsAsStored) {
  EXPECT_EQ(searchKey("Öhlinger"), "ohlinger");
  EXPECT_EQ(searchKey("STRASSE"), searchKey("Straße"));
  EXPECT_EQ(searchKey("a\tb"), "a b");
  EXPECT_EQ(searchKey(""), "");
  EXPECT_EQ(searchText({"Müller", "Ann"}), "muller\x1f" "ann");
  EXPECT_EQ(searchText({}), "");
}

TEST(SearchText, AMatchNeverSpansTwoFields) {
  const std::string text = searchText({"Anna", "Berg"});
  for (const char* term : {"aberg", "a b", "a\x1f" "b", "annaberg"}) {
    EXPECT_EQ(text.find(searchKey(term)), std::string::npos) << term;
  }
}

TEST(SearchText, PatternsEscapeLikeWildcardsAndCoverUmlautSpellings) {
  EXPECT_EQ(likeContainsPattern("a%b_c\\d"), "%a\\%b\\_c\\\\d%");
  using Patterns = std::vector<std::string>;
  EXPECT_EQ(searchPatterns("Ö_%"), (Patterns{"%o\\_\\%%", "%oe\\_\\%%"}));
  EXPECT_EQ(searchPatterns("Müller"), (Patterns{"%muller%", "%mueller%"}));
  EXPECT_EQ(searchPatterns("Mueller"), (Patterns{"%mueller%", "%muller%"}));
  EXPECT_EQ(searchPatterns("Weber"), (Patterns{"%weber%"}));
  EXPECT_EQ(searchPatterns(""), (Patterns{"%%"}));
  EXPECT_EQ(searchCondition("t", 2), "(t LIKE ? ESCAPE '\\' OR t LIKE ? ESCAPE '\\')");
}

}  // namespace
}  // namespace caravell
