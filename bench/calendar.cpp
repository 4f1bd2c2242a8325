// The calendar grid's range for a week in year nine of a ten-year practice, in a real
// SQLCipher database, as the page gets it (`calendar.getRange`):
// - with 500 weekly masters over ten years, each with exclusions, against libical alone
//   iterating the same rules over the same ten years;
// - with 100,000 session appointments (and their sessions), against the bare range query.
// Interleaved runs, medians; prints "RESULT <name> <value> <unit>".
#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crypto/random.hpp"
#include "db/database_client.hpp"
#include "db/migrations.hpp"
#include "features/calendar/commands.hpp"
#include "features/calendar/domain/appointment.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"
#include "platform/uuid.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int kMasters = 500;
constexpr int kExclusionsPerMaster = 20;
constexpr int kSessionAppointments = 100'000;
constexpr int kRuns = 9;
constexpr const char* kUser = "bench-user";
constexpr std::int64_t kWeek = 7 * 24 * 3600;
// Whole weeks added to this instant keep the same weekday and UTC time of day, so every master
// below starts on a weekday at a fixed hour.
constexpr std::int64_t kFirstMonday = 1'483'311'600;  // 2017-01-01 23:00 UTC: Monday 2 Jan, 00:00 in Vienna
// 520 weeks is 314,496,000 seconds; it sets both how far each rule runs and the span the session
// appointments are scattered over.
constexpr std::int64_t kTenYears = 520 * kWeek;

double msSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Takes the vector by value so sorting leaves the caller's order alone; with kRuns = 9 timings it
// returns the element at index 4, the true middle, and it needs at least one value.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Exits before any RESULT line is printed, so a run that went wrong leaves no numbers behind.
[[noreturn]] void fail(const std::string& what) {
  std::cerr << "bench-calendar: " << what << "\n";
  std::exit(1);
}

struct Store {
  std::filesystem::path dir;
  std::unique_ptr<caravell::db::DatabaseClient> database;
  // The reset comes first because the destructor body runs before members are destroyed; without
  // it the folder would be deleted while the client still holds its files open.
  ~Store() {
    database.reset();
    std::filesystem::remove_all(dir);
  }
};

// Each store gets its own temp folder with a random suffix, so the two stores here do not share a
// database, and the user row that appointments and profiles point at exists before any filling.
std::unique_ptr<Store> openStore(const std::string& name) {
  using namespace caravell;
  auto store = std::make_unique<Store>();
  store->dir = std::filesystem::temp_directory_path() / ("caravell-bench-calendar-" + name + "-" + randomHex(6));
  std::filesystem::create_directories(store->dir);
  store->database = std::make_unique<db::DatabaseClient>(store->dir);
  if (!store->database->initializeDatabase("bench-passphrase-0123456789abcdef", "bench")) fail("database did not open");
  if (!db::runMigrations(*store->database)) fail("migrations failed");
  if (!store->database->execute("INSERT INTO users (id, email, name) VALUES (?, 'b@example.at', 'bench')", {kUser})) {
    fail("user insert failed");
  }
  return store;
}

// Formats a Unix instant as a UTC iCalendar time for the rule's UNTIL; the library's text is
// copied into the std::string before anything else can touch it.
std::string utcRuleTime(std::int64_t instant) {
  icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(instant), 0, icaltimezone_get_utc_timezone());
  return icaltime_as_ical_string(t);
}

// Keeps each master's start and rule in memory so the libical baseline iterates exactly what was
// stored.
struct Master {
  std::int64_t start;
  std::string rule;
};

}  // namespace

