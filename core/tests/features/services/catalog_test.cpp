/*
 * Tests the services catalog commands and the bootstrap that seeds each user's default services
 * and templates. The bootstrap tests cover seeding once per login, concurrent callers, seeds
 * renamed before or after template seeding, and a user's own default template. The catalog tests
 * cover price parsing and storage, field-level validation, partial updates, per-user isolation,
 * search matching, the effect of deleting a service on templates and session snapshots, and the
 * VAT rates offered. Two tests use CatalogBootstrap and taxRateChoices directly, without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "features/services/application/catalog_bootstrap.hpp"
#include "features/services/application/tax_rate_choices.hpp"
#include "features/services/catalog_fixture.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using testing::CatalogFixture;

class ServicesCatalog : public CatalogFixture {};
class ServicesBootstrap : public CatalogFixture {};

// Keeps the order in which entries are returned, so comparisons check order as well as content.
std::vector<std::string> titles(const json& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e["title"].get<std::string>());
  return out;
}

TEST_F(ServicesBootstrap, AFreshUserGetsTheDefaultsOnceAndLaterLoginsAddNothing) {
  // The first bootstrap of a login reports that it ran.
  EXPECT_EQ(call("services.bootstrap"), (json{{"ran", true}}));

  const auto mains = call("services.getAll", {{"kind", "main"}});
  EXPECT_EQ(titles(mains),
            (std::vector<std::string>{"Einzeltherapie", "Paartherapie", "Gruppentherapie", "Beratung", "Supervision"}));
  // mains[1] is Paartherapie: 90 minutes at 140.
  EXPECT_EQ(mains[1]["unitDurationMinutes"], 90);
  EXPECT_EQ(mains[1]["pricePerUnit"], 140.0);
  EXPECT_EQ(mains[1]["description"], "Sitzung mit Paaren");
  for (const auto& entry : mains) {
    EXPECT_EQ(entry["source"], "custom");
    EXPECT_TRUE(entry["isActive"].get<bool>());
    // Seeded entries leave VAT and category to the billing account.
    EXPECT_TRUE(entry["taxRate"].is_null());
    EXPECT_TRUE(entry["category"].is_null());
  }
  const auto additionals = call("services.getAll", {{"kind", "additional"}});
  EXPECT_EQ(titles(additionals),
            (std::vector<std::string>{"Fahrtkostenpauschale", "Befundbericht", "Telefonische Beratung"}));
  // additionals[1] is Befundbericht at 45.
  EXPECT_EQ(additionals[1]["price"], 45.0);

  const auto templates = call("service_templates.getAll");
  ASSERT_EQ(templates.size(), 3u);
  const auto standard = templateNamed("Standardsitzung");
  EXPECT_TRUE(standard["isDefault"].get<bool>());
  // Standardsitzung points to Einzeltherapie (mains[0]), Erstsitzung to Beratung (mains[3]) and
  // Gruppensitzung to Gruppentherapie (mains[2]).
  EXPECT_EQ(standard["mainService"]["mainServiceId"], mains[0]["id"]);
  const auto first = templateNamed("Erstsitzung");
  EXPECT_FALSE(first["isDefault"].get<bool>());
  EXPECT_EQ(first["mainService"]["mainServiceId"], mains[3]["id"]);
  ASSERT_EQ(first["additionalServices"].size(), 1u);
  // Erstsitzung's one additional row is Befundbericht, not selected by default.
  EXPECT_EQ(first["additionalServices"][0]["additionalServiceId"], additionals[1]["id"]);
  EXPECT_FALSE(first["additionalServices"][0]["isSelectedByDefault"].get<bool>());
  EXPECT_EQ(templateNamed("Gruppensitzung")["mainService"]["mainServiceId"], mains[2]["id"]);

  // Same login: nothing to do. Next login: looks again, finds everything there.
  EXPECT_EQ(call("services.bootstrap"), (json{{"ran", false}}));
  logInAgain();
  EXPECT_EQ(call("services.bootstrap"), (json{{"ran", true}}));
  // The second login's run leaves the counts at 5, 3 and 3, so it added nothing.
  EXPECT_EQ(countRows("service_main_catalog"), 5);
  EXPECT_EQ(countRows("service_additional_catalog"), 3);
  EXPECT_EQ(countRows("service_templates"), 3);
}

TEST_F(ServicesBootstrap, TwoBootstrapsRacingSeedOnce) {
  // Per round a fresh user: two callers through one single-flight, and one through a
  // separate one (a second window on the same database). A transaction held open lets
  // them all queue at the database before any of them gets in.
  CommandTable secondTable(session);
  // The second table registers its own commands and so gets its own bootstrap flight, sharing the
  // database and session.
  registerCommands(secondTable);
  // Each round uses a new user, so each round starts unseeded.
  for (int round = 0; round < 4; ++round) {
    const std::string userId = "racer-" + std::to_string(round);
    addUser(userId);
    logInAgain(userId);
    std::latch held(1);
    std::latch release(1);
    // The blocker opens a transaction, signals held from inside it, and keeps it open until
    // release.
    std::thread blocker([&] {
      (void)database->withTransaction([&](db::Transaction&) -> Result<void> {
        held.count_down();
        release.wait();
        return {};
      });
    });
    // Racers start only once the transaction is open, so they all reach the database while it is
    // held.
    held.wait();
    std::vector<json> answers(3);
    std::vector<std::thread> racers;
    for (int i = 0; i < 3; ++i) {
      racers.emplace_back(
          [&, i] { answers[i] = (i < 2 ? commands : secondTable).invoke("services.bootstrap", json::object()); });
    }
    // Give the racers time to reach the database; the outcome must not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    release.count_down();
    blocker.join();
    for (auto& t : racers) t.join();
    // Every caller succeeds, including those that waited for the held transaction.
    for (const auto& answer : answers) EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    // The two callers of one single-flight never both run it.
    EXPECT_FALSE(answers[0]["value"]["ran"].get<bool>() && answers[1]["value"]["ran"].get<bool>());
    // Exactly 5, 3 and 3 rows for this user mean the data was seeded once, even though the
    // separate table's flight may also have run.
    EXPECT_EQ(countRows("service_main_catalog", userId), 5);
    EXPECT_EQ(countRows("service_additional_catalog", userId), 3);
    EXPECT_EQ(countRows("service_templates", userId), 3);
  }
}

TEST(ServicesBootstrapFlight, CallersDuringARunShareItAndAFailureIsNotRemembered) {
  std::atomic<int> runs = 0;
  std::atomic<bool> fail = true;
  std::latch entered(1);
  std::latch release(1);
  // run(user, generation) returns a failure or a value. The value is true when the seeding
  // function ran and false when the run was skipped.
  services::CatalogBootstrap flight([&](const std::string&) -> Result<void> {
    // Only the first invocation blocks, so the second caller arrives while that run is still in
    // progress.
    if (++runs == 1) {
      entered.count_down();
      release.wait();
    }
    // fail is read after the block, so every run made while it is true fails.
    if (fail) return err(FailureKind::Database, "disk full");
    return {};
  });

  // Answers "ran" or "did nothing", and a failure as such.
  const auto outcome = [&](std::uint64_t generation) -> std::string {
    auto ran = flight.run("u", generation);
    if (!ran) return "failed";
    return *ran ? "ran" : "nothing";
  };
  std::thread first([&] { EXPECT_EQ(outcome(1), "failed"); });
  entered.wait();
  // Shares the failing run, or tries again after it and fails too: never a success.
  std::thread second([&] { EXPECT_EQ(outcome(1), "failed"); });
  release.count_down();
  first.join();
  second.join();

  fail = false;
  // before is 1 or 2, depending on whether the second caller shared the first run or made its own.
  const int before = runs;
  EXPECT_EQ(outcome(1), "ran");  // the failure was not remembered
  EXPECT_EQ(outcome(1), "nothing");
  EXPECT_EQ(runs, before + 1);
  // A new generation runs again. reset forgets what ran, so generation 2 runs once more.
  EXPECT_EQ(outcome(2), "ran");  // another login
  flight.reset();                // a restore
  EXPECT_EQ(outcome(2), "ran");
}

TEST_F(ServicesBootstrap, ARenamedSeedKeepsWorking) {
  call("services.bootstrap");
  const auto single = entryTitled("main", "Einzeltherapie");
  // Renames the seeded Einzeltherapie before the next login.
  call("services.update", {{"kind", "main"}, {"id", single["id"]}, {"title", "Einzeltherapie 50 min"}});

  logInAgain();
  call("services.bootstrap");
  EXPECT_EQ(countRows("service_main_catalog"), 5);  // the old title is not seeded again
  EXPECT_EQ(countRows("service_templates"), 3);
  // The template still refers to the renamed entry by id.
  EXPECT_EQ(templateNamed("Standardsitzung")["mainService"]["mainServiceId"], single["id"]);
  // Search finds the entry under its new title.
  const auto found = call("services.search", {{"kind", "main"}, {"query", "50 min"}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["id"], single["id"]);
}

TEST_F(ServicesBootstrap, ARenameBeforeTheTemplatesAreSeededLeavesThatTemplateWithoutItsService) {
  // Seeds only the main services, without the templates.
  call("services.seedDefaultsIfNeeded", {{"kind", "main"}});
  // After this rename no main service is titled "Einzeltherapie" in any case, so Standardsitzung's
  // lookup at bootstrap finds nothing.
  call("services.update", {{"kind", "main"}, {"id", entryTitled("main", "Einzeltherapie")["id"]}, {"title", "Einzel"}});
  // Titles are matched ignoring case.
  call("services.update", {{"kind", "main"}, {"id", entryTitled("main", "Beratung")["id"]}, {"title", "BERATUNG"}});
  call("services.bootstrap");
  // The template is still created and still marked default, only without a main service.
  EXPECT_TRUE(templateNamed("Standardsitzung")["mainService"].is_null());
  EXPECT_TRUE(templateNamed("Standardsitzung")["isDefault"].get<bool>());
  EXPECT_EQ(templateNamed("Erstsitzung")["mainService"]["mainServiceId"], entryTitled("main", "BERATUNG")["id"]);
}

TEST_F(ServicesBootstrap, TheUsersOwnDefaultTemplateSurvivesLaterStarts) {
  call("services.bootstrap");
  // The seeded default is deleted and the user's own template takes the default flag.
  call("service_templates.delete", {{"id", templateNamed("Standardsitzung")["id"]}});
  const auto own = call("service_templates.create", {{"name", "Meine Sitzung"}, {"isDefault", true}});

  logInAgain();
  call("services.bootstrap");
  // The later bootstrap neither recreates the deleted seed nor moves the default flag.
  EXPECT_TRUE(templateNamed("Standardsitzung").is_null());
  EXPECT_TRUE(templateNamed("Meine Sitzung")["isDefault"].get<bool>());
}

TEST_F(ServicesBootstrap, NeedsALogin) {
  // With the session ended, both catalog and template commands refuse with NOT_LOGGED_IN.
  session.end();
  EXPECT_EQ(refusal("services.bootstrap")["code"], "NOT_LOGGED_IN");
  EXPECT_EQ(refusal("services.getAll", {{"kind", "main"}})["code"], "NOT_LOGGED_IN");
  EXPECT_EQ(refusal("service_templates.getAll")["code"], "NOT_LOGGED_IN");
}

TEST_F(ServicesCatalog, PricesRoundTripWithTheirCents) {
  struct Case {
    std::string kind;
    json price;
    double stored;
  };
  // A comma or a dot works as the decimal separator, numbers are accepted directly, and
  // surrounding spaces are trimmed.
  const std::vector<Case> cases = {
      {"main", "23,45", 23.45}, {"main", "23.45", 23.45},   {"main", 23.45, 23.45},
      {"main", " 90 ", 90.0},   {"additional", "0,5", 0.5}, {"additional", "1234,56", 1234.56},
  };
  for (const auto& c : cases) {
    // Main entries carry pricePerUnit and additional entries carry price.
    const std::string field = c.kind == "main" ? "pricePerUnit" : "price";
    const auto created = call("services.create", {{"kind", c.kind}, {"title", "Leistung"}, {field, c.price}});
    EXPECT_EQ(created[field], c.stored) << c.price.dump();
    const auto read = call("services.getById", {{"kind", c.kind}, {"id", created["id"]}});
    EXPECT_EQ(read[field], c.stored) << c.price.dump();
  }
  const auto created = call("services.create", {{"kind", "main"}, {"title", "Kurz"}, {"pricePerUnit", "23,45"}});
  // typeof shows the price stored as a SQLite real, and reading it back gives exactly 23.45.
  auto stored =
      database->select("SELECT typeof(price_per_unit) AS type, price_per_unit FROM service_main_catalog WHERE id = ?",
                       {created["id"].get<std::string>()});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->front().text("type"), "real");
  EXPECT_EQ(stored->front().real("price_per_unit"), 23.45);
}

TEST_F(ServicesCatalog, BadInputIsRefusedFieldByFieldAndChangesNothing) {
  struct Case {
    json args;
    json fieldErrors;
  };
  const std::vector<Case> cases = {
      {{{"title", "  "}, {"pricePerUnit", ""}}, {{"title", "required"}, {"pricePerUnit", "required"}}},
      {{{"title", "A"}}, {{"pricePerUnit", "required"}}},
      {{{"title", "A"}, {"pricePerUnit", "0"}}, {{"pricePerUnit", "positive"}}},
      {{{"title", "A"}, {"pricePerUnit", "-5"}}, {{"pricePerUnit", "positive"}}},
      {{{"title", "A"}, {"pricePerUnit", "abc"}}, {{"pricePerUnit", "positive"}}},
      {{{"title", "A"}, {"pricePerUnit", "1.2.3"}}, {{"pricePerUnit", "positive"}}},
      {{{"title", "A"}, {"pricePerUnit", 10}, {"taxRate", 20}}, {{"taxRate", "invalid"}}},
      {{{"title", "A"}, {"pricePerUnit", 10}, {"unitDurationMinutes", "-5"}}, {{"unitDurationMinutes", "invalid"}}},
      {{{"title", "A"}, {"pricePerUnit", 10}, {"category", {{"builtinKey", "x"}, {"customCategoryId", "y"}}}},
       {{"category", "invalid"}}},
  };
  for (auto c : cases) {
    c.args["kind"] = "main";
    const auto error = refusal("services.create", c.args);
    EXPECT_EQ(error["kind"], "ValidationFailure") << c.args.dump();
    EXPECT_EQ(error["code"], "INVALID_SERVICE") << c.args.dump();
    EXPECT_EQ(error["fieldErrors"], c.fieldErrors) << c.args.dump();
  }
  // No refused create wrote a row.
  EXPECT_EQ(countRows("service_main_catalog"), 0);
}

TEST_F(ServicesCatalog, AnUnsetVatRateStaysUnsetAndOnlyAChosenRateIsStored) {
  const auto entry = call("services.create", {{"kind", "main"}, {"title", "A"}, {"pricePerUnit", "80"}});
  EXPECT_TRUE(entry["taxRate"].is_null());
  // Without a duration the entry gets 50 minutes; without a tax rate it stays null.
  EXPECT_EQ(entry["unitDurationMinutes"], 50);
  const auto id = entry["id"];

  // A rate of 0 is stored as a chosen rate, distinct from null.
  EXPECT_EQ(call("services.update", {{"kind", "main"}, {"id", id}, {"taxRate", 0}})["taxRate"], 0.0);
  EXPECT_EQ(call("services.update", {{"kind", "main"}, {"id", id}, {"taxRate", 0.2}})["taxRate"], 0.2);
  // Fields not sent stay as they are.
  EXPECT_EQ(call("services.update", {{"kind", "main"}, {"id", id}, {"title", "B"}})["taxRate"], 0.2);
  // An explicit null clears the rate.
  EXPECT_TRUE(call("services.update", {{"kind", "main"}, {"id", id}, {"taxRate", nullptr}})["taxRate"].is_null());
  auto stored = database->select("SELECT tax_rate FROM service_main_catalog WHERE id = ?", {id.get<std::string>()});
  // The column itself is NULL, not zero.
  EXPECT_TRUE(stored->front().isNull("tax_rate"));
}

TEST_F(ServicesCatalog, UpdatesWriteOnlyTheGivenFields) {
  clock.set(TimePoint{std::chrono::seconds{1'700'000'000}});
  // Title and tax paragraph are trimmed, a blank description becomes null, and a duration of "0"
  // falls back to 50.
  const auto entry = call("services.create", {{"kind", "main"},
                                              {"title", " Einzel "},
                                              {"description", "  "},
                                              {"pricePerUnit", "95"},
                                              {"unitDurationMinutes", "0"},
                                              {"taxParagraph", " § 6 Abs 1 Z 19 UStG "},
                                              {"category", {{"builtinKey", "income_psychotherapy_fee"}}}});
  EXPECT_EQ(entry["title"], "Einzel");
  EXPECT_TRUE(entry["description"].is_null());
  EXPECT_EQ(entry["unitDurationMinutes"], 50);
  EXPECT_EQ(entry["taxParagraph"], "§ 6 Abs 1 Z 19 UStG");
  EXPECT_EQ(entry["category"], (json{{"builtinKey", "income_psychotherapy_fee"}, {"customCategoryId", nullptr}}));

  clock.advance(std::chrono::minutes(5));
  const auto toggled = call("services.update", {{"kind", "main"}, {"id", entry["id"]}, {"isActive", false}});
  EXPECT_FALSE(toggled["isActive"].get<bool>());
  EXPECT_EQ(toggled["pricePerUnit"], 95.0);
  EXPECT_EQ(toggled["category"], entry["category"]);
  // updatedAt counts seconds, so five minutes on the fake clock add 300.
  EXPECT_EQ(toggled["updatedAt"].get<std::int64_t>(), entry["updatedAt"].get<std::int64_t>() + 300);
  // A deactivated entry drops out of getActive.
  EXPECT_TRUE(call("services.getActive", {{"kind", "main"}}).empty());

  // An explicit null clears the category.
  const auto cleared = call("services.update", {{"kind", "main"}, {"id", entry["id"]}, {"category", nullptr}});
  EXPECT_TRUE(cleared["category"].is_null());
  // The source cannot be changed after creation.
  EXPECT_EQ(call("services.update", {{"kind", "main"}, {"id", entry["id"]}, {"source", "gop"}})["source"], "custom");
}

TEST_F(ServicesCatalog, AnotherUsersEntryIsNotFound) {
  addUser("user-2");
  logInAgain("user-2");
  const auto theirs = call("services.create", {{"kind", "additional"}, {"title", "Fremd"}, {"price", 10}});
  logInAgain("user-1");
  // A read of another user's entry returns null rather than a refusal, while update and delete
  // refuse with SERVICE_NOT_FOUND.
  EXPECT_TRUE(call("services.getById", {{"kind", "additional"}, {"id", theirs["id"]}}).is_null());
  EXPECT_EQ(refusal("services.update", {{"kind", "additional"}, {"id", theirs["id"]}, {"title", "X"}})["code"],
            "SERVICE_NOT_FOUND");
  EXPECT_EQ(refusal("services.delete", {{"kind", "additional"}, {"id", theirs["id"]}})["code"], "SERVICE_NOT_FOUND");
  // user-2's row survives user-1's attempts.
  EXPECT_EQ(countRows("service_additional_catalog", "user-2"), 1);
  // A kind other than main or additional is refused.
  EXPECT_EQ(refusal("services.getAll", {{"kind", "neither"}})["code"], "INVALID_ARGUMENTS");
}

TEST_F(ServicesCatalog, SearchTakesTheQueryAsPlainTextIgnoringCaseAndAccents) {
  for (const char* title : {"100% Einzel", "Paar_therapie", "Paartherapie", "Ärztlicher Bericht", "Gruppe", "Kurz\\lang"}) {
    call("services.create", {{"kind", "main"}, {"title", title}, {"pricePerUnit", 50}});
  }
  // Deactivated here, so search must not offer it.
  call("services.update", {{"kind", "main"}, {"id", entryTitled("main", "Gruppe")["id"]}, {"isActive", false}});
  struct Case {
    std::string query;
    std::vector<std::string> found;
  };
  // % and _ match themselves, and so does a backslash. ä matches ä, a or ae in any case. SQL text
  // is taken literally and finds nothing. An empty query returns every active entry, in the order
  // the entries were created.
  const std::vector<Case> cases = {
      {"%", {"100% Einzel"}},
      {"_", {"Paar_therapie"}},
      {"paar_", {"Paar_therapie"}},
      {"PAAR", {"Paar_therapie", "Paartherapie"}},
      {"ärzt", {"Ärztlicher Bericht"}},
      {"ÄRZT", {"Ärztlicher Bericht"}},
      {"aerzt", {"Ärztlicher Bericht"}},
      {"arzt", {"Ärztlicher Bericht"}},
      {"\\", {"Kurz\\lang"}},
      {"z\\l", {"Kurz\\lang"}},
      {"' OR 1=1 --", {}},
      {"grup", {}},  // inactive entries are not offered
      {"", {"100% Einzel", "Paar_therapie", "Paartherapie", "Ärztlicher Bericht", "Kurz\\lang"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(titles(call("services.search", {{"kind", "main"}, {"query", c.query}})), c.found) << c.query;
  }
}

TEST_F(ServicesCatalog, DeletingAServiceTakesItOutOfTemplatesButSessionSnapshotsKeepTheirCopy) {
  call("services.bootstrap");
  const auto single = entryTitled("main", "Einzeltherapie");
  const auto report = entryTitled("additional", "Befundbericht");
  const auto first = templateNamed("Erstsitzung");
  // Erstsitzung now also points to Einzeltherapie, so deleting that service affects two templates.
  call("service_templates.setMainService", {{"templateId", first["id"]}, {"mainServiceId", single["id"]}});

  // A session that took snapshots of both entries.
  ASSERT_TRUE(
      database->execute("INSERT INTO profiles (id, user_id, first_name, last_name, code_name, created_at, "
                        "updated_at) VALUES ('p1', 'user-1', 'Eva', 'Muster', 'EM', 0, 0)"));
  ASSERT_TRUE(
      database->execute("INSERT INTO sessions (id, profile_id, session_name, date, time, created_at, "
                        "updated_at) VALUES ('s1', 'p1', 'EM_1_01.05.24', 0, 0, 0, 0)"));
  // A snapshot row stores its own title and price next to the catalog id it came from.
  ASSERT_TRUE(
      database->execute("INSERT INTO session_service_main (id, session_id, main_service_id, title, "
                        "price_per_unit, created_at, updated_at) VALUES ('m1', 's1', ?, 'Einzeltherapie', 90, 0, 0)",
                        {single["id"].get<std::string>()}));
  ASSERT_TRUE(
      database->execute("INSERT INTO session_service_additional (id, session_id, additional_service_id, title, "
                        "price, created_at, updated_at) VALUES ('a1', 's1', ?, 'Befundbericht', 45, 0, 0)",
                        {report["id"].get<std::string>()}));

  call("services.delete", {{"kind", "main"}, {"id", single["id"]}});
  call("services.delete", {{"kind", "additional"}, {"id", report["id"]}});

  // Both templates lose their main service, and Erstsitzung loses its only additional row.
  EXPECT_TRUE(templateNamed("Standardsitzung")["mainService"].is_null());
  EXPECT_TRUE(templateNamed("Erstsitzung")["mainService"].is_null());
  EXPECT_TRUE(templateNamed("Erstsitzung")["additionalServices"].empty());
  auto mainSnapshot = database->select("SELECT main_service_id, title, price_per_unit FROM session_service_main");
  ASSERT_EQ(mainSnapshot->size(), 1u);
  // The snapshot's link to the catalog becomes NULL, while its copied title and price stay.
  EXPECT_TRUE(mainSnapshot->front().isNull("main_service_id"));
  EXPECT_EQ(mainSnapshot->front().text("title"), "Einzeltherapie");
  EXPECT_EQ(mainSnapshot->front().real("price_per_unit"), 90.0);
  auto additionalSnapshot = database->select("SELECT additional_service_id, title FROM session_service_additional");
  ASSERT_EQ(additionalSnapshot->size(), 1u);
  EXPECT_TRUE(additionalSnapshot->front().isNull("additional_service_id"));
  EXPECT_EQ(additionalSnapshot->front().text("title"), "Befundbericht");
}

TEST_F(ServicesCatalog, TheDialogIsOfferedTheBillingAccountsRatesOrTheStandardOnes) {
  // Without a billing-account source, the fallback rates are offered and marked as not coming from
  // the account.
  EXPECT_EQ(call("services.taxRateChoices"),
            (json{{"percentages", {0, 10, 13, 19, 20}}, {"fromBillingAccount", false}}));

  struct Case {
    services::AllowedVatPercentagesSource source;
    json answer;
  };
  // The account's rates pass through in the account's order.
  const std::vector<Case> cases = {
      {[](const std::string&) -> Result<std::optional<std::vector<double>>> { return std::vector<double>{20, 0}; },
       {{"percentages", {20, 0}}, {"fromBillingAccount", true}}},
      // A billing account that cannot be read still leaves the dialog usable.
      {[](const std::string&) -> Result<std::optional<std::vector<double>>> {
         return err(FailureKind::Database, "locked");
       },
       {{"percentages", {0, 10, 13, 19, 20}}, {"fromBillingAccount", false}}},
  };
  for (const auto& c : cases) {
    // A fresh table per case, registered without afterSeeding, carries only that case's source.
    CommandTable table(session);
    registerServicesCommands(table, ServicesCommandDeps{.database = *database,
                                                        .session = session,
                                                        .events = events,
                                                        .clock = clock,
                                                        .allowedVatPercentages = c.source});
    EXPECT_EQ(table.invoke("services.taxRateChoices", json::object())["value"], c.answer);
  }
}

TEST(ServicesTaxRateChoices, TheAccountsRatesOrTheStandardOnes) {
  // With no account rates, the fallback list is used.
  EXPECT_EQ(services::taxRateChoices(std::nullopt).percentages, services::kFallbackVatPercentages);
  EXPECT_FALSE(services::taxRateChoices(std::vector<double>{}).fromBillingAccount);
  // A duplicate 20 and the value 150 are dropped, and the remaining rates keep their order: 20, 0,
  // 10.
  const auto fromAccount = services::taxRateChoices(std::vector<double>{20, 0, 20, 150, 10});
  EXPECT_EQ(fromAccount.percentages, (std::vector<double>{20, 0, 10}));
  EXPECT_TRUE(fromAccount.fromBillingAccount);
}

}  // namespace
}  // namespace caravell
