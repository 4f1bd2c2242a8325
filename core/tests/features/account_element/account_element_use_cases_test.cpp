// Bookings on a real database: numbering, parties, storno, undo, edits, payments.
#include "features/account_element/account_element_fixture.hpp"

namespace caravell::account_element::testing {
namespace {

// Uses the shared fixture as it is, with no members of its own.
class AccountElements : public AccountElementFixture {};

// Each case replaces the parties of an income request. The practice as beneficiary is expected to
// make an income, the practice as source an expense, and every other pair, including a client of
// another user, a refusal.
TEST_F(AccountElements, PartyPairsAreCheckedBeforeANumberIsTaken) {
  struct Case {
    const char* name;
    PartyRequest source;
    PartyRequest beneficiary;
    std::optional<Direction> direction;  // nothing: refused
  };
  const std::vector<Case> cases = {
      {"client pays the practice", {PartyType::Profile, client_}, {PartyType::Me}, Direction::Income},
      {"other party pays the practice", {PartyType::Other, otherParty_}, {PartyType::Me}, Direction::Income},
      {"practice pays a vendor", {PartyType::Me}, {PartyType::Other, otherParty_}, Direction::Expense},
      {"practice to itself", {PartyType::Me}, {PartyType::Me}, std::nullopt},
      {"client to a vendor", {PartyType::Profile, client_}, {PartyType::Other, otherParty_}, std::nullopt},
      {"practice to a client", {PartyType::Me}, {PartyType::Profile, client_}, std::nullopt},
      {"another user's client", {PartyType::Profile, profile("Eva", "Fremd", "EvFr", kOtherUser)}, {PartyType::Me},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The income template is reused even for the case expected to be an expense, so the direction
    // must come from the parties alone.
    auto r = income({line("Sitzung", "90")});
    r.source = c.source;
    r.beneficiary = c.beneficiary;
    // The snapshot is taken before create; an equal snapshot after a refusal shows the pair was
    // checked before any number was allocated.
    const auto before = snapshot();
    auto created = useCases_->create(kUser, r);
    // An ASSERT inside the loop leaves the whole test body, so the cases after a mismatch do not
    // run.
    ASSERT_EQ(created.has_value(), c.direction.has_value()) << (created ? "" : created.error().message);
    if (!created) {
      EXPECT_EQ(snapshot(), before) << "a refusal takes no number";
      continue;
    }
    EXPECT_EQ(element(created->id).direction, *c.direction);
  }
}

TEST_F(AccountElements, EachCreateAndStornoTakesOneNumberAndUndoGivesOneBack) {
  const auto first = create(income({line("Sitzung", "90")}));
  // Incomes count E26001, E26002, …, and the expense below opens its own series at A26001.
  EXPECT_EQ(first.billCode, "E26001");
  const auto second = create(income({line("Sitzung", "90")}));
  EXPECT_EQ(second.billCode, "E26002");
  EXPECT_EQ(create(expense("50")).billCode, "A26001");

  // Only the last number of its year and direction can be given back.
  auto refused = useCases_->remove(kUser, first.id);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, kNotLastBillCodeCode);

  auto undone = useCases_->remove(kUser, second.id);
  // The streamed message is only evaluated when the assertion fails, so error() is read only on a
  // failed result.
  ASSERT_TRUE(undone) << undone.error().message;
  EXPECT_EQ(undone->freedBillCode, std::optional<std::string>("E26002"));
  // Removing second, the last income, returns E26002 as freed, and the next income receives that
  // same code.
  EXPECT_EQ(create(income({line("Sitzung", "90")})).billCode, "E26002") << "the freed code comes again";

  // Samples never touch the numbering.
  auto sample = income({line("Beispiel", "90")});
  sample.isExample = true;
  const auto example = create(sample);
  EXPECT_TRUE(example.billCode.starts_with(kSampleBillCodePrefix)) << example.billCode;
  // The sample draws a code with the sample prefix, and the next income code stays E26003 both
  // before and after the sample is removed.
  EXPECT_EQ(nextIncomeCode(), "E26003");
  ASSERT_TRUE(useCases_->remove(kUser, example.id));
  EXPECT_EQ(nextIncomeCode(), "E26003");

  // The history of an undone element stays, saying which code was freed.
  auto history = useCases_->history(kUser, second.id);
  ASSERT_TRUE(history);
  ASSERT_FALSE(history->empty());
  // History is still readable for the removed element, and its front entry records the rollback.
  EXPECT_EQ(history->front().eventType, "bill_code_rollback");
}

TEST_F(AccountElements, AStornoMirrorsTheLinesFreesTheSessionsAndNetsToZero) {
  const auto s1 = session(vienna(2026, 4, 1, 10));
  const auto s2 = session(vienna(2026, 4, 8, 10));
  auto request = billing({s1, s2});
  // This line is 100 × 1.5 with rate 0.2, which is 180 gross. The other session's line brings the
  // element to the 270.00 checked below.
  request.sessions[1].services[0].line = line("Einzelsitzung", "100", "1,5", "0.2");
  auto billed = useCases_->createFromSessions(kUser, request);
  ASSERT_TRUE(billed) << billed.error().message;

  auto cancelled = useCases_->cancel(kUser, billed->id);
  ASSERT_TRUE(cancelled) << cancelled.error().message;
  // The reversal is a booking of its own and takes the next income number.
  EXPECT_EQ(cancelled->reversionBillCode, "E26002");
  const auto original = element(billed->id);
  const auto reversal = element(cancelled->reversionId);
  EXPECT_EQ(original.payment.paidStatus, PaidStatus::Cancelled);
  EXPECT_TRUE(original.isFinalized);
  EXPECT_EQ(reversal.payment.paidStatus, PaidStatus::Cancellation);
  EXPECT_EQ(reversal.referencedAccountElementId, std::optional<std::string>(billed->id));
  ASSERT_EQ(reversal.lines.size(), original.lines.size());
  for (std::size_t i = 0; i < reversal.lines.size(); ++i) {
    // Only the line ids may differ. Every other field, amounts included, is equal to the
    // original's, so the sign is applied only when totals are shown.
    auto mirrored = reversal.lines[i];
    mirrored.id = original.lines[i].id;
    EXPECT_EQ(mirrored, original.lines[i]);
  }
  // Shown signed, the pair adds up to nothing.
  const auto gross = totalsOf(original.lines).gross;
  // The original's gross plus the negated reversal gross is expected to equal a
  // default-constructed Money.
  EXPECT_EQ(gross + -totalsOf(reversal.lines).gross, Money());
  EXPECT_EQ(gross, eur("270.00"));

  // Both sessions can be billed again.
  for (const auto& s : {s1, s2}) {
    auto again = sessionUseCases_->getById(kUser, s.id);
    ASSERT_TRUE(again && *again);
    EXPECT_FALSE((*again)->isBilledOrInvoiced());
  }
  // Neither may be cancelled again, nor paid.
  for (const auto& id : {billed->id, cancelled->reversionId}) {
    EXPECT_FALSE(useCases_->cancel(kUser, id));
    auto pay = useCases_->pay(kUser, id, PaymentMethod::Cash, std::nullopt);
    ASSERT_FALSE(pay);
    EXPECT_EQ(pay.error().code, kPaymentRefusedCode);
    EXPECT_FALSE(useCases_->unpay(kUser, id));
    EXPECT_FALSE(useCases_->remove(kUser, id));
  }
}

TEST_F(AccountElements, ASamplesStornoTakesASampleCode) {
  auto sample = income({line("Beispiel", "90")});
  sample.isExample = true;
  const auto example = create(sample);
  auto cancelled = useCases_->cancel(kUser, example.id);
  ASSERT_TRUE(cancelled) << cancelled.error().message;
  // A sample's reversal also takes a sample-prefixed code, and the real income series stays at
  // E26001.
  EXPECT_TRUE(cancelled->reversionBillCode.starts_with(kSampleBillCodePrefix));
  EXPECT_EQ(nextIncomeCode(), "E26001");
}

TEST_F(AccountElements, EditsThatWouldCorruptTheBooksAreRefusedAndChangeNothing) {
  // Three targets: plain stays editable, finalized is locked by finalize, and toCancel is
  // cancelled so that both it and its reversal are available.
  const auto plain = create(income({line("Sitzung", "90")}));
  const auto finalized = create(income({line("Sitzung", "90")}));
  ASSERT_TRUE(useCases_->finalize(kUser, finalized.id));
  const auto toCancel = create(income({line("Sitzung", "90")}));
  auto storno = useCases_->cancel(kUser, toCancel.id);
  ASSERT_TRUE(storno);

  struct Case {
    const char* name;
    EditRequest edit;
    std::string_view code;  // empty: allowed
  };
  // Builds an EditRequest with the id and the one field the lambda sets, so each case changes
  // exactly one thing.
  const auto withId = [](const std::string& id, auto&& change) {
    EditRequest r;
    r.id = id;
    change(r);
    return r;
  };
  // Expected outcomes: a move into another year is refused. Cancelled and Cancellation only come
  // from cancel. Overdue needs a past due date. The lines of a finalized invoice and the dates of
  // a cancelled pair are locked. Notes stay editable on both, and a date within the same year is
  // accepted.
  const std::vector<Case> cases = {
      {"into another year", withId(plain.id, [](EditRequest& r) { r.date = CivilDay{2025, 12, 31}; }),
       kEditYearRefusedCode},
      {"to cancelled", withId(plain.id, [](EditRequest& r) { r.paidStatus = PaidStatus::Cancelled; }),
       kEditStatusRefusedCode},
      {"to cancellation", withId(plain.id, [](EditRequest& r) { r.paidStatus = PaidStatus::Cancellation; }),
       kEditStatusRefusedCode},
      {"overdue without a past due date",
       withId(plain.id, [](EditRequest& r) { r.paidStatus = PaidStatus::Overdue; }), kAccountElementErrorCode},
      {"a finalized invoice's lines",
       withId(finalized.id, [](EditRequest& r) { r.lines = std::vector{line("Neu", "10")}; }), kFinalizedProtectedCode},
      {"a cancelled entry's date", withId(toCancel.id, [](EditRequest& r) { r.date = CivilDay{2026, 4, 2}; }),
       kAccountElementErrorCode},
      {"a reversal's due date", withId(storno->reversionId, [](EditRequest& r) { r.dueDate = std::optional<CivilDay>(CivilDay{2026, 6, 1}); }),
       kAccountElementErrorCode},
      {"a finalized invoice's notes", withId(finalized.id, [](EditRequest& r) { r.notes = Patch<std::string>{"ok"}; }),
       ""},
      {"a cancelled entry's notes", withId(toCancel.id, [](EditRequest& r) { r.notes = Patch<std::string>{"ok"}; }),
       ""},
      {"within the year", withId(plain.id, [](EditRequest& r) { r.date = CivilDay{2026, 1, 1}; }), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = snapshot();
    auto edited = useCases_->edit(kUser, c.edit);
    if (c.code.empty()) {
      EXPECT_TRUE(edited) << edited.error().message;
      continue;
    }
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().code, c.code) << edited.error().message;
    // Each refusal must leave the whole database as it was, so a check may not run after a partial
    // write.
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(AccountElements, FinalizeWritesOnlyTheFlagAndDecimalLinesStayExact) {
  const auto created = create(income({line("GOP", "100", "1,5", "0.2")}));
  // A raw update stores a multiplier of 2.3 that the request never set, so the values read back
  // come from stored decimals.
  ASSERT_TRUE(db().execute("UPDATE account_element_services SET multiplier = 2.3"));
  const auto before = element(created.id);
  // All service rows are read raw in rowid order before and after finalize; identical JSON shows
  // finalize wrote no child row.
  auto linesBefore = db().select("SELECT * FROM account_element_services ORDER BY rowid");
  ASSERT_TRUE(useCases_->finalize(kUser, created.id));
  auto linesAfter = db().select("SELECT * FROM account_element_services ORDER BY rowid");
  EXPECT_EQ(db::rowsToJson(*linesBefore), db::rowsToJson(*linesAfter)) << "no child row rewritten";
  const auto after = element(created.id);
  EXPECT_TRUE(after.isFinalized);
  EXPECT_EQ(after.lines, before.lines);
  // 100 × 1.5 × 2.3 is 345, and with rate 0.2 that gives 414.
  EXPECT_EQ(lineMoney(after.lines[0]).gross, eur("414"));
  // toPlain is expected to give the exact decimal text, with no binary rounding residue.
  EXPECT_EQ(after.lines[0].amount.toPlain(), "1.5");
  EXPECT_EQ(after.lines[0].multiplier.toPlain(), "2.3");

  // An edit of the notes only keeps every line's figures exactly (the rows get new ids).
  ASSERT_TRUE(useCases_->edit(kUser, {.id = created.id, .notes = Patch<std::string>{"angerufen"}}));
  // Clears the line ids so that only the figures are compared after the notes edit gives the rows
  // new ids.
  const auto withoutIds = [](std::vector<ServiceLine> lines) {
    for (auto& l : lines) l.id.clear();
    return lines;
  };
  EXPECT_EQ(withoutIds(element(created.id).lines), withoutIds(before.lines));
}

TEST_F(AccountElements, PayAndUnpayKeepTheDueDateAndOverdueFollowsLocalDays) {
  auto r = income({line("Sitzung", "90")});
  r.dueDate = CivilDay{2026, 4, 10};  // today
  const auto created = create(r);
  ASSERT_TRUE(useCases_->syncOverdueStatuses(kUser));
  EXPECT_EQ(element(created.id).payment.paidStatus, PaidStatus::Unpaid) << "due today is not overdue yet";

  // One minute past local midnight of April 11 is the first moment the April 10 due date counts as
  // past.
  clock_.set(vienna(2026, 4, 11, 0, 1));
  ASSERT_TRUE(useCases_->syncOverdueStatuses(kUser));
  EXPECT_EQ(element(created.id).payment.paidStatus, PaidStatus::Overdue) << "a minute into the next local day";

  auto paid = useCases_->pay(kUser, created.id, PaymentMethod::Cash, CivilDay{2026, 4, 11});
  ASSERT_TRUE(paid) << paid.error().message;
  EXPECT_EQ(paid->payment.paidStatus, PaidStatus::Paid);
  // The paid date is stored as the start of that local day.
  EXPECT_EQ(paid->payment.paidAt, useCases_->dayStart({2026, 4, 11}));
  auto unpaid = useCases_->unpay(kUser, created.id);
  ASSERT_TRUE(unpaid);
  EXPECT_EQ(unpaid->payment.paymentMethod, PaymentMethod::None);
  // Unpay clears the method but keeps the due date, so the next sync marks the element overdue
  // again while the clock stays on April 11.
  EXPECT_EQ(unpaid->payment.dueDate, useCases_->dayStart({2026, 4, 10}));
  ASSERT_TRUE(useCases_->syncOverdueStatuses(kUser));
  EXPECT_EQ(element(created.id).payment.paidStatus, PaidStatus::Overdue);

  // Across the spring change: due on Saturday 28 March, overdue from Sunday's first minute.
  clock_.set(vienna(2026, 3, 28, 23, 59));
  auto late = income({line("Sitzung", "90")}, {2026, 3, 20});
  late.dueDate = CivilDay{2026, 3, 28};
  const auto dst = create(late);
  ASSERT_TRUE(useCases_->syncOverdueStatuses(kUser));
  EXPECT_EQ(element(dst.id).payment.paidStatus, PaidStatus::Unpaid);
  clock_.set(vienna(2026, 3, 29, 0, 0));
  ASSERT_TRUE(useCases_->syncOverdueStatuses(kUser));
  EXPECT_EQ(element(dst.id).payment.paidStatus, PaidStatus::Overdue);
}

TEST_F(AccountElements, AnotherUsersElementReadsAsMissing) {
  const auto created = create(income({line("Sitzung", "90")}));
  // Another user's id is not an error: getById succeeds with an empty result, while cancel and pay
  // fail.
  auto found = useCases_->getById(kOtherUser, created.id);
  ASSERT_TRUE(found);
  EXPECT_FALSE(*found);
  EXPECT_FALSE(useCases_->cancel(kOtherUser, created.id));
  EXPECT_FALSE(useCases_->pay(kOtherUser, created.id, PaymentMethod::Card, std::nullopt));
}

TEST_F(AccountElements, FollowUpsRunAfterEachCommitAndNeverOnARefusal) {
  std::vector<std::pair<FollowUp, std::string>> seen;
  // The hook is registered before rebuild() and before any booking, so the Created event is among
  // those recorded.
  seams_->afterCommit.push_back([&](const FollowUpEvent& e) {
    // The change is visible when the participant runs.
    auto found = useCases_->getById(kUser, e.elementId);
    EXPECT_TRUE(found && *found);
    seen.emplace_back(e.kind, e.elementId);
  });
  rebuild();
  const auto created = create(income({line("Sitzung", "90")}));
  ASSERT_TRUE(useCases_->pay(kUser, created.id, PaymentMethod::Cash, std::nullopt));
  ASSERT_TRUE(useCases_->unpay(kUser, created.id));
  ASSERT_TRUE(useCases_->edit(kUser, {.id = created.id, .invoicePresetId = Patch<std::string>{"preset-1"}}));
  auto cancelled = useCases_->cancel(kUser, created.id);
  ASSERT_TRUE(cancelled);
  // A second cancel fails, and the expected list shows it adds no event.
  EXPECT_FALSE(useCases_->cancel(kUser, created.id));
  // Exact equality also means cancel reports one Cancelled event for the original and no Created
  // event for the reversal it makes.
  const std::vector<std::pair<FollowUp, std::string>> expected = {
      {FollowUp::Created, created.id}, {FollowUp::Paid, created.id},      {FollowUp::Unpaid, created.id},
      {FollowUp::Edited, created.id},  {FollowUp::Cancelled, created.id}};
  EXPECT_EQ(seen, expected);
}

TEST_F(AccountElements, AnElementWithACashRegisterReceiptCannotBeUndone) {
  // The seam reports a cash-register record for any id, so removal is refused even though the
  // element holds the last number.
  seams_->hasCashRegisterRecord = [](const std::string&) -> Result<bool> { return true; };
  rebuild();
  const auto created = create(income({line("Sitzung", "90")}));
  auto refused = useCases_->remove(kUser, created.id);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, kCashRegisterRecordExistsCode);
}

}  // namespace
}  // namespace caravell::account_element::testing
