/*
 * Builds backup file names from an instant shown on the zone's local wall clock, with a
 * millisecond field and a random suffix that keep auto backups taken in the same second apart.
 */
#include "features/backups/domain/backup_names.hpp"

#include <chrono>
#include <cstdio>

#include "common/text.hpp"

namespace caravell::backups {

std::string formatBackupTimestamp(TimePoint instant, const TimeZone& zone) {
  const CivilDay day = zone.localDay(instant);
  const auto seconds = zone.localTimeOfDay(instant).count();
  char text[32];
  // The time is split from seconds of the day: 45296 s gives 12, 34 and 56, which print as
  // "123456".
  std::snprintf(text, sizeof text, "%04d%02u%02u%02lld%02lld%02lld", day.year, day.month, day.day,
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::string autoBackupFileName(TimePoint instant, const TimeZone& zone, std::string_view randomSuffix) {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
  // Adding 1000 before the second modulo keeps the value in 0–999 for instants before the epoch:
  // −1 ms gives 999.
  const auto millis = ((sinceEpoch % 1000) + 1000) % 1000;
  char ms[8];
  std::snprintf(ms, sizeof ms, "%03lld", static_cast<long long>(millis));
  return "caravell_" + formatBackupTimestamp(instant, zone) + "_" + ms + std::string(randomSuffix) +
         std::string(kAutoBackupExtension);
}

std::string fullBackupFileName(TimePoint instant, const TimeZone& zone, std::string_view username) {
  return "backup_" + formatBackupTimestamp(instant, zone) + "_" + sanitizeUsername(username) +
         std::string(kFullBackupExtension);
}

}  // namespace caravell::backups
