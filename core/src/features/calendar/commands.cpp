/*
 * Registers the calendar commands on the command table. Each handler reads and checks its
 * arguments with ArgReader, which records every failure instead of stopping at the first one. It
 * then calls args.finish() and dereferences its required values only if that call succeeds,
 * relying on finish to fail whenever a required read failed. Validated input goes to
 * CalendarUseCases, and answer maps the Result through the calendar_json converters, so an error
 * passes through unchanged. Local days and clock text are always computed in the use cases' own
 * zone, which the handlers and the one and many helpers capture.
 */
#include "features/calendar/commands.hpp"

#include "features/calendar/calendar_json.hpp"
#include "features/calendar/domain/session_series_rules.hpp"
#include "features/sessions/session_args.hpp"
#include "features/sessions/sessions_json.hpp"

namespace caravell::calendar {
namespace {

using nlohmann::json;

// Length limits for ids, subjects, multi-line notes, short labels and occurrence start text.
inline constexpr TextRule kIdRule{.maxLength = 100};
inline constexpr TextRule kSubjectRule{.maxLength = 500};
inline constexpr TextRule kNotesRule{.maxLength = 10'000, .multiline = true};
inline constexpr TextRule kLabelRule{.maxLength = 50};
inline constexpr TextRule kInstanceRule{.maxLength = 40};
// Instants share the sessions feature's accepted range. A grid range may span at most 400 × 86,400
// = 34,560,000 seconds, and a new session takes at most 50 additional service lines.
inline constexpr IntegerRange kInstantRange = sessions::kInstantRange;
inline constexpr std::int64_t kMaxRangeSeconds = 400LL * 86'400;
inline constexpr std::size_t kMaxServiceLines = 50;

bool isHexColor(const std::string& text) {
  // Only '#' followed by exactly six hex digits is accepted: "#1A2b3C" passes, "#FFF" fails on
  // length. Each char goes through unsigned char before isxdigit because passing a negative char
  // to it is undefined.
  if (text.size() != 7 || text[0] != '#') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::optional<std::string> readColor(ArgReader& args) {
  auto color = args.optionalText("color", {.maxLength = 7});
  // An absent colour gives nullopt, so the caller keeps its default; a present but malformed
  // colour records a failure.
  if (color && !isHexColor(*color)) {
    args.fail("color", arg_error::kNotAllowed, "A colour is written #RRGGBB");
    return std::nullopt;
  }
  return color;
}

std::optional<RecurrenceRule> readRecurrence(ArgReader& recurrence) {
  // All three fields are read before any check, so every bad field is reported in one answer. The
  // interval defaults to 1 and may only be 1 or 2; count must lie from 2 to 100.
  const auto frequency = recurrence.choice("frequency", {"daily", "weekly", "monthly"});
  const auto interval = recurrence.optionalInteger("interval", {.min = 1, .max = 2}).value_or(1);
  const auto count = recurrence.integer("count", {.min = 2, .max = 100});
  if (!frequency || !count) return std::nullopt;
  // choice accepts only the three names, so anything other than daily or weekly here is monthly.
  const Frequency f = *frequency == "daily" ? Frequency::Daily
                      : *frequency == "weekly" ? Frequency::Weekly
                                               : Frequency::Monthly;
  return simpleRule(f, int(interval), int(*count));
}

std::optional<RecurrenceRule> readOptionalRecurrence(ArgReader& args) {
  // With no "recurrence" object the appointment does not repeat. An object that is present must
  // pass every check in readRecurrence.
  auto object = args.optionalObject("recurrence");
  if (!object) return std::nullopt;
  return readRecurrence(*object);
}

std::optional<EditScope> readScope(ArgReader& args) {
  auto scope = args.choice("scope", {"this", "thisAndFuture", "all"});
  // A scope that is missing or not one of the three names yields nullopt, and choice records that
  // failure.
  return scope ? parseEditScope(*scope) : std::nullopt;
}

std::optional<std::string> readInstanceDate(ArgReader& args) {
  auto text = args.text("instanceDate", kInstanceRule);
  // Text within the length limit still fails unless instantOfInstanceDate can turn it into an
  // instant.
  if (text && !instantOfInstanceDate(*text)) {
    args.fail("instanceDate", arg_error::kOutOfRange, "An occurrence start is ISO UTC text of a whole second");
    return std::nullopt;
  }
  return text;
}

// All-day days become local midnights: from the first day to the one after the last.
void readAllDayDays(ArgReader& args, const TimeZone& zone, AppointmentChanges& changes) {
  // Either day key switches to day mode and both days are then read. With neither key the changes
  // stay as they are, so instant-based edits are left alone.
  const bool hasStart = args.has("startDay");
  const bool hasLast = args.has("lastDay");
  if (!hasStart && !hasLast) return;
  const auto first = sessions::readDay(args, "startDay", true);
  const auto last = sessions::readDay(args, "lastDay", true);
  if (!first || !last) return;
  // An equal first and last day is allowed and gives a one-day span.
  if (*last < *first) {
    args.fail("lastDay", arg_error::kOutOfRange, "The last day is not before the first");
    return;
  }
  auto seconds = [](TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  };
  // The end is the midnight after the last day: startDay D and lastDay D+2 give start = midnight D
  // and end = midnight D+3, covering three days. This matches the one second that
  // appointmentToJson subtracts to get lastDay back.
  changes.start = seconds(zone.startOfDay(*first));
  changes.end = seconds(zone.startOfDay(last->next()));
  changes.isAllDay = true;
}

AppointmentChanges readChanges(ArgReader& changes, const TimeZone& zone) {
  // Every field is optional so that an absent key leaves the stored value alone. For notes, the
  // nested optional keeps an absent key apart from an explicit null.
  AppointmentChanges out;
  out.subject = changes.optionalText("subject", kSubjectRule);
  out.start = changes.optionalInteger("start", kInstantRange);
  out.end = changes.optionalInteger("end", kInstantRange);
  out.isAllDay = changes.optionalFlag("isAllDay");
  out.notes = changes.nullableText("notes", kNotesRule);
  out.color = readColor(changes);
  out.profileId = changes.optionalText("profileId", kIdRule);
  out.isOnlineSession = changes.optionalFlag("isOnlineSession");
  // This runs last, so day keys replace any start, end and isAllDay read from instants just above.
  readAllDayDays(changes, zone, out);
  return out;
}

std::string readPlaceholder(ArgReader& args) {
  auto text = args.optionalText("placeholder", kLabelRule);
  // An absent or empty placeholder falls back to the default label "Session".
  return text && !text->empty() ? *text : std::string(kDefaultPlaceholder);
}

// Forwards an error unchanged and maps only a success. map may be a lambda or a plain function
// such as deletionToJson.
template <class T>
Result<json> answer(const Result<T>& result, auto&& map) {
  if (!result) return err(result.error());
  return map(*result);
}

}  // namespace

void registerCalendarCommands(CommandTable& table, std::shared_ptr<CalendarUseCases> useCases) {
  // Every converter below uses this zone, so local days and clock text match what the use cases
  // compute.
  const TimeZone& zone = useCases->zone();
  auto one = [&zone](const Appointment& a) { return appointmentToJson(a, zone); };
  auto many = [&zone](const std::vector<Appointment>& list) { return appointmentsToJson(list, zone); };

  table.addForUser("calendar.getRange", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto from = args.integer("from", kInstantRange);
    const auto to = args.integer("to", kInstantRange);
    // Checked only when both instants were read. The range must be non-empty and at most 400 days
    // long: from = 0 with to = 34,560,000 passes, while to = 34,560,001 or to = from fails. The
    // failure is recorded on "to".
    if (from && to && (*to <= *from || *to - *from > kMaxRangeSeconds)) {
      args.fail("to", arg_error::kOutOfRange, "The range ends after it starts, at most 400 days later");
    }
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->getRange(user.id, *from, *to),
                  [&](const CalendarRange& range) { return rangeToJson(range, zone); });
  });

