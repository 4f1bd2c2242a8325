/*
 * Reads and writes the shared holiday rows and each user's sync times. Reads go through the held
 * database client; the two writers are static and run on a transaction the caller owns, so a
 * caller can commit holidays and sync times together. upsertBulk replaces whole (day, country)
 * groups: it removes duplicate names, deletes each group present once, then inserts every
 * remaining row.
 */
#include "features/holidays/data/holiday_repository.hpp"

#include <set>
#include <utility>

#include "features/holidays/domain/holiday_rules.hpp"
#include "platform/uuid.hpp"

namespace caravell::holidays {

Result<std::vector<Holiday>> HolidayRepository::getByCountryAndDateRange(const std::string& country,
                                                                         std::int64_t firstDay,
                                                                         std::int64_t lastDay) const {
  // Ordering by id after date and name gives a stable order when rows tie.
  auto rows = database_.select(
      "SELECT id, date, name, country_code, created_at FROM calendar_holidays "
      "WHERE country_code = ? AND date >= ? AND date <= ? ORDER BY date, name, id",
      {country, firstDay, lastDay});
  if (!rows) return err(rows.error());
  std::vector<Holiday> out;
  out.reserve(rows->size());
  for (const auto& row : *rows) {
    // A missing column becomes an empty string or 0 instead of failing the read.
    out.push_back({.id = row.text("id").value_or(""),
                   .date = row.integer("date").value_or(0),
                   .name = row.text("name").value_or(""),
                   .countryCode = row.text("country_code").value_or(""),
                   .createdAt = row.integer("created_at").value_or(0)});
  }
  return out;
}

Result<void> HolidayRepository::upsertBulk(db::Transaction& tx, const std::vector<Holiday>& given) {
  // The unique index on (date, country, name) would refuse the whole list for one repeat.
  const auto holidays = distinctHolidays(given);
  // Each (day, country) is deleted once, and all deletes run before any insert. Given (d, "at",
  // "A") twice and (d, "at", "B"), distinctHolidays keeps A and B, one delete runs for (d, "at")
  // and two rows are inserted.
  std::set<std::pair<std::int64_t, std::string>> days;
  for (const auto& holiday : holidays) {
    if (!days.emplace(holiday.date, holiday.countryCode).second) continue;
    if (auto done = tx.execute("DELETE FROM calendar_holidays WHERE date = ? AND country_code = ?",
                               {holiday.date, holiday.countryCode});
        !done) {
      return err(done.error());
    }
  }
  for (const auto& holiday : holidays) {
    if (auto done = tx.execute(
            "INSERT INTO calendar_holidays (id, date, name, country_code, is_public_holiday, created_at) "
            "VALUES (?, ?, ?, ?, 1, ?)",
            {holiday.id.empty() ? newUuidV4() : holiday.id, holiday.date, holiday.name, holiday.countryCode,
             holiday.createdAt});
        !done) {
      return err(done.error());
    }
  }
  return {};
}

Result<std::optional<HolidaySyncMetadata>> HolidayRepository::getSyncMetadata(const std::string& userId,
                                                                               const std::string& country) const {
  auto rows = database_.select(
      "SELECT last_synced_at, next_sync_at FROM calendar_holiday_sync_metadata WHERE user_id = ? AND country_code = ?",
      {userId, country});
  if (!rows) return err(rows.error());
  // No row gives an empty optional, which is different from a row whose two times are null.
  if (rows->empty()) return std::optional<HolidaySyncMetadata>{};
  const auto& row = rows->front();
  return std::optional<HolidaySyncMetadata>{HolidaySyncMetadata{.userId = userId,
                                                                .countryCode = country,
                                                                .lastSyncedAt = row.integer("last_synced_at"),
                                                                .nextSyncAt = row.integer("next_sync_at")}};
}

Result<void> HolidayRepository::saveSyncTimes(db::Transaction& tx, const std::string& userId,
                                              const std::string& country, std::int64_t lastSyncedAt,
                                              std::int64_t nextSyncAt) {
  // The new UUID and created_at take effect only when the row is inserted; on conflict only the
  // two times and updated_at change. lastSyncedAt serves as created_at and updated_at.
  auto done = tx.execute(
      "INSERT INTO calendar_holiday_sync_metadata "
      "(id, user_id, country_code, last_synced_at, next_sync_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (user_id, country_code) DO UPDATE SET last_synced_at = excluded.last_synced_at, "
      "next_sync_at = excluded.next_sync_at, updated_at = excluded.updated_at",
      {newUuidV4(), userId, country, lastSyncedAt, nextSyncAt, lastSyncedAt, lastSyncedAt});
  if (!done) return err(done.error());
  return {};
}

}  // namespace caravell::holidays
