/*
 * Builds, parses and renumbers standard session names of the form prefix_counter_dd.MM.yy. Parsing
 * trims the name and reads its tail from the end. It accepts '.' or '-' between the date fields,
 * writes the date back with dots and drops leading zeros from the counter. Numbering works on
 * NumberedSession lists ordered by instant, then counter, then id. A new session's counter comes
 * from the sessions up to its instant, a renumbering renames only standard names with the code
 * prefix whose counter is out of place, and a taken number is a counter on the same local day.
 */
#include "features/sessions/domain/session_name.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "common/unicode_text.hpp"

namespace caravell::sessions {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a name ending in "_{n}_{dd}{sep}{MM}{sep}{yy}", untrimmed.
struct Tail {
  std::size_t counterStart = 0;  // index of the first counter digit
  std::string_view counter;
  std::string date;
};

std::optional<Tail> splitTail(std::string_view name) {
  // "_" + at least one digit + "_" + 8 date characters
  if (name.size() < 11) return std::nullopt;
  // The last eight characters must read dd?MM?yy, as in "07.03.24" or "07-03-24".
  const std::string_view date = name.substr(name.size() - 8);
  for (const std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (!isDigit(date[i])) return std::nullopt;
  }
  for (const std::size_t i : {2, 5}) {
    if (date[i] != '.' && date[i] != '-') return std::nullopt;
  }
  std::size_t end = name.size() - 8;
  // A size of at least 11 makes end at least 3, so end - 1 is in range.
  if (name[end - 1] != '_') return std::nullopt;
  --end;  // at the "_" before the date
  std::size_t start = end;
  while (start > 0 && isDigit(name[start - 1])) --start;
  // Rejects an empty counter, a counter running to the start of the name, and one with no "_" in
  // front. For "A_12_07.03.24" this yields counterStart 2 and counter "12".
  if (start == end || start == 0 || name[start - 1] != '_') return std::nullopt;
  Tail tail{start, name.substr(start, end - start), std::string(date)};
  tail.date[2] = '.';
  tail.date[5] = '.';
  return tail;
}

std::int64_t counterOrLast(const NumberedSession& session) {
  const auto parsed = parseStandardSessionName(session.name);
  return parsed ? parsed->counter : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

std::string formatSessionDay(CivilDay day) {
  char text[16];
  // The year expression maps negative years into 0–99 as well (-1 gives 99). 2024 gives 24.
  std::snprintf(text, sizeof text, "%02u.%02u.%02d", day.day % 100, day.month % 100, ((day.year % 100) + 100) % 100);
  return text;
}

std::string buildSessionName(std::string_view prefix, std::int64_t counter, CivilDay day) {
  return std::string(prefix) + "_" + std::to_string(counter) + "_" + formatSessionDay(day);
}

std::optional<StandardSessionName> parseStandardSessionName(std::string_view name) {
  const std::string trimmed = trimText(name);
  const auto tail = splitTail(trimmed);
  if (!tail) return std::nullopt;
  std::string_view digits = tail->counter;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > 12) return std::nullopt;
  std::int64_t counter = 0;
  for (const char c : digits) counter = counter * 10 + (c - '0');
  // The prefix ends before the "_" that precedes the counter.
  return StandardSessionName{trimmed.substr(0, tail->counterStart - 1), counter, tail->date};
}

std::string withUpdatedSessionNameDate(std::string_view name, CivilDay day) {
  // A non-standard name comes back untouched and untrimmed. A standard one keeps all but its last
  // eight characters.
  if (!parseStandardSessionName(name)) return std::string(name);
  const std::string trimmed = trimText(name);
  return trimmed.substr(0, trimmed.size() - 8) + formatSessionDay(day);
}

std::string sessionNameWithCounter(std::string_view name, std::int64_t counter, std::string_view codeName,
                                   CivilDay day) {
  const auto parsed = parseStandardSessionName(name);
  // A non-standard name is replaced by a fresh name under codeName. A standard one keeps its own
  // prefix and date.
  if (!parsed) return buildSessionName(codeName, counter, day);
  return parsed->prefix + "_" + std::to_string(counter) + "_" + parsed->date;
}

std::int64_t counterForNewSession(const std::vector<NumberedSession>& existing, std::int64_t instant) {
  // One past the count of sessions at or before the instant, so a tie goes after existing
  // sessions. Instants 10, 20 and 30 with a new 20 give 3.
  return 1 + std::ranges::count_if(existing, [&](const NumberedSession& s) { return s.instant <= instant; });
}

bool comesBeforeInTime(const NumberedSession& a, const NumberedSession& b) {
  // Equal instants fall to the counter, with non-standard names last, then to id, giving a strict
  // order.
  if (a.instant != b.instant) return a.instant < b.instant;
  const auto ca = counterOrLast(a);
  const auto cb = counterOrLast(b);
  if (ca != cb) return ca < cb;
  return a.id < b.id;
}

std::vector<SessionRename> planRenumbering(std::vector<NumberedSession> sessions, std::string_view codeName) {
  std::ranges::sort(sessions, comesBeforeInTime);
  std::vector<SessionRename> renames;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const auto& session = sessions[i];
    const auto position = static_cast<std::int64_t>(i + 1);
    const auto parsed = parseStandardSessionName(session.name);
    // Skipped sessions still hold their position. A frozen session at position 2 makes the next
    // renamed one 3.
    if (session.frozen || !parsed || parsed->prefix != codeName || parsed->counter == position) continue;
    renames.push_back({session.id, parsed->prefix + "_" + std::to_string(position) + "_" + parsed->date});
  }
  return renames;
}

bool isSessionNumberTaken(const std::vector<NumberedSession>& sessions, std::int64_t counter, CivilDay day,
                          const TimeZone& zone, std::string_view exceptId) {
  return std::ranges::any_of(sessions, [&](const NumberedSession& s) {
    // exceptId lets a session under edit ignore its own row.
    if (s.id == exceptId) return false;
    const auto parsed = parseStandardSessionName(s.name);
    // The day compared is the instant's local day in `zone`, not the date written in the name.
    return parsed && parsed->counter == counter &&
           zone.localDay(TimePoint{std::chrono::seconds{s.instant}}) == day;
  });
}

}  // namespace caravell::sessions
