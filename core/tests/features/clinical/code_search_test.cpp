/*
 * Tests code search at two levels. The first is the ranking done by searchCodes over entries built
 * by indexCode. The second is CodeCatalog loading the built-in code lists and caching a failure
 * when one cannot be parsed. The fixture tests drive the same search through the
 * clinical.searchCodes command, covering its default code system and its refusals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clinical_fixture.hpp"
#include "features/clinical/data/code_catalog.hpp"
#include "features/clinical/domain/clinical_code.hpp"

namespace caravell::clinical {
namespace {

using nlohmann::json;

// Reduces search results to their code strings so that they compare directly against the expected
// vectors.
std::vector<std::string> codesOf(const std::vector<const ClinicalCode*>& found) {
  std::vector<std::string> codes;
  for (const auto* code : found) codes.push_back(code->code);
  return codes;
}

// Code starts first, then code or label contains, each in locale order of the code;
// case and accents folded; a blank term lists everything in code order.
TEST(CodeSearch, OrderAndFolding) {
  const std::vector<ClinicalCode> codes = {
      {.id = "F33", .code = "F33", .label = "Rezidivierende depressive Störung (nicht F32)"},
      {.id = "F32.10", .code = "F32.10", .label = "Zehnte Variante"},
      {.id = "F32.1", .code = "F32.1", .label = "Mittelgradige depressive Episode"},
      {.id = "F32.2", .code = "F32.2", .label = "Schwere depressive Episode"},
      {.id = "F32", .code = "F32", .label = "Depressive Episode"},
      {.id = "F41.1", .code = "F41.1", .label = "Generalisierte Angststörung"},
      {.id = "icd11:6B00", .code = "6B00", .label = "Generalisierte Angststörung"},
      {.id = "A1", .code = "A1", .label = "Émile's Syndrom"},
  };
  // index is fully built before any pointer is taken; growing it afterwards could reallocate and
  // leave pool dangling.
  std::vector<IndexedCode> index;
  for (const auto& code : codes) index.push_back(indexCode(code));
  std::vector<const IndexedCode*> pool;
  for (const auto& entry : index) pool.push_back(&entry);

  struct Case {
    const char* term;
    std::vector<std::string> expected;
    // Cases that give no limit use the library's default result cap.
    std::size_t limit = kMaxCodeSearchResults;
  };
  // For F32, F33 comes last because only its label contains the term, and F32.10 sorts after
  // F32.2, so the code order is not plain character order. storung finds Störung with the accent
  // folded. The percent sign matches nothing, so it is not treated as a wildcard. A limit of 2
  // cuts the prefix matches for F after F32.1.
  const std::vector<Case> cases = {
      {"F32", {"F32", "F32.1", "F32.2", "F32.10", "F33"}},
      {"f32.1", {"F32.1", "F32.10"}},
      {"  DEPRESSIVE ", {"F32", "F32.1", "F32.2", "F33"}},
      {"storung", {"6B00", "F33", "F41.1"}},
      {"angststörung", {"6B00", "F41.1"}},
      {"emile", {"A1"}},
      {"%", {}},
      {"", {"6B00", "A1", "F32", "F32.1", "F32.2", "F32.10", "F33", "F41.1"}},
      {"F", {"F32", "F32.1"}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codesOf(searchCodes(pool, c.term, c.limit)), c.expected) << "term '" << c.term << "'";
  }
}

// The lists built into the program load, and F32 leads its own search.
TEST(CodeSearch, BuiltInListsLoad) {
  CodeCatalog catalog;
  for (const auto& system : kCodeSystems) {
    // Each built-in system must load, be non-empty, and tag every entry with its own system id.
    auto pool = catalog.codesOf({&system});
    ASSERT_TRUE(pool) << system.code << ": " << pool.error().message;
    EXPECT_FALSE(pool->empty()) << system.code;
    for (const auto* entry : *pool) EXPECT_EQ(entry->code->codeSystemId, system.id);
  }
  // findCodeSystem looks a system up by its code string.
  auto pool = catalog.codesOf({findCodeSystem("ICD-10-GM-F")});
  ASSERT_TRUE(pool);
  const auto found = searchCodes(*pool, "F32");
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0]->code, "F32");
  EXPECT_EQ(found[1]->code, "F32.0");
  // find returns a nested result: the outer part fails if a list cannot be loaded, and the inner
  // pointer is null for an unknown id, so both are checked.
  auto f32 = catalog.find("F32");
  ASSERT_TRUE(f32 && *f32);
  EXPECT_FALSE((*f32)->exclusions.empty());
  // ICD-11 ids carry the icd11: prefix while the entry's code is the bare code.
  auto eleven = catalog.find("icd11:6A70");
  ASSERT_TRUE(eleven && *eleven);
  EXPECT_EQ((*eleven)->code, "6A70");
}

class CodeListFailure : public testing::ClinicalFixture {};

// A list that cannot be read fails the calls that need it, each time, instead of
// answering an empty list; the other lists still serve.
TEST_F(CodeListFailure, AnUnreadableListIsAFailureNotEmpty) {
  int reads = 0;
  // The replacement source returns truncated JSON for one system and delegates every other system
  // to the embedded lists.
  install(std::make_shared<CodeCatalog>([&reads](const CodeSystem& system) -> Result<std::string> {
    if (system.code == std::string_view("ICD-10-GM-Other")) {
      ++reads;
      return std::string("[{\"id\": \"E03.9\", \"code\": ");  // cut short
    }
    return embeddedCodeListSource()(system);
  }));
  // Two rounds, to show that the failure repeats instead of turning into an empty result after the
  // first parse error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto search = call("clinical.searchCodes", {{"codeSystemIds", {"ICD-10-GM-Other"}}, {"termFilter", "E"}});
    EXPECT_EQ(search["ok"], false) << search.dump();
    EXPECT_EQ(search["error"]["code"], "CODE_LIST_UNREADABLE");
    auto diagnoses = call("clinical.getDiagnostics", {{"profileId", profileId_}});
    EXPECT_EQ(diagnoses["ok"], false);
  }
  // The counter stays at 1, so the catalog keeps the failed load and does not read the source
  // again.
  EXPECT_EQ(reads, 1);  // not retried during the run
  // A different list still answers normally while the broken one fails.
  EXPECT_EQ(value("clinical.searchCodes", {{"codeSystemIds", {"ICD-10-GM-F"}}, {"termFilter", "F43.1"}}).size(), 1u);
}

TEST_F(CodeListFailure, SearchCommandDefaultsAndRefusals) {
  // Without codeSystemIds the search uses one default system, so every result carries that single
  // system id.
  const auto psycho = value("clinical.searchCodes", {{"termFilter", "angst"}});
  ASSERT_FALSE(psycho.empty());
  for (const auto& code : psycho) EXPECT_EQ(code["codeSystemId"], "00000000-0000-4000-8000-000000000001");
  const auto both = value("clinical.searchCodes", {{"codeSystemIds", {"ICD-10-GM-F", "ICD-11-Mental"}}, {"termFilter", "angst"}});
  EXPECT_GT(both.size(), psycho.size());
  // An explicitly empty list of systems returns nothing, unlike an omitted one, which uses the
  // default.
  EXPECT_EQ(value("clinical.searchCodes", {{"codeSystemIds", json::array()}}).size(), 0u);
  EXPECT_EQ(call("clinical.searchCodes", {{"codeSystemIds", {"ICD-9"}}})["error"]["code"], "INVALID_ARGUMENTS");
  EXPECT_EQ(value("clinical.getCodeSystems").size(), 3u);
}

}  // namespace
}  // namespace caravell::clinical
