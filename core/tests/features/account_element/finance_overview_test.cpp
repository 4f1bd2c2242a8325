// The finance overview over a real database: the clock stands on 10 April 2026 in Vienna.
#include "features/account_element/application/finance_overview.hpp"

#include <gtest/gtest.h>

#include "account_element_fixture.hpp"

namespace caravell::account_element::testing {
namespace {

class FinanceOverviewTest : public AccountElementFixture {
 protected:
  FinanceOverview overview(FinanceRange range, std::optional<DayRange> custom = std::nullopt) {
    // The fixture owns the use cases; the overview only borrows them.
    FinanceOverviewUseCase useCase(std::shared_ptr<AccountElementUseCases>(useCases_.get(), [](auto*) {}), db(),
                                   clock_, finance_);
    auto answer = useCase.execute(kUser, range, custom);
    EXPECT_TRUE(answer) << (answer ? "" : answer.error().message);
    return answer ? *answer : FinanceOverview{};
  }

  ServiceLine categorized(const char* name, const char* cost, const char* key) {
    auto l = line(name, cost);
    l.category = CategoryRef{std::string(key), std::nullopt};
    return l;
  }
};

TEST_F(FinanceOverviewTest, FiguresOfTheMonthAgainstAPreviousMonthWithALoss) {
  // March: only an expense, so the previous profit is negative.
  create(expense("100", {2026, 3, 20}));  // 120.00 gross
  // April: two invoices, one paid in cash, one left unpaid; and one dated in March but paid in April.
  auto paid = create(income({categorized("Einzelsitzung", "100", "income_psychotherapy_fee")}, {2026, 4, 2}));
  ASSERT_TRUE(useCases_->pay(kUser, paid.id, PaymentMethod::Cash, CivilDay{2026, 4, 3}));
  create(income({line("Bericht", "50")}, {2026, 4, 8}));
  auto late = create(income({line("Einzelsitzung", "80")}, {2026, 3, 30}));
  ASSERT_TRUE(useCases_->pay(kUser, late.id, PaymentMethod::Card, CivilDay{2026, 4, 1}));
  // A cancelled invoice and its reversal count nowhere.
  auto cancelled = create(income({line("Einzelsitzung", "100")}, {2026, 4, 9}));
  ASSERT_TRUE(useCases_->cancel(kUser, cancelled.id));

  const auto o = overview(FinanceRange::Month);
  EXPECT_EQ(o.range, (DayRange{{2026, 4, 1}, {2026, 4, 30}}));
  EXPECT_EQ(o.income.value, eur("150"));
  EXPECT_EQ(o.income.previous, eur("80"));
  EXPECT_EQ(o.income.deltaPermille, 875);  // +87.5 %
  EXPECT_EQ(o.expenses.value, eur("0"));
  EXPECT_EQ(o.expenses.deltaPermille, -1000);
  // 150 after -40: the change is a gain, so the sign is positive.
  EXPECT_EQ(o.profit.previous, eur("-40"));
  EXPECT_EQ(o.profit.deltaPermille, 4750);
  EXPECT_FALSE(o.hasExpenses);
  EXPECT_FALSE(o.incomeNet) << "no VAT in April";
  EXPECT_EQ(o.cashBasisProfit, eur("180"));  // paid in April, whatever the invoice's date
  EXPECT_EQ(o.cashIncome, eur("100"));
  EXPECT_EQ(o.cashShareMicros, 555'555);
  EXPECT_EQ(o.unpaidAmount, eur("50"));
  EXPECT_EQ(o.unpaidCount, 1);
  EXPECT_EQ(o.paid, eur("100"));
  EXPECT_EQ(o.unpaid, eur("50"));

  Money seriesIncome;
  for (const auto& p : o.series) seriesIncome += p.income;
  EXPECT_EQ(seriesIncome, o.income.value);
  ASSERT_EQ(o.series.size(), 5u);
  EXPECT_EQ(o.series[0].income, eur("100"));
  EXPECT_EQ(o.series[1].income, eur("50"));
  EXPECT_EQ(o.series.back().cumulativeNet, eur("150"));

  ASSERT_EQ(o.incomeByCategory.size(), 2u);
  EXPECT_EQ(o.incomeByCategory[0].name, "Psychotherapeutische Leistung");
  EXPECT_EQ(o.incomeByCategory[0].key, "b:income_psychotherapy_fee");
  EXPECT_EQ(o.incomeByCategory[1].name, std::nullopt) << "uncategorized";
  EXPECT_EQ(o.incomeByCategory[1].value, eur("50"));

  // With VAT in the window the net companions appear; no previous income reads as no percentage.
  const auto march = overview(FinanceRange::Custom, DayRange{{2026, 3, 16}, {2026, 3, 31}});
  EXPECT_TRUE(march.hasExpenses);
  EXPECT_EQ(march.expensesNet, eur("100"));
  EXPECT_EQ(march.income.deltaPermille, std::nullopt);
}

TEST_F(FinanceOverviewTest, BucketsAcrossTheClockChangesHoldTheirDays) {
  create(income({line("Einzelsitzung", "10")}, {2026, 3, 28}));
  create(income({line("Einzelsitzung", "20")}, {2026, 3, 29}));  // summer time starts
  create(income({line("Einzelsitzung", "40")}, {2026, 10, 25}));  // summer time ends
  create(income({line("Einzelsitzung", "80")}, {2026, 10, 26}));

  const auto spring = overview(FinanceRange::Custom, DayRange{{2026, 3, 28}, {2026, 3, 30}});
  ASSERT_EQ(spring.series.size(), 3u);
  EXPECT_EQ(spring.series[0].income, eur("10"));
  EXPECT_EQ(spring.series[1].income, eur("20"));
  EXPECT_EQ(spring.series[2].income, eur("0"));

  const auto autumn = overview(FinanceRange::Custom, DayRange{{2026, 10, 25}, {2026, 10, 26}});
  ASSERT_EQ(autumn.series.size(), 2u);
  EXPECT_EQ(autumn.series[0].income, eur("40"));
  EXPECT_EQ(autumn.series[1].income, eur("80"));

  const auto year = overview(FinanceRange::Year);
  ASSERT_EQ(year.series.size(), 12u);
  EXPECT_EQ(year.series[2].income, eur("30"));
  EXPECT_EQ(year.series[9].income, eur("120"));
}

TEST_F(FinanceOverviewTest, OverdueInvoicesAndUnbilledSessionsWhateverTheWindow) {
  auto old = income({line("Einzelsitzung", "70")}, {2025, 11, 3});
  old.dueDate = CivilDay{2025, 12, 1};
  auto overdue = create(old);
  auto dueToday = income({line("Einzelsitzung", "30")}, {2026, 4, 1});
  dueToday.dueDate = CivilDay{2026, 4, 10};
  create(dueToday);
  session(vienna(2026, 3, 1, 9));
  session(vienna(2026, 4, 9, 9));
  session(vienna(2026, 4, 20, 9));  // still to come

  const auto o = overview(FinanceRange::Week);
  ASSERT_EQ(o.overdueList.size(), 1u) << "due today is not overdue yet";
  EXPECT_EQ(o.overdueList[0].id, overdue.id);
  EXPECT_EQ(o.overdueList[0].days, 130);
  EXPECT_EQ(o.overdueList[0].amount, eur("70"));
  EXPECT_EQ(o.unbilledCount, 2);
  EXPECT_EQ(o.unbilledOldestDays, 40);
  ASSERT_EQ(o.unbilled.size(), 2u);
  EXPECT_EQ(o.unbilled[0].profileName, "Jo Do");
}

}  // namespace
}  // namespace caravell::account_element::testing
