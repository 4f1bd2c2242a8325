#pragma once
// The stored holidays (`calendar_holidays`, shared by all users of the database)
// and each user's fetch times per country (`calendar_holiday_sync_metadata`).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/holidays/domain/holiday.hpp"

namespace caravell::holidays {

class HolidayRepository {
 public:
  explicit HolidayRepository(db::DatabaseClient& database) : database_(database) {}

  // The country's holidays whose day lies between the two days (00:00 UTC, both
  // included), by day then name.
  Result<std::vector<Holiday>> getByCountryAndDateRange(const std::string& country, std::int64_t firstDay,
                                                        std::int64_t lastDay) const;

  // Inside the caller's transaction: the stored rows of every (day, country) given
  // are replaced by the given ones; a name given twice for one day is stored once.
  // Days not given stay as they are.
  static Result<void> upsertBulk(db::Transaction& tx, const std::vector<Holiday>& holidays);

  Result<std::optional<HolidaySyncMetadata>> getSyncMetadata(const std::string& userId,
                                                             const std::string& country) const;
  // Inside the caller's transaction: creates the row when missing, then sets both times.
  static Result<void> saveSyncTimes(db::Transaction& tx, const std::string& userId, const std::string& country,
                                    std::int64_t lastSyncedAt, std::int64_t nextSyncAt);

  db::DatabaseClient& database() const { return database_; }

 private:
  db::DatabaseClient& database_;
};

}  // namespace caravell::holidays
