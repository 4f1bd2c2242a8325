/*
 * Exercises the clinical commands end to end through the fixture helpers. value returns a
 * successful command's payload, call returns the whole answer with its ok flag and error, and dump
 * snapshots the stored rows so a refused write can be compared with the state before it. The tests
 * cover the medication duplicate rule, a concurrent insert race, refusal codes for bad input, how
 * diagnosis days are stored, goals and events linked to sessions, the metric cap, metric history,
 * the single medical history row and isolation between users. All of them work against the
 * fixture's client profileId_, owned by the signed-in user.
 */
#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "clinical_fixture.hpp"

namespace caravell::clinical {
namespace {

using nlohmann::json;

// Empty subclass that gives ClinicalFixture's setup the suite name used by the TEST_F cases below.
class ClinicalRecords : public testing::ClinicalFixture {};

// One medication per name and prescriber, compared trimmed and ignoring case, on create
// and on update; the self-reported form counts as an empty prescriber.
TEST_F(ClinicalRecords, MedicationDuplicateRule) {
  // Seeds the name with a prescriber. The next line seeds the same name with no prescriber, so
  // both a named and an empty-prescriber duplicate exist before the cases run.
  value("clinical.createMedication", {{"profileId", profileId_}, {"name", "Sertralin"}, {"prescriber", "Dr. Huber"}, {"date", "2024-04-01"}});
  value("clinical.createMedication", {{"profileId", profileId_}, {"name", "Sertralin"}, {"date", "2024-04-01"}});
  // A second name under the same prescriber, kept so the update cases can rename it onto the
  // seeded name or back to its own.
  const auto other = value("clinical.createMedication",
                           {{"profileId", profileId_}, {"name", "Lithium"}, {"prescriber", "Dr. Huber"}, {"date", "2024-04-01"}});

  // refused means the answer must carry MEDICATION_EXISTS with its fixed message and leave every
  // row as it was.
  struct Case {
    const char* name;
    std::string command;
    json args;
    bool refused;
  };
  // Every case uses a different date from the seeds, so the date takes no part in the rule. The
  // self-reported case is refused because isSelfDiagnoser empties the given prescriber, which
  // matches the seed without one. Renaming the second record onto the seeded name is refused.
  // Renaming it to its own name in other case is accepted, so the check leaves out the record
  // being updated.
  const std::vector<Case> cases = {
      {"same name and prescriber", "clinical.createMedication",
       {{"profileId", profileId_}, {"name", "Sertralin"}, {"prescriber", "Dr. Huber"}, {"date", "2024-05-01"}}, true},
      {"case and blanks differ", "clinical.createMedication",
       {{"profileId", profileId_}, {"name", "  SERTRALIN "}, {"prescriber", "dr. huber "}, {"date", "2024-05-01"}}, true},
      {"both prescribers empty", "clinical.createMedication",
       {{"profileId", profileId_}, {"name", "sertralin"}, {"prescriber", "  "}, {"date", "2024-05-01"}}, true},
      {"self-reported is an empty prescriber", "clinical.createMedication",
       {{"profileId", profileId_}, {"name", "Sertralin"}, {"prescriber", "Dr. X"}, {"isSelfDiagnoser", true}, {"date", "2024-05-01"}}, true},
      {"renamed onto another", "clinical.updateMedication", {{"id", other["id"]}, {"name", " sertralin"}}, true},
      {"another prescriber", "clinical.createMedication",
       {{"profileId", profileId_}, {"name", "Sertralin"}, {"prescriber", "Dr. Maier"}, {"date", "2024-05-01"}}, false},
      {"its own name again", "clinical.updateMedication", {{"id", other["id"]}, {"name", "LITHIUM"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken per case because the cases share state: the accepted create with another prescriber
    // adds a row that the later cases see.
    const auto before = dump();
    const auto answer = call(c.command, c.args);
    EXPECT_EQ(answer["ok"], !c.refused) << answer.dump();
    if (c.refused) {
      EXPECT_EQ(answer["error"]["code"], "MEDICATION_EXISTS");
      EXPECT_EQ(answer["error"]["message"], "Medication with same name and prescriber already exists");
      // Only refusals are compared, since accepted cases are meant to change rows.
      EXPECT_EQ(dump(), before);
    }
  }
}

// Two saves of the same medication at once: the check and the insert share a
// transaction, so exactly one gets through.
TEST_F(ClinicalRecords, ConcurrentDuplicateMedicationsOneWins) {
  // Both threads send identical fields with no prescriber, so whichever commits second is a
  // duplicate of the first.
  const MedicationFields fields{.name = "Sertralin", .date = 0};
  // With a count of 2, each thread blocks in arrive_and_wait until both have arrived, so the two
  // creates start together and race.
  std::latch start(2);
  std::array<bool, 2> stored{};  // one element per thread, no shared bits
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      // has_value tells an accepted create from a refused one without going through the JSON
      // layer.
      stored[i] = useCases_.diagnoses->createMedication(testing::kUser, profileId_, fields).has_value();
    });
  }
  for (auto& thread : threads) thread.join();
  // With two booleans, not equal means exactly one thread stored its row.
  EXPECT_NE(stored[0], stored[1]);
  // This test creates no other medication, so a count of 1 shows the losing thread left no partial
  // row behind.
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM profile_medications"), 1);
}

// Bad input or a missing record: a clear, expected refusal, and no row changes.
TEST_F(ClinicalRecords, AFailingWriteChangesNothing) {
  // The goal and metric give the update cases records that really exist, so their refusals come
  // from bad values rather than from a missing id.
  const auto goal = value("clinical.createGoal", {{"profileId", profileId_}, {"title", "Schlafen"}});
  const auto metric = value("clinical.createProfileMetric", {{"profileId", profileId_}, {"name", "Stimmung"}});
  // A second client and a session of theirs (timestamp 100), used for the cross-client session
  // refusals.
  const auto otherClient = value("profiles.createProfile", {{"firstName", "Otto"}, {"lastName", "Other"}});
  const auto foreignSession = addSession(otherClient["id"], 100);
  // One snapshot after setup for the whole loop: every case must leave it untouched, so a stray
  // write in any case also fails all later comparisons.
  const auto before = dump();

  struct Case {
    const char* name;
    std::string command;
    json args;
    const char* code;
  };
  // The rating above 10 targets the other client's session yet expects INVALID_ARGUMENTS, while
  // the in-range rating there gets SESSION_NOT_FOUND, so the value is checked before session
  // ownership. The last case puts a BEL control character into a title.
  const std::vector<Case> cases = {
      {"diagnosis without a code", "clinical.createDiagnostic", {{"profileId", profileId_}, {"date", "2024-04-01"}}, "INVALID_ARGUMENTS"},
      {"unknown code", "clinical.createDiagnostic",
       {{"profileId", profileId_}, {"clinicalCodeId", "X99"}, {"date", "2024-04-01"}}, "UNKNOWN_CLINICAL_CODE"},
      {"not a day", "clinical.createDiagnostic",
       {{"profileId", profileId_}, {"clinicalCodeId", "F32.1"}, {"date", "01.04.2024"}}, "INVALID_ARGUMENTS"},
      {"unknown status", "clinical.createDiagnostic",
       {{"profileId", profileId_}, {"clinicalCodeId", "F32.1"}, {"date", "2024-04-01"}, {"status", "cured"}}, "INVALID_ARGUMENTS"},
      {"another user's client", "clinical.createDiagnostic",
       {{"profileId", "nope"}, {"clinicalCodeId", "F32.1"}, {"date", "2024-04-01"}}, "NOT_FOUND"},
      {"missing diagnosis", "clinical.updateDiagnostic", {{"id", "nope"}, {"status", "inactive"}}, "NOT_FOUND"},
      {"blank medication name", "clinical.createMedication", {{"profileId", profileId_}, {"name", " "}, {"date", "2024-04-01"}}, "MEDICATION_NAME_REQUIRED"},
      {"missing medication", "clinical.updateMedication", {{"id", "nope"}, {"name", "X"}}, "NOT_FOUND"},
      {"blank goal title", "clinical.updateGoal", {{"id", goal["id"]}, {"title", "  "}}, "TITLE_REQUIRED"},
      {"missing goal", "clinical.deleteGoal", {{"id", "nope"}}, "NOT_FOUND"},
      {"goal in another client's session", "clinical.markGoalAchieved",
       {{"id", goal["id"]}, {"date", "2024-04-01"}, {"sessionId", foreignSession}}, "SESSION_OF_OTHER_CLIENT"},
      {"goal in a missing session", "clinical.markGoalAchieved",
       {{"id", goal["id"]}, {"date", "2024-04-01"}, {"sessionId", "nope"}}, "NOT_FOUND"},
      {"event in another client's session", "clinical.createEvent",
       {{"profileId", profileId_}, {"title", "Umzug"}, {"eventDate", "2024-04-01"}, {"sessionId", foreignSession}}, "SESSION_OF_OTHER_CLIENT"},
      {"event without a day", "clinical.createEvent", {{"profileId", profileId_}, {"title", "Umzug"}}, "INVALID_ARGUMENTS"},
      {"missing event", "clinical.updateEvent", {{"id", "nope"}, {"title", "X"}}, "NOT_FOUND"},
      {"rating above 10", "sessions.setMetricValue",
       {{"sessionId", foreignSession}, {"metricId", metric["id"]}, {"value", 11}}, "INVALID_ARGUMENTS"},
      {"rating in another client's session", "sessions.setMetricValue",
       {{"sessionId", foreignSession}, {"metricId", metric["id"]}, {"value", 5}}, "SESSION_NOT_FOUND"},
      {"blank metric name", "clinical.updateProfileMetric", {{"id", metric["id"]}, {"name", ""}}, "NAME_REQUIRED"},
      {"control characters", "clinical.createGoal", {{"profileId", profileId_}, {"title", "a\x07"}}, "INVALID_ARGUMENTS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = call(c.command, c.args);
    // ASSERT rather than EXPECT: a case that unexpectedly succeeds may have written rows, and the
    // rest of the loop would only report the same changed dump.
    ASSERT_EQ(answer["ok"], false) << answer.dump();
    EXPECT_EQ(answer["error"]["code"], c.code) << answer.dump();
    // Each refusal must be flagged as expected, not reported as an internal failure.
    EXPECT_EQ(answer["error"]["expected"], true) << answer.dump();
    EXPECT_EQ(dump(), before);
  }
}

// Days are kept as 00:00 UTC of the day the user picked; physician and contact go for a
// self-made diagnosis; the header shows the active diagnoses' labels.
TEST_F(ClinicalRecords, DiagnosesKeepTheDayAndResolveTheirCode) {
  // Notes of only blanks are sent to check that they are stored as absent.
  const auto created = value("clinical.createDiagnostic", {{"profileId", profileId_},
                                                          {"clinicalCodeId", "F32.1"},
                                                          {"date", "2024-03-31"},
                                                          {"doctor", "Dr. Huber"},
                                                          {"notes", "  "}});
  EXPECT_EQ(created["date"], 1'711'843'200);  // 2024-03-31 00:00 UTC, whatever the zone
  EXPECT_EQ(created["clinicalCode"]["label"], "Mittelgradige depressive Episode");
  // Blank notes come back null, not as an empty string.
  EXPECT_TRUE(created["notes"].is_null());
  // An update that only sets isSelfDiagnoser clears the physician to an empty string.
  const auto self = value("clinical.updateDiagnostic", {{"id", created["id"]}, {"isSelfDiagnoser", true}});
  EXPECT_EQ(self["doctor"], "");
  // A suspected diagnosis, added to show that only active ones reach the header labels at the end.
  value("clinical.createDiagnostic",
        {{"profileId", profileId_}, {"clinicalCodeId", "F41.1"}, {"date", "2024-04-02"}, {"status", "suspected"}});
  // A stored id in no list loads without a code but keeps its data.
  ASSERT_TRUE(db().execute("INSERT INTO profile_diagnostics (id, profile_id, clinical_code_id, doctor, contact, date, "
                           "created_at, updated_at) VALUES ('old', ?, 'gone', 'Dr. Alt', '', 0, 0, 0)",
                           {profileId_}));
  // Three rows: the two created through the command plus the raw insert with the code id 'gone',
  // found at index 2.
  const auto list = value("clinical.getDiagnostics", {{"profileId", profileId_}});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2]["id"], "old");
  // An unresolvable code id yields a null clinicalCode instead of failing the whole list, and the
  // row's own fields such as doctor survive.
  EXPECT_TRUE(list[2]["clinicalCode"].is_null());
  EXPECT_EQ(list[2]["doctor"], "Dr. Alt");

  const auto profile = value("profiles.getProfileByUuid", {{"id", profileId_}});
  // Only the first diagnosis's label: it is still active after the self-diagnosis update, and the
  // suspected one is left out.
  EXPECT_EQ(profile["activeDiagnosisLabels"], json::array({"Mittelgradige depressive Episode"}));
}

// A goal achieved in a session: link and goal in one write; taking the session's mark
// off undoes both.
TEST_F(ClinicalRecords, GoalsAndEventsInSessions) {
  // The session date is the same midnight timestamp that the achieved day later resolves to.
  const auto session = addSession(profileId_, 1'711'843'200, "AnBe-1");
  // The title is sent padded with blanks, and the next check shows it is stored trimmed.
  const auto goal = value("clinical.createGoal", {{"profileId", profileId_}, {"title", " Schlafen "}});
  EXPECT_EQ(goal["title"], "Schlafen");
  EXPECT_EQ(goal["isAchieved"], false);

  // Achieving with a sessionId sets three fields at once: isAchieved, the session link and the
  // achieved day.
  const auto achieved = value("clinical.markGoalAchieved", {{"id", goal["id"]}, {"date", "2024-03-31"}, {"sessionId", session}});
  EXPECT_EQ(achieved["isAchieved"], true);
  EXPECT_EQ(achieved["achievedSessionId"], session);
  EXPECT_EQ(achieved["achievedDate"], 1'711'843'200);
  // Marking it again in the same session keeps one link.
  value("clinical.markGoalAchieved", {{"id", goal["id"]}, {"date", "2024-03-31"}, {"sessionId", session}});
  // A repeated mark in the same session must not add a second link row.
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM session_goals"), 1);

  // An event can be linked to a session when it is created; the detail below then lists it.
  const auto event = value("clinical.createEvent", {{"profileId", profileId_}, {"title", "Umzug"}, {"eventDate", "2024-03-31"},
                                                   {"sessionId", session}});
  // The detail lists linked goals with their per-session achieved mark, and linked events by id.
  auto detail = value("sessions.getDetail", {{"id", session}});
  ASSERT_EQ(detail["goals"].size(), 1u);
  EXPECT_EQ(detail["goals"][0]["goalId"], goal["id"]);
  EXPECT_EQ(detail["goals"][0]["markedAchievedInSession"], true);
  ASSERT_EQ(detail["events"].size(), 1u);
  EXPECT_EQ(detail["events"][0]["eventId"], event["id"]);

  // toggleGoalAchieved returns the refreshed detail. Turning the mark off also clears the goal's
  // own achieved flag, day and session, as the next lines check.
  detail = value("sessions.toggleGoalAchieved", {{"sessionId", session}, {"goalId", goal["id"]}});
  EXPECT_EQ(detail["goals"][0]["markedAchievedInSession"], false);
  const auto undone = value("clinical.getGoals", {{"profileId", profileId_}})[0];
  EXPECT_EQ(undone["isAchieved"], false);
  EXPECT_TRUE(undone["achievedDate"].is_null());
  EXPECT_TRUE(undone["achievedSessionId"].is_null());
  // Achieved in the session again, then unlinked from it: the goal is open again too.
  value("clinical.markGoalAchieved", {{"id", goal["id"]}, {"date", "2024-03-31"}, {"sessionId", session}});
  // Unlinking deletes the link row and reopens the goal, leaving no session_goals rows.
  value("sessions.unlinkGoal", {{"sessionId", session}, {"goalId", goal["id"]}});
  EXPECT_EQ(value("clinical.getGoals", {{"profileId", profileId_}})[0]["isAchieved"], false);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM session_goals"), 0);

  // Achieved on the goals tab, then unmarked through an update.
  value("clinical.markGoalAchieved", {{"id", goal["id"]}, {"date", "2024-04-01"}});
  // Achieved without a session; an update that sets isAchieved to false clears the achieved day
  // too.
  const auto reset = value("clinical.updateGoal", {{"id", goal["id"]}, {"isAchieved", false}});
  EXPECT_TRUE(reset["achievedDate"].is_null());

  // Deleting the event takes its session link with it.
  EXPECT_EQ(value("clinical.deleteEvent", {{"id", event["id"]}})["deleted"], true);
  // The event's session link row is deleted together with the event.
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM session_events"), 0);
}

// Ten metrics at most, also when copied from more templates; defaults seeded once.
TEST_F(ClinicalRecords, MetricsCappedAtTen) {
  // Seeding with language de yields three global templates, the first named Stimmung.
  const auto seeded = value("clinical.seedDefaultMetrics", {{"language", "de"}});
  ASSERT_EQ(seeded.size(), 3u);
  EXPECT_EQ(seeded[0]["name"], "Stimmung");
  EXPECT_EQ(value("clinical.seedDefaultMetrics", {{"language", "en"}}).size(), 3u);  // not seeded twice
  // Nine more templates bring the global list to twelve, two over the per-client cap.
  for (int i = 0; i < 9; ++i) value("clinical.createGlobalMetric", {{"name", "Skala " + std::to_string(i)}});

  // Copying twelve templates into the client keeps only ten, in template order, so Stimmung stays
  // first.
  const auto initialized = value("clinical.initializeProfileMetrics", {{"profileId", profileId_}});
  ASSERT_EQ(initialized.size(), 10u);
  EXPECT_EQ(initialized[0]["name"], "Stimmung");
  const auto before = dump();
  // An eleventh metric is refused with TOO_MANY_METRICS, and the dump shows nothing was written.
  const auto refused = call("clinical.createProfileMetric", {{"profileId", profileId_}, {"name", "Elfte"}});
  EXPECT_EQ(refused["error"]["code"], "TOO_MANY_METRICS");
  EXPECT_EQ(dump(), before);
  // Initializing again leaves an initialized client alone.
  EXPECT_EQ(value("clinical.initializeProfileMetrics", {{"profileId", profileId_}}).size(), 10u);
}

// Values by session date, grouped by name; 0 (not rated) is kept for the chart to skip.
TEST_F(ClinicalRecords, MetricHistory) {
  const auto mood = value("clinical.createProfileMetric", {{"profileId", profileId_}, {"name", "Stimmung"}});
  const auto sleep = value("clinical.createProfileMetric", {{"profileId", profileId_}, {"name", "Schlaf"}});
  // The later session is added first, so insertion order and date order differ and the history has
  // to sort by session date.
  const auto later = addSession(profileId_, 2'000);
  const auto earlier = addSession(profileId_, 1'000);
  value("sessions.setMetricValue", {{"sessionId", later}, {"metricId", mood["id"]}, {"value", 7}});
  value("sessions.setMetricValue", {{"sessionId", earlier}, {"metricId", mood["id"]}, {"value", 3}});
  value("sessions.setMetricValue", {{"sessionId", earlier}, {"metricId", mood["id"]}, {"value", 4}});  // rewritten
  // A zero is stored as a point rather than dropped.
  value("sessions.setMetricValue", {{"sessionId", earlier}, {"metricId", sleep["id"]}, {"value", 0}});
  const auto history = value("clinical.getMetricHistory", {{"profileId", profileId_}});
  // One series per metric name: Stimmung first, then Schlaf.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]["name"], "Stimmung");
  // Three writes to the mood metric but two points, since the second write to the earlier session
  // replaced its value.
  ASSERT_EQ(history[0]["points"].size(), 2u);
  // The first point belongs to the earlier session (date 1000) and carries the rewritten 4, not 3.
  EXPECT_EQ(history[0]["points"][0]["value"], 4);
  EXPECT_EQ(history[0]["points"][1]["date"], 2'000);
  EXPECT_EQ(history[1]["points"][0]["value"], 0);

  EXPECT_EQ(value("clinical.deleteProfileMetric", {{"id", mood["id"]}})["deleted"], true);
  // Deleting the mood metric removes its two stored values; only the sleep value is left.
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM session_metric_values"), 1);
}

// getMedicalHistory is null until getOrCreateMedicalHistory makes the row; saving notes then
// updates that same row, keeping its id and a count of 1.
TEST_F(ClinicalRecords, MedicalHistoryRowIsMadeOnce) {
  EXPECT_TRUE(value("clinical.getMedicalHistory", {{"profileId", profileId_}}).is_null());
  const auto made = value("clinical.getOrCreateMedicalHistory", {{"profileId", profileId_}});
  EXPECT_TRUE(made["notes"].is_null());
  const auto saved = value("clinical.saveMedicalHistoryNotes", {{"profileId", profileId_}, {"notes", "Erste Zeile\nZweite"}});
  EXPECT_EQ(saved["id"], made["id"]);
  EXPECT_EQ(saved["notes"], "Erste Zeile\nZweite");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM profile_medical_history"), 1);
}

// Another user sees and changes none of the client's records.
TEST_F(ClinicalRecords, OnlyTheOwnersRecords) {
  const auto goal = value("clinical.createGoal", {{"profileId", profileId_}, {"title", "Ziel"}});
  // Ending the session and beginning one for a second user switches whose records the commands may
  // touch.
  session_.end();
  session_.begin({.id = testing::kOtherUser, .name = "bernd"});
  // Reading another user's client gives an empty list, not an error.
  EXPECT_EQ(value("clinical.getGoals", {{"profileId", profileId_}}).size(), 0u);
  // Writes and the overview answer NOT_FOUND, so a foreign client's records look the same as
  // absent ones.
  EXPECT_EQ(call("clinical.updateGoal", {{"id", goal["id"]}, {"title", "X"}})["error"]["code"], "NOT_FOUND");
  EXPECT_EQ(call("clinical.createGoal", {{"profileId", profileId_}, {"title", "X"}})["error"]["code"], "NOT_FOUND");
  EXPECT_EQ(call("clinical.getOverview", {{"profileId", profileId_}})["error"]["code"], "NOT_FOUND");
}

}  // namespace
}  // namespace caravell::clinical
