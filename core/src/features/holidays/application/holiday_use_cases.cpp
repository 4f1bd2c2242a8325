/*
 * Reads stored holidays and runs the monthly fetch. sync checks the user's switch, then the stored
 * next-fetch time, then fetches from the source and writes rows and times in one transaction
 * guarded by the login generation. syncMutex_ serializes syncs, so a second caller reads the
 * next-fetch time the first one stored and is throttled.
 */
#include "features/holidays/application/holiday_use_cases.hpp"

#include <chrono>

#include "features/holidays/domain/holiday_rules.hpp"
#include "platform/uuid.hpp"

namespace caravell::holidays {
namespace {

// Whole seconds since the clock's epoch, truncated toward zero.
std::int64_t unixSeconds(TimePoint time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

// repository_ is built from d_.database, so d_ must stay declared before it; member order decides
// the order of initialization.
HolidayUseCases::HolidayUseCases(HolidayUseCasesDeps deps) : d_(std::move(deps)), repository_(d_.database) {}

Result<std::vector<Holiday>> HolidayUseCases::getRange(const SessionUser& user, std::int64_t firstDay,
                                                       std::int64_t lastDay) const {
  // Both bounds are passed through unchanged; the country comes from holidayCountryFor.
  return repository_.getByCountryAndDateRange(holidayCountryFor(user.country), firstDay, lastDay);
}

Result<SyncResult> HolidayUseCases::sync(const SessionUser& user, std::uint64_t generation, bool force) {
  std::lock_guard lock(syncMutex_);
  SyncResult result;
  result.countryCode = holidayCountryFor(user.country);
  const std::string& country = result.countryCode;

  auto enabled = d_.holidaysEnabled(user.id);
  if (!enabled) return err(enabled.error());
  if (!*enabled) {
    result.outcome = SyncOutcome::Disabled;
    return result;
  }

  const auto now = d_.clock.now();
  // An unreadable record counts as none: fetching once too often does no harm.
  if (auto metadata = repository_.getSyncMetadata(user.id, country); metadata && *metadata) {
    result.nextSyncAt = (*metadata)->nextSyncAt;
    // Example: with nextSyncAt 1000, now 999 is Throttled, while now 1000 fetches.
    if (!force && result.nextSyncAt && *result.nextSyncAt > unixSeconds(now)) {
      result.outcome = SyncOutcome::Throttled;
      return result;
    }
  }

  const auto range = syncRangeAt(now, d_.timeZone);
  auto fetched = d_.source->fetch(country, range.start, range.end);
  if (!fetched) return err(fetched.error());

  std::vector<Holiday> holidays;
  holidays.reserve(fetched->size());
  for (auto& item : *fetched) {
    // Every row gets a fresh id and the same createdAt.
    holidays.push_back({.id = newUuidV4(),
                        .date = item.date,
                        .name = std::move(item.name),
                        .countryCode = country,
                        .createdAt = unixSeconds(now)});
  }
  const auto next = unixSeconds(oneMonthLater(now));
  // The login is checked while the transaction holds the database: a logout waits
  // for it, and one that came first leaves nothing to write.
  auto written = d_.session.isCurrent(generation) ? d_.database.withTransaction([&](db::Transaction& tx) -> Result<bool> {
    if (!d_.session.isCurrent(generation)) return false;
    if (auto done = HolidayRepository::upsertBulk(tx, holidays); !done) return err(done.error());
    if (auto done = HolidayRepository::saveSyncTimes(tx, user.id, country, unixSeconds(now), next); !done) {
      return err(done.error());
    }
    return true;
  }) : Result<bool>(false);
  // A database closed by the logout meanwhile is no failure of this fetch.
  if (!written && !d_.session.isCurrent(generation)) written = false;
  if (!written) return err(written.error());
  if (!*written) {
    result.outcome = SyncOutcome::Dropped;
    return result;
  }
  result.outcome = SyncOutcome::Fetched;
  // Counts distinct holidays, which can be fewer than were fetched when the source repeats one.
  result.stored = static_cast<int>(distinctHolidays(std::move(holidays)).size());
  result.nextSyncAt = next;
  return result;
}

}  // namespace caravell::holidays
