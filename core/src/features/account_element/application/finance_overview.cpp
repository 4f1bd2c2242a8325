/*
 * Builds a user's finance overview for a chosen date range and for the range before it, for
 * comparison. It runs the overdue sync first (a failure is only logged), then reads in one
 * transaction every element dated across both windows and the account's categories. One pass over
 * the elements fills the accrual totals by element date, the cash-basis totals by paid date, the
 * overdue list, the per-bucket series and the per-category slices. It then derives permille deltas
 * against the previous range and appends sessions not yet billed from the optional session finance
 * seam.
 */
#include "features/account_element/application/finance_overview.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "common/logger.hpp"
#include "features/account_element/data/category_store.hpp"
#include "features/account_element/domain/finance_categories.hpp"
#include "features/profiles/data/profile_repository.hpp"
#include "features/profiles/domain/profile.hpp"

namespace caravell::account_element {
namespace {

const Logger& log() {
  static const Logger logger = createLogger("account_element");
  return logger;
}

bool within(CivilDay day, DayRange range) { return range.start <= day && day <= range.end; }

std::int64_t daysBetween(CivilDay from, CivilDay to) { return daysSinceEpoch(to) - daysSinceEpoch(from); }

// Tenths of a percent, rounded half away from zero, on whole micros (no floats).
std::optional<std::int64_t> deltaPermille(Money value, Money previous) {
  // With no previous value there is no baseline, so no percentage. Example: value 150.00, previous
  // 100.00 gives diff 50,000,000 × 1000 and base 100,000,000, which is 500, meaning +50.0%.
  if (previous.micros() == 0) return std::nullopt;
  // The 128-bit product keeps the ×1000 from overflowing on large micro amounts.
  const __int128 diff = static_cast<__int128>(value.micros() - previous.micros()) * 1000;
  // Dividing by the absolute previous value makes the sign follow the direction of the change,
  // even when the previous value was negative.
  const __int128 base = previous.micros() < 0 ? -static_cast<__int128>(previous.micros()) : previous.micros();
  // Integer division truncates toward zero, so adding or subtracting half the base first rounds
  // half away from zero. Example: diff −1500 and base 1000 give (−1500 − 500) / 1000 = −2.
  const __int128 q = (diff >= 0 ? diff + base / 2 : diff - base / 2) / base;
  return static_cast<std::int64_t>(q);
}

MoneyDelta delta(Money value, Money previous) { return {value, previous, deltaPermille(value, previous)}; }

struct Accrued {
  Money gross;
  Money net;
};

}  // namespace

FinanceOverviewUseCase::FinanceOverviewUseCase(std::shared_ptr<AccountElementUseCases> elements, db::DatabaseClient& database,
                                               const Clock& clock, std::shared_ptr<sessions::SessionFinance> sessions)
    : elements_(std::move(elements)), database_(database), clock_(clock), sessions_(std::move(sessions)) {}

Result<FinanceOverview> FinanceOverviewUseCase::execute(const std::string& userId, FinanceRange range,
                                                        std::optional<DayRange> custom) {
  auto accountId = elements_->accountOf(userId);
  if (!accountId) return err(accountId.error());
  // Syncing before the read lets overdue statuses reflect today; the overview still loads on
  // failure.
  if (auto synced = elements_->syncOverdueStatuses(userId); !synced) {
    log().warn("Overdue sync before the overview failed", synced.error().message);
  }
  const TimeZone& zone = elements_->zone();
  const TimePoint now = clock_.now();
  const CivilDay today = zone.localDay(now);

  FinanceOverview o;
  o.range = computeDateRange(range, today, custom);
  o.previousRange = previousDateRange(range, o.range);
  const auto buckets = computeBuckets(range, o.range);
  // One read spans both windows; the upper bound is the local midnight after readTo, so the last
  // day is included whole.
  const CivilDay readFrom = std::min(o.previousRange.start, o.range.start);
  const CivilDay readTo = std::max(o.previousRange.end, o.range.end);

  struct Read {
    std::vector<AccountElement> elements;
    std::vector<CategoryRow> categories;
  };
  auto read = database_.withTransaction([&](db::Transaction& tx) -> Result<Read> {
    auto elements = AccountElementStore(tx).forOverview(*accountId, elements_->dayStart(readFrom),
                                                        elements_->dayStart(readTo.next()));
    if (!elements) return err(elements.error());
    auto categories = CategoryStore(tx).listForAccount(*accountId);
    if (!categories) return err(categories.error());
    return Read{std::move(*elements), std::move(*categories)};
  });
  if (!read) return err(read.error());

  // Stored seconds are mapped to the practice's local day, matching how ranges and buckets are
  // expressed.
  const auto dayOf = [&](std::int64_t seconds) { return zone.localDay(TimePoint{std::chrono::seconds(seconds)}); };

  Accrued income, expenses, previousIncome, previousExpenses;
  Money cashBasisIncome, cashBasisExpenses;
  std::map<std::string, CategorySlice> incomeSlices, expenseSlices;
  std::vector<Money> bucketIncome(buckets.size()), bucketExpense(buckets.size());
  for (const auto& element : read->elements) {
    // Cancelled elements and their reversals are left out of every total, list and slice.
    if (element.isCancelledOrReversal()) continue;
    const bool isIncome = element.direction == Direction::Income;
    const auto totals = totalsOf(element.lines);
    const CivilDay day = dayOf(element.date);
    const auto& payment = element.payment;

    // Overdue income is listed whatever its date within the read window. Days overdue are clamped
    // at 0, and an element without a due date shows 0.
    if (isIncome && payment.paidStatus == PaidStatus::Overdue) {
      o.overdueList.push_back({element.id, element.source.name, element.billCode,
                               payment.dueDate ? std::max<std::int64_t>(0, daysBetween(dayOf(*payment.dueDate), today))
                                               : 0,
                               totals.gross});
    }
    // Cash basis counts by the day the element was paid, not by its date, and only when that day
    // falls inside the current range.
    if (payment.paidStatus == PaidStatus::Paid && payment.paidAt && within(dayOf(*payment.paidAt), o.range)) {
      (isIncome ? cashBasisIncome : cashBasisExpenses) += totals.gross;
      if (isIncome && payment.paymentMethod == PaymentMethod::Cash) o.cashIncome += totals.gross;
    }
    if (within(day, o.previousRange)) {
      auto& slot = isIncome ? previousIncome : previousExpenses;
      slot.gross += totals.gross;
      slot.net += totals.net;
    }
    if (!within(day, o.range)) continue;

    auto& slot = isIncome ? income : expenses;
    slot.gross += totals.gross;
    slot.net += totals.net;
    if (!isIncome) o.hasExpenses = true;
    if (isIncome) {
      // Income with any other status still adds to the income totals but to none of the paid or
      // unpaid figures.
      switch (payment.paidStatus) {
        case PaidStatus::Paid: o.paid += totals.gross; break;
        case PaidStatus::Unpaid:
        case PaidStatus::Overdue:
          (payment.paidStatus == PaidStatus::Unpaid ? o.unpaid : o.overdue) += totals.gross;
          o.unpaidAmount += totals.gross;
          ++o.unpaidCount;
          break;
        default: break;
      }
    }
    // Buckets cover the window day by day, so exactly one holds this day.
    for (std::size_t i = 0; i < buckets.size(); ++i) {
      if (within(day, {buckets[i].start, buckets[i].end})) {
        (isIncome ? bucketIncome : bucketExpense)[i] += totals.gross;
        // Stopping at the first match keeps a day from being counted twice.
        break;
      }
    }
    auto& slices = isIncome ? incomeSlices : expenseSlices;
    for (const auto& line : element.lines) {
      // Lines whose category does not resolve share the empty token, with an empty key and name,
      // so they add up in one slice.
      const auto resolved = resolveCategoryRef(line.category, read->categories, ExportFormat::Bmd);
      std::string token;
      CategorySlice slice;
      if (resolved) {
        token = resolved->builtinKey ? "b:" + *resolved->builtinKey : "c:" + resolved->customCategoryId.value_or("");
        slice.key = token;
        slice.name = resolved->name;
      }
      // The first line seen for a token fixes the slice's key and name; later lines only add
      // value.
      auto [it, inserted] = slices.try_emplace(token, std::move(slice));
      it->second.value += lineMoney(line).gross;
    }
  }

  o.income = delta(income.gross, previousIncome.gross);
  o.expenses = delta(expenses.gross, previousExpenses.gross);
  // Profit and its delta use gross amounts on both sides.
  o.profit = delta(income.gross - expenses.gross, previousIncome.gross - previousExpenses.gross);
  const Money vat = (income.gross - income.net) + (expenses.gross - expenses.net);
  // Net figures are set only when the combined tax on income and expenses is above half a cent;
  // otherwise they stay unset.
  if (vat.micros() > 5'000 || vat.micros() < -5'000) {  // more than half a cent
    o.incomeNet = income.net;
    o.expensesNet = expenses.net;
    o.profitNet = income.net - expenses.net;
  }
  o.cashBasisProfit = cashBasisIncome - cashBasisExpenses;
  if (cashBasisIncome.micros() != 0) {
    // The share is in millionths and truncated. Example: 30.00 cash out of 120.00 cash-basis
    // income gives 250,000, which is 25%.
    o.cashShareMicros = static_cast<std::int64_t>(static_cast<__int128>(o.cashIncome.micros()) * 1'000'000 /
                                                  cashBasisIncome.micros());
  }

  Money running;
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    const Money net = bucketIncome[i] - bucketExpense[i];
    // The running value is the cumulative net across buckets in order, so the last point equals
    // the window's total profit.
    running += net;
    o.series.push_back({buckets[i], bucketIncome[i], bucketExpense[i], net, running});
  }

