#pragma once
// Reading the holidays a calendar shows, and fetching them at most once a month
// per user and country. A fetch runs for one login: when its answer arrives after
// a logout or another login, nothing is written.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/holidays/data/holiday_repository.hpp"
#include "features/holidays/domain/holiday_source.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"
#include "runtime/session_context.hpp"

namespace caravell::holidays {

enum class SyncOutcome {
  Fetched,    // this year's and next year's holidays were stored
  Throttled,  // fetched less than a month ago for this user and country
  Disabled,   // the user switched holidays off
  Dropped,    // the login changed while the answer was on its way
};

struct SyncResult {
  SyncOutcome outcome = SyncOutcome::Throttled;
  std::string countryCode;
  int stored = 0;
  std::optional<std::int64_t> nextSyncAt;  // seconds
};

struct HolidayUseCasesDeps {
  db::DatabaseClient& database;
  const SessionContext& session;
  const Clock& clock;
  const TimeZone& timeZone;
  std::shared_ptr<const HolidaySource> source;
  // Whether the user has holidays switched on.
  std::function<Result<bool>(const std::string& userId)> holidaysEnabled;
};

class HolidayUseCases {
 public:
  explicit HolidayUseCases(HolidayUseCasesDeps deps);

  // The holidays of the user's country (else Austria's) on the days from `firstDay`
  // to `lastDay` (00:00 UTC of each, both included).
  Result<std::vector<Holiday>> getRange(const SessionUser& user, std::int64_t firstDay, std::int64_t lastDay) const;

  // Fetches 1 January this year to 31 December next year (local) unless the user's
  // fetch of this country is less than a month old (`force` skips that check) or
  // holidays are off. Rows and the next fetch time are written in one transaction,
  // only while `generation` is the current login. A failure leaves both as they
  // were. One fetch at a time: a second caller waits and then sees the throttle.
  Result<SyncResult> sync(const SessionUser& user, std::uint64_t generation, bool force);

 private:
  HolidayUseCasesDeps d_;
  HolidayRepository repository_;
  std::mutex syncMutex_;
};

}  // namespace caravell::holidays
