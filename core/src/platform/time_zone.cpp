/*
 * Calendar days and zone-aware instants built on the date library's time-zone database. CivilDay
 * converts through days since the epoch, so its steps roll over month and year ends. TimeZone
 * keeps only a name and looks the zone up once, on first use, in a Lookup that its copies share;
 * every conversion then goes through toLocal or get_info, and a failed lookup leaves a null zone
 * that each method treats as UTC.
 */
#include "platform/time_zone.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <date/date.h>
#include <date/tz.h>

namespace caravell {
namespace {

// Only names that look like "Area/City" (or "UTC"): $TZ may also hold a POSIX rule.
bool looksLikeZoneName(std::string_view name) {
  // A leading ':' or '/' marks a POSIX TZ form or a file path, not a database name.
  if (name.empty() || name.size() > 64 || name.front() == ':' || name.front() == '/') return false;
  for (const char c : name) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                         c == '_' || c == '-' || c == '+';
    if (!allowed) return false;
  }
  // "Europe/../x" passes the character check but is refused here.
  return name.find("..") == std::string_view::npos;
}

const date::time_zone* zoneOf(const void* zone) { return static_cast<const date::time_zone*>(zone); }

using LocalSeconds = date::local_time<std::chrono::seconds>;

date::year_month_day toYmd(CivilDay day) {
  return date::year{day.year} / date::month{day.month} / date::day{day.day};
}

CivilDay fromYmd(date::year_month_day ymd) {
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

CivilDay fromDays(date::days sinceEpoch) { return fromYmd(date::year_month_day{date::sys_days{sinceEpoch}}); }

date::days daysOf(CivilDay day) { return date::sys_days{toYmd(day)}.time_since_epoch(); }

}  // namespace

std::optional<CivilDay> CivilDay::parse(std::string_view text) {
  // Shape first: exactly ten characters with dashes at 4 and 7, e.g. "2026-03-29".
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  }
  const CivilDay day{parts[0], static_cast<unsigned>(parts[1]), static_cast<unsigned>(parts[2])};
  // ok() refuses days that do not exist, such as "2026-02-30".
  if (day.year < 1900 || day.year > 2200 || !toYmd(day).ok()) return std::nullopt;
  return day;
}

std::string CivilDay::iso() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, day);
  return text;
}

// Through days since the epoch, so 2026-12-31 steps to 2027-01-01.
CivilDay CivilDay::next() const { return fromDays(daysOf(*this) + date::days{1}); }
CivilDay CivilDay::previous() const { return fromDays(daysOf(*this) - date::days{1}); }

CivilDay CivilDay::lastOfMonth() const {
  // e.g. any day of February 2024 gives 2024-02-29.
  const auto last = date::year_month_day_last{date::year{year} / date::month{month} / date::last};
  return fromYmd(date::year_month_day{last});
}

struct TimeZone::Lookup {
  std::once_flag once;
  const void* zone = nullptr;
};

TimeZone::TimeZone(std::string name) : name_(std::move(name)), lookup_(std::make_shared<Lookup>()) {}

const void* TimeZone::zone() const {
  // call_once makes one thread do the lookup while concurrent callers wait; an unknown name throws
  // from locate_zone and is kept as null.
  std::call_once(lookup_->once, [this] {
    try {
      lookup_->zone = date::locate_zone(name_);
    } catch (const std::exception&) {
      lookup_->zone = nullptr;
    }
  });
  return lookup_->zone;
}

TimeZone TimeZone::machine() {
  if (const char* tz = std::getenv("TZ"); tz && looksLikeZoneName(tz)) return TimeZone(tz);
  std::error_code ec;
  // e.g. "/usr/share/zoneinfo/Europe/Vienna" yields "Europe/Vienna"; 9 is the length of
  // "zoneinfo/".
  const auto target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  if (!ec) {
    const auto at = target.find("zoneinfo/");
    if (at != std::string::npos && looksLikeZoneName(target.substr(at + 9))) return TimeZone(target.substr(at + 9));
  }
  std::ifstream file("/etc/timezone");
  std::string line;
  if (file && std::getline(file, line) && looksLikeZoneName(line)) return TimeZone(line);
  return TimeZone("UTC");
}

namespace {

LocalSeconds toLocal(const void* zone, TimePoint instant) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
  // Without a zone the wall clock is UTC.
  if (!zone) return LocalSeconds{seconds.time_since_epoch()};
  return zoneOf(zone)->to_local(date::sys_seconds{seconds.time_since_epoch()});
}

}  // namespace

CivilDay TimeZone::localDay(TimePoint instant) const {
  // floor, not truncation, so instants before 1970 still land on the right day.
  return fromDays(std::chrono::floor<date::days>(toLocal(zone(), instant)).time_since_epoch());
}

std::chrono::seconds TimeZone::localTimeOfDay(TimePoint instant) const {
  const auto local = toLocal(zone(), instant);
  // e.g. 14:30:05 on the local clock gives 52205 seconds.
  return local - std::chrono::floor<date::days>(local);
}

TimePoint TimeZone::startOfDay(CivilDay day) const { return at(day, std::chrono::seconds{0}); }

TimePoint TimeZone::at(CivilDay day, std::chrono::seconds timeOfDay) const {
  // Wall-clock seconds counted as if UTC; subtracting the offset gives the instant: 09:00 in
  // Vienna in July (offset +2h) is 07:00 UTC.
  const LocalSeconds local{daysOf(day) + timeOfDay};
  std::chrono::seconds offset{0};
  if (const void* found = zone()) {
    const auto info = zoneOf(found)->get_info(local);
    // In a gap the offset before it applies, which moves the time forward by the gap;
    // twice in autumn, the first (the offset before the change) is taken.
    offset = info.first.offset;
  }
  return TimePoint{std::chrono::duration_cast<TimePoint::duration>(local.time_since_epoch() - offset)};
}

}  // namespace caravell
