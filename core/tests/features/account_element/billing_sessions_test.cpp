// Billing sessions is one transaction: the services written back, the number, the
// element and the session marks commit together or not at all, also when two
// billings race, a step fails or the process dies in the middle.
#include <csignal>
#include <cstdlib>
#include <thread>

#include "features/account_element/account_element_fixture.hpp"

namespace caravell::account_element::testing {
namespace {

class BillingSessions : public AccountElementFixture {
 protected:
  // Counts sessions with a billed_at stamp, read straight from the database.
  std::int64_t billedSessions() { return count("SELECT COUNT(*) FROM sessions WHERE billed_at IS NOT NULL"); }
  // Counts every element row, samples included, regardless of user.
  std::int64_t elements() { return count("SELECT COUNT(*) FROM account_elements"); }
};

TEST_F(BillingSessions, WritesServicesBackCreatesTheElementAndMarksTheSessions) {
  // s1 is the later session but comes first in the request; lines[0] belonging to s1 shows the
  // lines follow the request order, not the session dates.
  const auto s1 = session(vienna(2026, 4, 8, 10));
  const auto s2 = session(vienna(2026, 4, 1, 10));
  auto request = billing({s1, s2});
  // 120 × 1 with rate 0.2 gives 144 gross; with the other session's line the element totals 234.
  request.sessions[0].services[0].line = line("Erstgespräch", "120", "1", "0.2");
  auto billed = useCases_->createFromSessions(kUser, request);
  ASSERT_TRUE(billed) << billed.error().message;
  EXPECT_EQ(billed->billCode, "E26001");

  const auto e = element(billed->id);
  EXPECT_EQ(e.direction, Direction::Income);
  EXPECT_EQ(e.source.type, PartyType::Profile);
  EXPECT_EQ(e.source.name, std::optional<std::string>("Jo Do"));
  ASSERT_EQ(e.lines.size(), 2u);
  EXPECT_EQ(e.lines[0].sessionId, std::optional<std::string>(s1.id));
  EXPECT_EQ(e.lines[0].category, (CategoryRef{"income_psychotherapy_fee", std::nullopt})) << "the default category";
  EXPECT_EQ(totalsOf(e.lines).gross, eur("234"));

  auto detail = sessionUseCases_->getDetail(kUser, s1.id);
  ASSERT_TRUE(detail) << detail.error().message;
  ASSERT_TRUE(detail->mainService);
  EXPECT_EQ(detail->mainService->fields.title, "Erstgespräch") << "the edited service went back onto the session";
  for (const auto& s : {s1, s2}) {
    auto again = sessionUseCases_->getById(kUser, s.id);
    ASSERT_TRUE(again && *again);
    EXPECT_EQ((*again)->accountElementId, std::optional<std::string>(billed->id));
  }

  // A second click finds them billed and changes nothing.
  const auto before = snapshot();
  auto twice = useCases_->createFromSessions(kUser, request);
  ASSERT_FALSE(twice);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(BillingSessions, TwoThreadsBillingTheSameSessionsMakeOneElement) {
  const auto s1 = session(vienna(2026, 4, 1, 10));
  const auto s2 = session(vienna(2026, 4, 8, 10));
  const auto s3 = session(vienna(2026, 4, 9, 10));
  const auto request = billing({s1, s2, s3});
  // Both results start as errors, so a thread that never assigns its result cannot count as a win.
  Result<Created> a = err(FailureKind::Unexpected, "not run");
  Result<Created> b = err(FailureKind::Unexpected, "not run");
  // Each thread writes only its own result, and both are read only after join.
  std::thread first([&] { a = useCases_->createFromSessions(kUser, request); });
  std::thread second([&] { b = useCases_->createFromSessions(kUser, request); });
  first.join();
  second.join();
  EXPECT_NE(a.has_value(), b.has_value()) << "exactly one billing wins";
  EXPECT_EQ(elements(), 1);
  EXPECT_EQ(billedSessions(), 3);
  EXPECT_EQ(nextIncomeCode(), "E26002") << "the loser took no number";
}

TEST_F(BillingSessions, AFailingStepLosesNoNumberAndLeavesTheSessionsAsTheyWere) {
  const auto s1 = session(vienna(2026, 4, 1, 10));
  const auto s2 = session(vienna(2026, 4, 8, 10));
  // The four probe points are named in the order the billing reaches them.
  for (const char* failAt : {"services-written", "number-allocated", "element-stored", "session-marked"}) {
    SCOPED_TRACE(failAt);
    // The probe returns an injected database error once the named point is reached and lets every
    // other point pass.
    probe_ = [failAt](std::string_view reached) -> Result<void> {
      if (reached == failAt) return err(FailureKind::Database, "injected");
      return {};
    };
    // The use cases are rebuilt with each new probe before billing.
    rebuild();
    auto request = billing({s1, s2});
    // A changed service line gives the services-written step a change of its own to roll back.
    request.sessions[0].services[0].line = line("Geändert", "77");
    const auto before = snapshot();
    auto billed = useCases_->createFromSessions(kUser, request);
    ASSERT_FALSE(billed);
    EXPECT_EQ(billed.error().message, "injected");
    EXPECT_EQ(snapshot(), before) << "services, number, element and marks all rolled back";
  }
  probe_ = {};
  rebuild();
  // With the probe cleared, the first successful billing still receives E26001, so none of the
  // four failed attempts used up a number.
  auto billed = useCases_->createFromSessions(kUser, billing({s1, s2}));
  ASSERT_TRUE(billed) << billed.error().message;
  EXPECT_EQ(billed->billCode, "E26001");
}

TEST_F(BillingSessions, ABillCodeTheAccountAlreadyHoldsIsRefused) {
  const auto s1 = session(vienna(2026, 4, 1, 10));
  // A booking carried over from elsewhere already holds the next code.
  auto accountId = useCases_->accountOf(kUser);
  // The two placeholders both take the account id, once as billing account and once as beneficiary
  // party, so the old row belongs to this account and holds E26001.
  ASSERT_TRUE(db().execute(
      "INSERT INTO account_elements (id, bill_code, billing_account_id, direction, paid_status, payment_method, "
      "source_party_id, beneficiary_party_id, created_at, updated_at) VALUES ('old', 'E26001', ?, 'income', 'paid', "
      "'cash', 'x', ?, 0, 0)",
      {*accountId, *accountId}));
  const auto before = snapshot();
  auto billed = useCases_->createFromSessions(kUser, billing({s1}));
  ASSERT_FALSE(billed);
  // The next code allocated is E26001, which meets the existing row, so the billing is refused and
  // nothing is written.
  EXPECT_EQ(billed.error().code, kBillCodeTakenCode);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(BillingSessions, AProcessKilledMidBillingLeavesAllOrNothing) {
  // The fast death-test style runs the statement in a forked child, so the child starts from the
  // parent's fixture state and database file.
  GTEST_FLAG_SET(death_test_style, "fast");
  const auto s1 = session(vienna(2026, 4, 1, 10));
  const auto s2 = session(vienna(2026, 4, 8, 10));
  struct Case {
    const char* point;  // nothing: after the commit
    bool billed;
  };
  // The last case kills no step: the child raises SIGKILL itself after a successful billing. Every
  // case therefore ends the same way, and std::exit(3) after a failed billing makes EXPECT_EXIT
  // report the failure.
  for (const auto& c : {Case{"services-written", false}, Case{"number-allocated", false},
                        Case{"element-stored", false}, Case{"session-marked", false}, Case{nullptr, true}}) {
    SCOPED_TRACE(c.point ? c.point : "after commit");
    const auto before = snapshot();
    EXPECT_EXIT(
        {
          probe_ = [&c](std::string_view reached) -> Result<void> {
            if (c.point && reached == c.point) std::raise(SIGKILL);
            return {};
          };
          rebuild();
          auto billed = useCases_->createFromSessions(kUser, billing({s1, s2}));
          if (billed) std::raise(SIGKILL);
          std::exit(3);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // What the next start sees: the file as the dead process left it.
    db().closeDatabase();
    test_.open();
    if (!c.billed) {
      EXPECT_EQ(snapshot(), before);
      continue;
    }
    // After the commit the element, both session marks and the used number have all persisted.
    EXPECT_EQ(elements(), 1);
    EXPECT_EQ(billedSessions(), 2);
    EXPECT_EQ(nextIncomeCode(), "E26002");
  }
}

}  // namespace
}  // namespace caravell::account_element::testing
