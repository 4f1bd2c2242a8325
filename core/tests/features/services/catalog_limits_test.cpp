/*
 * Checks that the services and service-template commands refuse out-of-range input and write
 * nothing. The inputs include overlong strings, embedded NUL or control characters, huge numbers,
 * out-of-range orders and oversized ids. For each case the refusal's code and first field error
 * are compared. Afterwards a row count and an equality check, or a full getAll snapshot, show that
 * nothing changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/services/catalog_fixture.hpp"

namespace caravell {
namespace {

using nlohmann::json;

class CatalogLimits : public testing::CatalogFixture {};

// What a hostile page could send to the catalogs: refused, and nothing is written.
TEST_F(CatalogLimits, OutOfBoundsValuesAreRefusedAndChangeNothing) {
  // This is the only row. The update cases target it, and the last two checks show that it is
  // unchanged.
  const auto entry = call("services.create", {{"kind", "main"}, {"title", "Einzel"}, {"pricePerUnit", "90"}});
  // The explicit length of 7 keeps the NUL byte; constructing from the literal alone would stop at
  // it.
  const std::string nul("Ein\0zel", 7);
  struct Case {
    json args;
    const char* code;
    const char* field;
  };
  // Two refusal shapes are checked. INVALID_ARGUMENTS carries fieldErrors as an array whose first
  // element names the field. INVALID_SERVICE carries an object mapping the field to "invalid".
  const std::vector<Case> cases = {
      {{{"title", std::string(201, 't')}}, "INVALID_ARGUMENTS", "title"},
      {{{"title", nul}}, "INVALID_ARGUMENTS", "title"},
      {{{"description", std::string(5'001, 'd')}}, "INVALID_ARGUMENTS", "description"},
      {{{"taxParagraph", "§ 6\x07"}}, "INVALID_ARGUMENTS", "taxParagraph"},
      {{{"category", {{"builtinKey", std::string(101, 'k')}}}}, "INVALID_ARGUMENTS", "category.builtinKey"},
      {{{"multiplierOptions", json::array({{{"value", 1e308}}})}}, "INVALID_ARGUMENTS", "multiplierOptions[0].value"},
      {{{"sourceCode", "x"}}, "INVALID_ARGUMENTS", "sourceCode"},
      {{{"pricePerUnit", 1e308}}, "INVALID_SERVICE", "pricePerUnit"},
      {{{"pricePerUnit", "1000000,01"}}, "INVALID_SERVICE", "pricePerUnit"},
      {{{"pricePerUnit", std::string(10'000, '9')}}, "INVALID_SERVICE", "pricePerUnit"},
      {{{"defaultMultiplier", 1e308}}, "INVALID_SERVICE", "defaultMultiplier"},
      {{{"maxStandardMultiplier", 100.5}}, "INVALID_SERVICE", "maxStandardMultiplier"},
      {{{"unitDurationMinutes", 1e12}}, "INVALID_SERVICE", "unitDurationMinutes"},
  };
  for (const auto& c : cases) {
    // Every case is sent through both create and update.
    for (const char* command : {"services.create", "services.update"}) {
      json args = c.args;
      args["kind"] = "main";
      if (std::string(command) == "services.update") {
        args["id"] = entry["id"];
      } else {
        // Create gets a valid title and price when the case lacks them, so that the refusal comes
        // only from the case's own field.
        if (!args.contains("title")) args["title"] = "Neu";
        if (!args.contains("pricePerUnit")) args["pricePerUnit"] = 10;
      }
      const auto error = refusal(command, args);
      const std::string shown = std::string(command) + " " + c.field;
      EXPECT_EQ(error["code"], c.code) << shown;
      if (error["code"] == "INVALID_SERVICE") {
        EXPECT_EQ(error["fieldErrors"][c.field], "invalid") << shown;
      } else {
        ASSERT_FALSE(error["fieldErrors"].empty()) << shown;
        EXPECT_EQ(error["fieldErrors"][0]["field"], c.field) << shown;
      }
    }
  }
  // An id of 101 characters is refused even on a read.
  EXPECT_EQ(refusal("services.getById", {{"kind", "main"}, {"id", std::string(101, 'i')}})["code"], "INVALID_ARGUMENTS");
  // One row means only the entry created at the start exists.
  EXPECT_EQ(countRows("service_main_catalog"), 1);
  EXPECT_EQ(call("services.getById", {{"kind", "main"}, {"id", entry["id"]}}), entry);
}

TEST_F(CatalogLimits, TemplateValuesOutOfBoundsAreRefusedAndChangeNothing) {
  call("services.bootstrap");
  const auto standard = templateNamed("Standardsitzung");
  const auto first = templateNamed("Erstsitzung");
  const auto couple = entryTitled("main", "Paartherapie");
  const auto travel = entryTitled("additional", "Fahrtkostenpauschale");
  // Erstsitzung's single seeded additional row serves as the target for the
  // updateAdditionalService cases.
  const std::string rowId = first["additionalServices"][0]["id"];
  // Snapshot of all templates, compared at the end to show that no case changed anything.
  const auto before = call("service_templates.getAll");

  struct Case {
    const char* command;
    json args;
    const char* field;
  };
  // A trailing newline in a name is refused rather than trimmed. A displayOrder of 2^40 is refused
  // with either sign, and a null defaultQuantity is refused on update.
  const std::vector<Case> cases = {
      {"service_templates.create", {{"name", std::string(201, 'n')}}, "name"},
      {"service_templates.create", {{"name", std::string("Sitz\0ung", 8)}}, "name"},
      {"service_templates.create", {{"name", "Neu"}, {"description", std::string(2'001, 'd')}}, "description"},
      {"service_templates.update", {{"id", standard["id"]}, {"name", "Neu\n"}}, "name"},
      {"service_templates.update", {{"id", std::string(10'000, 'i')}, {"name", "Neu"}}, "id"},
      {"service_templates.setMainService",
       {{"templateId", standard["id"]}, {"mainServiceId", couple["id"]}, {"defaultUnits", 1e308}},
       "defaultUnits"},
      {"service_templates.addAdditionalService",
       {{"templateId", standard["id"]}, {"additionalServiceId", travel["id"]}, {"defaultQuantity", 10'001}},
       "defaultQuantity"},
      {"service_templates.updateAdditionalService", {{"id", rowId}, {"displayOrder", 1LL << 40}}, "displayOrder"},
      {"service_templates.updateAdditionalService", {{"id", rowId}, {"displayOrder", -(1LL << 40)}}, "displayOrder"},
      {"service_templates.updateAdditionalService", {{"id", rowId}, {"defaultQuantity", nullptr}}, "defaultQuantity"},
  };
  for (const auto& c : cases) {
    const auto error = refusal(c.command, c.args);
    // Every template limit is reported as INVALID_ARGUMENTS, with the offending field named in the
    // first field error.
    EXPECT_EQ(error["code"], "INVALID_ARGUMENTS") << c.command << " " << c.field;
    ASSERT_FALSE(error["fieldErrors"].empty()) << c.command << " " << c.field;
    EXPECT_EQ(error["fieldErrors"][0]["field"], c.field) << c.command;
  }
  EXPECT_EQ(call("service_templates.getAll"), before);
}

}  // namespace
}  // namespace caravell
