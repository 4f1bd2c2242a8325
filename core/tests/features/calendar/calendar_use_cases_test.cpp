// The calendar over a real database: the grid's range, recurring masters and the
// session appointments kept in step with their sessions, each write all or nothing.
#include <gtest/gtest.h>

#include <set>

#include "calendar_fixture.hpp"

namespace caravell::calendar::testing {
namespace {

// Keeps one appointment's events in the order the range returned them, so an expected list also
// checks order and that no occurrence repeats.
std::vector<std::int64_t> startsOf(const std::vector<CalendarEvent>& events, const std::string& id) {
  std::vector<std::int64_t> starts;
  for (const auto& e : events) {
    if (e.appointment.id == id) starts.push_back(e.start);
  }
  return starts;
}

// Weekly rule with interval 1 that ends after count starts; its text is
// FREQ=WEEKLY;INTERVAL=1;COUNT=n.
RecurrenceRule weekly(int count) { return simpleRule(Frequency::Weekly, 1, count); }

using CalendarUseCasesTest = CalendarFixture;

TEST_F(CalendarUseCasesTest, RangeExpandsMastersHidesExactExclusionsAndListsSessionsWithoutAppointment) {
  auto master = calendar_->create({.subject = "Supervision",
                                   .start = at(2026, 3, 18, 10),
                                   .end = at(2026, 3, 18, 11),
                                   .recurrence = weekly(4)});
  ASSERT_TRUE(master) << master.error().message;
  EXPECT_EQ(master->recurrenceRule, "FREQ=WEEKLY;INTERVAL=1;COUNT=4");
  // A master is expected to carry its own id as series key, plus the zone name, so its expansion
  // keeps Vienna wall-clock time.
  EXPECT_EQ(master->recurrenceId, master->id);
  EXPECT_EQ(master->timeZone, "Europe/Vienna");
  ASSERT_TRUE(calendar_->deleteOccurrence(master->id, instanceDateOf(at(2026, 3, 25, 10)), EditScope::This));
  AppointmentRepository repository(db(), clock_);
  // This exception is one second after the 1 April start, so it matches no occurrence and 1 April
  // still shows: exclusions hide only exact instance dates.
  ASSERT_TRUE(repository.addRecurrenceException(master->id, instanceDateOf(at(2026, 4, 1, 10) + 1)));

  // Of the four weekly starts, 25 March is hidden by the deleted occurrence and the other three
  // remain.
  EXPECT_EQ(startsOf(events(at(2026, 3, 16, 0), at(2026, 4, 13, 0)), master->id),
            (std::vector<std::int64_t>{at(2026, 3, 18, 10), at(2026, 4, 1, 10), at(2026, 4, 8, 10)}));
  // A master begun before the range still reaches it, also with an occurrence running into it.
  EXPECT_EQ(startsOf(events(at(2026, 4, 8, 10, 30), at(2026, 4, 13, 0)), master->id),
            (std::vector<std::int64_t>{at(2026, 4, 8, 10)}));

  const auto scheduled = create(jodo_, vienna(2026, 4, 2, 9));
  const auto orphan = create(jodo_, vienna(2026, 4, 3, 9));
  // Deleting its appointment row leaves this session without an appointment. The range then lists
  // it under pastSessions with the client label as title and the default 50 minutes, while the
  // scheduled session shows as an event.
  ASSERT_TRUE(db().execute("DELETE FROM calendar_appointments WHERE session_id = ?", {orphan.id}));
  auto range = calendar_->getRange(kUser, at(2026, 3, 30, 0), at(2026, 4, 6, 0));
  ASSERT_TRUE(range) << range.error().message;
  ASSERT_EQ(range->pastSessions.size(), 1u);
  EXPECT_EQ(range->pastSessions[0].sessionId, orphan.id);
  EXPECT_EQ(range->pastSessions[0].title, "JoDo");
  EXPECT_EQ(range->pastSessions[0].end - range->pastSessions[0].start, 50 * 60);
  EXPECT_EQ(startsOf(range->events, appointmentOfSession(scheduled.id).id),
            (std::vector<std::int64_t>{at(2026, 4, 2, 9)}));
}

TEST_F(CalendarUseCasesTest, AnAllDayRowEndsAtTheMidnightAfterItsLastDayAndRangesFindIt) {
  auto holiday = calendar_->create({.subject = "Urlaub",
                                    .start = at(2026, 4, 6, 0),
                                    .end = at(2026, 4, 7, 0),
                                    .isAllDay = true});
  ASSERT_TRUE(holiday) << holiday.error().message;
  // An all-day row runs from midnight to the next midnight, so a midday query on its day finds it.
  EXPECT_EQ(startsOf(events(at(2026, 4, 6, 12), at(2026, 4, 6, 13)), holiday->id),
            std::vector<std::int64_t>{at(2026, 4, 6, 0)});
  // An end equal to the start is refused with the same code as an end before it.
  auto zeroLength = calendar_->create({.subject = "x", .start = at(2026, 4, 6, 0), .end = at(2026, 4, 6, 0)});
  ASSERT_FALSE(zeroLength);
  EXPECT_EQ(zeroLength.error().code, kEndBeforeStartCode);
}

TEST_F(CalendarUseCasesTest, SplittingMovesExclusionsAndOverwritesChangedOccurrences) {
  auto master = calendar_->create({.subject = "Gruppe",
                                   .start = at(2026, 3, 4, 10),
                                   .end = at(2026, 3, 4, 11),
                                   .recurrence = weekly(10)});
  ASSERT_TRUE(master);
  // Gives the nth weekly start in UTC seconds. nth(4) = 4 March + 21 days = 25 March 10:00. nth(5)
  // = 4 March + 28 days − 3600 s, which is 1 April 10:00 in summer time.
  const auto nth = [](int n) { return at(2026, 3, 4, 10) + std::int64_t(n - 1) * 7 * 86'400 + (n >= 5 ? -3600 : 0); };
  // (from the 5th on the occurrences lie after the change to summer time: same wall clock, an hour less in UTC)
  ASSERT_EQ(nth(5), at(2026, 4, 1, 10));
  // Editing the 6th alone creates a separate changed row that points back at the master.
  auto changed = calendar_->editOccurrence(master->id, instanceDateOf(nth(6)), EditScope::This,
                                           {.subject = std::string("Einzeln")});
  ASSERT_TRUE(changed) << changed.error().message;
  EXPECT_EQ(changed->originalAppointmentId, master->id);
  // The 7th becomes an exclusion on the master, not a row.
  ASSERT_TRUE(calendar_->deleteOccurrence(master->id, instanceDateOf(nth(7)), EditScope::This));
  // Asks how many changed occurrences a split at the 4th would overwrite. The answer is 1, the
  // edited 6th; the excluded 7th does not count.
  auto overwritten = calendar_->splitOverwriteCount(master->id, instanceDateOf(nth(4)));
  ASSERT_TRUE(overwritten);
  EXPECT_EQ(*overwritten, 1);

  // The new master takes the remaining 7 of 10 and gains BYDAY=WE from the local weekday of 25
  // March; the old master keeps the first three.
  auto next = calendar_->editOccurrence(master->id, instanceDateOf(nth(4)), EditScope::ThisAndFuture,
                                        {.subject = std::string("Neu")});
  ASSERT_TRUE(next) << next.error().message;
  EXPECT_EQ(next->recurrenceRule, "FREQ=WEEKLY;INTERVAL=1;COUNT=7;BYDAY=WE");
  const auto all = events(at(2026, 3, 1, 0), at(2026, 6, 1, 0));
  EXPECT_EQ(startsOf(all, master->id), (std::vector<std::int64_t>{nth(1), nth(2), nth(3)}));
  // The 7th's exclusion moved to the new master and stays hidden. The changed 6th row was
  // overwritten, so the 6th is back at its series time.
  EXPECT_EQ(startsOf(all, next->id), (std::vector<std::int64_t>{nth(4), nth(5), nth(6), nth(8), nth(9), nth(10)}));
  EXPECT_FALSE(calendar_->getById(changed->id).value());

  // Deleting from the 9th on takes a changed 10th along.
  auto tenth = calendar_->editOccurrence(next->id, instanceDateOf(nth(10)), EditScope::This,
                                         {.start = nth(10) + 3600, .end = nth(10) + 7200});
  ASSERT_TRUE(tenth);
  // The new master's rule now ends before the 9th, leaving 4, 5, 6 and 8.
  ASSERT_TRUE(calendar_->deleteOccurrence(next->id, instanceDateOf(nth(9)), EditScope::ThisAndFuture));
  EXPECT_FALSE(calendar_->getById(tenth->id).value());
  EXPECT_EQ(startsOf(events(at(2026, 3, 1, 0), at(2026, 6, 1, 0)), next->id),
            (std::vector<std::int64_t>{nth(4), nth(5), nth(6), nth(8)}));

  // Moving the whole series an hour later keeps the excluded 7th hidden.
  auto moved = calendar_->editOccurrence(next->id, instanceDateOf(nth(4)), EditScope::All,
                                         {.start = nth(4) + 3600, .end = nth(4) + 7200});
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_EQ(startsOf(events(at(2026, 3, 1, 0), at(2026, 6, 1, 0)), next->id),
            (std::vector<std::int64_t>{nth(4) + 3600, nth(5) + 3600, nth(6) + 3600, nth(8) + 3600}));

  // A split after the last occurrence leaves no new master.
  auto beyond = calendar_->editOccurrence(master->id, instanceDateOf(nth(3) + 7 * 86'400), EditScope::ThisAndFuture, {});
  ASSERT_TRUE(beyond);
  EXPECT_EQ(beyond->id, master->id);
}

TEST_F(CalendarUseCasesTest, ASessionFromTheListGetsItsAppointmentWhichFollowsIt) {
  // Creating a session from the list is expected to create and link an appointment titled with the
  // client label, 50 minutes long.
  const auto session = create(jodo_, vienna(2026, 4, 14, 9));
  auto linked = appointmentOfSession(session.id);
  EXPECT_EQ(reread(session.id).appointmentId, linked.id);
  EXPECT_EQ(linked.subject, "JoDo");
  EXPECT_EQ(linked.endTime - linked.startTime, 50 * 60);
  EXPECT_TRUE(linked.isSessionAppointment());

  // A main service of 1.5 units is expected to rewrite the subject and stretch the appointment to
  // 75 minutes.
  ASSERT_TRUE(useCases_->setMainService(kUser, session.id, mainLine("Einzeltherapie", 1.5)));
  linked = appointment(linked.id);
  EXPECT_EQ(linked.subject, "JoDo - Einzeltherapie");
  EXPECT_EQ(linked.endTime - linked.startTime, 75 * 60);

  // Moved on the session screen: the appointment follows, the session is no exception.
  ASSERT_TRUE(useCases_->update(kUser, session.id, {.time = std::chrono::minutes{11 * 60}}));
  // Only the time of day changed, so the appointment stays on 14 April and starts at 11:00.
  EXPECT_EQ(appointment(linked.id).startTime, at(2026, 4, 14, 11));

  const auto klma = profile("Klara", "Mahler", "KlMa");
  // Transferring the session rewrites both the appointment's client and the label in its subject.
  ASSERT_TRUE(useCases_->transfer(kUser, session.id, klma));
  linked = appointment(linked.id);
  EXPECT_EQ(linked.profileId, klma);
  EXPECT_EQ(linked.subject, "KlMa - Einzeltherapie");

  // Removing the session takes its appointment with it.
  ASSERT_TRUE(useCases_->remove(kUser, session.id));
  EXPECT_FALSE(calendar_->getById(linked.id).value());
}

TEST_F(CalendarUseCasesTest, ASeriesIsOneTransactionAndStopsAtAHundred) {
  // Asks for 150 weekly sessions; the result below is expected to stop at 100.
  NewSessionAppointment input{.profileId = jodo_,
                              .start = at(2026, 3, 19, 10),
                              .mainService = mainLine("Einzeltherapie"),
                              .recurrence = weekly(150)};
  const auto before = everything();
  failAt_ = 57;  // the created hook of the 57th session
  // A failure at the 57th session must undo the 56 before it as well: every table is unchanged and
  // nothing reached the outbox.
  auto failed = calendar_->createSession(kUser, input);
  ASSERT_FALSE(failed);
  EXPECT_EQ(everything(), before);
  EXPECT_TRUE(outbox_->drain().empty());

  failAt_ = 0;
  auto created = calendar_->createSession(kUser, input);
  ASSERT_TRUE(created) << created.error().message;
  ASSERT_EQ(created->size(), 100u);
  EXPECT_EQ(namesOf(jodo_).size(), 100u);
  // Every created session is expected to share one series key.
  std::set<std::optional<std::string>> keys;
  for (const auto& a : *created) keys.insert(reread(*a.sessionId).recurrenceId);
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_EQ((*created)[0].subject, "JoDo - Einzeltherapie");
  // Expects one outbox entry per created session.
  EXPECT_EQ(outbox_->drain().size(), 100u);
}

TEST_F(CalendarUseCasesTest, EveryOrchestrationWithAFailingStepChangesNothing) {
  const std::string mainId = catalogEntry("Einzeltherapie");
  auto series = calendar_->createSession(kUser, {.profileId = jodo_,
                                                 .start = at(2026, 3, 19, 10),
                                                 .mainService = mainLine("Einzeltherapie"),
                                                 .recurrence = weekly(4)});
  ASSERT_TRUE(series);
  auto single = calendar_->createSession(kUser, {.profileId = jodo_, .start = at(2026, 5, 5, 9),
                                                 .mainService = mainLine("Einzeltherapie")});
  ASSERT_TRUE(single);
  auto plain = calendar_->create({.subject = "AnBe - Einzeltherapie", .start = at(2026, 5, 6, 9), .end = at(2026, 5, 6, 10)});
  ASSERT_TRUE(plain);
  const std::string seriesId = (*series)[0].id;
  const std::string thirdId = (*series)[2].id;
  const std::string singleId = (*single)[0].id;
  const std::string third = instanceDateOf((*series)[2].startTime);
  const std::string first = instanceDateOf((*series)[0].startTime);

  struct Case {
    const char* name;
    int failAt;
    std::function<bool()> run;
  };
  const std::vector<Case> cases = {
      {"create a session with services", 2,
       [&] { return calendar_->createSession(kUser, {.profileId = jodo_, .start = at(2026, 6, 1, 9),
                                                     .mainService = mainLine("X")}).has_value(); }},
      {"extend to a series", 3,
       [&] { return calendar_->extendToSeries(kUser, singleId, weekly(4), "Session").has_value(); }},
      {"convert to a session", 2,
       [&] { return calendar_->convertToSession(kUser, plain->id, jodo_, mainId, "Session").has_value(); }},
      {"duplicate a session appointment", 2,
       [&] { return calendar_->duplicate(kUser, singleId, std::nullopt, "Copy", "Session").has_value(); }},
      {"move a session appointment", 1,
       [&] { return calendar_->update(kUser, singleId, {.start = at(2026, 5, 6, 9)}).has_value(); }},
      {"edit this and future", 2,
       [&] {
         return calendar_->editSessionSeries(kUser, thirdId, third, EditScope::ThisAndFuture,
                                             {.start = at(2026, 4, 3, 11), .color = std::string("#4CAF50")})
             .has_value();
       }},
      {"edit this", 1,
       [&] {
         return calendar_->editSessionSeries(kUser, seriesId, first, EditScope::This, {.start = at(2026, 3, 20, 9)})
             .has_value();
       }},
      {"delete the series", 3,
       [&] { return calendar_->deleteSessionSeries(kUser, seriesId, first, EditScope::All).has_value(); }},
      {"delete a session appointment", 1, [&] { return calendar_->remove(kUser, singleId).has_value(); }},
  };
  // Each case expects the call to fail and the countdown to reach 0, proving the injected step
  // ran. It also expects the database to match the snapshot and the outbox to stay empty. The
  // outbox is drained first so leftovers from earlier cases don't count.
  for (const auto& c : cases) {
    const auto before = everything();
    outbox_->drain();
    failAt_ = c.failAt;
    EXPECT_FALSE(c.run()) << c.name;
    EXPECT_EQ(failAt_, 0) << c.name << ": the failing step was not reached";
    EXPECT_EQ(everything(), before) << c.name;
    EXPECT_TRUE(outbox_->drain().empty()) << c.name;
    // Reset so later cases and calls run without an injected failure.
    failAt_ = 0;
  }
}

TEST_F(CalendarUseCasesTest, BilledSessionsRefuseDeletesAndNothingGoes) {
  auto series = calendar_->createSession(kUser, {.profileId = jodo_, .start = at(2026, 3, 19, 10),
                                                 .recurrence = weekly(3)});
  ASSERT_TRUE(series);
  // Marks the second session billed directly in the table.
  ASSERT_TRUE(db().execute("UPDATE sessions SET billed_at = 1 WHERE id = ?", {*(*series)[1].sessionId}));
  const auto before = everything();

  auto single = calendar_->remove(kUser, (*series)[1].id);
  ASSERT_FALSE(single);
  EXPECT_EQ(single.error().code, kBilledSessionAppointmentCode);
  // A whole-series delete is refused in full when any session is billed. The details report 1
  // billed of 3 total, and no row changes.
  auto bulk = calendar_->deleteSessionSeries(kUser, (*series)[0].id, instanceDateOf((*series)[0].startTime),
                                             EditScope::All);
  ASSERT_FALSE(bulk);
  EXPECT_EQ(bulk.error().code, kBilledSessionAppointmentCode);
  EXPECT_EQ(bulk.error().details["billed"], 1);
  EXPECT_EQ(bulk.error().details["total"], 3);
  EXPECT_EQ(everything(), before);
  // Moving a billed session appointment is refused as well.
  auto moved = calendar_->update(kUser, (*series)[1].id, {.start = at(2026, 3, 27, 10)});
  EXPECT_FALSE(moved);
}

TEST_F(CalendarUseCasesTest, SessionSeriesEditsMoveByLocalDaysAndRegroup) {
  auto series = calendar_->createSession(kUser, {.profileId = jodo_,
                                                 .start = at(2026, 3, 19, 10),
                                                 .mainService = mainLine("Einzeltherapie"),
                                                 .recurrence = weekly(4)});
  ASSERT_TRUE(series);
  const auto& s = *series;
  // With four sessions following the series, the context asks for a scope.
  auto context = calendar_->sessionContext(kUser, s[0].id);
  ASSERT_TRUE(context);
  EXPECT_TRUE(context->askScope);
  EXPECT_EQ(context->seriesSize, 4);

  // A drag moves that session alone and makes it an exception.
  ASSERT_TRUE(calendar_->update(kUser, s[1].id, {.start = at(2026, 3, 27, 10)}));
  EXPECT_TRUE(reread(*s[1].sessionId).recurrenceException);
  EXPECT_EQ(appointment(s[1].id).endTime, at(2026, 3, 27, 10, 50));

  // From the third on, a day later at 11:00 (across the change to summer time).
  auto edited = calendar_->editSessionSeries(kUser, s[2].id, instanceDateOf(s[2].startTime), EditScope::ThisAndFuture,
                                             {.start = at(2026, 4, 3, 11)});
  ASSERT_TRUE(edited) << edited.error().message;
  EXPECT_EQ(appointment(s[2].id).startTime, at(2026, 4, 3, 11));
  EXPECT_EQ(appointment(s[3].id).startTime, at(2026, 4, 10, 11));
  EXPECT_EQ(appointment(s[0].id).startTime, at(2026, 3, 19, 10));
  EXPECT_NE(reread(*s[2].sessionId).recurrenceId, reread(*s[0].sessionId).recurrenceId);
  EXPECT_EQ(reread(*s[2].sessionId).recurrenceId, reread(*s[3].sessionId).recurrenceId);

  // The first now stands alone: no question, and deleting it takes only it.
  context = calendar_->sessionContext(kUser, s[0].id);
  ASSERT_TRUE(context);
  EXPECT_FALSE(context->askScope);
  // Only the first session is deleted, along with its appointment.
  auto deleted = calendar_->deleteSessionSeries(kUser, s[0].id, instanceDateOf(s[0].startTime), EditScope::This);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->sessionIds, std::vector<std::string>{*s[0].sessionId});
  EXPECT_FALSE(calendar_->getById(s[0].id).value());
}

TEST_F(CalendarUseCasesTest, ConvertExtendAndDuplicate) {
  const std::string mainId = catalogEntry("Einzeltherapie");
  const auto klma = profile("Klara", "Mahler", "KlMa");
  auto plain = calendar_->create({.subject = "AnBe - Einzeltherapie", .start = at(2026, 5, 6, 9), .end = at(2026, 5, 6, 10, 30)});
  ASSERT_TRUE(plain);
  auto detected = calendar_->detectMainService(kUser, plain->subject);
  ASSERT_TRUE(detected);
  EXPECT_EQ(*detected, mainId);

  // Converting keeps the appointment's own end at 10:30 rather than recalculating it, and the new
  // session links to the same appointment id.
  auto converted = calendar_->convertToSession(kUser, plain->id, klma, mainId, "Session");
  ASSERT_TRUE(converted) << converted.error().message;
  EXPECT_EQ(converted->subject, "KlMa - Einzeltherapie");
  EXPECT_EQ(converted->endTime, at(2026, 5, 6, 10, 30));
  ASSERT_TRUE(converted->sessionId);
  EXPECT_EQ(reread(*converted->sessionId).appointmentId, plain->id);

  // weekly(4) counts the existing appointment as the first, so three new ones follow from 13 May.
  // They get the default 50 minutes, not the converted one's 90.
  auto extended = calendar_->extendToSeries(kUser, plain->id, weekly(4), "Session");
  ASSERT_TRUE(extended) << extended.error().message;
  ASSERT_EQ(extended->size(), 3u);
  EXPECT_EQ((*extended)[0].startTime, at(2026, 5, 13, 9));
  EXPECT_EQ((*extended)[0].endTime, at(2026, 5, 13, 9, 50));
  EXPECT_TRUE(reread(*converted->sessionId).recurrenceId);
  // A second extension is refused because the session already has a series key.
  auto again = calendar_->extendToSeries(kUser, plain->id, weekly(4), "Session");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().code, kAlreadyInSeriesCode);

  // With no new start given, the copy gets its own session, the suffix in parentheses, and the
  // same main service.
  auto copy = calendar_->duplicate(kUser, plain->id, std::nullopt, "Kopie", "Sitzung");
  ASSERT_TRUE(copy) << copy.error().message;
  EXPECT_EQ(copy->subject, "KlMa - Einzeltherapie (Kopie)");
  EXPECT_NE(copy->sessionId, converted->sessionId);
  auto detail = useCases_->getDetail(kUser, *copy->sessionId);
  ASSERT_TRUE(detail && detail->mainService);
  EXPECT_EQ(detail->mainService->fields.title, "Einzeltherapie");

  auto allDay = calendar_->create({.subject = "Frei", .start = at(2026, 5, 7, 0), .end = at(2026, 5, 8, 0), .isAllDay = true});
  auto recurring = calendar_->create({.subject = "Team", .start = at(2026, 5, 7, 9), .end = at(2026, 5, 7, 10),
                                      .recurrence = weekly(3)});
  ASSERT_TRUE(allDay && recurring);
  // All-day and recurring appointments cannot become sessions, and each has its own error code.
  EXPECT_EQ(calendar_->convertToSession(kUser, allDay->id, klma, mainId, "Session").error().code,
            kAllDayNotConvertibleCode);
  EXPECT_EQ(calendar_->convertToSession(kUser, recurring->id, klma, mainId, "Session").error().code,
            kRecurringNotConvertibleCode);
  // Duplicating a recurring plain appointment at a given start yields a single, non-recurring
  // appointment with the same one-hour length.
  auto regularCopy = calendar_->duplicate(kUser, recurring->id, at(2026, 5, 14, 9), "Copy", "Session");
  ASSERT_TRUE(regularCopy);
  EXPECT_EQ(regularCopy->subject, "Team (Copy)");
  EXPECT_FALSE(regularCopy->isRecurring());
  EXPECT_EQ(regularCopy->endTime, at(2026, 5, 14, 10));
}

TEST_F(CalendarUseCasesTest, DeletingAClientTakesItsSessionAppointmentsAndKeepsRegularOnes) {
  const auto klma = profile("Klara", "Mahler", "KlMa");
  auto session = calendar_->createSession(kUser, {.profileId = klma, .start = at(2026, 5, 6, 9)});
  ASSERT_TRUE(session);
  AppointmentRepository repository(db(), clock_);
  // This appointment belongs to the client but comes from the repository, so it is not a session
  // appointment.
  auto regular = repository.create({.subject = "Telefonat", .startTime = at(2026, 5, 7, 9), .endTime = at(2026, 5, 7, 10),
                                    .profileId = klma, .timeZone = "Europe/Vienna"});
  ASSERT_TRUE(regular);
  // Deleting the client is expected to delete its session appointment and only unlink the regular
  // one.
  auto deleted = profiles_->deleteProfile(kUser, klma);
  ASSERT_TRUE(deleted) << deleted.error().message;
  EXPECT_FALSE(calendar_->getById((*session)[0].id).value());
  EXPECT_EQ(appointment(regular->id).profileId, std::nullopt);
}

}  // namespace
}  // namespace caravell::calendar::testing
