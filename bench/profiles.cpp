// The profile list for a practice of ten years: 10,000 clients and 100,000 sessions in a
// real SQLCipher database. Times the `profiles.getAllProfiles` command (search term, default sort,
// answer as the page gets it) against the bare SQL query of the same rows, interleaved in
// one run, and prints "RESULT <name> <value> <unit>".
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "features/profiles/application/profile_use_cases.hpp"
#include "features/profiles/commands.hpp"
#include "features/profiles/profiles_json.hpp"
#include "features/sessions/data/session_counts.hpp"
#include "platform/clock.hpp"
#include "platform/uuid.hpp"

namespace {

using caravell::bench::median;
using caravell::bench::timed;
constexpr int kProfiles = 10'000;
constexpr int kSessions = 100'000;
// Twenty-five kept runs per measurement; two more are made first and discarded.
constexpr int kRuns = 25;
constexpr const char* kUser = "bench-user";
// "er" occurs in many of the last names below, such as Gruber, Huber and Berger, so the search
// keeps a large share of the clients.
constexpr const char* kSearchTerm = "er";

// The name pools include non-ASCII letters such as Ö, É and ë, so the search and sort also meet
// multibyte text.
const std::vector<std::string> kFirstNames = {
    "Anna", "Lukas", "Sophie", "Jonas", "Marie", "Elias", "Lena", "Paul", "Johanna", "Felix", "Katharina", "Maximilian",
    "Theresa", "Jakob", "Hannah", "Simon", "Sarah", "Tobias", "Julia", "Florian", "Verena", "Stefan", "Özlem", "Émile",
    "Zoë", "Jürgen", "Agnieszka", "Mehmet", "Ingrid", "Wolfgang"};
const std::vector<std::string> kLastNames = {
    "Gruber", "Huber", "Bauer", "Wagner", "Müller", "Pichler", "Steiner", "Moser", "Mayer", "Hofer", "Leitner", "Berger",
    "Fuchs", "Eder", "Fischer", "Schmid", "Winkler", "Weber", "Schwarz", "Maier", "Schneider", "Reiter", "Mayr",
    "Schmidt", "Wimmer", "Egger", "Brunner", "Lang", "Baumgartner", "Auer", "Öztürk", "Ćosić", "Nowak", "Dvořák"};

[[noreturn]] void fail(const std::string& what) { caravell::bench::fail("bench-profiles", what); }

}  // namespace

