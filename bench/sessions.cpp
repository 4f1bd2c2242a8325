// Sessions for a practice of ten years: 10,000 clients and 100,000 sessions, each with
// a main service and every other one with an additional service, goals and events, in a
// real SQLCipher database. Times one client's filtered `sessions.getAll`,
// `sessions.getUnbilledSessions` and one client's timeline (`clinical.getOverview`), each
// answered as the page gets it, against the bare SQL reading the same rows, interleaved
// in one run, and prints "RESULT <name> <value> <unit>".
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "features/clinical/commands.hpp"
#include "features/sessions/commands.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"
#include "platform/uuid.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"

namespace {

using caravell::bench::median;
using caravell::bench::timed;
constexpr int kProfiles = 10'000;
// With 400 sessions going to the first client, the other 99,600 are spread over the remaining
// 9,999 clients.
constexpr int kSessions = 100'000;
// The client the list is timed for: a long therapy, several years weekly.
constexpr int kBusyClientSessions = 400;
// Goals and events across the practice; the busy client's share is fixed below.
constexpr int kGoals = 30'000;
constexpr int kEvents = 30'000;
constexpr int kBusyClientGoals = 25;
constexpr int kBusyClientEvents = 60;
constexpr int kRuns = 9;
// All commands and bare queries run for this user.
constexpr const char* kUser = "bench-user";

[[noreturn]] void fail(const std::string& what) { caravell::bench::fail("bench-sessions", what); }

}  // namespace

