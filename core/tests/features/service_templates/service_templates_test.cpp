/*
 * Drives the service-template commands through the catalog fixture after each test user's catalog
 * bootstrap has seeded the default services and templates. Each test sends commands by name
 * through call or refusal, then checks the returned JSON, row counts, or which templates are
 * marked default. The tests cover five things: exact, trimmed name uniqueness; the single-default
 * rule; rollback when a database trigger aborts the second step of a write; editing a template's
 * main and additional services; and keeping one user's templates out of another's reach.
 */
#include <gtest/gtest.h>

#include "features/services/catalog_fixture.hpp"

namespace caravell {
namespace {

using nlohmann::json;

class ServiceTemplates : public testing::CatalogFixture {
 protected:
  // The fixture's SetUp must run first, because it opens the database, starts the session and
  // registers the commands. The bootstrap then seeds the templates that the tests look up by name:
  // Standardsitzung, Erstsitzung and Gruppensitzung.
  void SetUp() override {
    CatalogFixture::SetUp();
    call("services.bootstrap");
  }
  // Collects the names of every template whose isDefault is true, in getAll order. Comparing the
  // result with a one-element vector, or checking that it is empty, shows that there is at most
  // one default.
  std::vector<std::string> defaults() {
    std::vector<std::string> out;
    for (const auto& t : call("service_templates.getAll")) {
      if (t["isDefault"].get<bool>()) out.push_back(t["name"].get<std::string>());
    }
    return out;
  }
};

// Creating the lowercase name succeeds although the seeded "Standardsitzung" exists, so the
// uniqueness check does not fold case.
TEST_F(ServiceTemplates, NamesAreComparedExactlyAndACaseOnlyClashIsAClearRefusal) {
  const auto lower = call("service_templates.create", {{"name", "standardsitzung"}});  // the index is exact
  EXPECT_EQ(lower["name"], "standardsitzung");

  struct Case {
    std::string action;
    json args;
    std::string code;
  };
  // The two update cases below try to rename each of the two case-variant templates to the other's
  // name.
  const auto standardId = templateNamed("Standardsitzung")["id"];
  // " Erstsitzung " clashes with the seeded name, so names are trimmed before comparison. "   "
  // trims to empty and is refused as required. An unknown id is reported as TEMPLATE_NOT_FOUND,
  // under the same ValidationFailure kind as the others.
  const std::vector<Case> cases = {
      {"service_templates.create", {{"name", "Standardsitzung"}}, "TEMPLATE_NAME_EXISTS"},
      {"service_templates.create", {{"name", " Erstsitzung "}}, "TEMPLATE_NAME_EXISTS"},
      {"service_templates.create", {{"name", "   "}}, "TEMPLATE_NAME_REQUIRED"},
      // Only the letter case differs from the template's own name, and another template holds it.
      {"service_templates.update", {{"id", lower["id"]}, {"name", "Standardsitzung"}}, "TEMPLATE_NAME_EXISTS"},
      {"service_templates.update", {{"id", standardId}, {"name", "standardsitzung"}}, "TEMPLATE_NAME_EXISTS"},
      {"service_templates.update", {{"id", "no-such-id"}, {"name", "X"}}, "TEMPLATE_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    const auto error = refusal(c.action, c.args);
    EXPECT_EQ(error["kind"], "ValidationFailure") << c.args.dump();
    EXPECT_EQ(error["code"], c.code) << c.args.dump();
  }
  EXPECT_EQ(refusal("service_templates.update", {{"id", lower["id"]}, {"name", "Standardsitzung"}})["message"],
            "Template name already exists");
  // Four rows are the three seeded templates plus "standardsitzung", which shows that none of the
  // refused cases wrote a row.
  EXPECT_EQ(countRows("service_templates"), 4);

  // A case-only rename without a clash goes through.
  const auto renamed =
      call("service_templates.update", {{"id", templateNamed("Gruppensitzung")["id"]}, {"name", "GRUPPENSITZUNG"}});
  // Renaming a template to a case variant of its own name is allowed when no other template holds
  // that spelling, so a template's own row never counts as a clash.
  EXPECT_EQ(renamed["name"], "GRUPPENSITZUNG");
}

TEST_F(ServiceTemplates, OneDefaultAtATime) {
  EXPECT_EQ(defaults(), std::vector<std::string>{"Standardsitzung"});
  // Creating with isDefault true takes the flag away from the seeded default. The description is
  // stored trimmed.
  const auto own =
      call("service_templates.create", {{"name", "Kurz"}, {"description", " 25 Minuten "}, {"isDefault", true}});
  EXPECT_EQ(own["description"], "25 Minuten");
  EXPECT_EQ(defaults(), std::vector<std::string>{"Kurz"});
  // setDefault moves the flag to another template rather than adding a second default.
  call("service_templates.setDefault", {{"id", templateNamed("Erstsitzung")["id"]}});
  EXPECT_EQ(defaults(), std::vector<std::string>{"Erstsitzung"});
  // An update that sets isDefault true takes the flag back. Passing false on the next update
  // leaves no default at all, so zero defaults is allowed.
  call("service_templates.update", {{"id", own["id"]}, {"name", "Kurz"}, {"isDefault", true}});
  EXPECT_EQ(defaults(), std::vector<std::string>{"Kurz"});
  call("service_templates.update", {{"id", own["id"]}, {"name", "Kurz"}, {"isDefault", false}});
  EXPECT_TRUE(defaults().empty());
}

TEST_F(ServiceTemplates, AWriteFailingAfterTheClearLeavesEverythingAsItWas) {
  const auto standard = templateNamed("Standardsitzung");
  ASSERT_FALSE(standard["mainService"].is_null());
  const auto couple = entryTitled("main", "Paartherapie");
  // The second step of each write fails inside the database, after the first has run.
  ASSERT_TRUE(database->execute(
      "CREATE TEMP TRIGGER refuse_main BEFORE INSERT ON service_template_main_service "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  // This trigger fires only when a row's is_default becomes 1. Clearing the old default's flag
  // therefore goes through, and only setting the new one aborts.
  ASSERT_TRUE(database->execute(
      "CREATE TEMP TRIGGER refuse_default BEFORE UPDATE OF is_default ON service_templates "
      "WHEN NEW.is_default = 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

  // The refusals are not inspected; only the state afterwards matters.
  refusal("service_templates.setMainService", {{"templateId", standard["id"]}, {"mainServiceId", couple["id"]}});
  refusal("service_templates.setDefault", {{"id", templateNamed("Erstsitzung")["id"]}});

  // The old main-service row is still present, so its removal was rolled back together with the
  // aborted insert.
  EXPECT_EQ(templateNamed("Standardsitzung")["mainService"], standard["mainService"]);
  // Standardsitzung is still the only default, so clearing its flag was undone when marking
  // Erstsitzung failed.
  EXPECT_EQ(defaults(), std::vector<std::string>{"Standardsitzung"});
}

TEST_F(ServiceTemplates, ServicesAreSetReplacedAndOrdered) {
  const auto group = templateNamed("Gruppensitzung");
  const auto couple = entryTitled("main", "Paartherapie");
  // Replaces Gruppensitzung's seeded main service with Paartherapie at 2 units.
  auto t = call("service_templates.setMainService",
                {{"templateId", group["id"]}, {"mainServiceId", couple["id"]}, {"defaultUnits", 2}});
  EXPECT_EQ(t["mainService"]["mainServiceId"], couple["id"]);
  EXPECT_EQ(t["mainService"]["defaultUnits"], 2.0);
  // Counts the user's main-service rows across all templates. The three seeded templates each had
  // one row, so 3 means the existing row was replaced, not joined by a second one.
  EXPECT_EQ(countRows("service_template_main_service m JOIN service_templates t ON t.id = m.template_id"), 3);

  // A refused replacement leaves the old row in place.
  EXPECT_EQ(
      refusal("service_templates.setMainService", {{"templateId", group["id"]}, {"mainServiceId", "gone"}})["code"],
      "SERVICE_NOT_FOUND");
  // A defaultUnits of 0 is refused as an argument error, unlike the unknown service id above,
  // which is SERVICE_NOT_FOUND.
  EXPECT_EQ(refusal("service_templates.setMainService",
                    {{"templateId", group["id"]}, {"mainServiceId", couple["id"]}, {"defaultUnits", 0}})["code"],
            "INVALID_ARGUMENTS");
  EXPECT_EQ(templateNamed("Gruppensitzung")["mainService"]["mainServiceId"], couple["id"]);

  // Each addition is appended with the next displayOrder, 0 and then 1. When isSelectedByDefault
  // is not sent, it comes back true.
  for (const char* title : {"Telefonische Beratung", "Fahrtkostenpauschale"}) {
    t = call("service_templates.addAdditionalService",
             {{"templateId", group["id"]}, {"additionalServiceId", entryTitled("additional", title)["id"]}});
  }
  ASSERT_EQ(t["additionalServices"].size(), 2u);
  EXPECT_EQ(t["additionalServices"][0]["displayOrder"], 0);
  EXPECT_EQ(t["additionalServices"][1]["displayOrder"], 1);
  EXPECT_TRUE(t["additionalServices"][1]["isSelectedByDefault"].get<bool>());

  const auto travelRow = t["additionalServices"][1]["id"];
  // With displayOrder -1 the travel row sorts ahead of the other row, which has order 0. This
  // shows that the returned list is ordered by displayOrder.
  t = call("service_templates.updateAdditionalService",
           {{"id", travelRow}, {"displayOrder", -1}, {"defaultQuantity", 3}, {"isSelectedByDefault", false}});
  EXPECT_EQ(t["additionalServices"][0]["id"], travelRow);
  EXPECT_EQ(t["additionalServices"][0]["defaultQuantity"], 3.0);
  EXPECT_FALSE(t["additionalServices"][0]["isSelectedByDefault"].get<bool>());

  t = call("service_templates.removeAdditionalService", {{"id", travelRow}});
  EXPECT_EQ(t["additionalServices"].size(), 1u);
  EXPECT_EQ(refusal("service_templates.removeAdditionalService", {{"id", travelRow}})["code"],
            "TEMPLATE_ENTRY_NOT_FOUND");
  t = call("service_templates.removeMainService", {{"templateId", group["id"]}});
  EXPECT_TRUE(t["mainService"].is_null());

  call("service_templates.delete", {{"id", group["id"]}});
  EXPECT_TRUE(templateNamed("Gruppensitzung").is_null());
  // A second delete of the same id is refused as TEMPLATE_NOT_FOUND.
  EXPECT_EQ(refusal("service_templates.delete", {{"id", group["id"]}})["code"], "TEMPLATE_NOT_FOUND");
}

TEST_F(ServiceTemplates, AnotherUsersTemplatesAndServicesAreOutOfReach) {
  // user-2 bootstraps its own copies of the seeds. Their ids are captured before switching back to
  // user-1.
  addUser("user-2");
  logInAgain("user-2");
  call("services.bootstrap");
  const auto theirTemplate = templateNamed("Standardsitzung");
  const auto theirService = entryTitled("main", "Beratung");
  logInAgain("user-1");

  const auto mine = templateNamed("Erstsitzung");
  struct Case {
    std::string action;
    json args;
    std::string code;
  };
  // Another user's template is refused with OWNERSHIP_CHECK_FAILED. An unknown additional-row id
  // gives TEMPLATE_ENTRY_NOT_FOUND, and another user's service used as a main service is reported
  // as SERVICE_NOT_FOUND, as if it did not exist.
  const std::vector<Case> cases = {
      {"service_templates.update", {{"id", theirTemplate["id"]}, {"name", "X"}}, "OWNERSHIP_CHECK_FAILED"},
      {"service_templates.delete", {{"id", theirTemplate["id"]}}, "OWNERSHIP_CHECK_FAILED"},
      {"service_templates.setDefault", {{"id", theirTemplate["id"]}}, "OWNERSHIP_CHECK_FAILED"},
      {"service_templates.removeAdditionalService", {{"id", "x"}}, "TEMPLATE_ENTRY_NOT_FOUND"},
      {"service_templates.setMainService",
       {{"templateId", mine["id"]}, {"mainServiceId", theirService["id"]}},
       "SERVICE_NOT_FOUND"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.action, c.args)["code"], c.code) << c.action;
  // user-1's own template keeps its main service after the refused setMainService.
  EXPECT_TRUE(call("service_templates.getById", {{"id", mine["id"]}})["mainService"].is_object());
  logInAgain("user-2");
  // The refused setDefault aimed at user-2's template did not clear that template's default flag.
  EXPECT_TRUE(templateNamed("Standardsitzung")["isDefault"].get<bool>());
}

}  // namespace
}  // namespace caravell