  const auto sorted = [](std::map<std::string, CategorySlice>& slices) {
    std::vector<CategorySlice> out;
    for (auto& [token, slice] : slices) {
      // Zero-valued slices are dropped, and the stable sort keeps token order among equal values.
      if (slice.value.micros() != 0) out.push_back(std::move(slice));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.value > b.value; });
    return out;
  };
  o.incomeByCategory = sorted(incomeSlices);
  o.expenseByCategory = sorted(expenseSlices);
  std::stable_sort(o.overdueList.begin(), o.overdueList.end(),
                   [](const auto& a, const auto& b) { return a.amount > b.amount; });

  // Sessions not yet billed, up to now, with their client's name.
  if (sessions_) {
    // Any failure from the sessions or the profile names fails the whole overview, unlike the
    // overdue sync.
    auto sessions = sessions_->getUnbilledSessions(userId);
    if (!sessions) return err(sessions.error());
    auto names = profiles::ProfileRepository(database_).names(userId);
    if (!names) return err(names.error());
    std::map<std::string, std::string> nameOf;
    for (const auto& n : *names) nameOf[n.id] = profiles::profileDisplayName(n.firstName, n.lastName, "", false);
    const auto nowSeconds = AccountElementUseCases::toSeconds(now);
    for (const auto& session : *sessions) {
      // Sessions dated after now are not counted as unbilled.
      if (session.date > nowSeconds) continue;
      UnbilledRow row;
      row.sessionId = session.id;
      row.profileId = session.profileId;
      if (auto it = nameOf.find(session.profileId); it != nameOf.end()) row.profileName = it->second;
      row.sessionName = sessions::sessionDisplayName(session);
      row.date = dayOf(session.date);
      if (session.amount) {
        // An amount that does not parse leaves the row's default amount, and the row is still
        // counted.
        if (auto amount = Money::parse(*session.amount)) row.amount = *amount;
      }
      row.days = std::max<std::int64_t>(0, daysBetween(row.date, today));
      o.unbilledAmount += row.amount;
      ++o.unbilledCount;
      // Tracks the largest age; it stays unset when no session qualifies.
      o.unbilledOldestDays = std::max(o.unbilledOldestDays.value_or(0), row.days);
      o.unbilled.push_back(std::move(row));
    }
  }
  return o;
}

}  // namespace caravell::account_element
