/*
 * Serves the finance-overview command for the logged-in user. The handler checks a range choice
 * and an optional custom day window, asks FinanceOverviewUseCase for the figures, and turns the
 * FinanceOverview it returns into nested JSON. The helpers in the anonymous namespace only shape
 * data: money goes out through toPlain, absent optionals become JSON null and days become ISO
 * strings. Percentages arrive as permille or micros and leave as plain numbers.
 */
#include "features/account_element/overview_commands.hpp"

#include <string>

namespace caravell {
namespace {

using nlohmann::json;
using namespace account_element;

// Ten characters is the length of a YYYY-MM-DD day, the form the error messages ask for.
constexpr TextRule kDay{.maxLength = 10};
// A custom window of at most about a century keeps the monthly buckets bounded.
constexpr long kMaxCustomDays = 36'600;

// Permille is tenths of a percent, so 125 becomes 12.5. An empty optional gives null rather than
// 0.
json percentJson(const std::optional<std::int64_t>& permille) {
  if (!permille) return nullptr;
  return static_cast<double>(*permille) / 10.0;
}

// A KPI as its current value, the previous period's value and the change in percent, which is null
// when none was computed.
json deltaJson(const MoneyDelta& d) {
  return {{"value", d.value.toPlain()}, {"previous", d.previous.toPlain()}, {"deltaPct", percentJson(d.deltaPermille)}};
}

json optionalMoney(const std::optional<Money>& m) { return m ? json(m->toPlain()) : json(nullptr); }

json optionalText(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

json rangeJson(DayRange r) { return {{"start", r.start.iso()}, {"end", r.end.iso()}}; }

// Slices keep their order. An absent key or name goes out as null.
json slicesJson(const std::vector<CategorySlice>& slices) {
  json out = json::array();
  for (const auto& s : slices) {
    out.push_back({{"key", optionalText(s.key)}, {"name", optionalText(s.name)}, {"value", s.value.toPlain()}});
  }
  return out;
}

json overviewJson(const FinanceOverview& o) {
  json series = json::array();
  json cumulative = json::array();
  for (const auto& p : o.series) {
    // Label and start carry the same ISO day. The cumulative entries repeat each bucket's label
    // and kind, so the two arrays line up index by index.
    const auto label = p.bucket.start.iso();
    series.push_back({{"label", label},
                      {"kind", bucketKindName(p.bucket.kind)},
                      {"start", p.bucket.start.iso()},
                      {"end", p.bucket.end.iso()},
                      {"income", p.income.toPlain()},
                      {"expense", p.expense.toPlain()},
                      {"net", p.net.toPlain()}});
    cumulative.push_back({{"label", label}, {"kind", bucketKindName(p.bucket.kind)}, {"net", p.cumulativeNet.toPlain()}});
  }
  json overdue = json::array();
  for (const auto& r : o.overdueList) {
    overdue.push_back({{"id", r.id},
                       {"name", optionalText(r.name)},
                       {"billCode", r.billCode},
                       {"days", r.days},
                       {"amount", r.amount.toPlain()}});
  }
  json unbilled = json::array();
  for (const auto& r : o.unbilled) {
    unbilled.push_back({{"sessionId", r.sessionId},
                        {"profileId", r.profileId},
                        {"profileName", optionalText(r.profileName)},
                        {"sessionName", r.sessionName},
                        {"date", r.date.iso()},
                        {"amount", r.amount.toPlain()},
                        {"days", r.days}});
  }
  // cashShareMicros counts millionths, so 250'000 becomes 0.25. That is a fraction of income,
  // unlike deltaPct, which is a percent.
  json kpis = {
      {"income", deltaJson(o.income)},
      {"expenses", deltaJson(o.expenses)},
      {"profit", deltaJson(o.profit)},
      {"incomeNet", optionalMoney(o.incomeNet)},
      {"expensesNet", optionalMoney(o.expensesNet)},
      {"profitNet", optionalMoney(o.profitNet)},
      {"cashBasisProfit", o.cashBasisProfit.toPlain()},
      {"unpaid", {{"amount", o.unpaidAmount.toPlain()}, {"count", o.unpaidCount}}},
      {"unbilled",
       {{"amount", o.unbilledAmount.toPlain()},
        {"count", o.unbilledCount},
        {"oldestDays", o.unbilledOldestDays ? json(*o.unbilledOldestDays) : json(nullptr)}}},
      {"cashIncome",
       {{"amount", o.cashIncome.toPlain()}, {"shareOfIncome", static_cast<double>(o.cashShareMicros) / 1'000'000.0}}}};
  return {{"range", rangeJson(o.range)},
          {"previousRange", rangeJson(o.previousRange)},
          {"kpis", kpis},
          {"hasExpenses", o.hasExpenses},
          {"series", series},
          {"cumulativeNet", cumulative},
          {"paymentStatus", {{"paid", o.paid.toPlain()}, {"unpaid", o.unpaid.toPlain()}, {"overdue", o.overdue.toPlain()}}},
          {"incomeByCategory", slicesJson(o.incomeByCategory)},
          {"expenseByCategory", slicesJson(o.expenseByCategory)},
          {"overdue", overdue},
          {"unbilled", unbilled}};
}

}  // namespace

// The handler captures the shared overview use case, so that object lives as long as the command
// table keeps the handler.
void registerFinanceOverviewCommands(CommandTable& table, std::shared_ptr<FinanceOverviewUseCase> overview) {
  table.addForUser("account_element.getFinanceOverview",
                   [overview](const SessionUser& user, ArgReader& args) -> Result<json> {
                     // The custom days are read and checked whatever range is chosen, but they are
                     // used only when the range is custom.
                     const auto rangeText = args.choice("range", {"week", "month", "quarter", "year", "all", "custom"});
                     const auto startText = args.optionalText("customStart", kDay);
                     const auto endText = args.optionalText("customEnd", kDay);
                     std::optional<DayRange> custom;
                     const auto start = startText ? CivilDay::parse(*startText) : std::nullopt;
                     const auto end = endText ? CivilDay::parse(*endText) : std::nullopt;
                     // Problems are reported through args, and args.finish below decides whether
                     // the call goes on.
                     if (startText && !start) args.fail("customStart", arg_error::kType, "customStart must be a day YYYY-MM-DD");
                     if (endText && !end) args.fail("customEnd", arg_error::kType, "customEnd must be a day YYYY-MM-DD");
                     // For example, 2024-03-10 to 2024-03-01 fails as out of range. The limit
                     // counts whole days between the ends: 2000-01-01 to 2100-01-01 is 36'525 days
                     // apart and passes, because only 36'600 or more is refused.
                     if (start && end) {
                       if (*end < *start) {
                         args.fail("customEnd", arg_error::kOutOfRange, "customEnd must not lie before customStart");
                       } else if (daysSinceEpoch(*end) - daysSinceEpoch(*start) >= kMaxCustomDays) {
                         args.fail("customEnd", arg_error::kOutOfRange, "A custom range spans at most 100 years");
                       } else {
                         custom = DayRange{*start, *end};
                       }
                     } else if (start || end) {
                       // The error names the missing side: with only customStart given, it points
                       // at customEnd.
                       args.fail(start ? "customEnd" : "customStart", arg_error::kRequired,
                                 "customStart and customEnd go together");
                     }
                     if (auto done = args.finish(); !done) return err(done.error());
                     // A missing range means month. The value_or on the parse result covers a name
                     // parseFinanceRange does not know.
                     const auto range = parseFinanceRange(rangeText.value_or("month")).value_or(FinanceRange::Month);
                     // A valid window is passed only with range custom. With custom but no window,
                     // the use case gets nullopt.
                     auto answer = overview->execute(user.id, range, range == FinanceRange::Custom ? custom : std::nullopt);
                     if (!answer) return err(answer.error());
                     return overviewJson(*answer);
                   });
}

}  // namespace caravell
