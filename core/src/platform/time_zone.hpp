#pragma once
// The practice's time zone, injectable like the clock: tests name one, the
// program uses the machine's. Local days, midnights and wall-clock times are
// computed from the name through the system's time-zone database, so daylight
// saving is real: a wall-clock time in the spring gap moves forward by the gap,
// one that occurs twice in autumn is taken at its first occurrence.
#include <chrono>
#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace caravell {

// A calendar day with no zone attached.
struct CivilDay {
  int year = 1970;
  unsigned month = 1;
  unsigned day = 1;

  auto operator<=>(const CivilDay&) const = default;

  // "YYYY-MM-DD" of a real day within the years 1900–2200; nothing for anything else.
  static std::optional<CivilDay> parse(std::string_view text);
  std::string iso() const;  // "2026-03-29"
  CivilDay next() const;
  CivilDay previous() const;
  // The last day of this day's month.
  CivilDay lastOfMonth() const;
};

class TimeZone {
 public:
  // An IANA name such as "Europe/Vienna". A name the database does not know computes
  // as UTC (name() still answers what was given). The database is read on first use,
  // not at start-up.
  explicit TimeZone(std::string name);

  // The machine's zone: $TZ when it names one, else the system setting, else "UTC".
  static TimeZone machine();

  const std::string& name() const { return name_; }

  CivilDay localDay(TimePoint instant) const;
  // How far the wall clock reads past midnight at `instant` (whole seconds).
  std::chrono::seconds localTimeOfDay(TimePoint instant) const;
  // The first instant of the local day: its midnight, or the end of a gap over it.
  TimePoint startOfDay(CivilDay day) const;
  // The instant the wall clock reads `timeOfDay` on `day`.
  TimePoint at(CivilDay day, std::chrono::seconds timeOfDay) const;
  // `dayOf`'s local day at `timeOf`'s local time of day.
  TimePoint combine(TimePoint dayOf, TimePoint timeOf) const { return at(localDay(dayOf), localTimeOfDay(timeOf)); }

 private:
  struct Lookup;
  // The database's zone, looked up once and shared by copies; null computes as UTC.
  const void* zone() const;

  std::string name_;
  std::shared_ptr<Lookup> lookup_;
};

}  // namespace caravell
