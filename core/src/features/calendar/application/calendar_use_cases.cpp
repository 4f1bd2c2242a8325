/*
 * Carries out the calendar's use cases over appointments: range reads that expand recurring
 * masters into occurrences, edits and deletions of plain appointments, of single occurrences and
 * of session series, and hooks that keep a session's appointment in step with the session. Each
 * write runs in one database transaction, and session use cases are called with that same
 * transaction. Changes are gathered during the transaction and published to the outbox only after
 * it succeeds, and clean-up work returned by session deletions runs after the commit as well. Time
 * zones are cached by name behind a mutex.
 */
#include "features/calendar/application/calendar_use_cases.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <unordered_set>

#include "common/logger.hpp"
#include "common/unicode_text.hpp"
#include "features/calendar/domain/session_series_rules.hpp"
#include "features/profiles/data/profile_repository.hpp"
#include "features/services/data/catalog_repository.hpp"
#include "features/sessions/domain/session_snapshots.hpp"
#include "platform/uuid.hpp"

namespace caravell::calendar {
namespace {

using std::chrono::seconds;

// Turns whole seconds since the epoch into the TimePoint that session use cases take.
TimePoint pointOf(std::int64_t s) { return TimePoint{seconds{s}}; }

Failure validation(std::string message, std::string_view code) {
  return makeFailure(FailureKind::Validation, std::move(message), std::string(code));
}

// Fails with INVALID_INSTANCE_DATE when the occurrence text cannot be read; occurrence edits and
// deletes call it before writing anything.
Result<std::int64_t> instanceInstant(const std::string& instanceDate) {
  auto instant = instantOfInstanceDate(instanceDate);
  if (!instant) return err(validation("Invalid occurrence start " + instanceDate, "INVALID_INSTANCE_DATE"));
  return *instant;
}

// A non-recurring appointment fails with the not-recurring code, and an unparseable rule fails
// with the invalid-rule code, so callers can go on with a usable rule.
Result<RecurrenceRule> ruleOf(const Appointment& master) {
  if (!master.isRecurring()) {
    return err(validation("Appointment " + master.id + " is not recurring", kNotRecurringCode));
  }
  auto rule = parseRule(*master.recurrenceRule);
  if (!rule) return err(validation("Invalid recurrence rule \"" + *master.recurrenceRule + "\"", kInvalidRuleCode));
  return *rule;
}

// Each clean-up runs even when an earlier one threw; the exception is logged as a warning and
// dropped, since the deletion it follows has already committed.
void runAfterwards(std::vector<sessions::AfterSessionDeleted>& afterwards) {
  for (auto& work : afterwards) {
    try {
      work();
    } catch (const std::exception& e) {
      createLogger("calendar").warn("Clean-up after session delete failed (non-fatal)", e);
    }
  }
}

}  // namespace

// A null outbox is replaced by PendingCalendarChanges, so publish never has to check for one; the
// repository shares the use case's database and clock.
CalendarUseCases::CalendarUseCases(db::DatabaseClient& database, const Clock& clock, const TimeZone& zone,
                                   std::shared_ptr<sessions::SessionUseCases> sessions,
                                   std::shared_ptr<CalendarOutbox> outbox, CurrentUser currentUser)
    : database_(database),
      clock_(clock),
      zone_(zone),
      sessions_(std::move(sessions)),
      outbox_(outbox ? std::move(outbox) : std::make_shared<PendingCalendarChanges>()),
      currentUser_(std::move(currentUser)),
      repository_(database, clock) {}

// The lock makes lookup and insert one step, so each zone name is built once even under concurrent
// calls; callers get a copy of the cached zone.
TimeZone CalendarUseCases::zoneNamed(const std::string& name) {
  std::lock_guard lock(zonesMutex_);
  auto found = zones_.find(name);
  if (found == zones_.end()) found = zones_.emplace(name, TimeZone(name)).first;
  return found->second;
}

// The clock's time, truncated to whole seconds.
std::int64_t CalendarUseCases::nowSeconds() const {
  return std::chrono::duration_cast<seconds>(clock_.now().time_since_epoch()).count();
}

// A missing row becomes appointmentNotFound, so callers get either an appointment or a failure,
// never an empty optional.
Result<Appointment> CalendarUseCases::require(const std::string& id) {
  auto found = repository_.getById(id);
  if (!found) return err(found.error());
  if (!*found) return err(appointmentNotFound(id));
  return std::move(**found);
}

// Doubles as an ownership check: a profile the user has no access to fails with PROFILE_NOT_FOUND.
Result<std::string> CalendarUseCases::codeNameOf(const std::string& userId, const std::string& profileId) {
  profiles::ProfileRepository profiles(database_);
  auto profile = profiles.findById(userId, profileId);
  if (!profile) return err(profile.error());
  if (!*profile) return err(makeFailure(FailureKind::NotFound, "Profile not found", "PROFILE_NOT_FOUND"));
  return (*profile)->codeName;
}

// An empty list is never published.
void CalendarUseCases::publish(std::vector<CalendarChange> changes) {
  if (!changes.empty()) outbox_->publish(changes);
}

// One change of `kind` per appointment, in the given order.
void CalendarUseCases::publishEach(ChangeKind kind, const std::vector<Appointment>& appointments) {
  std::vector<CalendarChange> changes;
  for (const auto& a : appointments) changes.push_back({kind, a.id});
  publish(std::move(changes));
}

void CalendarUseCases::publishEach(ChangeKind kind, const std::vector<std::string>& appointmentIds) {
  std::vector<CalendarChange> changes;
  for (const auto& id : appointmentIds) changes.push_back({kind, id});
  publish(std::move(changes));
}

// ---- reads ----

Result<std::vector<Appointment>> CalendarUseCases::getAll() { return repository_.getAll(); }

Result<std::optional<Appointment>> CalendarUseCases::getById(const std::string& id) { return repository_.getById(id); }

Result<std::vector<Appointment>> CalendarUseCases::getByProfileId(const std::string& userId,
                                                                  const std::string& profileId) {
  // Only checks that the profile belongs to the user; the code name itself is not used.
  if (auto owned = codeNameOf(userId, profileId); !owned) return err(owned.error());
  return repository_.getByProfileId(profileId);
}

// Merges three sources into one range: stored rows in the range, the expanded occurrences of
// recurring masters, and sessions without an appointment, which appear as past sessions.
Result<CalendarRange> CalendarUseCases::getRange(const std::string& userId, std::int64_t from, std::int64_t to) {
  CalendarRange range;
  auto rows = repository_.getByDateRange(from, to);
  if (!rows) return err(rows.error());
  std::unordered_set<std::string> scheduled;
  for (auto& row : *rows) {
    // Session ids are collected from every row, masters included, so a session that has an
    // appointment is not listed again among the past sessions.
    if (row.sessionId) scheduled.insert(*row.sessionId);
    // Masters are skipped here and expanded from mastersStartingBefore below; occurrences stored
    // on their own stay as they are.
    if (row.isRecurring() && !row.isRecurrenceInstance()) continue;  // expanded below
    const auto start = row.startTime;
    const auto end = row.endTime;
    range.events.push_back({std::move(row), start, end, std::nullopt});
  }
  // Any master that starts before the end of the range may still have occurrences inside it.
  auto masters = repository_.mastersStartingBefore(to);
  if (!masters) return err(masters.error());
  for (const auto& master : *masters) {
    auto rule = parseRule(*master.recurrenceRule);
    // A rule that cannot be read shows the master once, and only when its own time overlaps the
    // range, rather than failing the whole read.
    if (!rule) {
      createLogger("calendar").warn("Recurring appointment " + master.id + " has an unreadable rule; shown once");
      if (master.startTime < to && master.endTime > from) {
        range.events.push_back({master, master.startTime, master.endTime, std::nullopt});
      }
      continue;
    }
    // A master whose end lies before its start yields zero-length occurrences.
    const std::int64_t length = std::max<std::int64_t>(0, master.endTime - master.startTime);
    std::set<std::int64_t> hidden;
    // Both exclusion lists hide occurrences; texts that cannot be read are ignored.
    for (const auto* list : {&master.recurrenceExceptions, &master.externalExceptionDates}) {
      for (const auto& text : *list) {
        if (auto instant = instantOfInstanceDate(text)) hidden.insert(*instant);
      }
    }
    // An occurrence overlaps the range when it starts before `to` and ends after `from`.
    const std::int64_t earliest = length > 0 ? from - length + 1 : from;
    for (const std::int64_t start :
         expandRule(*rule, master.startTime, zoneNamed(master.timeZone), earliest, to, SIZE_MAX)) {
      if (hidden.contains(start)) continue;
      // Each occurrence carries its instance date, which later occurrence edits and deletes pass
      // back.
      range.events.push_back({master, start, start + length, instanceDateOf(start)});
    }
  }
  // The stable sort keeps events with the same start in the order they were added: stored rows,
  // then occurrences, each master's in turn.
  std::stable_sort(range.events.begin(), range.events.end(),
                   [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });

  // `date` may hold the start of the local day: a day earlier catches those too.
  auto inRange = sessions_->getWithoutAppointmentInRange(userId, from - 86'400, to);
  if (!inRange) return err(inRange.error());
  profiles::ProfileRepository profiles(database_);
  for (const auto& session : *inRange) {
    if (scheduled.contains(session.id)) continue;
    // The exact range check is done here on the session's own instant, after the wider fetch.
    const std::int64_t start = sessionInstant(session, zone_);
    if (start < from || start >= to) continue;
    // A session with no main service still shows; only a failed read aborts the range.
    auto main = sessions_->mainServiceOf(session.id);
    if (!main) return err(main.error());
    auto profile = profiles.findById(userId, session.profileId);
    if (!profile) return err(profile.error());
    PastSession past{.sessionId = session.id,
                     .profileId = session.profileId,
                     .sessionName = sessions::sessionDisplayName(session),
                     .start = start,
                     .end = sessionEnd(start, *main),
                     .title = {},
                     .mainServiceTitle = std::nullopt};
    // The service title shows only when it has text after trimming.
    if (*main && !trimText((*main)->fields.title).empty()) past.mainServiceTitle = trimText((*main)->fields.title);
    if (*profile) {
      std::string name = trimText((*profile)->codeName);
      // Falls back to first and last name; the outer trim removes the joining blank when one of
      // them is empty.
      if (name.empty()) name = trimText(trimText((*profile)->firstName) + " " + trimText((*profile)->lastName));
      // With a main service the title reads "name — service title", joined by an em dash.
      past.title = past.mainServiceTitle ? name + " \u2014 " + *past.mainServiceTitle : name;
    } else {
      // Without a profile, the session's own display name is used.
      past.title = past.sessionName;
    }
    range.pastSessions.push_back(std::move(past));
  }
  return range;
}

// Gives empty info for a non-session appointment or when its session no longer exists; otherwise
// it returns the session, its main service, whether billing locks the client, and, for a series,
// its size and whether to offer a choice of scope.
Result<SessionContextInfo> CalendarUseCases::sessionContext(const std::string& userId, const std::string& id) {
  auto appointment = require(id);
  if (!appointment) return err(appointment.error());
  SessionContextInfo info;
  if (!appointment->isSessionAppointment() || !appointment->sessionId) return info;
  auto session = sessions_->getById(userId, *appointment->sessionId);
  if (!session) return err(session.error());
  if (!*session) return info;
  info.session = **session;
  auto main = sessions_->mainServiceOf(info.session->id);
  if (!main) return err(main.error());
  info.mainService = *main;
  info.clientLocked = info.session->isBilledOrInvoiced();
  if (info.session->recurrenceId) {
    auto series = sessions_->getByRecurrenceId(userId, *info.session->recurrenceId);
    if (!series) return err(series.error());
    info.seriesSize = std::int64_t(series->size());
    info.askScope = shouldOfferSeriesScope(*info.session, *series);
  }
  return info;
}

// Counts the stored occurrence copies that start at or after the split instant, which are the ones
// a this-and-future edit removes.
Result<std::int64_t> CalendarUseCases::splitOverwriteCount(const std::string& masterId,
                                                           const std::string& instanceDate) {
  auto instant = instanceInstant(instanceDate);
  if (!instant) return err(instant.error());
  auto instances = repository_.instancesOf(masterId);
  if (!instances) return err(instances.error());
  return std::int64_t(std::count_if(instances->begin(), instances->end(),
                                    [&](const Appointment& a) { return a.startTime >= *instant; }));
}

// Matches the title against the user's active main services only.
Result<std::optional<std::string>> CalendarUseCases::detectMainService(const std::string& userId,
                                                                       const std::string& title) {
  services::CatalogRepository catalog(database_, clock_, services::CatalogKind::Main);
  auto entries = catalog.getActive(userId);
  if (!entries) return err(entries.error());
  std::vector<CatalogTitle> titles;
  for (const auto& entry : *entries) titles.push_back({entry.id, entry.title});
  return detectMainServiceFromTitle(title, titles);
}

// ---- plain appointments ----

Result<Appointment> CalendarUseCases::create(const NewAppointment& input) {
  // Checked before any transaction opens; an end equal to the start is rejected too.
  if (input.end <= input.start) return err(validation("End time must be after start time.", kEndBeforeStartCode));
  auto created = database_.withTransaction([&](db::Transaction&) -> Result<Appointment> {
    // The appointment is stored in the use case's own zone, with the recurrence rule, if any, kept
    // as text.
    return repository_.create({.subject = input.subject,
                               .startTime = input.start,
                               .endTime = input.end,
                               .isAllDay = input.isAllDay,
                               .notes = input.notes,
                               .color = input.color,
                               .timeZone = zone_.name(),
                               .recurrenceRule = input.recurrence ? std::optional(ruleText(*input.recurrence))
                                                                  : std::nullopt});
  });
  // Published only after the transaction has committed.
  if (created) publish({{ChangeKind::Created, created->id}});
  return created;
}

Result<Appointment> CalendarUseCases::update(const std::string& userId, const std::string& id,
                                             const AppointmentChanges& changes) {
  auto updated = database_.withTransaction([&](db::Transaction& tx) -> Result<Appointment> {
    auto before = require(id);
    if (!before) return before;
    UpdateAppointmentData data;
    if (changes.color) data.color = changes.color;
    if (changes.notes) data.notes = changes.notes;
    // Only color, notes and the online flag are written here; subject, end and all-day in
    // `changes` are ignored for a session appointment.
    if (before->isSessionAppointment() && before->sessionId) {
      // Subject, end and all-day follow the session; client and start move the session.
      if (changes.profileId && changes.profileId != before->profileId) {
        // Transfer and move run in this same transaction, so a later failure rolls back the
        // session changes too.
        auto moved = sessions_->transfer(tx, userId, *before->sessionId, *changes.profileId);
        if (!moved) return err(moved.error());
      }
      if (changes.start && *changes.start != before->startTime) {
        auto moved = sessions_->moveTo(tx, userId, *before->sessionId, pointOf(*changes.start), true);
        if (!moved) return err(moved.error());
      }
      if (changes.isOnlineSession) data.isOnlineSession = changes.isOnlineSession;
    } else {
      const std::int64_t start = changes.start.value_or(before->startTime);
      const std::int64_t end = changes.end.value_or(before->endTime);
      // The check combines new and stored values, so moving only the start past the stored end
      // fails.
      if (end <= start) return err(validation("End time must be after start time.", kEndBeforeStartCode));
      if (changes.subject) data.subject = changes.subject;
      if (changes.start) data.startTime = changes.start;
      if (changes.end) data.endTime = changes.end;
      if (changes.isAllDay) data.isAllDay = changes.isAllDay;
      // When a recurring master's start moves, its exclusions shift with it in the master's zone,
      // so the same occurrences stay hidden.
      if (before->isRecurring() && start != before->startTime) {
        const TimeZone zone = zoneNamed(before->timeZone);
        data.recurrenceExceptions = shiftExclusions(before->recurrenceExceptions, before->startTime, start, zone);
        data.externalExceptionDates =
            shiftExclusions(before->externalExceptionDates, before->startTime, start, zone);
      }
    }
    // With nothing to write, the stored row comes back unchanged, and an Updated change is still
    // published.
    if (data.empty()) return require(id);
    return repository_.update(id, data);
  });
  if (updated) publish({{ChangeKind::Updated, id}});
  return updated;
}

// Only non-session appointments can be resized, and the new end must lie after the stored start.
Result<Appointment> CalendarUseCases::resize(const std::string& id, std::int64_t end) {
  auto resized = database_.withTransaction([&](db::Transaction&) -> Result<Appointment> {
    auto before = require(id);
    if (!before) return before;
    if (before->isSessionAppointment()) {
      return err(validation("Duration is set by the main service. Edit the units to change it.",
                            kDurationSetByMainServiceCode));
    }
    if (end <= before->startTime) return err(validation("End time must be after start time.", kEndBeforeStartCode));
    return repository_.update(id, {.endTime = end});
  });
  if (resized) publish({{ChangeKind::Updated, id}});
  return resized;
}

// Deletes a session appointment together with its session, or a plain or recurring appointment
// together with the ids of its stored occurrence copies.
Result<Deletion> CalendarUseCases::remove(const std::string& userId, const std::string& id) {
  std::vector<sessions::AfterSessionDeleted> afterwards;
  bool series = false;
  auto deleted = database_.withTransaction([&](db::Transaction& tx) -> Result<Deletion> {
    auto appointment = require(id);
    if (!appointment) return err(appointment.error());
    // Captured inside the transaction so the published change can be SeriesDeleted for a recurring
    // master.
    series = appointment->isRecurring();
    Deletion deletion;
    if (appointment->isSessionAppointment() && appointment->sessionId) {
      auto session = sessions_->getById(userId, *appointment->sessionId);
      if (!session) return err(session.error());
      // A billed or invoiced session blocks the delete before anything is removed.
      if (*session && (*session)->isBilledOrInvoiced()) {
        return err(validation("Cannot delete a session appointment that has been billed or linked to an account "
                              "element",
                              kBilledSessionAppointmentCode));
      }
      if (auto removed = repository_.remove(id); !removed) return err(removed.error());
      deletion.appointmentIds.push_back(id);
      // A session already gone leaves only the appointment to delete.
      if (*session) {
        auto after = sessions_->remove(tx, userId, (*session)->id);
        if (!after) return err(after.error());
        // The session's clean-up work is kept and run only after the commit.
        afterwards = std::move(*after);
        deletion.sessionIds.push_back((*session)->id);
      }
      return deletion;
    }
    // Copies are read before the master is removed, and their ids are reported in the deletion
    // next to the master's.
    auto instances = repository_.instancesOf(id);
    if (!instances) return err(instances.error());
    if (auto removed = repository_.remove(id); !removed) return err(removed.error());
    deletion.appointmentIds.push_back(id);
    for (const auto& instance : *instances) deletion.appointmentIds.push_back(instance.id);
    return deletion;
  });
  // On failure nothing runs and nothing is published.
  if (!deleted) return deleted;
  runAfterwards(afterwards);
  // Only the clicked id is published, even when copies or a session were removed.
  publish({{series ? ChangeKind::SeriesDeleted : ChangeKind::Deleted, id}});
  return deleted;
}

// ---- occurrences of a recurring master ----

Result<Appointment> CalendarUseCases::editOccurrence(const std::string& masterId, const std::string& instanceDate,
                                                     EditScope scope, const AppointmentChanges& changes) {
  // Changes are collected during the transaction and published only when it succeeds, so a
  // rollback publishes nothing.
  std::vector<CalendarChange> published;
  auto edited = database_.withTransaction([&](db::Transaction&) -> Result<Appointment> {
    auto master = require(masterId);
    if (!master) return master;
    auto rule = ruleOf(*master);
    if (!rule) return err(rule.error());
    auto instance = instanceInstant(instanceDate);
    if (!instance) return err(instance.error());
    const TimeZone zone = zoneNamed(master->timeZone);
    const std::int64_t length = master->endTime - master->startTime;
    // Splitting at the first occurrence changes the whole series.
    if (scope == EditScope::ThisAndFuture && *instance <= master->startTime) scope = EditScope::All;

    // All: the master itself takes the changes; each field is optional, so unset ones stay as
    // stored.
    if (scope == EditScope::All) {
      published.push_back({ChangeKind::Updated, masterId});
      UpdateAppointmentData data;
      data.subject = changes.subject;
      data.startTime = changes.start;
      data.endTime = changes.end;
      data.isAllDay = changes.isAllDay;
      data.notes = changes.notes;
      data.color = changes.color;
      const std::int64_t start = changes.start.value_or(master->startTime);
      // Start and end each fall back to the stored value before they are compared.
      if (changes.end.value_or(master->endTime) <= start) {
        return err(validation("End time must be after start time.", kEndBeforeStartCode));
      }
      // A moved start shifts both exclusion lists so they keep hiding the same occurrences.
      if (start != master->startTime) {
        data.recurrenceExceptions = shiftExclusions(master->recurrenceExceptions, master->startTime, start, zone);
        data.externalExceptionDates = shiftExclusions(master->externalExceptionDates, master->startTime, start, zone);
      }
      // With nothing to change, the master comes back unwritten, though Updated is still
      // published.
      if (data.empty()) return master;
      return repository_.update(masterId, data);
    }

    // The replacement starts at the requested start or at the occurrence's own instant, keeping
    // the master's length: an occurrence at 9:00 of a 50-minute master ends at 9:50 unless an end
    // is given.
    const std::int64_t start = changes.start.value_or(*instance);
    const std::int64_t end = changes.end.value_or(start + length);
    if (end <= start) return err(validation("End time must be after start time.", kEndBeforeStartCode));
    // The copy takes the master's fields with the changes applied and has no recurrence rule yet.
    CreateAppointmentData copy{.subject = changes.subject.value_or(master->subject),
                               .startTime = start,
                               .endTime = end,
                               .isAllDay = changes.isAllDay.value_or(master->isAllDay),
                               .notes = changes.notes.value_or(master->notes),
                               .color = changes.color.value_or(master->color),
                               .profileId = master->profileId,
                               .timeZone = master->timeZone,
                               .appointmentType = master->appointmentType,
                               .isExample = master->isExample};

    // This: the occurrence is hidden in the master by an exception, and a standalone copy linked
    // by originalAppointmentId takes its place.
    if (scope == EditScope::This) {
      auto excluded = repository_.addRecurrenceException(masterId, instanceDate);
      if (!excluded) return err(excluded.error());
      copy.originalAppointmentId = masterId;
      auto created = repository_.create(copy);
      if (!created) return created;
      published.push_back({ChangeKind::Updated, masterId});
      published.push_back({ChangeKind::Created, created->id});
      return created;
    }

    // This and future: the master ends the day before; a new master carries on.
    const RecurrenceRule ended = endRuleBefore(*rule, *instance, zone);
    const auto remaining = remainingCount(*rule, master->startTime, *instance, zone);
    // Exclusions from the split on stay hidden in the new series.
    std::vector<std::string> keep;
    std::vector<std::int64_t> moving;
    // Exceptions at or after the split move to the new series; earlier ones and unreadable texts
    // stay with the master.
    for (const auto& text : master->recurrenceExceptions) {
      const auto at = instantOfInstanceDate(text);
      if (at && *at >= *instance) {
        moving.push_back(*at);
      } else {
        keep.push_back(text);
      }
    }
    std::vector<std::string> keepExternal;
    std::vector<std::string> movingExternal;
    // External dates split the same way but stay as text.
    for (const auto& text : master->externalExceptionDates) {
      const auto at = instantOfInstanceDate(text);
      (at && *at >= *instance ? movingExternal : keepExternal).push_back(text);
    }
    // Occurrences changed on their own in that stretch are overwritten by the new series:
    // the copy goes, and the slot it was cut from (the nearest exclusion within a day)
    // shows again.
    auto instances = repository_.instancesOf(masterId);
    if (!instances) return err(instances.error());
    // Only copies from the split on are removed.
    for (const auto& changed : *instances) {
      if (changed.startTime < *instance) continue;
      auto removed = repository_.remove(changed.id);
      if (!removed) return err(removed.error());
      published.push_back({ChangeKind::Deleted, changed.id});
      // For a copy at 10:00 cut from the 9:00 slot, the 9:00 exclusion lies 3600 s away, so it
      // leaves `moving` and the new series shows 9:00 again.
      auto nearest = std::min_element(moving.begin(), moving.end(), [&](std::int64_t a, std::int64_t b) {
        return std::llabs(a - changed.startTime) < std::llabs(b - changed.startTime);
      });
      if (nearest != moving.end() && std::llabs(*nearest - changed.startTime) < 86'400) moving.erase(nearest);
    }
    std::vector<std::string> movingTexts;
    for (const auto at : moving) movingTexts.push_back(instanceDateOf(at));
    // The master keeps only the earlier exclusions of both kinds.
    auto shortened = repository_.update(masterId, {.recurrenceRule = std::optional(ruleText(ended)),
                                                   .recurrenceExceptions = keep,
                                                   .externalExceptionDates = keepExternal});
    if (!shortened) return shortened;
    published.push_back({ChangeKind::Updated, masterId});
    // A remaining count of zero or less leaves only the shortened master.
    if (remaining && *remaining <= 0) return shortened;
    // The new master's rule starts at the chosen start, takes the remaining count, and keeps the
    // old `until` only when there is no count.
    RecurrenceRule next = ruleForNewStart(*rule, start, zone);
    next.count = remaining;
    next.until = rule->until;
    if (next.count) next.until.reset();
    // Nothing left of the series (its end lies before the split): no new master.
    if (expandAll(next, start, zone, 1).empty()) return shortened;
    copy.recurrenceRule = ruleText(next);
    // Moved exclusions keep their offset from the start: if the new series starts an hour after
    // the split instant, each hidden date moves an hour too.
    copy.recurrenceExceptions = shiftExclusions(movingTexts, *instance, start, zone);
    auto created = repository_.create(copy);
    if (!created) return created;
    // External dates are set by a second write after the create.
    if (!movingExternal.empty()) {
      created = repository_.update(created->id,
                                   {.externalExceptionDates = shiftExclusions(movingExternal, *instance, start, zone)});
      if (!created) return created;
    }
    published.push_back({ChangeKind::Created, created->id});
    return created;
  });
  if (edited) publish(std::move(published));
  return edited;
}

Result<Deletion> CalendarUseCases::deleteOccurrence(const std::string& masterId, const std::string& instanceDate,
                                                    EditScope scope) {
  // As in editOccurrence, changes are published only after the transaction succeeds.
  std::vector<CalendarChange> published;
  auto deleted = database_.withTransaction([&](db::Transaction&) -> Result<Deletion> {
    auto master = require(masterId);
    if (!master) return err(master.error());
    auto rule = ruleOf(*master);
    if (!rule) return err(rule.error());
    auto instance = instanceInstant(instanceDate);
    if (!instance) return err(instance.error());
    Deletion deletion;
    if (scope == EditScope::ThisAndFuture && *instance <= master->startTime) scope = EditScope::All;
    // This: the occurrence is hidden by an exception; nothing is removed, so the deletion stays
    // empty.
    if (scope == EditScope::This) {
      auto excluded = repository_.addRecurrenceException(masterId, instanceDate);
      if (!excluded) return err(excluded.error());
      published.push_back({ChangeKind::Updated, masterId});
      return deletion;
    }
    auto instances = repository_.instancesOf(masterId);
    if (!instances) return err(instances.error());
    // All: the master is removed, and its copies' ids are reported with it.
    if (scope == EditScope::All) {
      if (auto removed = repository_.remove(masterId); !removed) return err(removed.error());
      deletion.appointmentIds.push_back(masterId);
      for (const auto& changed : *instances) deletion.appointmentIds.push_back(changed.id);
      published.push_back({ChangeKind::SeriesDeleted, masterId});
      return deletion;
    }
    // Later occurrences go, the ones changed on their own too.
    for (const auto& changed : *instances) {
      if (changed.startTime < *instance) continue;
      if (auto removed = repository_.remove(changed.id); !removed) return err(removed.error());
      deletion.appointmentIds.push_back(changed.id);
      published.push_back({ChangeKind::Deleted, changed.id});
    }
    // The master ends before the split; its exclusion lists are left as they are.
    const RecurrenceRule ended = endRuleBefore(*rule, *instance, zoneNamed(master->timeZone));
    auto shortened = repository_.update(masterId, {.recurrenceRule = std::optional(ruleText(ended))});
    if (!shortened) return err(shortened.error());
    published.push_back({ChangeKind::Updated, masterId});
    return deletion;
  });
  if (deleted) publish(std::move(published));
  return deleted;
}

// ---- session appointments ----

Result<Appointment> CalendarUseCases::createSessionPair(db::Transaction& tx, const std::string& userId,
                                                        const NewSessionAppointment& input, std::int64_t start,
                                                        const std::optional<std::string>& seriesKey,
                                                        const std::optional<std::string>& subjectSuffix) {
  // The code name is read first, which also checks that the profile belongs to the user before any
  // write.
  auto codeName = codeNameOf(userId, input.profileId);
  if (!codeName) return err(codeName.error());
  // The session is written already linked, so its create hook leaves the appointment to us.
  const std::string appointmentId = newUuidV4();
  // The appointment id is generated first and handed to the session, so both rows point at each
  // other from the start.
  auto session = sessions_->create(
      tx, userId,
      {.profileId = input.profileId, .start = pointOf(start), .appointmentId = appointmentId, .recurrenceId = seriesKey});
  if (!session) return err(session.error());
  if (input.mainService) {
    // Services are attached before the appointment is written, so its subject and end can use the
    // main service.
    if (auto set = sessions_->setMainService(tx, userId, session->id, *input.mainService); !set) return err(set.error());
  }
  for (const auto& line : input.additionalServices) {
    if (auto added = sessions_->addAdditionalService(tx, userId, session->id, line); !added) return err(added.error());
  }
  // The subject comes from the code name, the main service title and the placeholder; a copy adds
  // its suffix in parentheses.
  std::string subject = sessionSubject(*codeName, input.mainService ? std::optional(input.mainService->fields.title)
                                                                    : std::nullopt,
                                       input.placeholder);
  if (subjectSuffix) subject += " (" + *subjectSuffix + ")";
  // The end follows from the start and the main service through sessionEnd.
  return repository_.create({.subject = subject,
                             .startTime = start,
                             .endTime = sessionEnd(start, input.mainService),
                             .notes = input.notes,
                             .color = input.color,
                             .profileId = input.profileId,
                             .timeZone = zone_.name(),
                             .appointmentType = std::string(kTypeSession),
                             .sessionId = session->id,
                             .isOnlineSession = input.isOnlineSession,
                             .id = appointmentId});
}

// Stops at the first failure; the caller's transaction then rolls back every pair already written.
Result<std::vector<Appointment>> CalendarUseCases::createSessionPairs(db::Transaction& tx,
                                                                     const std::string& userId,
                                                                     const NewSessionAppointment& input,
                                                                     const std::vector<std::int64_t>& starts,
                                                                     const std::optional<std::string>& seriesKey) {
  std::vector<Appointment> appointments;
  for (const auto start : starts) {
    auto pair = createSessionPair(tx, userId, input, start, seriesKey, std::nullopt);
    if (!pair) return err(pair.error());
    appointments.push_back(std::move(*pair));
  }
  return appointments;
}

Result<std::vector<Appointment>> CalendarUseCases::createSession(const std::string& userId,
                                                                 const NewSessionAppointment& input) {
  // A single start by default; a recurrence expands to at most kMaxSeriesSessions starts, and an
  // empty expansion fails before any transaction opens.
  std::vector<std::int64_t> starts{input.start};
  if (input.recurrence) {
    starts = expandAll(*input.recurrence, input.start, zone_, kMaxSeriesSessions);
    if (starts.empty()) return err(validation("Recurrence rule produces no occurrences", kEmptyRuleCode));
  }
  auto created = database_.withTransaction([&](db::Transaction& tx) -> Result<std::vector<Appointment>> {
    // Every session of a series shares one new key; a single session gets none.
    const std::optional<std::string> seriesKey = input.recurrence ? std::optional(newUuidV4()) : std::nullopt;
    return createSessionPairs(tx, userId, input, starts, seriesKey);
  });
  if (created) publishEach(ChangeKind::Created, *created);
  return created;
}

Result<std::vector<Appointment>> CalendarUseCases::extendToSeries(const std::string& userId, const std::string& id,
                                                                  const RecurrenceRule& rule,
                                                                  const std::string& placeholder) {
  auto created = database_.withTransaction([&](db::Transaction& tx) -> Result<std::vector<Appointment>> {
    auto source = require(id);
    if (!source) return err(source.error());
    if (!source->isSessionAppointment() || !source->sessionId) {
      return err(validation("Only session events can be extended into a series", kNotSessionAppointmentCode));
    }
    auto detail = sessions_->getDetail(userId, *source->sessionId);
    if (!detail) return err(detail.error());
    if (detail->session.recurrenceId) {
      return err(validation("Session is already part of a recurring series", kAlreadyInSeriesCode));
    }
    const std::int64_t sourceStart = source->startTime;
    std::vector<std::int64_t> starts;
    // Only starts after the source count; the source session joins the series through setSeries
    // instead of being created again.
    for (const auto start : expandAll(rule, sourceStart, zone_, kMaxSeriesSessions)) {
      if (start > sourceStart) starts.push_back(start);
    }
    // A rule with no occurrence after the source fails before the source is touched.
    if (starts.empty()) return err(validation("Recurrence rule produces no occurrences", kEmptyRuleCode));
    const std::string seriesKey = newUuidV4();
    auto adopted = sessions_->setSeries(tx, userId, detail->session.id, seriesKey, false);
    if (!adopted) return err(adopted.error());
    // Each new pair copies the source's client, color, notes, online flag and services.
    NewSessionAppointment input{.profileId = detail->session.profileId,
                                .start = sourceStart,
                                .color = source->color,
                                .notes = source->notes,
                                .isOnlineSession = source->isOnlineSession,
                                .mainService = detail->mainService,
                                .additionalServices = detail->additionalServices,
                                .recurrence = std::nullopt,
                                .placeholder = placeholder};
    return createSessionPairs(tx, userId, input, starts, seriesKey);
  });
  if (created) publishEach(ChangeKind::Created, *created);
  return created;
}

Result<Appointment> CalendarUseCases::convertToSession(const std::string& userId, const std::string& id,
                                                       const std::string& profileId,
                                                       const std::optional<std::string>& mainServiceId,
                                                       const std::string& placeholder) {
  auto converted = database_.withTransaction([&](db::Transaction& tx) -> Result<Appointment> {
    auto appointment = require(id);
    if (!appointment) return appointment;
    // All-day, recurring and already-linked appointments are refused before anything is written.
    if (appointment->isAllDay) {
      return err(validation("All-day appointments cannot be converted to sessions", kAllDayNotConvertibleCode));
    }
    if (appointment->isRecurring() || appointment->isRecurrenceInstance()) {
      return err(validation("Recurring appointments cannot be converted to sessions", kRecurringNotConvertibleCode));
    }
    if (appointment->isSessionAppointment() && appointment->sessionId) {
      return err(validation("The appointment already belongs to a session", "ALREADY_SESSION_APPOINTMENT"));
    }
    auto codeName = codeNameOf(userId, profileId);
    if (!codeName) return err(codeName.error());
    std::optional<sessions::SessionMainService> main;
    if (mainServiceId) {
      services::CatalogRepository catalog(database_, clock_, services::CatalogKind::Main);
      auto entry = catalog.getById(userId, *mainServiceId);
      if (!entry) return err(entry.error());
      if (!*entry) {
        return err(makeFailure(FailureKind::NotFound, "Main service " + *mainServiceId + " not found",
                               "MAIN_SERVICE_NOT_FOUND"));
      }
      main = sessions::mainSnapshotOf(**entry, 1);
    }
    // The session is created already linked to this appointment's id.
    auto session = sessions_->create(
        tx, userId, {.profileId = profileId, .start = pointOf(appointment->startTime), .appointmentId = id});
    if (!session) return err(session.error());
    if (main) {
      if (auto set = sessions_->setMainService(tx, userId, session->id, *main); !set) return err(set.error());
    }
    // The code name replaces the subject unless it is blank; with a main service the subject goes
    // through sessionSubject.
    const std::string left = trimText(*codeName).empty() ? appointment->subject : *codeName;
    const std::string subject = main ? sessionSubject(left, main->fields.title, placeholder) : left;
    // Only subject, client, type and session link change; start and end stay as stored.
    return repository_.update(id, {.subject = subject,
                                   .profileId = std::optional(profileId),
                                   .appointmentType = std::string(kTypeSession),
                                   .sessionId = std::optional(session->id)});
  });
  if (converted) publish({{ChangeKind::Updated, id}});
  return converted;
}

Result<Appointment> CalendarUseCases::duplicate(const std::string& userId, const std::string& id,
                                                std::optional<std::int64_t> start, const std::string& copySuffix,
                                                const std::string& placeholder) {
  auto copied = database_.withTransaction([&](db::Transaction& tx) -> Result<Appointment> {
    auto source = require(id);
    if (!source) return source;
    const std::int64_t from = start.value_or(source->startTime);
    // A session appointment is copied as a new session pair with the same services, its subject
    // marked by copySuffix.
    if (source->isSessionAppointment() && source->sessionId) {
      auto detail = sessions_->getDetail(userId, *source->sessionId);
      if (!detail) return err(detail.error());
      NewSessionAppointment input{.profileId = detail->session.profileId,
                                  .start = from,
                                  .color = source->color,
                                  .notes = source->notes,
                                  .isOnlineSession = source->isOnlineSession,
                                  .mainService = detail->mainService,
                                  .additionalServices = detail->additionalServices,
                                  .recurrence = std::nullopt,
                                  .placeholder = placeholder};
      return createSessionPair(tx, userId, input, from, std::nullopt, copySuffix);
    }
    // A plain copy keeps length and zone, adds the suffix to the subject and is always stored as a
    // regular appointment without recurrence.
    return repository_.create({.subject = source->subject + " (" + copySuffix + ")",
                               .startTime = from,
                               .endTime = from + (source->endTime - source->startTime),
                               .isAllDay = source->isAllDay,
                               .notes = source->notes,
                               .color = source->color,
                               .profileId = source->profileId,
                               .timeZone = source->timeZone,
                               .appointmentType = std::string(kTypeRegular)});
  });
  if (copied) publish({{ChangeKind::Created, copied->id}});
  return copied;
}

// Applies changes to the clicked session, to all sessions of its series, or to those from the
// clicked one on, and returns the appointments it touched.
Result<std::vector<Appointment>> CalendarUseCases::editSessionSeries(const std::string& userId,
                                                                     const std::string& id,
                                                                     const std::string& instanceDate, EditScope scope,
                                                                     const AppointmentChanges& changes) {
  std::vector<std::string> touchedIds;
  auto edited = database_.withTransaction([&](db::Transaction& tx) -> Result<std::vector<Appointment>> {
    auto clicked = require(id);
    if (!clicked) return err(clicked.error());
    if (!clicked->isSessionAppointment() || !clicked->sessionId) {
      return err(validation("Only session events belong to a session series", kNotSessionAppointmentCode));
    }
    auto instance = instanceInstant(instanceDate);
    if (!instance) return err(instance.error());
    auto session = sessions_->getById(userId, *clicked->sessionId);
    if (!session) return err(session.error());
    if (!*session) return err(makeFailure(FailureKind::NotFound, "Session " + *clicked->sessionId + " not found",
                                          std::string(sessions::kSessionNotFoundCode)));
    // A client change is a transfer of the clicked session alone.
    if (changes.profileId && changes.profileId != clicked->profileId) {
      auto moved = sessions_->transfer(tx, userId, (*session)->id, *changes.profileId);
      if (!moved) return err(moved.error());
    }
    std::vector<sessions::Session> series{**session};
    if ((*session)->recurrenceId) {
      auto all = sessions_->getByRecurrenceId(userId, *(*session)->recurrenceId);
      if (!all) return err(all.error());
      series = std::move(*all);
    } else {
      // A session outside any series can only be edited alone.
      scope = EditScope::This;
    }
    if (scope == EditScope::ThisAndFuture) {
      // The later sessions form a series of their own.
      const std::string newKey = newUuidV4();
      for (auto& s : series) {
        if (sessionInstant(s, zone_) < *instance) continue;
        auto regrouped = sessions_->setSeries(tx, userId, s.id, newKey, s.recurrenceException);
        if (!regrouped) return err(regrouped.error());
        s = *regrouped;
      }
    }
    std::vector<sessions::Session> touched = selectSessionsInScope(series, scope, *instance, zone_);
    // A This edit always touches at least the clicked session.
    if (scope == EditScope::This && touched.empty()) touched.push_back(**session);
    const std::int64_t editedStart = clicked->startTime;
    for (const auto& s : touched) {
      // A session edited alone inside a series is flagged as an exception while keeping its key.
      if (scope == EditScope::This && s.recurrenceId) {
        auto flagged = sessions_->setSeries(tx, userId, s.id, s.recurrenceId, true);
        if (!flagged) return err(flagged.error());
      }
      if (changes.start && *changes.start != editedStart) {
        // Each session's target start is derived from its own instant and the clicked
        // appointment's old and new start.
        const std::int64_t target =
            resolveOccurrenceStart(scope, sessionInstant(s, zone_), *changes.start, editedStart, zone_);
        auto moved = sessions_->moveTo(tx, userId, s.id, pointOf(target), false);
        if (!moved) return err(moved.error());
      }
      auto appointment = repository_.getBySessionId(s.id);
      if (!appointment) return err(appointment.error());
      // A session without an appointment is moved but gets no appointment fields and is left out
      // of the result.
      if (!*appointment) continue;
      UpdateAppointmentData data;
      if (changes.color) data.color = changes.color;
      if (changes.notes) data.notes = changes.notes;
      if (changes.isOnlineSession) data.isOnlineSession = changes.isOnlineSession;
      if (!data.empty()) {
        if (auto written = repository_.update((*appointment)->id, data); !written) return err(written.error());
      }
      touchedIds.push_back((*appointment)->id);
    }
    // Each touched appointment is read again after all writes, so the result holds the stored
    // state.
    std::vector<Appointment> result;
    for (const auto& touchedId : touchedIds) {
      auto reread = require(touchedId);
      if (!reread) return err(reread.error());
      result.push_back(std::move(*reread));
    }
    return result;
  });
  if (edited) publishEach(ChangeKind::Updated, *edited);
  return edited;
}

// All or nothing: any billed or invoiced session refuses the whole batch, with counts in the
// details, such as billed 2 and total 5.
Result<Deletion> CalendarUseCases::deleteSessions(db::Transaction& tx, const std::string& userId,
                                                  const std::vector<sessions::Session>& doomed,
                                                  std::vector<sessions::AfterSessionDeleted>& afterwards) {
  Deletion deletion;
  const auto billed = std::count_if(doomed.begin(), doomed.end(),
                                    [](const sessions::Session& s) { return s.isBilledOrInvoiced(); });
  if (billed > 0) {
    Failure refused = validation(
        "Cannot delete a session appointment that has been billed or linked to an account element",
        kBilledSessionAppointmentCode);
    refused.details["billed"] = billed;
    refused.details["total"] = doomed.size();
    return err(std::move(refused));
  }
  for (const auto& s : doomed) {
    // Each session's appointment, when there is one, is removed before the session itself.
    auto appointment = repository_.getBySessionId(s.id);
    if (!appointment) return err(appointment.error());
    if (*appointment) {
      if (auto removed = repository_.remove((*appointment)->id); !removed) return err(removed.error());
      deletion.appointmentIds.push_back((*appointment)->id);
    }
    auto after = sessions_->remove(tx, userId, s.id);
    if (!after) return err(after.error());
    // Clean-up work from every session is gathered for after the commit.
    for (auto& work : *after) afterwards.push_back(std::move(work));
    deletion.sessionIds.push_back(s.id);
  }
  return deletion;
}

Result<Deletion> CalendarUseCases::deleteSessionSeries(const std::string& userId, const std::string& id,
                                                       const std::string& instanceDate, EditScope scope) {
  std::vector<sessions::AfterSessionDeleted> afterwards;
  auto deleted = database_.withTransaction([&](db::Transaction& tx) -> Result<Deletion> {
    auto clicked = require(id);
    if (!clicked) return err(clicked.error());
    if (!clicked->isSessionAppointment() || !clicked->sessionId) {
      return err(validation("Only session events belong to a session series", kNotSessionAppointmentCode));
    }
    auto instance = instanceInstant(instanceDate);
    if (!instance) return err(instance.error());
    auto session = sessions_->getById(userId, *clicked->sessionId);
    if (!session) return err(session.error());
    if (!*session) return err(makeFailure(FailureKind::NotFound, "Session " + *clicked->sessionId + " not found",
                                          std::string(sessions::kSessionNotFoundCode)));
    std::vector<sessions::Session> doomed;
    // This, or a session outside a series, deletes only the clicked session; All takes the whole
    // series and ThisAndFuture those from the instant on.
    if (scope == EditScope::This || !(*session)->recurrenceId) {
      doomed.push_back(**session);
    } else {
      auto series = sessions_->getByRecurrenceId(userId, *(*session)->recurrenceId);
      if (!series) return err(series.error());
      for (const auto& s : *series) {
        if (scope == EditScope::All || sessionInstant(s, zone_) >= *instance) doomed.push_back(s);
      }
    }
    return deleteSessions(tx, userId, doomed, afterwards);
  });
  if (!deleted) return deleted;
  runAfterwards(afterwards);
  // One Deleted change per removed appointment; session ids are not published.
  publishEach(ChangeKind::Deleted, deleted->appointmentIds);
  return deleted;
}

// ---- hooks ----

Result<void> CalendarUseCases::sessionCreated(const sessions::Session& session) {
  // Sessions created already linked, as createSessionPair and convertToSession do, are left alone.
  if (session.appointmentId) return {};
  // A session made on the session list gets its appointment: the code name for 50
  // minutes until its services set subject and length.
  const auto user = currentUser_ ? currentUser_() : std::nullopt;
  // Without a current user, or with a blank code name, the subject is the default placeholder.
  std::string subject{kDefaultPlaceholder};
  if (user) {
    auto codeName = codeNameOf(*user, session.profileId);
    if (!codeName) return err(codeName.error());
    if (!trimText(*codeName).empty()) subject = trimText(*codeName);
  }
  const std::int64_t start = sessionInstant(session, zone_);
  // The default length is kDefaultSessionMinutes converted to seconds.
  auto created = repository_.create({.subject = subject,
                                     .startTime = start,
                                     .endTime = start + kDefaultSessionMinutes * 60,
                                     .profileId = session.profileId,
                                     .timeZone = zone_.name(),
                                     .appointmentType = std::string(kTypeSession),
                                     .sessionId = session.id});
  if (!created) return err(created.error());
  // The session is then linked back to the new appointment.
  return sessions_->attachAppointment(session.id, created->id);
}

// Brings the session's appointment in line with the session: start, end from the main service,
// client and, when retitling, the subject, writing only the fields that differ.
Result<void> CalendarUseCases::followSession(const std::string& userId, const sessions::Session& session,
                                             bool retitle) {
  auto found = repository_.getBySessionId(session.id);
  if (!found) return err(found.error());
  // A missing appointment, or one that is no longer a session appointment, is left alone.
  if (!*found || !(*found)->isSessionAppointment()) return {};
  const Appointment& appointment = **found;
  auto main = sessions_->mainServiceOf(session.id);
  if (!main) return err(main.error());
  const std::int64_t start = sessionInstant(session, zone_);
  UpdateAppointmentData data;
  if (appointment.startTime != start) data.startTime = start;
  const std::int64_t end = sessionEnd(start, *main);
  if (appointment.endTime != end) data.endTime = end;
  if (appointment.profileId != session.profileId) data.profileId = std::optional(session.profileId);
  // Retitling needs a user id for the code name; schedule changes pass none and never retitle.
  if (retitle && !userId.empty()) {
    auto codeName = codeNameOf(userId, session.profileId);
    if (!codeName) return err(codeName.error());
    const std::string subject =
        sessionSubject(*codeName, *main ? std::optional((*main)->fields.title) : std::nullopt,
                       std::string(kDefaultPlaceholder));
    if (appointment.subject != subject) data.subject = subject;
  }
  if (data.empty()) return {};
  auto written = repository_.update(appointment.id, data);
  if (!written) return err(written.error());
  return {};
}

// Only start, end and client follow a schedule change; the subject stays.
Result<void> CalendarUseCases::sessionScheduleChanged(const sessions::Session& after) {
  return followSession("", after, false);
}

Result<void> CalendarUseCases::sessionServicesChanged(const sessions::Session& session) {
  const auto user = currentUser_ ? currentUser_() : std::nullopt;
  return followSession(user.value_or(""), session, true);
}

Result<void> CalendarUseCases::sessionTransferred(const sessions::Session& after) {
  const auto user = currentUser_ ? currentUser_() : std::nullopt;
  return followSession(user.value_or(""), after, true);
}

// Removes the session's appointment when there is one; otherwise this does nothing.
Result<void> CalendarUseCases::sessionDeleted(const sessions::Session& session) {
  auto found = repository_.getBySessionId(session.id);
  if (!found) return err(found.error());
  if (!*found) return {};
  return repository_.remove((*found)->id);
}

// Only the profile's session appointments are removed, one by one, stopping at the first failure.
Result<void> CalendarUseCases::profileDeleted(const std::string& profileId) {
  auto appointments = repository_.getByProfileId(profileId);
  if (!appointments) return err(appointments.error());
  for (const auto& appointment : *appointments) {
    if (!appointment.isSessionAppointment()) continue;  // regular ones only lose the client
    if (auto removed = repository_.remove(appointment.id); !removed) return err(removed.error());
  }
  return {};
}

}  // namespace caravell::calendar
