#include <gtest/gtest.h>

#include "common/search_text.hpp"

namespace caravell {
namespace {

// Whether `term` finds `field` the way the list searches do (a substring of the keys).
bool finds(std::string_view term, std::string_view field) {
  return searchText({field}).find(searchKey(term)) != std::string::npos;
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
      {"öhl", "Ohlinger", false},   // a typed umlaut asks for one
      {"ue", "Mustermann", false},
      {"el", "Joel", true},         // e after o that is not an umlaut stays a letter
      {"müller", "Möller", false},
  };
  for (const auto& c : cases) EXPECT_EQ(finds(c.term, c.field), c.found) << c.term << " in " << c.field;
}

TEST(SearchText, KeysAndFieldsAsStored) {
  EXPECT_EQ(searchKey("Öhlinger"), "oehlinger");
  EXPECT_EQ(searchKey("STRASSE"), searchKey("Straße"));
  EXPECT_EQ(searchKey("a\tb"), "a b");
  EXPECT_EQ(searchKey(""), "");
  EXPECT_EQ(searchText({"Müller", "Ann"}), "mueller\x1fmuller\x1f" "ann");
  EXPECT_EQ(searchText({}), "");
}

TEST(SearchText, AMatchNeverSpansTwoFields) {
  const std::string text = searchText({"Anna", "Berg"});
  for (const char* term : {"aberg", "a b", "a\x1f" "b", "annaberg"}) {
    EXPECT_EQ(text.find(searchKey(term)), std::string::npos) << term;
  }
}

TEST(SearchText, PatternsEscapeLikeWildcards) {
  EXPECT_EQ(likeContainsPattern("a%b_c\\d"), "%a\\%b\\_c\\\\d%");
  EXPECT_EQ(searchPattern("Ö_%"), "%oe\\_\\%%");
  EXPECT_EQ(searchPattern(""), "%%");
}

}  // namespace
}  // namespace caravell