int main() {
  using namespace caravell;
  const TimeZone zone("Europe/Vienna");
  // A fixed seed makes the exclusions and session times identical on every run; the generator is
  // drawn from first for the masters, then for the sessions, so that order fixes the values.
  std::mt19937 random(17);
  // A week in year nine.
  const std::int64_t weekFrom = kFirstMonday + 8 * 52 * kWeek + 10 * kWeek;
  const std::int64_t weekTo = weekFrom + kWeek;

  // ---- 500 weekly masters over ten years ----
  auto masters = openStore("masters");
  std::vector<Master> rules;
  auto filled = masters->database->withTransaction([&](db::Transaction& tx) -> Result<void> {
    for (int i = 0; i < kMasters; ++i) {
      // i % 5 picks Monday to Friday and 8 + i % 10 the hour; for i = 13 that is 3 days and 11
      // hours after the first Monday, a Thursday at 11:00 in Vienna.
      const std::int64_t start = kFirstMonday + (i % 5) * 86'400 + (8 + i % 10) * 3600;
      const std::string rule = "FREQ=WEEKLY;INTERVAL=1;UNTIL=" + utcRuleTime(start + kTenYears);
      nlohmann::json exclusions = nlohmann::json::array();
      for (int e = 0; e < kExclusionsPerMaster; ++e) {
        // random() % 520 picks one of the 520 weeks, so the same week can be drawn twice and a
        // master may end up with fewer than 20 distinct exclusions.
        exclusions.push_back(calendar::instanceDateOf(start + static_cast<std::int64_t>(random() % 520) * kWeek));
      }
      const std::string id = newUuidV4();
      auto done = tx.execute(
          "INSERT INTO calendar_appointments (id, subject, start_time, end_time, created_at, updated_at, time_zone, "
          "recurrence_rule, recurrence_id, recurrence_exceptions) VALUES (?, ?, ?, ?, 0, 0, 'Europe/Vienna', ?, ?, ?)",
          {id, "Gruppe " + std::to_string(i), start, start + 3600, rule, id, exclusions.dump()});
      if (!done) return err(done.error());
      rules.push_back({start, rule});
    }
    return {};
  });
  if (!filled) fail("filling masters failed: " + filled.error().message);

  // ---- 100,000 session appointments over ten years ----
  auto sessionsStore = openStore("sessions");
  filled = sessionsStore->database->withTransaction([&](db::Transaction& tx) -> Result<void> {
    std::vector<std::string> profiles;
    // 1,000 profiles served round-robin by i % 1,000 give each profile 100 session appointments.
    for (int i = 0; i < 1'000; ++i) {
      profiles.push_back(newUuidV4());
      auto done = tx.execute(
          "INSERT INTO profiles (id, user_id, first_name, last_name, code_name, is_active, created_at, updated_at) "
          "VALUES (?, ?, 'Vor', 'Nach', ?, 1, 0, 0)",
          {profiles.back(), kUser, "C" + std::to_string(i)});
      if (!done) return err(done.error());
    }
    for (int i = 0; i < kSessionAppointments; ++i) {
      // kTenYears / 900 = 349,440 quarter-hour slots, so every appointment starts on a 15-minute
      // boundary somewhere in the ten years.
      const std::int64_t at = kFirstMonday + static_cast<std::int64_t>(random() % (kTenYears / 900)) * 900;
      const std::string& profile = profiles[static_cast<std::size_t>(i) % profiles.size()];
      const std::string sessionId = newUuidV4();
      const std::string appointmentId = newUuidV4();
      // Both ids are made before either insert so the session can name its appointment and the
      // appointment its session.
      auto done = tx.execute(
          "INSERT INTO sessions (id, profile_id, session_name, date, time, appointment_id, created_at, updated_at) "
          "VALUES (?, ?, 'S', ?, ?, ?, 0, 0)",
          {sessionId, profile, at, at, appointmentId});
      if (!done) return err(done.error());
      done = tx.execute(
          "INSERT INTO calendar_appointments (id, subject, start_time, end_time, profile_id, created_at, updated_at, "
          "time_zone, appointment_type, session_id) VALUES (?, 'C - Einzeltherapie', ?, ?, ?, 0, 0, 'Europe/Vienna', "
          "'session', ?)",
          {appointmentId, at, at + 3000, profile, sessionId});
      if (!done) return err(done.error());
    }
    return {};
  });
  if (!filled) fail("filling session appointments failed: " + filled.error().message);

  SessionContext session;
  session.begin({.id = kUser, .name = "bench"});
  // One command table per store, so each getRange reads only that store's rows; both share the one
  // signed-in session.
  auto tableFor = [&](db::DatabaseClient& database) {
    auto table = std::make_unique<CommandTable>(session);
    auto sessionUseCases = std::make_shared<sessions::SessionUseCases>(database, systemClock(), zone, nullptr);
    calendar::registerCalendarCommands(
        *table, std::make_shared<calendar::CalendarUseCases>(database, systemClock(), zone, sessionUseCases, nullptr,
                                                             [] { return std::optional<std::string>(kUser); }));
    return table;
  };
  auto mastersTable = tableFor(*masters->database);
  auto sessionsTable = tableFor(*sessionsStore->database);
  const nlohmann::json weekArgs = {{"from", weekFrom}, {"to", weekTo}};

  auto timed = [](auto&& work) {
    const auto begin = Steady::now();
    work();
    return msSince(begin);
  };
  std::size_t masterEvents = 0, rawOccurrences = 0, sessionEvents = 0, bareRows = 0;
  std::vector<double> mastersMs, rawMs, sessionsMs, bareMs;
  // Two extra runs warm the caches and are dropped by run >= 2, which leaves nine timings per
  // measure; the four measures alternate inside each run so machine load hits them alike.
  for (int run = 0; run < kRuns + 2; ++run) {
    const double m = timed([&] {
      auto answer = mastersTable->invoke("calendar.getRange", weekArgs);
      if (answer["ok"] != true) fail("calendar.getRange failed: " + answer.dump().substr(0, 300));
      masterEvents = answer["value"]["events"].size();
    });
    // libical alone: the same rules from their starts over the same ten years.
    const double r = timed([&] {
      rawOccurrences = 0;
      for (const auto& master : rules) {
        // Rule parsing and iterator setup sit inside the timing, once per master on every run.
        icalrecurrencetype recur = icalrecurrencetype_from_string(master.rule.c_str());
        icaltimetype start =
            icaltime_from_timet_with_zone(static_cast<time_t>(master.start), 0, icaltimezone_get_utc_timezone());
        icalrecur_iterator* it = icalrecur_iterator_new(recur, start);
        // Iteration starts at each master's first occurrence, so about 426 earlier weeks are
        // walked before the target week is reached.
        for (icaltimetype next = icalrecur_iterator_next(it); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(it)) {
          const auto at = icaltime_as_timet_with_zone(next, icaltimezone_get_utc_timezone());
          // Stopping at weekTo skips the last year; the count takes starts in [weekFrom, weekTo)
          // and applies no exclusions, so it is an upper bound for what getRange shows.
          if (at >= weekTo) break;
          if (at >= weekFrom) ++rawOccurrences;
        }
        icalrecur_iterator_free(it);
      }
    });
    const double s = timed([&] {
      auto answer = sessionsTable->invoke("calendar.getRange", weekArgs);
      if (answer["ok"] != true) fail("calendar.getRange failed: " + answer.dump().substr(0, 300));
      sessionEvents = answer["value"]["events"].size();
    });
    const double b = timed([&] {
      // The overlap condition, start before the week's end and end after its start, picks every
      // appointment that touches the week.
      auto rows = sessionsStore->database->select(
          "SELECT * FROM calendar_appointments WHERE start_time < ? AND end_time > ? ORDER BY start_time", {weekTo,
                                                                                                          weekFrom});
      if (!rows) fail("bare range failed: " + rows.error().message);
      bareRows = rows->size();
    });
    if (run >= 2) {
      mastersMs.push_back(m);
      rawMs.push_back(r);
      sessionsMs.push_back(s);
      bareMs.push_back(b);
    }
  }
  // Equal counts show the range and the bare query did the same work, so their ratio compares like
  // with like.
  if (sessionEvents != bareRows) fail("the range and the bare query disagree on the rows");
  // Exclusions can only remove occurrences, so showing more than libical produced means the two
  // sides did different work.
  if (masterEvents > rawOccurrences) fail("the range shows more occurrences than the rules have");

  std::cout << "masters: " << kMasters << " (occurrences in the week: " << masterEvents << " shown, " << rawOccurrences
            << " before exclusions), session appointments: " << kSessionAppointments << " (" << sessionEvents
            << " in the week), runs: " << kRuns << " (medians)\n";
  std::cout << "RESULT calendar_week_masters_ms " << median(mastersMs) << " ms\n";
  std::cout << "RESULT calendar_week_masters_raw_libical_ms " << median(rawMs) << " ms\n";
  // Unlike a throughput ratio, this is measured time over baseline time: 2 means getRange takes
  // twice as long as libical alone.
  std::cout << "RESULT calendar_week_masters_ratio " << median(mastersMs) / median(rawMs) << " ratio\n";
  std::cout << "RESULT calendar_week_sessions_ms " << median(sessionsMs) << " ms\n";
  std::cout << "RESULT calendar_week_sessions_bare_query_ms " << median(bareMs) << " ms\n";
  std::cout << "RESULT calendar_week_sessions_ratio " << median(sessionsMs) / median(bareMs) << " ratio\n";
  return 0;
}
