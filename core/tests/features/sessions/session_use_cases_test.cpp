// Session writes on a real database: names and renumbering, day and time changes,
// the billed lock, transactions with the seams, and the list query.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "features/sessions/domain/session_name.hpp"
#include "sessions_fixture.hpp"

namespace caravell::sessions::testing {
namespace {

using namespace std::chrono;

// Created in the order 1 Apr, 3 Apr, then 2 Apr 09:00, the last one takes counter 2 by time and
// the 3 Apr session moves up to 3.
TEST_F(SessionsFixture, NewSessionsAreNamedByTheirPlaceAndLaterOnesMoveUp) {
  create(jodo_, vienna(2026, 4, 1, 10));
  create(jodo_, vienna(2026, 4, 3, 10));
  const auto between = create(jodo_, vienna(2026, 4, 2, 9));
  EXPECT_EQ(between.sessionName, "JoDo_2_02.04.26");
  EXPECT_EQ(namesOf(jodo_), (std::vector<std::string>{"JoDo_1_01.04.26", "JoDo_2_02.04.26", "JoDo_3_03.04.26"}));
  // Without a start: now to the quarter hour, 12:00 on 10.04 in Vienna.
  auto now = useCases_->create(kUser, {.profileId = jodo_});
  ASSERT_TRUE(now);
  EXPECT_EQ(now->sessionName, "JoDo_4_10.04.26");
  // The stored date is seconds since the epoch, so wrapping it back in seconds gives a comparable
  // time point.
  EXPECT_EQ(TimePoint{seconds{now->date}}, vienna(2026, 4, 10, 12));
}

TEST_F(SessionsFixture, ADayChangeRedatesTheNameAndChecksTheNumberOnTheNewDay) {
  create(jodo_, vienna(2026, 4, 1, 10), "Alt_2_01.04.26");  // another prefix holding 2 on 01.04
  const auto moving = create(jodo_, vienna(2026, 4, 3, 17, 30));
  ASSERT_EQ(moving.sessionName, "JoDo_2_03.04.26");

  // Moving to 01.04 would keep counter 2, but "Alt_2_01.04.26" holds 2 there, so the check covers
  // every prefix on the new day and reports the taken number in details.
  auto refused = useCases_->update(kUser, moving.id, {.day = CivilDay{2026, 4, 1}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, std::string(kSessionNumberTakenCode));
  EXPECT_EQ(refused.error().details["number"], 2);

  // Into the spring gap's day: midnight of 29.03 and the start time kept.
  auto moved = useCases_->update(kUser, moving.id, {.day = CivilDay{2026, 3, 29}});
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_EQ(TimePoint{seconds{moved->date}}, vienna(2026, 3, 29, 0));
  EXPECT_EQ(TimePoint{seconds{moved->time}}, vienna(2026, 3, 29, 17, 30));
  EXPECT_EQ(moved->sessionName, "JoDo_1_29.03.26");  // renumbered: now the first

  // A time-only change keeps the day and sets the local start, giving 08:15 on 29.03 after the
  // clocks have moved forward.
  auto timed = useCases_->update(kUser, moving.id, {.time = hours{8} + minutes{15}});
  ASSERT_TRUE(timed);
  EXPECT_EQ(TimePoint{seconds{timed->time}}, vienna(2026, 3, 29, 8, 15));
}

TEST_F(SessionsFixture, AHandMadeNameNeedsANumberBeforeItsDayMoves) {
  const auto first = create(jodo_, vienna(2026, 4, 5, 10), "Erstgespräch");
  const auto later = create(jodo_, vienna(2026, 4, 6, 10));
  EXPECT_EQ(later.sessionName, "JoDo_2_06.04.26");  // the hand-made one holds place 1

  // The hand-made name has no counter to check on 07.04, so the day change is refused with the
  // number-required code.
  auto refused = useCases_->update(kUser, first.id, {.day = CivilDay{2026, 4, 7}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, std::string(kSessionNumberRequiredCode));

  auto numbered = useCases_->update(kUser, first.id, {.number = 4});
  ASSERT_TRUE(numbered) << numbered.error().message;
  EXPECT_EQ(numbered->sessionName, "JoDo_1_05.04.26");  // standard now, and renumbered to its place
}

TEST_F(SessionsFixture, TheCustomNameIsTrimmedAndDroppedWhenBlankOrTheStandardName) {
  const auto s = create(jodo_, vienna(2026, 4, 1, 10));
  struct Case {
    std::optional<std::string> typed;
    std::optional<std::string> stored;
  };
  // Each case updates the same session in turn, so it overwrites the one before. A name equal to
  // the standard name, a blank name and null are all stored as null.
  for (const auto& c : std::vector<Case>{{"  Erstgespräch ", "Erstgespräch"},
                                         {"JoDo_1_01.04.26", std::nullopt},
                                         {"Zweites", "Zweites"},
                                         {"   ", std::nullopt},
                                         {std::nullopt, std::nullopt}}) {
    auto updated = useCases_->update(kUser, s.id, {.customName = c.typed});
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->customName, c.stored) << c.typed.value_or("null");
  }
}

TEST_F(SessionsFixture, BilledSessionsRefuseEveryFinancialChangeAndKeepTheirName) {
  const auto billed = create(jodo_, vienna(2026, 4, 3, 10));
  const std::string other = profile("Ot", "Her", "OtHe");
  // Billing goes through finance_ inside a transaction under the account element "tx-1".
  ASSERT_TRUE(db().withTransaction([&](db::Transaction& tx) { return finance_->markAsBilled(tx, billed.id, "tx-1"); }));
  // A session before it: renumbering would make it 2, but a billed name stays.
  create(jodo_, vienna(2026, 4, 1, 10));
  EXPECT_EQ(reread(billed.id).sessionName, "JoDo_1_03.04.26");

  SessionMainService line;
  line.fields.title = "Gespräch";
  line.pricePerUnit = Money::fromCents(9000);
  SessionAdditionalService extra;
  extra.fields.title = "Test";
  // Every refused attempt below must leave the snapshot exactly as it is here.
  const std::string before = snapshot();
  struct Case {
    const char* what;
    std::function<Result<void>()> attempt;
  };
  // drop turns any Result into a Result<void> that keeps only the error, so all cases share one
  // signature.
  auto drop = [](auto result) -> Result<void> {
    if (!result) return err(result.error());
    return {};
  };
  const std::vector<Case> cases = {
      {"delete", [&] { return useCases_->remove(kUser, billed.id); }},
      {"transfer", [&] { return drop(useCases_->transfer(kUser, billed.id, other)); }},
      {"number", [&] { return drop(useCases_->update(kUser, billed.id, {.number = 5})); }},
      {"day", [&] { return drop(useCases_->update(kUser, billed.id, {.day = CivilDay{2026, 4, 4}})); }},
      {"time", [&] { return drop(useCases_->update(kUser, billed.id, {.time = hours{9}})); }},
      {"exclude", [&] { return drop(useCases_->update(kUser, billed.id, {.excludedFromFinances = true})); }},
      {"main service", [&] { return drop(useCases_->setMainService(kUser, billed.id, line)); }},
      {"remove main service", [&] { return drop(useCases_->removeMainService(kUser, billed.id)); }},
      {"additional service", [&] { return drop(useCases_->addAdditionalService(kUser, billed.id, extra)); }},
      {"clear additional", [&] { return drop(useCases_->clearAdditionalServices(kUser, billed.id)); }},
      {"no template", [&] { return drop(useCases_->chooseNoTemplate(kUser, billed.id)); }},
      {"coverage", [&] { return drop(useCases_->setCoverageProviders(kUser, billed.id, {})); }},
      {"billed twice", [&] {
         // A second billing of the same session fails with the already-billed code rather than the
         // billed one.
         return db().withTransaction([&](db::Transaction& tx) { return finance_->markAsBilled(tx, billed.id, "tx-2"); });
       }},
  };
  for (const auto& c : cases) {
    auto result = c.attempt();
    ASSERT_FALSE(result) << c.what;
    // Financial edits report the billed code, while a second billing reports the already-billed
    // code.
    EXPECT_TRUE(result.error().code == kSessionBilledCode || result.error().code == kSessionAlreadyBilledCode) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  // Its display name may still change; unmarking frees it again.
  EXPECT_TRUE(useCases_->update(kUser, billed.id, {.customName = std::optional<std::string>("Abgerechnet")}));
  // Unmarking by "tx-1" reports one freed session, and only then does the delete succeed.
  auto released = db().withTransaction([&](db::Transaction& tx) { return finance_->unmarkBilledByAccountElement(tx, "tx-1"); });
  ASSERT_TRUE(released);
  EXPECT_EQ(*released, 1);
  EXPECT_TRUE(useCases_->remove(kUser, billed.id));
}

// Two threads each check billability and mark in their own transaction, and in every round exactly
// one succeeds and only one link exists across both elements.
TEST_F(SessionsFixture, OfTwoBillingsRacingForOneSessionExactlyOneWins) {
  const auto s = create(jodo_, vienna(2026, 4, 3, 10));
  for (int round = 0; round < 5; ++round) {
    std::atomic<int> wins{0};
    std::atomic<int> refusals{0};
    auto bill = [&](const std::string& transaction) {
      // Each result increments exactly one of the two atomic counters, so their sum is always two.
      auto done = db().withTransaction([&](db::Transaction& tx) -> Result<void> {
        if (auto billable = finance_->requireBillable(tx, s.id, jodo_); !billable) return err(billable.error());
        return finance_->markAsBilled(tx, s.id, transaction);
      });
      (done ? wins : refusals)++;
    };
    std::thread a(bill, "tx-a");
    std::thread b(bill, "tx-b");
    a.join();
    b.join();
    EXPECT_EQ(wins.load(), 1);
    EXPECT_EQ(refusals.load(), 1);
    auto links = db().withTransaction([&](db::Transaction& tx) -> Result<std::size_t> {
      auto a = finance_->getBilledSessionLinks(tx, "tx-a");
      auto b = finance_->getBilledSessionLinks(tx, "tx-b");
      if (!a || !b) return err(FailureKind::Database, "unreadable");
      return a->size() + b->size();
    });
    ASSERT_TRUE(links);
    EXPECT_EQ(*links, 1u);
    // Both elements are unmarked to reset for the next round, and the test requires this to
    // succeed for the losing element too.
    ASSERT_TRUE(db().withTransaction([&](db::Transaction& tx) -> Result<void> {
      for (const char* t : {"tx-a", "tx-b"}) {
        if (auto done = finance_->unmarkBilledByAccountElement(tx, t); !done) return err(done.error());
      }
      return {};
    }));
  }
}

TEST_F(SessionsFixture, AFailingSeamUndoesTheWholeWrite) {
  const auto kept = create(jodo_, vienna(2026, 4, 3, 10));
  const std::string before = snapshot();
  // One failing handler, taking any arguments, is registered on every seam a write passes through.
  auto refuse = [](auto&&...) -> Result<void> { return err(FailureKind::Database, "calendar unavailable"); };
  seams_->created.push_back(refuse);
  seams_->scheduleChanged.push_back(refuse);
  seams_->servicesChanged.push_back(refuse);
  seams_->transferred.push_back(refuse);
  seams_->deleteParticipants.push_back(
      [](const Session&) -> Result<AfterSessionDeleted> { return err(FailureKind::Database, "calendar unavailable"); });
  SessionMainService line;
  line.fields.title = "Gespräch";
  const std::string other = profile("Ot", "Her", "OtHe");
  // Adding a profile leaves the snapshot unchanged, so the final comparison shows only whether a
  // session write was undone.
  const std::string afterProfile = snapshot();
  EXPECT_EQ(before, afterProfile);

  EXPECT_FALSE(useCases_->create(kUser, {.profileId = jodo_, .start = vienna(2026, 4, 1, 10)}));
  EXPECT_FALSE(useCases_->update(kUser, kept.id, {.day = CivilDay{2026, 4, 4}}));
  EXPECT_FALSE(useCases_->setMainService(kUser, kept.id, line));
  EXPECT_FALSE(useCases_->transfer(kUser, kept.id, other));
  EXPECT_FALSE(useCases_->remove(kUser, kept.id));
  // Each write fails through its seam, and none of them leaves a trace.
  EXPECT_EQ(snapshot(), before);
}

TEST_F(SessionsFixture, SearchFoldsCaseAndAccentsAndTakesWildcardsLiterally) {
  const auto jurgen = profile("Jürgen", "Öhl", "JüÖh");
  create(jurgen, vienna(2026, 4, 1, 10));
  create(jurgen, vienna(2026, 4, 2, 10), "Jü_Öh_9_02.04.26");
  create(jurgen, vienna(2026, 4, 3, 10), "JüXÖh 100% sicher");
  const auto custom = create(jurgen, vienna(2026, 4, 4, 10));
  ASSERT_TRUE(useCases_->update(kUser, custom.id, {.customName = std::optional<std::string>("Besonderes")}));

  struct Case {
    const char* term;
    std::size_t found;
  };
  // "juoh" and "JÜÖH" match the two standard JüÖh names, while the custom name "Besonderes" is not
  // searched. "_" and "%" count only as literal characters, so "ju_" finds "Jü_Öh_9…" alone and
  // "0%s" finds nothing, because of the space. A blank term returns all four.
  for (const auto& c : std::vector<Case>{{"juoh", 2}, {"JÜÖH", 2}, {"ju_", 1}, {"_", 3}, {"%", 1}, {"100%", 1},
                                         {"0%s", 0}, {"besonderes", 0}, {"  ", 4}}) {
    SessionFilter filter;
    filter.searchTerm = c.term;
    auto found = useCases_->getAll(kUser, jurgen, filter);
    ASSERT_TRUE(found) << c.term;
    EXPECT_EQ(found->size(), c.found) << c.term;
  }
}

TEST_F(SessionsFixture, ThisMonthInADaylightSavingMonthTakesWholeLocalDays) {
  create(jodo_, vienna(2026, 2, 28, 23, 30));
  create(jodo_, vienna(2026, 3, 1, 0, 0));
  create(jodo_, vienna(2026, 3, 29, 3, 0));
  create(jodo_, vienna(2026, 3, 31, 18, 0));
  create(jodo_, vienna(2026, 4, 1, 0, 30));
  const CivilDay start{2026, 3, 1};
  // The range covers whole local days from 01.03 to 31.03, so 28.02 23:30 and 01.04 00:30 fall
  // outside. 28.02 holds counter 1, which is why the March names run from 2 to 4.
  SessionFilter filter{.startDate = start, .endDate = start.lastOfMonth()};
  auto march = useCases_->getAll(kUser, jodo_, filter);
  ASSERT_TRUE(march);
  std::vector<std::string> names;
  for (const auto& s : *march) names.push_back(s.sessionName);
  EXPECT_EQ(names, (std::vector<std::string>{"JoDo_2_01.03.26", "JoDo_3_29.03.26", "JoDo_4_31.03.26"}));

  // From today: a session at 00:00 today counts.
  SessionFilter fromToday{.startDate = CivilDay{2026, 4, 1}};
  // From 01.04 only the 00:30 session is returned, so the start day counts from local midnight.
  auto later = useCases_->getAll(kUser, jodo_, fromToday);
  ASSERT_TRUE(later);
  ASSERT_EQ(later->size(), 1u);
}

TEST_F(SessionsFixture, ListsFilterByBillingAndShowLiveAmountsOnMoney) {
  const auto a = create(jodo_, vienna(2026, 4, 1, 10));
  const auto b = create(jodo_, vienna(2026, 4, 2, 10));
  const auto c = create(jodo_, vienna(2026, 4, 3, 10));
  SessionMainService line;
  line.fields.title = "Gespräch";
  line.pricePerUnit = *Money::parse("6.125");
  auto detail = useCases_->setMainService(kUser, a.id, line);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->session.amount, "6.13");
  // An excluded session and a billed one both count as not unbilled, so Unbilled leaves only a.
  ASSERT_TRUE(useCases_->update(kUser, b.id, {.excludedFromFinances = true}));
  ASSERT_TRUE(db().withTransaction([&](db::Transaction& tx) { return finance_->markAsBilled(tx, c.id, "tx-1"); }));

  auto ids = [&](BilledFilter billed) {
    auto list = useCases_->getAll(kUser, jodo_, {.billedFilter = billed});
    std::vector<std::string> out;
    if (list) {
      for (const auto& s : *list) out.push_back(s.id);
    }
    return out;
  };
  EXPECT_EQ(ids(BilledFilter::All), (std::vector<std::string>{a.id, b.id, c.id}));
  EXPECT_EQ(ids(BilledFilter::Billed), (std::vector<std::string>{c.id}));
  EXPECT_EQ(ids(BilledFilter::Unbilled), (std::vector<std::string>{a.id}));
  auto unbilled = useCases_->getUnbilledSessions(kUser);
  ASSERT_TRUE(unbilled);
  ASSERT_EQ(unbilled->size(), 1u);
  EXPECT_EQ(unbilled->front().amount, "6.13");
  // Another user sees none of it.
  auto foreign = useCases_->getAll(kOtherUser, jodo_, {});
  ASSERT_TRUE(foreign);
  EXPECT_TRUE(foreign->empty());
  EXPECT_FALSE(useCases_->getDetail(kOtherUser, a.id));
}

// The lists read each session's amount together with its rows; it must be what the
// detail totals, for a session with several extra lines, one with extras only and one
// with no services.
TEST_F(SessionsFixture, ListAmountsAreTheDetailTotals) {
  const auto full = create(jodo_, vienna(2026, 4, 1, 10));
  const auto extrasOnly = create(jodo_, vienna(2026, 4, 2, 10));
  const auto bare = create(jodo_, vienna(2026, 4, 3, 10));
  SessionMainService main;
  main.fields.title = "Gespräch";
  main.pricePerUnit = *Money::parse("90");
  main.fields.taxRate = 0.2;
  ASSERT_TRUE(useCases_->setMainService(kUser, full.id, main));
  // The helper adds one line of price × quantity, and only a selected line counts toward the
  // amount.
  auto extra = [&](const Session& session, const char* price, double quantity, bool selected) {
    SessionAdditionalService line;
    line.fields.title = "Bericht";
    line.price = *Money::parse(price);
    line.quantity = quantity;
    line.isSelected = selected;
    ASSERT_TRUE(useCases_->addAdditionalService(kUser, session.id, line));
  };
  extra(full, "12.50", 2, true);
  extra(full, "7.10", 1, true);
  extra(full, "100", 1, false);
  extra(extrasOnly, "3.333", 3, true);

  std::map<std::string, std::optional<std::string>> detailAmounts;
  for (const auto* session : {&full, &extrasOnly, &bare}) {
    auto detail = useCases_->getDetail(kUser, session->id);
    ASSERT_TRUE(detail);
    detailAmounts[session->id] = detail->session.amount;
  }
  EXPECT_EQ(detailAmounts[full.id], "140.10");  // 90 + 18 VAT + 25 + 7.10, the unselected line left out
  // 3.333 × 3 is 9.999, which shows as 10.00 because rounding happens only on display.
  EXPECT_EQ(detailAmounts[extrasOnly.id], "10.00");
  EXPECT_EQ(detailAmounts[bare.id], std::nullopt);

  auto list = useCases_->getAll(kUser, jodo_, {});
  auto unbilled = useCases_->getUnbilledSessions(kUser);
  ASSERT_TRUE(list);
  ASSERT_TRUE(unbilled);
  // Both the list and the unbilled query must carry the same amount the detail computes for each
  // session.
  for (const auto* sessions : {&*list, &*unbilled}) {
    ASSERT_EQ(sessions->size(), 3u);
    for (const auto& session : *sessions) EXPECT_EQ(session.amount, detailAmounts[session.id]) << session.sessionName;
  }
  EXPECT_EQ(unbilled->front().id, full.id);  // oldest first
}

TEST_F(SessionsFixture, TransferRenumbersBothClients) {
  const std::string other = profile("Ot", "Her", "OtHe");
  create(jodo_, vienna(2026, 4, 1, 10));
  const auto moving = create(jodo_, vienna(2026, 4, 2, 10));
  create(jodo_, vienna(2026, 4, 3, 10));
  create(other, vienna(2026, 4, 5, 10));
  // Before the move jodo_ holds counters 1 to 3, and other holds "OtHe_1_05.04.26".
  auto moved = useCases_->transfer(kUser, moving.id, other);
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_EQ(moved->profileId, other);
  // The 3 Apr session moves down from 3 to 2 once the 2 Apr one has gone.
  EXPECT_EQ(namesOf(jodo_), (std::vector<std::string>{"JoDo_1_01.04.26", "JoDo_2_03.04.26"}));
  // The moved one keeps its prefix and its name, and takes its place among the other's.
  EXPECT_EQ(namesOf(other), (std::vector<std::string>{"JoDo_2_02.04.26", "OtHe_2_05.04.26"}));
}

TEST_F(SessionsFixture, TheNumberCheckFailsWhenItCannotRead) {
  create(jodo_, vienna(2026, 4, 1, 10));
  auto taken = useCases_->isSessionNumberTaken(kUser, jodo_, 1, {2026, 4, 1}, std::nullopt);
  ASSERT_TRUE(taken);
  EXPECT_TRUE(*taken);
  // With the database closed the check returns an error, not false, so a failed read never looks
  // like a free number.
  db().closeDatabase();
  EXPECT_FALSE(useCases_->isSessionNumberTaken(kUser, jodo_, 1, {2026, 4, 1}, std::nullopt));
}

TEST_F(SessionsFixture, WriteBackAtBillingUpdatesNamedLinesAndAddsNewOnes) {
  const auto s = create(jodo_, vienna(2026, 4, 1, 10));
  SessionAdditionalService kept;
  kept.fields.title = "Kept";
  kept.price = Money::fromCents(500);
  SessionAdditionalService dropped = kept;
  dropped.fields.title = "Dropped";
  SessionAdditionalService unselected = kept;
  unselected.fields.title = "Unselected";
  unselected.isSelected = false;
  for (const auto& line : {kept, dropped, unselected}) ASSERT_TRUE(useCases_->addAdditionalService(kUser, s.id, line));
  auto detail = useCases_->getDetail(kUser, s.id);
  ASSERT_TRUE(detail);
  // This relies on the detail listing the lines in the order they were added, so index 0 is
  // "Kept".
  const std::string keptId = detail->additionalServices[0].id;

  std::vector<BillingServiceLine> lines = {
      {.isMain = true, .name = "Gespräch", .cost = Money::fromCents(9000), .amount = 1, .taxRate = 0.2},
      {.snapshotId = keptId, .name = "Kept renamed", .cost = Money::fromCents(700), .amount = 1},
      {.name = "New", .cost = Money::fromCents(300), .amount = 2},
  };
  // "Kept" is matched by snapshotId and takes the new name and cost, a line without a snapshotId
  // is added, the selected "Dropped" line, which is missing from the list, is removed, and the
  // unselected one stays.
  ASSERT_TRUE(db().withTransaction([&](db::Transaction& tx) { return finance_->syncSessionServices(tx, s.id, lines); }));
  detail = useCases_->getDetail(kUser, s.id);
  ASSERT_TRUE(detail);
  ASSERT_TRUE(detail->mainService);
  EXPECT_EQ(detail->mainService->unitDurationMinutes, 50);
  std::vector<std::pair<std::string, double>> additional;
  for (const auto& a : detail->additionalServices) additional.emplace_back(a.fields.title, a.quantity);
  EXPECT_EQ(additional, (std::vector<std::pair<std::string, double>>{{"Kept renamed", 1}, {"Unselected", 1}, {"New", 2}}));
  EXPECT_EQ(detail->session.amount, "121.00");  // 90 + 18 VAT + 7 + 6
}

}  // namespace
}  // namespace caravell::sessions::testing

namespace caravell::sessions::testing {
namespace {

TEST_F(SessionsFixture, ASeriesGoesInOneTransactionAndItsBilledSessionsStay) {
  std::vector<Session> series;
  for (unsigned day : {6u, 13u, 20u, 27u}) {
    // Four weekly sessions share the recurrence "weekly", each with its own appointment id, and a
    // fifth on 30 Apr stands outside the series.
    auto created = useCases_->create(kUser, {.profileId = jodo_, .start = vienna(2026, 4, day, 10),
                                             .appointmentId = "appt-" + std::to_string(day), .recurrenceId = "weekly"});
    ASSERT_TRUE(created);
    series.push_back(*created);
  }
  create(jodo_, vienna(2026, 4, 30, 10));
  ASSERT_TRUE(db().withTransaction([&](db::Transaction& tx) { return finance_->markAsBilled(tx, series[2].id, "tx-1"); }));

  // A failing participant leaves the whole series.
  const std::string before = snapshot();
  // The delete fails on the last appointment only, yet the earlier deletions in the same call are
  // undone as well.
  seams_->deleteParticipants.push_back([](const Session& s) -> Result<AfterSessionDeleted> {
    if (s.appointmentId == "appt-27") return err(FailureKind::Database, "calendar unavailable");
    return AfterSessionDeleted{};
  });
  EXPECT_FALSE(useCases_->deleteSeries(kUser, "weekly", std::nullopt));
  EXPECT_EQ(snapshot(), before);
  seams_->deleteParticipants.clear();

  // from is local midnight of 13 Apr in seconds, so the sessions on the 13th, 20th and 27th fall
  // in range.
  const auto from = std::chrono::duration_cast<std::chrono::seconds>(vienna(2026, 4, 13, 0).time_since_epoch()).count();
  // The billed 20 Apr session is kept and reported apart. The 30 Apr session then stands third in
  // time and becomes 3, while the billed one keeps its own 3.
  auto deleted = useCases_->deleteSeries(kUser, "weekly", from);
  ASSERT_TRUE(deleted) << deleted.error().message;
  EXPECT_EQ(deleted->deletedSessionIds, (std::vector<std::string>{series[1].id, series[3].id}));
  EXPECT_EQ(deleted->appointmentIds, (std::vector<std::string>{"appt-13", "appt-27"}));
  EXPECT_EQ(deleted->keptBilledSessionIds, (std::vector<std::string>{series[2].id}));
  // The rest renumbered in the same transaction; the billed one keeps its name.
  EXPECT_EQ(namesOf(jodo_), (std::vector<std::string>{"JoDo_1_06.04.26", "JoDo_3_20.04.26", "JoDo_3_30.04.26"}));
}

}  // namespace
}  // namespace caravell::sessions::testing