int main() {
  using namespace caravell;
  bench::BenchDatabase store("bench-profiles", kUser);
  db::DatabaseClient& database = store.client();

  // A fixed seed gives every run the same names, numbers and session owners.
  std::mt19937 random(8);
  // Picks by modulo over the pool size.
  auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
  // Holds the profile ids in insertion order so that sessions can pick their owners from them.
  std::vector<std::string> ids;
  const auto filled = database.withTransaction([&](db::Transaction& tx) -> Result<void> {
    for (int i = 0; i < kProfiles; ++i) {
      const std::string id = newUuidV4();
      ids.push_back(id);
      // Every third profile has no profile number; the others get one from 0 to 4999, and
      // duplicates are possible.
      const db::Value number = i % 3 == 0 ? db::Value() : db::Value(static_cast<std::int64_t>(random() % 5000));
      auto done = tx.execute(
          "INSERT INTO profiles (id, user_id, first_name, last_name, code_name, profile_number, email, phone_number, "
          "is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
          {id, kUser, pick(kFirstNames), pick(kLastNames), "C" + std::to_string(i), number,
           "client" + std::to_string(i) + "@example.at", "+43 660 " + std::to_string(1'000'000 + i), i % 7 != 0});
      if (!done) return err(done.error());
    }
    // Each session goes to a uniformly random profile, with its index as its date, so the counts
    // per client vary around ten.
    for (int i = 0; i < kSessions; ++i) {
      auto done = tx.execute(
          "INSERT INTO sessions (id, profile_id, session_name, date, time, created_at, updated_at) "
          "VALUES (?, ?, 'S', ?, 0, 0, 0)",
          {newUuidV4(), ids[random() % ids.size()], static_cast<std::int64_t>(i)});
      if (!done) return err(done.error());
    }
    return {};
  });
  if (!filled) fail("filling failed: " + filled.error().message);

  SessionContext session;
  // The command table runs its commands as the session user, which is kUser here.
  session.begin({.id = kUser, .name = "bench"});
  CommandTable table(session);
  auto seams = std::make_shared<profiles::ProfileSeams>();
  // The profile use cases get their session counts through this seam; the lambda holds a reference
  // to database, which outlives it.
  seams->sessionCounts = [&database](const std::vector<std::string>& ids) {
    return sessions::countSessionsByProfile(database, ids);
  };
  registerProfilesCommands(table, {.database = database, .clock = systemClock(), .seams = seams});

  const nlohmann::json listArgs = {{"filter", {{"searchTerm", kSearchTerm}}}};
  // The numbered ?2 is used five times but bound once, and ESCAPE makes backslash the escape
  // character of the pattern.
  const std::string search =
      " AND (p.first_name LIKE ?2 ESCAPE '\\' OR p.last_name LIKE ?2 ESCAPE '\\' OR p.code_name LIKE ?2 ESCAPE '\\'"
      " OR p.email LIKE ?2 ESCAPE '\\' OR p.phone_number LIKE ?2 ESCAPE '\\')";
  // The same rows and columns, session counts included, filtered and ordered by the database alone.
  const std::string bareSql =
      "SELECT p.id, p.first_name, p.last_name, p.code_name, p.avatar_path, p.profile_number, p.is_active, "
      "p.is_example, COALESCE(c.n, 0) AS number_of_sessions FROM profiles p "
      "LEFT JOIN (SELECT profile_id, COUNT(*) AS n FROM sessions GROUP BY profile_id) c ON c.profile_id = p.id "
      "WHERE p.user_id = ?1" + search + " ORDER BY p.last_name, p.first_name, p.id";
  // For comparison: the profile rows alone, without their session counts.
  const std::string namesOnlySql =
      "SELECT p.id, p.first_name, p.last_name, p.code_name, p.avatar_path, p.profile_number, p.is_active, "
      "p.is_example FROM profiles p WHERE p.user_id = ?1" + search + " ORDER BY p.last_name, p.first_name, p.id";
  // Binds ?1 to kUser and ?2 to "%er%", which is shared by both bare queries.
  const db::Params bareParams = {kUser, std::string("%") + kSearchTerm + "%"};

  // Calling the use case directly times the list without building the JSON answer of the command.
  profiles::ProfileUseCases useCases(database, systemClock(), seams);
  // The filter is normalised once, outside the timed calls.
  const auto filter = profiles::normalizeProfileFilter(listArgs["filter"]);

  std::size_t listRows = 0;
  std::size_t bareRows = 0;
  std::vector<double> listTimes, useCaseTimes, bareTimes, namesOnlyTimes, fullListTimes, narrowTimes;
  // The two extra runs are discarded by the run >= 2 test below.
  for (int run = 0; run < kRuns + 2; ++run) {
    const double listMs = timed([&] {
      auto answer = table.invoke("profiles.getAllProfiles", listArgs);
      if (answer["ok"] != true) fail("profiles.getAllProfiles failed: " + answer.dump());
      // Keeps the row count of the latest run for the comparison after the loop.
      listRows = answer["value"]["items"].size();
    });
    const double bareMs = timed([&] {
      auto rows = database.select(bareSql, bareParams);
      if (!rows) fail("bare query failed: " + rows.error().message);
      bareRows = rows->size();
    });
    const double useCaseMs = timed([&] {
      if (!useCases.getAllProfiles(kUser, filter)) fail("getAllProfiles failed");
    });
    const double namesOnlyMs = timed([&] {
      if (!database.select(namesOnlySql, bareParams)) fail("names-only query failed");
    });
    const double narrowMs = timed([&] {
      // "client123" matches only the emails client123@… and client1230@… to client1239@…, that is,
      // 11 profiles.
      if (table.invoke("profiles.getAllProfiles", {{"filter", {{"searchTerm", "client123"}}}})["ok"] != true) fail("narrow search failed");
    });
    const double fullMs = timed([&] {
      // Without a filter the command returns all 10,000 profiles.
      if (table.invoke("profiles.getAllProfiles", nlohmann::json::object())["ok"] != true) fail("profiles.getAllProfiles without filter failed");
    });
    // The first two runs warm the page cache and the prepared statements.
    if (run >= 2) {
      listTimes.push_back(listMs);
      bareTimes.push_back(bareMs);
      useCaseTimes.push_back(useCaseMs);
      namesOnlyTimes.push_back(namesOnlyMs);
      fullListTimes.push_back(fullMs);
      narrowTimes.push_back(narrowMs);
    }
  }
  // Only the counts from the last run are compared.
  if (listRows != bareRows) fail("the list and the bare query disagree on the rows");

  const double list = median(listTimes);
  const double bare = median(bareTimes);
  std::cout << "profiles: " << kProfiles << ", sessions: " << kSessions << ", rows matching \"" << kSearchTerm
            << "\": " << listRows << ", runs: " << kRuns << " (medians)\n";
  std::cout << "RESULT profiles_list_search_ms " << list << " ms\n";
  std::cout << "RESULT profiles_list_search_without_answer_ms " << median(useCaseTimes) << " ms\n";
  std::cout << "RESULT profiles_bare_query_ms " << bare << " ms\n";
  std::cout << "RESULT profiles_bare_query_without_session_counts_ms " << median(namesOnlyTimes) << " ms\n";
  std::cout << "RESULT profiles_list_all_ms " << median(fullListTimes) << " ms\n";
  std::cout << "RESULT profiles_list_narrow_search_ms " << median(narrowTimes) << " ms\n";
  // The list command's median over the bare query's median.
  std::cout << "RESULT profiles_list_ratio " << list / bare << " ratio\n";
  return 0;
}
