#pragma once
// Standard session names "{codeName}_{n}_{dd.MM.yy}": the client's code name, the
// session's position among the client's sessions in time, and its local day. The
// legacy form writes the date with hyphens and is read as if it had dots. Any other
// name (hand-made, old) is kept as it is: never renumbered or re-dated, though it
// still takes its place when the others are counted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time_zone.hpp"

namespace caravell::sessions {

struct StandardSessionName {
  std::string prefix;  // everything before the last "_{n}_{date}"
  std::int64_t counter = 0;
  std::string date;    // "dd.MM.yy", hyphens read as dots
};

// "29.03.26".
std::string formatSessionDay(CivilDay day);
std::string buildSessionName(std::string_view prefix, std::int64_t counter, CivilDay day);
// After trimming: any prefix, "_", digits, "_", dd, "." or "-", MM, "." or "-", yy, at the end.
// A counter too large to be a position reads as a non-standard name.
std::optional<StandardSessionName> parseStandardSessionName(std::string_view name);
// The trailing date of a standard name replaced by `day` (with dots); other names unchanged.
std::string withUpdatedSessionNameDate(std::string_view name, CivilDay day);
// A standard name keeps prefix and date and gets `counter`; any other name is replaced
// by a fresh standard name of the code name, the counter and the day.
std::string sessionNameWithCounter(std::string_view name, std::int64_t counter, std::string_view codeName,
                                   CivilDay day);

// One of a client's sessions as the numbering sees it.
struct NumberedSession {
  std::string id;
  std::string name;
  std::int64_t instant = 0;  // the session's local day at its local start time, Unix seconds
  bool frozen = false;       // billed or invoiced: its name never changes
};

// A new session's counter: one more than the sessions at or before its instant, so one
// at the same instant as others goes after them.
std::int64_t counterForNewSession(const std::vector<NumberedSession>& existing, std::int64_t instant);

// The chronological order: by instant; at one instant by the current counter of a
// standard name (so renumbering never swaps two), other names after them; then by id,
// so every run orders the same way.
bool comesBeforeInTime(const NumberedSession& a, const NumberedSession& b);

struct SessionRename {
  std::string id;
  std::string name;
};

// The renames that make the counters of the code name's standard names equal their
// positions. Other names and other prefixes keep their names but take their positions;
// frozen sessions are never renamed.
std::vector<SessionRename> planRenumbering(std::vector<NumberedSession> sessions, std::string_view codeName);

// Whether another session (not `exceptId`) of these on `day` carries `counter`.
bool isSessionNumberTaken(const std::vector<NumberedSession>& sessions, std::int64_t counter, CivilDay day,
                          const TimeZone& zone, std::string_view exceptId);

}  // namespace caravell::sessions
