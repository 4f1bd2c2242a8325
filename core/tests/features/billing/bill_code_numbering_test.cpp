/*
 * Exercises bill-code allocation on the billing fixture: peeking, allocating, reading the last
 * code, start offsets, rollback and the inactive-sequence rules. Codes are counted per format,
 * local year and direction, with one sequence row for each. The peek, next and last helpers fail
 * the test through EXPECT and return a harmless value, so one bad call shows as a wrong code
 * instead of stopping the test. Several tests move the fixture clock or pass explicit instants to
 * check that the local day in the fixture zone picks the year. The last test hammers allocation
 * from several threads inside transactions that sometimes fail.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "billing_fixture.hpp"

namespace caravell::billing {
namespace {

using testing::utc;
constexpr auto kIncome = BillCodeDirection::Income;
constexpr auto kExpense = BillCodeDirection::Expense;

class BillCodeNumbering : public testing::BillingFixture {
 protected:
  void SetUp() override {
    BillingFixture::SetUp();
    accountId_ = account();
    formatId_ = formatOf(accountId_);
  }
  // peek asks for the next code without using it up. On failure it returns an empty string, so the
  // following EXPECT_EQ reports a mismatch instead of dereferencing an error.
  std::string peek(BillCodeDirection direction, std::optional<TimePoint> date = {}) {
    auto code = useCases_->peekNextBillCode(accountId_, direction, date);
    EXPECT_TRUE(code) << (code ? "" : code.error().message);
    return code ? *code : "";
  }
  // next allocates through the fixture's allocate, which commits, so each successful call advances
  // the counter by one.
  std::string next(BillCodeDirection direction, std::optional<TimePoint> date = {}) {
    auto code = allocate(formatId_, direction, date);
    EXPECT_TRUE(code) << (code ? "" : code.error().message);
    return code ? *code : "";
  }
  // Both "nothing issued yet" and a failed lookup come back as nullopt. The EXPECT_TRUE tells the
  // two apart.
  std::optional<std::string> last(BillCodeDirection direction, std::optional<TimePoint> date = {}) {
    auto code = useCases_->getLastBillCode(formatId_, direction, date);
    EXPECT_TRUE(code);
    return code ? *code : std::nullopt;
  }

  std::string accountId_;
  std::string formatId_;
};

// Peeking creates the sequence rows for both directions but does not advance them: the first real
// allocation returns the same code the peek showed.
TEST_F(BillCodeNumbering, ANewAccountStartsAtOneInBothDirections) {
  EXPECT_EQ(peek(kIncome), "E26001");
  EXPECT_EQ(peek(kExpense), "A26001");
  EXPECT_EQ(countRows("SELECT count(*) FROM bill_code_sequences WHERE format_id = ? AND year = 2026", {formatId_}), 2);
  EXPECT_EQ(next(kIncome), "E26001");
  EXPECT_EQ(next(kIncome), "E26002");
  EXPECT_EQ(next(kExpense), "A26001");
}

// An offset of 42 makes the first issued number 43, then 44. When the clock moves into the next
// year, that year has its own counter and starts at 1. A document dated in the old year still
// takes 45 from the old series.
TEST_F(BillCodeNumbering, EnteringFortyThreeContinuesThisYearAndNextYearStartsAtOne) {
  ASSERT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 42));
  EXPECT_EQ(peek(kIncome), "E26043");
  EXPECT_EQ(summaryOf(accountId_).income.startOffset, 42);
  EXPECT_EQ(next(kIncome), "E26043");
  EXPECT_EQ(next(kIncome), "E26044");
  EXPECT_EQ(next(kExpense), "A26001") << "the offset belongs to one direction";

  clock_.set(utc(2027, 1, 2));
  EXPECT_EQ(peek(kIncome), "E27001");
  EXPECT_EQ(next(kIncome), "E27001");
  EXPECT_EQ(next(kIncome), "E27002");
  // A late 2026 document still continues the 2026 series.
  EXPECT_EQ(next(kIncome, utc(2026, 12, 30)), "E26045");
}

// The offset can be changed (10, then 42) until a number is issued. After that, 100 is refused and
// peek still shows 44, because 43 is already taken. The lock covers only that year and direction:
// expense accepts 7 and shows 8, and income in the next year accepts 500 and shows 501.
TEST_F(BillCodeNumbering, TheFirstNumberLocksTheStartingNumberOfItsYearAndDirectionOnly) {
  ASSERT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 10));
  ASSERT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 42)) << "changeable until the first number";
  next(kIncome);
  auto locked = useCases_->setBillCodeStartOffset(accountId_, kIncome, 100);
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error().kind, FailureKind::BillCodeStartOffsetLocked);
  EXPECT_EQ(peek(kIncome), "E26044") << "the refused change left the series alone";

  const auto summary = summaryOf(accountId_);
  EXPECT_TRUE(summary.income.locked);
  EXPECT_FALSE(summary.expense.locked);
  EXPECT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kExpense, 7));
  EXPECT_EQ(peek(kExpense), "A26008");
  // Another year has its own, unlocked baseline.
  EXPECT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 500, utc(2027, 3, 1)));
  EXPECT_EQ(peek(kIncome, utc(2027, 3, 1)), "E27501");
}

TEST_F(BillCodeNumbering, InvalidStartingNumbersAreRefusedAndNothingIsStored) {
  ASSERT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 42));
  // -1, -42 and 10,000,000 lie outside the accepted range of 0 to 9,999,999. Each is refused with
  // the same code and leaves the earlier offset of 42 in place.
  for (std::int64_t offset : {std::int64_t{-1}, std::int64_t{10'000'000}, std::int64_t{-42}}) {
    auto refused = useCases_->setBillCodeStartOffset(accountId_, kIncome, offset);
    ASSERT_FALSE(refused) << offset;
    EXPECT_EQ(refused.error().kind, FailureKind::Validation) << offset;
    EXPECT_EQ(refused.error().code, "BILL_CODE_START_OFFSET_INVALID") << offset;
  }
  EXPECT_EQ(peek(kIncome), "E26043");
  EXPECT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 9'999'999));
  // The largest offset gives number 10,000,000. The code simply grows longer, since the number has
  // more digits than the three-digit padding.
  EXPECT_EQ(peek(kIncome), "E2610000000");
}

// Rollback at counter zero fails. After three allocations, one rollback takes the counter to 2 and
// the next allocation reuses 3. Three more rollbacks reach 0, and a fourth is refused, so the
// stored counter never goes negative.
TEST_F(BillCodeNumbering, RollbackGivesBackOnlyTheLastNumberAndNeverGoesBelowZero) {
  auto atZero = rollback(formatId_, kIncome);
  ASSERT_FALSE(atZero);
  EXPECT_EQ(atZero.error().kind, FailureKind::BillCodeRollback);

  EXPECT_EQ(next(kIncome), "E26001");
  EXPECT_EQ(next(kIncome), "E26002");
  EXPECT_EQ(next(kIncome), "E26003");
  ASSERT_TRUE(rollback(formatId_, kIncome));
  EXPECT_EQ(last(kIncome), "E26002") << "only the third number went back";
  EXPECT_EQ(next(kIncome), "E26003") << "the freed number is reused";

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(rollback(formatId_, kIncome));
  auto again = rollback(formatId_, kIncome);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().kind, FailureKind::BillCodeRollback);
  EXPECT_EQ(countRows("SELECT min(counter) FROM bill_code_sequences WHERE format_id = ?", {formatId_}), 0);
  EXPECT_EQ(next(kIncome), "E26001");

  // A year without a sequence has nothing to give back.
  auto noSequence = rollback(formatId_, kIncome, utc(2019, 5, 5));
  ASSERT_FALSE(noSequence);
  EXPECT_EQ(noSequence.error().kind, FailureKind::BillCodeRollback);
}

// The counter counts numbers above the offset. After issuing 43, one rollback brings the counter
// to zero, the next is refused, and peek shows 43 again.
TEST_F(BillCodeNumbering, NothingBelowTheStartingNumberCanBeFreed) {
  ASSERT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 42));
  EXPECT_EQ(next(kIncome), "E26043");
  ASSERT_TRUE(rollback(formatId_, kIncome));
  EXPECT_FALSE(rollback(formatId_, kIncome));
  EXPECT_EQ(peek(kIncome), "E26043");
}

// With an offset set but nothing issued, the last code is empty rather than the offset itself. It
// becomes the first issued code once a number is used.
TEST_F(BillCodeNumbering, TheLastCodeIsNullAtCounterZeroEvenWithAStartingNumber) {
  ASSERT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 42));
  EXPECT_EQ(last(kIncome), std::nullopt);
  EXPECT_EQ(summaryOf(accountId_).income.lastCode, std::nullopt);
  next(kIncome);
  EXPECT_EQ(last(kIncome), "E26043");
  EXPECT_EQ(summaryOf(accountId_).income.lastCode, "E26043");
  EXPECT_EQ(last(kIncome, utc(2025, 6, 1)), std::nullopt) << "no 2025 sequence";
}

// The current series is at 2. A document at an instant that is still the old year in the fixture's
// local zone gets number 1 of that year, and a second gets 2, recorded in that year's row. The
// current series then continues at 3.
TEST_F(BillCodeNumbering, ABackdatedDocumentTakesItsOwnYearsNextNumber) {
  next(kIncome);
  next(kIncome);
  // 31 December 23:30 in Vienna: still 2025 there, although it is 22:30 UTC.
  EXPECT_EQ(next(kIncome, utc(2025, 12, 31, 22, 30)), "E25001");
  EXPECT_EQ(next(kIncome, utc(2025, 3, 1)), "E25002");
  EXPECT_EQ(countRows("SELECT counter FROM bill_code_sequences WHERE format_id = ? AND year = 2025 AND "
                      "direction = 'income'",
                      {formatId_}),
            2);
  EXPECT_EQ(next(kIncome), "E26003") << "this year's series went on untouched";
  // 1 January 00:30 in Vienna belongs to the new year.
  EXPECT_EQ(next(kExpense, utc(2026, 12, 31, 23, 30)), "A27001");
}

// generateNextBillCode runs inside the caller's transaction. When that transaction returns an
// error, the counter update is rolled back with it, so the number is issued again.
TEST_F(BillCodeNumbering, AFailedDocumentInsertTakesItsNumberBackWithIt) {
  auto failed = db().withTransaction([&](db::Transaction& tx) -> Result<std::string> {
    auto code = useCases_->generateNextBillCode(tx, formatId_, kIncome);
    EXPECT_EQ(code, "E26001");
    return err(FailureKind::AccountElement, "insert failed");
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(next(kIncome), "E26001");
}

// An inactive sequence refuses both allocation and offset changes, and no replacement row is
// created. The unique key on format, year and direction then rejects a manual second row.
TEST_F(BillCodeNumbering, AnInactiveSequenceRefusesAndIsNeverShadowedByASecondRow) {
  ASSERT_TRUE(db().execute("UPDATE bill_code_sequences SET active = 0 WHERE format_id = ? AND direction = 'income'",
                           {formatId_}));
  auto allocation = allocate(formatId_, kIncome);
  ASSERT_FALSE(allocation);
  EXPECT_EQ(allocation.error().kind, FailureKind::BillCodeSequenceInactive);
  auto offset = useCases_->setBillCodeStartOffset(accountId_, kIncome, 5);
  ASSERT_FALSE(offset);
  EXPECT_EQ(offset.error().kind, FailureKind::BillCodeSequenceInactive);
  EXPECT_EQ(countRows("SELECT count(*) FROM bill_code_sequences WHERE format_id = ? AND direction = 'income'",
                      {formatId_}),
            1);
  // The key itself refuses a second row for the same year and direction.
  EXPECT_FALSE(db().execute("INSERT INTO bill_code_sequences (format_id, year, direction, counter, active, "
                            "created_at) VALUES (?, 2026, 'income', 0, 1, 0)",
                            {formatId_}));
}

TEST_F(BillCodeNumbering, AnUnknownFormatIsReported) {
  // Allocation and preview of an unknown format fail with the same message.
  for (auto result : {allocate("no-such-format", kIncome), useCases_->previewNextBillCode("no-such-format", kIncome)}) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Bill code format not found");
  }
}

// Several threads allocate at once across years and directions; some of their
// transactions fail after allocating. The committed codes must be unique and,
// per year and direction, exactly the numbers offset+1 … offset+n.
TEST_F(BillCodeNumbering, ConcurrentAllocationsAreUniqueAndGapFree) {
  ASSERT_TRUE(useCases_->setBillCodeStartOffset(accountId_, kIncome, 42));
  const std::vector<TimePoint> dates = {utc(2025, 11, 3), utc(2026, 2, 1), utc(2026, 12, 31, 23, 30)};
  constexpr int kThreads = 6;
  constexpr int kPerThread = 40;

  std::mutex mutex;
  std::vector<std::string> committed;
  std::map<std::pair<int, BillCodeDirection>, int> expectedCount;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Direction alternates with i+t, and the date index (i*7+t)%3 spreads the calls over the
        // three instants. About one call in five, where (i+t)%5 is 0, fails after taking a number
        // and must hand that number back.
        const auto direction = (i + t) % 2 == 0 ? kIncome : kExpense;
        const TimePoint date = dates[static_cast<std::size_t>((i * 7 + t) % 3)];
        const bool fails = (i + t) % 5 == 0;
        std::string code;
        auto outcome = db().withTransaction([&](db::Transaction& tx) -> Result<void> {
          auto next = useCases_->generateNextBillCode(tx, formatId_, direction, date);
          if (!next) return err(next.error());
          code = *next;
          if (fails) return err(FailureKind::AccountElement, "insert failed");
          return {};
        });
        // The lock guards the shared vectors and map. An outcome that failed without being one of
        // the planned failures is reported through the EXPECT.
        std::lock_guard lock(mutex);
        if (outcome) {
          committed.push_back(code);
          // The expected count is keyed by the local year of the date in the fixture zone. That is
          // why the late-December UTC instant may count towards the following year.
          ++expectedCount[{localDayOf(date, zone_).year, direction}];
        } else {
          EXPECT_TRUE(fails) << outcome.error().message;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();

  const std::set<std::string> unique(committed.begin(), committed.end());
  EXPECT_EQ(unique.size(), committed.size()) << "a code was issued twice";

  std::set<std::string> expected;
  for (const auto& [key, count] : expectedCount) {
    const auto& [year, direction] = key;
    // The offset of 42 was set only for income in the fixture clock's year. Every other year and
    // direction starts at 0.
    const int offset = year == 2026 && direction == kIncome ? 42 : 0;
    // Rendering 1..n for each key gives the exact set of codes a gap-free, duplicate-free run must
    // have committed.
    for (int n = 1; n <= count; ++n) expected.insert(renderBillCode(kDefaultBillCodePattern, direction, offset + n, year));
  }
  EXPECT_EQ(unique, expected) << "the numbers of some year and direction have a gap";
  // One counter per year and direction used (which years depends on the local time zone).
  EXPECT_EQ(countRows("SELECT count(*) FROM bill_code_sequences WHERE format_id = ?", {formatId_}),
            static_cast<std::int64_t>(expectedCount.size()));
}

}  // namespace
}  // namespace caravell::billing
