#pragma once
// File names of backups. Timestamps are the practice's local wall clock.
//
//   auto: caravell_YYYYMMDDhhmmss_mmmXXXXXX.db.enc   (milliseconds, six hex digits)
//   full: backup_YYYYMMDDhhmmss_<sanitised user name>.cvbackup
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/time_zone.hpp"

namespace caravell::backups {

inline constexpr std::string_view kAutoBackupExtension = ".db.enc";
inline constexpr std::string_view kFullBackupExtension = ".cvbackup";

// Fourteen digits: year, month, day, hour (00–23), minute, second.
std::string formatBackupTimestamp(TimePoint instant, const TimeZone& zone);
// `randomSuffix` is six lower-case hex digits (three random bytes).
std::string autoBackupFileName(TimePoint instant, const TimeZone& zone, std::string_view randomSuffix);
std::string fullBackupFileName(TimePoint instant, const TimeZone& zone, std::string_view username);

}  // namespace caravell::backups
