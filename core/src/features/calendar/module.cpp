/*
 * Wires the calendar feature into the runtime. install builds the pending-change outbox and
 * provides it through the seams, then creates a session use-case object for the calendar's use
 * cases and hooks those use cases into session events, profile deletion and the command registry.
 * joinSessionSeams forwards each session event to the calendar through a weak reference, so once
 * the calendar use cases are freed, the hooks do nothing and report success.
 */
#include "features/calendar/module.hpp"

#include "features/calendar/commands.hpp"
#include "features/profiles/domain/profile_seams.hpp"
#include "features/sessions/domain/session_seams.hpp"

namespace caravell::calendar {

// The user-id lambda captures ctx.session by reference, so ctx.session must outlive useCases; the
// lambda returns nothing while no user is signed in.
void install(FeatureContext& ctx) {
  auto sessionSeams = ctx.seams.get<sessions::SessionSeams>();
  auto outbox = std::make_shared<PendingCalendarChanges>();
  ctx.seams.provide<PendingCalendarChanges>(outbox);
  auto sessionUseCases = std::make_shared<sessions::SessionUseCases>(ctx.database, ctx.clock, ctx.timeZone, sessionSeams);
  auto useCases = std::make_shared<CalendarUseCases>(
      ctx.database, ctx.clock, ctx.timeZone, sessionUseCases, outbox,
      [&session = ctx.session]() -> std::optional<std::string> {
        auto user = session.user();
        return user ? std::optional(user->id) : std::nullopt;
      });
  joinSessionSeams(*sessionSeams, useCases);
  // Profile deletion waits on the calendar: a calendar failure is returned as this participant's
  // error, and success yields an empty AfterProfileDeleted.
  ctx.seams.get<profiles::ProfileSeams>()->deleteParticipants.push_back(
      [useCases](const profiles::Profile& profile) -> Result<profiles::AfterProfileDeleted> {
        if (auto done = useCases->profileDeleted(profile.id); !done) return err(done.error());
        return profiles::AfterProfileDeleted{};
      });
  registerCalendarCommands(ctx.commands, useCases);
}

void joinSessionSeams(sessions::SessionSeams& seams, std::shared_ptr<CalendarUseCases> useCases) {
  // The calendar's use cases hold the session use cases, which hold these seams: the hooks
  // keep only a weak reference, or neither would ever be freed.
  const std::weak_ptr<CalendarUseCases> weak = useCases;
  // When the weak reference has expired, an empty Result<void>, which is success, is returned, so
  // session operations go ahead without a calendar.
  const auto with = [weak](auto call) -> Result<void> {
    const auto calendar = weak.lock();
    return calendar ? call(*calendar) : Result<void>{};
  };
  seams.created.push_back(
      [with](const sessions::Session& s) { return with([&](CalendarUseCases& c) { return c.sessionCreated(s); }); });
  // The scheduleChanged and transferred hooks receive both the before and after sessions, but only
  // the after state is passed on.
  seams.scheduleChanged.push_back([with](const sessions::Session&, const sessions::Session& after) {
    return with([&](CalendarUseCases& c) { return c.sessionScheduleChanged(after); });
  });
  seams.servicesChanged.push_back([with](const sessions::Session& s) {
    return with([&](CalendarUseCases& c) { return c.sessionServicesChanged(s); });
  });
  seams.transferred.push_back([with](const sessions::Session&, const sessions::Session& after) {
    return with([&](CalendarUseCases& c) { return c.sessionTransferred(after); });
  });
  // Delete participants must answer with AfterSessionDeleted, so the Result<void> is mapped: an
  // error is passed through, and success becomes an empty value.
  seams.deleteParticipants.push_back([with](const sessions::Session& s) -> Result<sessions::AfterSessionDeleted> {
    if (auto done = with([&](CalendarUseCases& c) { return c.sessionDeleted(s); }); !done) return err(done.error());
    return sessions::AfterSessionDeleted{};
  });
}

}  // namespace caravell::calendar
