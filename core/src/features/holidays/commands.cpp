/*
 * Registers two per-user commands that turn request arguments into calls on the holiday use cases
 * and shape their results as JSON. holidays.getRange reads two ISO days, checks their order and
 * span, converts each to 00:00 UTC seconds and prints each stored holiday's day back as an ISO
 * day. holidays.sync reads the force flag and captures the session generation before the user
 * check, then refuses when the session's current user is no longer the one the command was
 * dispatched for. Argument problems are recorded on the ArgReader and come back as one error from
 * finish.
 */
#include "features/holidays/commands.hpp"

#include <chrono>

#include "platform/time_zone.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using namespace std::chrono;

// Seconds since the epoch at 00:00 UTC of the day, the form Holiday::date uses; 1970-01-02 gives
// 86400.
std::int64_t utcMidnight(CivilDay day) {
  return duration_cast<seconds>(sys_days{year{day.year} / month{day.month} / std::chrono::day{day.day}}.time_since_epoch())
      .count();
}

// A parse failure is recorded on the reader and the empty optional still comes back. getRange
// dereferences both days only after finish succeeds, so an empty result has to come with a
// recorded failure.
std::optional<CivilDay> readDay(ArgReader& args, std::string_view field) {
  const auto text = args.text(field, {.maxLength = 10});
  if (!text) return std::nullopt;
  auto day = CivilDay::parse(*text);
  if (!day) args.fail(field, arg_error::kOutOfRange, std::string(field) + " must be a day as YYYY-MM-DD within 1900–2200");
  return day;
}

// The inverse of utcMidnight: the seconds are floored to their UTC day, so 86400 + 3600 still
// prints as "1970-01-02".
std::string dayOf(std::int64_t utcMidnightSeconds) {
  const year_month_day day{floor<days>(sys_seconds{seconds{utcMidnightSeconds}})};
  return CivilDay{static_cast<int>(day.year()), static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day())}
      .iso();
}

std::string_view outcomeName(holidays::SyncOutcome outcome) {
  switch (outcome) {
    case holidays::SyncOutcome::Fetched: return "fetched";
    case holidays::SyncOutcome::Throttled: return "throttled";
    case holidays::SyncOutcome::Disabled: return "disabled";
    case holidays::SyncOutcome::Dropped: return "dropped";
  }
  // Reached only for a value outside the enum's four cases, which is then reported as "throttled".
  return "throttled";
}

}  // namespace

void registerHolidaysCommands(CommandTable& table, const SessionContext& session,
                              std::shared_ptr<holidays::HolidayUseCases> useCases) {
  table.addForUser("holidays.getRange", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto from = readDay(args, "from");
    const auto to = readDay(args, "to");
    if (from && to) {
      // The span in whole days: equal days give 0 and pass, and "to" one day after "from" gives 1.
      // The check runs only when both days parsed, so a bad day is not also reported as a bad
      // range.
      const auto span = (sys_days{year{to->year} / month{to->month} / day{to->day}} -
                         sys_days{year{from->year} / month{from->month} / day{from->day}})
                            .count();
      if (span < 0) {
        args.fail("to", arg_error::kOutOfRange, "to must not lie before from");
      } else if (span > kMaxHolidayRangeDays) {
        args.fail("to", arg_error::kOutOfRange,
                  "to may lie at most " + std::to_string(kMaxHolidayRangeDays) + " days after from");
      }
    }
    // Every recorded failure, from readDay or the range check, stops the command here before any
    // use of the days.
    if (auto done = args.finish(); !done) return err(done.error());
    auto holidays = useCases->getRange(user, utcMidnight(*from), utcMidnight(*to));
    if (!holidays) return err(holidays.error());
    json out = json::array();
    for (const auto& holiday : *holidays) {
      out.push_back({{"id", holiday.id},
                     {"date", dayOf(holiday.date)},
                     {"name", holiday.name},
                     {"countryCode", holiday.countryCode}});
    }
    return out;
  });

  table.addForUser("holidays.sync", [useCases, &session](const SessionUser& user, ArgReader& args) -> Result<json> {
    // Read before finish and before the user check, so sync receives the generation in force when
    // the command began.
    const auto generation = session.generation();
    const bool force = args.flag("force", false);
    if (auto done = args.finish(); !done) return err(done.error());
    // A login that began after the user was read gets a sync of its own.
    if (auto current = session.user(); !current || current->id != user.id) {
      return err(makeFailure(FailureKind::Auth, "Not logged in", "NOT_LOGGED_IN"));
    }
    auto synced = useCases->sync(user, generation, force);
    if (!synced) return err(synced.error());
    json out = {{"outcome", outcomeName(synced->outcome)},
                {"countryCode", synced->countryCode},
                {"nextSyncAt", synced->nextSyncAt ? json(formatIsoTimestamp(sys_seconds{seconds{*synced->nextSyncAt}}))
                                                  : json(nullptr)}};
    // "stored" appears only with "fetched"; every other outcome leaves the key out.
    if (synced->outcome == holidays::SyncOutcome::Fetched) out["stored"] = synced->stored;
    return out;
  });
}

}  // namespace caravell