  table.addForUser("calendar.getById", [useCases, one](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    // An unknown id answers null instead of an error.
    return answer(useCases->getById(*id),
                  [&](const std::optional<Appointment>& a) { return a ? one(*a) : json(nullptr); });
  });

  table.addForUser("calendar.getAll", [useCases, many](const SessionUser&, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->getAll(), many);
  });

  table.addForUser("calendar.getByProfileId", [useCases, many](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->getByProfileId(user.id, *profileId), many);
  });

  table.addForUser("calendar.getSessionContext",
                   [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
                     const auto id = args.text("id", kIdRule);
                     if (auto done = args.finish(); !done) return err(done.error());
                     // A SessionDetail is built only to reuse sessionDetailToJson's rendering of
                     // the main service. mainService stays null unless both the session and its
                     // main service are present.
                     return answer(useCases->sessionContext(user.id, *id), [&](const SessionContextInfo& info) {
                       json main = nullptr;
                       if (info.session && info.mainService) {
                         sessions::SessionDetail detail;
                         detail.session = *info.session;
                         detail.mainService = info.mainService;
                         main = sessions::sessionDetailToJson(detail, zone)["mainService"];
                       }
                       return json{{"session", info.session ? sessions::sessionToJson(*info.session, zone)
                                                            : json(nullptr)},
                                   {"mainService", std::move(main)},
                                   {"askScope", info.askScope},
                                   {"clientLocked", info.clientLocked},
                                   {"seriesSize", info.seriesSize}};
                     });
                   });

  table.addForUser("calendar.getSplitOverwriteCount", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto instanceDate = readInstanceDate(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->splitOverwriteCount(*id, *instanceDate),
                  [](std::int64_t count) { return json{{"count", count}}; });
  });

  table.addForUser("calendar.detectMainService", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto title = args.text("title", kSubjectRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->detectMainService(user.id, *title),
                  [](const std::optional<std::string>& id) { return json{{"mainServiceId", id ? json(*id) : json()}}; });
  });

  // Computes an end time without touching stored data. Units run from 0.01 to the sessions
  // maximum, and unit minutes from 1 to 1,440 (one day).
  table.addForUser("calendar.sessionEnd", [](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto start = args.integer("start", kInstantRange);
    const auto units = args.optionalNumber("units", {.min = 0.01, .max = sessions::kMaxUnits});
    const auto minutes = args.optionalInteger("unitDurationMinutes", {.min = 1, .max = 1'440});
    if (auto done = args.finish(); !done) return err(done.error());
    const std::optional<int> unitMinutes = minutes ? std::optional<int>(int(*minutes)) : std::nullopt;
    // Given units are passed through. With only unit minutes, units default to 1.0:
    // unitDurationMinutes 45 and no units ask sessionEnd for one 45-minute unit. With neither,
    // both go as nullopt.
    return json{{"end", sessionEnd(*start, units ? units : (unitMinutes ? std::optional(1.0) : std::nullopt),
                                   unitMinutes)}};
  });

  table.addForUser("calendar.create", [useCases, one, &zone](const SessionUser&, ArgReader& args) -> Result<json> {
    NewAppointment input;
    if (auto subject = args.text("subject", kSubjectRule)) input.subject = *subject;
    AppointmentChanges days;
    // The isAllDay flag picks the input form: day keys turned into local midnights, or raw start
    // and end instants.
    if (args.flag("isAllDay", false)) {
      readAllDayDays(args, zone, days);
      // readAllDayDays leaves start unset when neither day key is given, so a missing day must be
      // reported here.
      if (!days.start) args.fail("startDay", arg_error::kRequired, "An all-day appointment names its days");
    } else {
      days.start = args.integer("start", kInstantRange);
      days.end = args.integer("end", kInstantRange);
    }
    input.notes = args.optionalText("notes", kNotesRule);
    if (auto color = readColor(args)) input.color = *color;
    input.recurrence = readOptionalRecurrence(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // Dereferenced only after finish succeeded. In the all-day path start and end are set
    // together, and isAllDay is set only by readAllDayDays, so a timed appointment is false.
    input.start = *days.start;
    input.end = *days.end;
    input.isAllDay = days.isAllDay.value_or(false);
    return answer(useCases->create(input), one);
  });

  table.addForUser("calendar.update", [useCases, one, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    // The changes object is required, and its fields go through readChanges with the same zone as
    // the answers.
    ArgReader changesArgs = args.object("changes");
    const auto changes = readChanges(changesArgs, zone);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->update(user.id, *id, changes), one);
  });

  table.addForUser("calendar.resize", [useCases, one](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto end = args.integer("end", kInstantRange);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->resize(*id, *end), one);
  });

  table.addForUser("calendar.delete", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->remove(user.id, *id), deletionToJson);
  });

  table.addForUser("calendar.editOccurrence", [useCases, one, &zone](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto instanceDate = readInstanceDate(args);
    const auto scope = readScope(args);
    ArgReader changesArgs = args.object("changes");
    const auto changes = readChanges(changesArgs, zone);
    if (auto done = args.finish(); !done) return err(done.error());
    // Unlike update, the edited appointment comes back wrapped under "appointment".
    return answer(useCases->editOccurrence(*id, *instanceDate, *scope, changes),
                  [&](const Appointment& a) { return json{{"appointment", one(a)}}; });
  });

  table.addForUser("calendar.deleteOccurrence", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto instanceDate = readInstanceDate(args);
    const auto scope = readScope(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->deleteOccurrence(*id, *instanceDate, *scope), deletionToJson);
  });

  table.addForUser("calendar.createSession", [useCases, many](const SessionUser& user, ArgReader& args) -> Result<json> {
    NewSessionAppointment input;
    if (auto profileId = args.text("profileId", kIdRule)) input.profileId = *profileId;
    if (auto start = args.integer("start", kInstantRange)) input.start = *start;
    if (auto color = readColor(args)) input.color = *color;
    input.notes = args.optionalText("notes", kNotesRule);
    input.isOnlineSession = args.flag("isOnlineSession", false);
    // Only service lines whose fields read successfully are added, so a failed line adds no empty
    // entry.
    if (auto main = args.optionalObject("mainService")) input.mainService = sessions::readMainLineFields(*main);
    if (auto lines = args.optionalObjects("additionalServices", kMaxServiceLines)) {
      for (auto& line : *lines) {
        if (auto additional = sessions::readAdditionalLineFields(line)) input.additionalServices.push_back(*additional);
      }
    }
    input.recurrence = readOptionalRecurrence(args);
    input.placeholder = readPlaceholder(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->createSession(user.id, input), [&](const std::vector<Appointment>& created) {
      json ids = json::array();
      // sessionIds lines up index by index with appointments, and a created appointment without a
      // session id gives null at its position.
      for (const auto& a : created) ids.push_back(a.sessionId ? json(*a.sessionId) : json());
      return json{{"appointments", many(created)}, {"sessionIds", std::move(ids)}};
    });
  });

  table.addForUser("calendar.extendToSeries", [useCases, many](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    // Unlike create, extending to a series requires a recurrence object.
    ArgReader recurrence = args.object("recurrence");
    const auto rule = readRecurrence(recurrence);
    const auto placeholder = readPlaceholder(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->extendToSeries(user.id, *id, *rule, placeholder), [&](const std::vector<Appointment>& c) {
      // createdCount is the number of appointments the use case returned.
      return json{{"appointments", many(c)}, {"createdCount", c.size()}};
    });
  });

  table.addForUser("calendar.convertToSession", [useCases, one](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto profileId = args.text("profileId", kIdRule);
    // The main service id may be absent and is passed through unchanged.
    const auto mainServiceId = args.optionalText("mainServiceId", kIdRule);
    const auto placeholder = readPlaceholder(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(useCases->convertToSession(user.id, *id, *profileId, mainServiceId, placeholder), one);
  });

  table.addForUser("calendar.duplicate", [useCases, one](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto start = args.optionalInteger("start", kInstantRange);
    const auto suffix = args.optionalText("copySuffix", kLabelRule);
    const auto placeholder = readPlaceholder(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // An absent or empty copy suffix falls back to "Copy", just as the placeholder falls back
    // through readPlaceholder.
    const std::string copySuffix = suffix && !suffix->empty() ? *suffix : std::string(kDefaultCopySuffix);
    return answer(useCases->duplicate(user.id, *id, start, copySuffix, placeholder), one);
  });

  table.addForUser("calendar.editSessionSeries",
                   [useCases, many, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
                     const auto id = args.text("id", kIdRule);
                     const auto instanceDate = readInstanceDate(args);
                     const auto scope = readScope(args);
                     ArgReader changesArgs = args.object("changes");
                     const auto changes = readChanges(changesArgs, zone);
                     if (auto done = args.finish(); !done) return err(done.error());
                     // The occurrence and the scope are both required here, even when the scope is
                     // "all".
                     return answer(useCases->editSessionSeries(user.id, *id, *instanceDate, *scope, changes),
                                   [&](const std::vector<Appointment>& a) { return json{{"appointments", many(a)}}; });
                   });

  table.addForUser("calendar.deleteSessionSeries", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto instanceDate = readInstanceDate(args);
    const auto scope = readScope(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // Removed appointment and session ids come back as two lists through deletionToJson.
    return answer(useCases->deleteSessionSeries(user.id, *id, *instanceDate, *scope), deletionToJson);
  });
}

}  // namespace caravell::calendar