int main() {
  using namespace caravell;
  bench::BenchDatabase store("bench-sessions", kUser);
  db::DatabaseClient& database = store.client();

  const TimeZone zone("Europe/Vienna");
  const std::int64_t start = 1'483'228'800;  // 2017-01-01
  // One week in seconds, which paces the busy client's sessions and the spread of dates.
  const std::int64_t week = 7 * 24 * 3600;
  // A fixed seed gives every run the same owners, dates and billing marks.
  std::mt19937 random(11);
  std::vector<std::string> ids;
  const auto filled = database.withTransaction([&](db::Transaction& tx) -> Result<void> {
    for (int i = 0; i < kProfiles; ++i) {
      const std::string id = newUuidV4();
      ids.push_back(id);
      auto done = tx.execute(
          "INSERT INTO profiles (id, user_id, first_name, last_name, code_name, is_active, created_at, updated_at) "
          "VALUES (?, ?, 'Vor', 'Nach', ?, 1, 0, 0)",
          {id, kUser, "C" + std::to_string(i)});
      if (!done) return err(done.error());
    }
    // A running count per owner numbers each client's sessions in their names.
    std::vector<int> counters(kProfiles, 0);
    for (int i = 0; i < kSessions; ++i) {
      // The first 400 sessions belong to profile 0 and every other session to one of profiles 1 to
      // 9,999, so profile 0 has exactly 400.
      const int owner = i < kBusyClientSessions ? 0 : 1 + static_cast<int>(random() % (kProfiles - 1));
      // The busy client's sessions fall weekly at nine hours after the start of each week from the
      // start; all other sessions fall at random within 520 weeks.
      const std::int64_t at = i < kBusyClientSessions ? start + i * week + 9 * 3600
                                                      : start + static_cast<std::int64_t>(random() % (520 * week));
      const std::string sessionId = newUuidV4();
      // About one session in three is billed, with billed_at equal to its date and "tx" as its
      // account element.
      const bool billed = random() % 3 == 0;
      auto done = tx.execute(
          "INSERT INTO sessions (id, profile_id, session_name, date, time, billed_at, account_element_id, created_at, "
          "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)",
          {sessionId, ids[static_cast<std::size_t>(owner)],
           "C" + std::to_string(owner) + "_" + std::to_string(++counters[static_cast<std::size_t>(owner)]) + "_01.01.17",
           at, at, billed ? db::Value(at) : db::Value(), billed ? db::Value("tx") : db::Value()});
      if (!done) return err(done.error());
      // Every session has one main service at 110.5; every fourth has a tax rate of 0.2 and the
      // others have none.
      done = tx.execute(
          "INSERT INTO session_service_main (id, session_id, title, price_per_unit, units, tax_rate, created_at, "
          "updated_at) VALUES (?, ?, 'Einzelsitzung', 110.5, 1, ?, 0, 0)",
          {newUuidV4(), sessionId, i % 4 == 0 ? db::Value(0.2) : db::Value()});
      if (!done) return err(done.error());
      // Even sessions get an additional service, which is not selected when the index is divisible
      // by 6, so two of every three additional services are selected.
      if (i % 2 == 0) {
        done = tx.execute(
            "INSERT INTO session_service_additional (id, session_id, title, price, quantity, is_selected, created_at, "
            "updated_at) VALUES (?, ?, 'Bericht', 25, 1, ?, 0, 0)",
            {newUuidV4(), sessionId, i % 6 != 0});
        if (!done) return err(done.error());
      }
    }
    // Goals and events, most of them spread over the practice, some for the busy client.
    for (int i = 0; i < kGoals + kEvents; ++i) {
      const bool goal = i < kGoals;
      const int index = goal ? i : i - kGoals;
      // The first 25 goal indices and the first 60 event indices go to profile 0; the rest go to
      // random other profiles.
      const bool busy = index < (goal ? kBusyClientGoals : kBusyClientEvents);
      // Others are drawn only from profiles 1 onward, so profile 0 gets exactly the busy share.
      const auto& owner = ids[busy ? 0 : 1 + random() % (kProfiles - 1)];
      const std::int64_t at = start + static_cast<std::int64_t>(random() % (520 * week));
      // Every third goal is achieved, one week after it was created.
      auto done = goal ? tx.execute("INSERT INTO profile_goals (id, profile_id, title, is_achieved, achieved_date, "
                                    "created_at, updated_at) VALUES (?, ?, 'Ziel', ?, ?, ?, ?)",
                                    {newUuidV4(), owner, index % 3 == 0, index % 3 == 0 ? db::Value(at + week) : db::Value(),
                                     at, at})
                       : tx.execute("INSERT INTO profile_events (id, profile_id, title, description, event_date, "
                                    "created_at, updated_at) VALUES (?, ?, 'Ereignis', 'Notiz', ?, ?, ?)",
                                    {newUuidV4(), owner, at, at, at});
      if (!done) return err(done.error());
    }
    // Profile 0 gets four diagnoses with alternating codes, and only the first is active.
    for (int i = 0; i < 4; ++i) {
      auto done = tx.execute("INSERT INTO profile_diagnostics (id, profile_id, clinical_code_id, doctor, contact, date, "
                             "status, created_at, updated_at) VALUES (?, ?, ?, '', '', ?, ?, ?, ?)",
                             {newUuidV4(), ids[0], i % 2 == 0 ? "F32.1" : "F41.1", start + i * week,
                              i == 0 ? "active" : "inactive", start, start});
      if (!done) return err(done.error());
    }
    return {};
  });
  // A failed fill stops the bench before anything is timed.
  if (!filled) fail("filling failed: " + filled.error().message);

  SessionContext session;
  session.begin({.id = kUser, .name = "bench"});
  CommandTable table(session);
  // The session use cases get no seams here.
  auto useCases = std::make_shared<sessions::SessionUseCases>(database, systemClock(), zone, nullptr);
  sessions::registerSessionsCommands(table, useCases);
  // The overview alone: finance, documents and the calendar hand in nothing here.
  const auto catalog = std::make_shared<clinical::CodeCatalog>();
  clinical::ClinicalUseCases clinicalUseCases{
      .diagnoses = std::make_shared<clinical::DiagnosisUseCases>(database, systemClock(), catalog),
      .therapy = std::make_shared<clinical::TherapyUseCases>(database, systemClock()),
      .metrics = std::make_shared<clinical::MetricUseCases>(database, systemClock()),
      .overview = nullptr,
  };
  // Built after the struct because it needs the diagnoses use cases that are already stored in it.
  clinicalUseCases.overview = std::make_shared<clinical::OverviewUseCases>(database, systemClock(),
                                                                           clinicalUseCases.diagnoses, nullptr);
  clinical::registerClinicalCommands(table, clinicalUseCases);

  // One client's sessions of 2018, searched by its code name, unbilled only.
  const nlohmann::json listArgs = {
      {"profileId", ids[0]},
      {"filter", {{"searchTerm", "c0_"}, {"billedFilter", "unbilled"}, {"startDate", "2018-01-01"}, {"endDate", "2018-12-31"}}}};
  // The 2018 range as epoch seconds in the practice's zone: from the start of 2018-01-01 up to,
  // but not including, the start of 2019-01-01, so the inclusive endDate of 2018-12-31 is fully
  // covered.
  const std::int64_t from = std::chrono::duration_cast<std::chrono::seconds>(
                                zone.startOfDay({2018, 1, 1}).time_since_epoch()).count();
  const std::int64_t until = std::chrono::duration_cast<std::chrono::seconds>(
                                 zone.startOfDay({2019, 1, 1}).time_since_epoch()).count();
  // The same rows and their gross amounts, filtered and ordered by the database alone.
  // The gross per session from both service tables, summed once per table.
  const std::string amounts =
      " LEFT JOIN session_service_main m ON m.session_id = s.id"
      " LEFT JOIN (SELECT session_id, SUM(price * quantity * multiplier * (1 + COALESCE(tax_rate, 0))) AS gross"
      " FROM session_service_additional WHERE is_selected = 1 GROUP BY session_id) a ON a.session_id = s.id";
  const std::string grossColumn =
      "COALESCE(m.price_per_unit * m.units * m.multiplier * (1 + COALESCE(m.tax_rate, 0)), 0) + COALESCE(a.gross, 0)";
  // Reads profile 0's unbilled 2018 sessions through the owner. The backslash-escaped '_' matches
  // a literal underscore rather than any single character. The main service is joined directly and
  // the additional services are pre-summed per session, so each session gives one row. With a
  // multiplier of 1, a main service of 110.5 at 0.2 gives 132.6.
  const std::string bareListSql =
      "SELECT s.*, " + grossColumn + " AS gross FROM sessions s JOIN profiles p ON p.id = s.profile_id" + amounts +
      " WHERE p.user_id = ? AND s.profile_id = ? AND s.session_name LIKE '%c0\\_%' ESCAPE '\\' "
      "AND s.date >= ? AND s.date < ? AND s.billed_at IS NULL AND s.excluded_from_finances = 0 ORDER BY s.date, s.id";
  // The unbilled sessions of all the user's clients, in the order of their dates.
  const std::string bareUnbilledSql =
      "SELECT s.*, " + grossColumn + " AS gross FROM sessions s JOIN profiles p ON p.id = s.profile_id" + amounts +
      " WHERE p.user_id = ? AND s.billed_at IS NULL AND s.excluded_from_finances = 0 ORDER BY s.date, s.id";

  // What the timeline is made of, one statement per kind of row, through the owner.
  const std::vector<std::string> bareTimelineSql = {
      "SELECT created_at FROM profiles WHERE id = ?2 AND user_id = ?1",
      "SELECT s.id, s.session_name, s.date, s.billed_at, s.account_element_id FROM sessions s JOIN profiles p ON "
      "p.id = s.profile_id WHERE p.user_id = ?1 AND s.profile_id = ?2 ORDER BY s.date, s.time, s.id",
      "SELECT g.id, g.profile_id, g.title, g.description, g.is_achieved, g.achieved_date, g.achieved_session_id, "
      "g.created_at FROM profile_goals g JOIN profiles p ON p.id = g.profile_id WHERE p.user_id = ?1 AND "
      "g.profile_id = ?2 ORDER BY g.created_at DESC, g.id",
      "SELECT e.id, e.profile_id, e.title, e.description, e.event_date, e.created_at FROM profile_events e JOIN "
      "profiles p ON p.id = e.profile_id WHERE p.user_id = ?1 AND e.profile_id = ?2 ORDER BY e.event_date DESC, "
      "e.created_at DESC, e.id",
      "SELECT d.id, d.clinical_code_id, d.status FROM profile_diagnostics d JOIN profiles p ON p.id = d.profile_id "
      "WHERE p.user_id = ?1 AND d.profile_id = ?2 ORDER BY d.date DESC, d.created_at DESC, d.id",
  };
  // The timeline command is asked for profile 0 only.
  const nlohmann::json timelineArgs = {{"profileId", ids[0]}};

  std::size_t listRows = 0, bareListRows = 0, unbilledRows = 0, bareUnbilledRows = 0, timelineRows = 0,
              bareTimelineRows = 0;
  std::vector<double> listTimes, bareListTimes, unbilledTimes, bareUnbilledTimes, unbilledUseCaseTimes, timelineTimes,
      bareTimelineTimes;
  // The first two runs are discarded by the run >= 2 test below.
  for (int run = 0; run < kRuns + 2; ++run) {
    const double listMs = timed([&] {
      auto answer = table.invoke("sessions.getAll", listArgs);
      if (answer["ok"] != true) fail("sessions.getAll failed: " + answer.dump());
      listRows = answer["value"]["items"].size();
    });
    const double bareListMs = timed([&] {
      auto rows = database.select(bareListSql, {kUser, ids[0], from, until});
      if (!rows) fail("bare list failed: " + rows.error().message);
      bareListRows = rows->size();
    });
    const double unbilledMs = timed([&] {
      // The unbilled list takes no arguments, and its value is the array of sessions itself.
      auto answer = table.invoke("sessions.getUnbilledSessions", nlohmann::json::object());
      if (answer["ok"] != true) fail("sessions.getUnbilledSessions failed: " + answer.dump().substr(0, 300));
      unbilledRows = answer["value"].size();
    });
    const double bareUnbilledMs = timed([&] {
      auto rows = database.select(bareUnbilledSql, {kUser});
      if (!rows) fail("bare unbilled failed: " + rows.error().message);
      bareUnbilledRows = rows->size();
    });
    const double unbilledUseCaseMs = timed([&] {
      if (!useCases->getUnbilledSessions(kUser)) fail("getUnbilledSessions failed");
    });
    const double timelineMs = timed([&] {
      auto answer = table.invoke("clinical.getOverview", timelineArgs);
      if (answer["ok"] != true) fail("clinical.getOverview failed: " + answer.dump().substr(0, 300));
      timelineRows = answer["value"]["timeline"].size();
    });
    const double bareTimelineMs = timed([&] {
      std::size_t rows = 0;
      for (const auto& sql : bareTimelineSql) {
        // Each statement binds ?1 to the user and ?2 to profile 0. For the busy client they read 1
        // + 400 + 25 + 60 + 4 = 490 rows, so the check below requires at least 485 timeline
        // entries.
        auto read = database.select(sql, {kUser, ids[0]});
        if (!read) fail("bare timeline failed: " + read.error().message);
        rows += read->size();
      }
      bareTimelineRows = rows;
    });
    // The first two runs warm the page cache and the prepared statements.
    if (run >= 2) {
      listTimes.push_back(listMs);
      bareListTimes.push_back(bareListMs);
      unbilledTimes.push_back(unbilledMs);
      bareUnbilledTimes.push_back(bareUnbilledMs);
      unbilledUseCaseTimes.push_back(unbilledUseCaseMs);
      timelineTimes.push_back(timelineMs);
      bareTimelineTimes.push_back(bareTimelineMs);
    }
  }
  // Only the counts from the last run are compared.
  if (listRows != bareListRows) fail("the list and the bare query disagree on the rows");
  if (unbilledRows != bareUnbilledRows) fail("the unbilled list and the bare query disagree on the rows");

  // The timeline has an entry per row read, one more per billed session and achieved goal,
  // and none for the diagnoses; it must not be shorter than the sessions, goals and events.
  if (timelineRows < bareTimelineRows - 4 - 1) fail("the timeline misses rows the bare query read");

  const double list = median(listTimes), bareList = median(bareListTimes);
  const double unbilled = median(unbilledTimes), bareUnbilled = median(bareUnbilledTimes);
  std::cout << "clients: " << kProfiles << ", sessions: " << kSessions << ", listed: " << listRows
            << ", unbilled: " << unbilledRows << ", timeline entries: " << timelineRows << ", runs: " << kRuns << " (medians)\n";
  std::cout << "RESULT sessions_client_list_ms " << list << " ms\n";
  std::cout << "RESULT sessions_client_list_bare_query_ms " << bareList << " ms\n";
  std::cout << "RESULT sessions_client_list_ratio " << list / bareList << " ratio\n";
  std::cout << "RESULT sessions_unbilled_ms " << unbilled << " ms\n";
  std::cout << "RESULT sessions_unbilled_without_answer_ms " << median(unbilledUseCaseTimes) << " ms\n";
  std::cout << "RESULT sessions_unbilled_bare_query_ms " << bareUnbilled << " ms\n";
  std::cout << "RESULT sessions_unbilled_ratio " << unbilled / bareUnbilled << " ratio\n";
  // Each ratio is the command's median over the bare SQL's median.
  const double timeline = median(timelineTimes), bareTimeline = median(bareTimelineTimes);
  std::cout << "RESULT sessions_client_timeline_ms " << timeline << " ms\n";
  std::cout << "RESULT sessions_client_timeline_bare_query_ms " << bareTimeline << " ms\n";
  std::cout << "RESULT sessions_client_timeline_ratio " << timeline / bareTimeline << " ratio\n";
  return 0;
}
