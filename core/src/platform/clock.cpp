/*
 * Provides the process-wide system clock and converts time points to and from UTC ISO 8601 text
 * ending in "Z". Parsing reads digits at fixed positions, checks the separators, the calendar date
 * and the time ranges, and then reads an optional fraction of up to nine digits.
 */
#include "platform/clock.hpp"

#include <cstdio>

namespace caravell {
namespace {

using namespace std::chrono;

// Reads `count` decimal digits starting at `at`. Answers nothing when the text is too short or any
// of those characters is not a digit.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

const Clock& systemClock() {
  // A function-local static is built once, on the first call, and its initialisation is
  // thread-safe.
  static const SystemClock clock;
  return clock;
}

std::string formatIsoTimestamp(TimePoint time) {
  // The time is truncated to milliseconds first, so the fraction always prints three digits:
  // 08:30:00.1239 prints as ".123".
  const auto ms = floor<milliseconds>(time);
  const auto day = floor<days>(ms);
  const year_month_day ymd{day};
  const hh_mm_ss hms{ms - day};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
  return buffer;
}

std::optional<TimePoint> parseIsoTimestamp(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
  const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
  // The size check ensures that text[19] exists before it is read below.
  if (!y || !mo || !d || !h || !mi || !s || text.size() < 20) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
  const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  if (!ymd.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;

  std::size_t at = 19;
  nanoseconds fraction{0};
  if (text[at] == '.') {
    ++at;
    const std::size_t start = at;
    long long value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9) {
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    if (at == start) return std::nullopt;
    // Pads the fraction to nanoseconds: ".5" becomes 500000000 ns.
    for (std::size_t n = at - start; n < 9; ++n) value *= 10;
    fraction = nanoseconds{value};
  }
  // Exactly one 'Z' must end the text. A tenth fraction digit or an offset such as "+01:00" is
  // refused here.
  if (at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
  const auto time = sys_days{ymd} + hours{*h} + minutes{*mi} + seconds{*s} + fraction;
  return time_point_cast<system_clock::duration>(time);
}

}  // namespace caravell
