#pragma once
// The finance overview of one window: gross sums with the previous window's, paid-basis
// figures, what is open or not yet billed, per-bucket series, payment-status and
// category breakdowns and the overdue list. Cancelled entries and reversals never
// count, so a storno nets to zero. Every element of the account that touches the two
// windows is read (no row cap); the overdue sync runs first (its failure is logged).
#include <optional>
#include <string>
#include <vector>

#include "common/money.hpp"
#include "common/result.hpp"
#include "features/account_element/application/account_element_use_cases.hpp"
#include "features/account_element/domain/finance_periods.hpp"

namespace caravell::account_element {

struct MoneyDelta {
  Money value;
  Money previous;
  // (value − previous) ÷ |previous| × 100 in tenths of a percent; nothing when previous is 0.
  std::optional<std::int64_t> deltaPermille;
};

struct SeriesPoint {
  Bucket bucket;
  Money income;
  Money expense;
  Money net;
  Money cumulativeNet;
};

struct CategorySlice {
  std::optional<std::string> key;   // "b:<key>" or "c:<id>"; nothing = uncategorized
  std::optional<std::string> name;  // nothing = uncategorized
  Money value;
};

struct OverdueRow {
  std::string id;
  std::optional<std::string> name;
  std::string billCode;
  std::int64_t days = 0;
  Money amount;
};

struct UnbilledRow {
  std::string sessionId;
  std::string profileId;
  std::optional<std::string> profileName;
  std::string sessionName;
  CivilDay date;
  Money amount;
  std::int64_t days = 0;
};

struct FinanceOverview {
  DayRange range;
  DayRange previousRange;
  MoneyDelta income;
  MoneyDelta expenses;
  MoneyDelta profit;
  // Only when the window carries VAT.
  std::optional<Money> incomeNet;
  std::optional<Money> expensesNet;
  std::optional<Money> profitNet;
  Money cashBasisProfit;
  Money unpaidAmount;
  std::int64_t unpaidCount = 0;
  Money unbilledAmount;
  std::int64_t unbilledCount = 0;
  std::optional<std::int64_t> unbilledOldestDays;
  Money cashIncome;
  // Cash income ÷ paid-basis income in millionths (0 when there is none).
  std::int64_t cashShareMicros = 0;
  bool hasExpenses = false;
  std::vector<SeriesPoint> series;
  Money paid;
  Money unpaid;
  Money overdue;
  std::vector<CategorySlice> incomeByCategory;
  std::vector<CategorySlice> expenseByCategory;
  std::vector<OverdueRow> overdueList;
  std::vector<UnbilledRow> unbilled;
};

class FinanceOverviewUseCase {
 public:
  FinanceOverviewUseCase(std::shared_ptr<AccountElementUseCases> elements, db::DatabaseClient& database, const Clock& clock,
                         std::shared_ptr<sessions::SessionFinance> sessions);

  // A custom window needs start <= end; the caller refuses anything else.
  Result<FinanceOverview> execute(const std::string& userId, FinanceRange range,
                                  std::optional<DayRange> custom = std::nullopt);

 private:
  std::shared_ptr<AccountElementUseCases> elements_;
  db::DatabaseClient& database_;
  const Clock& clock_;
  std::shared_ptr<sessions::SessionFinance> sessions_;
};

}  // namespace caravell::account_element
