// Finance of a ten-year practice: 60,000 bookings with 150,000 lines in a real SQLCipher
// database. Times the finance list (search, status, sorted by amount, one page and the
// filtered total) against the bare SQL reading the same rows, this year's overview against
// the bare SQL reading its elements and lines, and billing three sessions
// in one transaction against a bare insert transaction writing the same rows,
// interleaved in one run, and prints "RESULT <name> <value> <unit>".
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "features/account_element/application/account_element_use_cases.hpp"
#include "features/account_element/application/finance_overview.hpp"
#include "features/profiles/application/profile_use_cases.hpp"
#include "features/sessions/application/session_use_cases.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"
#include "platform/uuid.hpp"

namespace {

using caravell::bench::median;
using caravell::bench::timed;
// FINANCE_BENCH_SCALE (0 < scale <= 1) shrinks the practice for a quick look; the
// default is the full ten years.
double scale() {
  // Without FINANCE_BENCH_SCALE the full practice is built.
  const char* text = std::getenv("FINANCE_BENCH_SCALE");
  if (!text) return 1.0;
  // strtod yields 0 for text that is not a number, so garbage, zero, negative values and values
  // above 1 all fall back to 1.0; for example "0.1" is kept.
  const double value = std::strtod(text, nullptr);
  return value > 0.0 && value <= 1.0 ? value : 1.0;
}
// Evaluated once during static initialisation and truncated toward zero; a scale of 0.1 gives
// 6,000 bookings and 15,000 lines.
const int kElements = static_cast<int>(60'000 * scale());
const int kLines = static_cast<int>(150'000 * scale());
// Each measurement is taken nine times and reported as the median.
constexpr int kRuns = 9;
constexpr const char* kUser = "bench-user";

// Prefixes every failure with this bench's name before handing it to the shared failure routine,
// which does not return.
[[noreturn]] void fail(const std::string& what) { caravell::bench::fail("bench-finance", what); }

}  // namespace

int main() {
  using namespace caravell;
  using namespace caravell::account_element;
  // Every table, use case and bare query below works on this one database for kUser.
  bench::BenchDatabase store("bench-finance", kUser);
  db::DatabaseClient& database = store.client();
  const TimeZone zone("Europe/Vienna");
  const Clock& clock = systemClock();

  // The billing account made here for "AT" becomes the billing_account_id of every booking and the
  // practice party of every row written below.
  auto billing = std::make_shared<billing::BillingUseCases>(database, clock, zone);
  auto accountId = billing->bootstrapBillingAccount(kUser, "AT");
  if (!accountId) fail("no billing account");
  // The session use cases and the session finance get the same seams object.
  auto sessionSeams = std::make_shared<sessions::SessionSeams>();
  sessions::SessionUseCases sessionUseCases(database, clock, zone, sessionSeams);
  auto finance = std::make_shared<sessions::SessionFinance>(database, clock, sessionSeams);
  // The one client created here is the source party of every income booking.
  profiles::ProfileUseCases profiles(database, clock, nullptr);
  auto client = profiles.createProfile(kUser, {.firstName = "Jo", .lastName = "Do", .codeName = "JoDo"});
  if (!client) fail("no client");
  // The use cases under test see billing and session finance through the objects above; their own
  // seams stay empty.
  AccountElementUseCases useCases(AccountElementDeps{
      .database = database, .clock = clock, .zone = zone, .billing = billing, .sessions = finance, .seams = {}});

  // Ten years of bookings: 85 % income, 2 or 3 lines each.
  const std::int64_t start = 1'483'228'800;  // 2017-01-01
  // Ten years of 365 days each, so random dates spread over roughly ten calendar years from the
  // start.
  const std::int64_t span = 10LL * 365 * 24 * 3600;
  // A fixed seed makes every run draw the same directions, dates, statuses and amounts; only the
  // ids differ.
  std::mt19937 random(7);
  // Three of the five entries are "paid", so about 60 % paid, 20 % unpaid and 20 % overdue.
  const char* statuses[] = {"paid", "paid", "paid", "unpaid", "overdue"};
  // The whole fill is one transaction; the first failed insert returns its error from the lambda
  // and the fill stops.
  const auto filled = database.withTransaction([&](db::Transaction& tx) -> Result<void> {
    int lines = 0;
    for (int i = 0; i < kElements; ++i) {
      const std::string id = newUuidV4();
      const bool income = random() % 100 < 85;
      const std::int64_t date = start + static_cast<std::int64_t>(random() % span);
      const char* status = statuses[random() % 5];
      // Bill code from direction, year index and row number: an income booking in its third year
      // with i = 5 gives "E" + "19" + "100005" = "E19100005".
      const std::string code = (income ? "E" : "A") + std::to_string(17 + (date - start) / (365 * 24 * 3600)) +
                               std::to_string(100000 + i);
      // Paid rows get "card" and a paid_at one day after the booking; the others get "none" and
      // NULL. The due date is 21 days after. Income runs from the client to the account, expense
      // from the account to "vendor".
      auto done = tx.execute(
          "INSERT INTO account_elements (id, bill_code, billing_account_id, direction, paid_status, payment_method, "
          "paid_at, due_date, source_party_id, beneficiary_party_id, created_at, updated_at) "
          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
          {id, code, *accountId, income ? "income" : "expense", status,
           std::string(status) == "paid" ? "card" : "none",
           std::string(status) == "paid" ? db::Value(date + 86'400) : db::Value(), date + 21 * 86'400,
           income ? client->id : *accountId, income ? *accountId : "vendor", date, date});
      if (!done) return err(done.error());
      for (const char* role : {"source", "beneficiary"}) {
        // The practice is the beneficiary of income and the source of expense: for income,
        // "beneficiary" gives true == true and "source" gives false == true, and for expense the
        // opposite.
        const bool practice = (std::string(role) == "beneficiary") == income;
        done = tx.execute(
            "INSERT INTO account_element_parties (id, account_element_id, role, party_id, name, type, created_at, "
            "updated_at) VALUES (?,?,?,?,?,?,0,0)",
            {newUuidV4(), id, role, practice ? *accountId : (income ? client->id : "vendor"),
             practice ? "Praxis" : (income ? "Jo Do" : "Büro Müller"),
             practice ? "me" : (income ? "profile" : "other")});
        if (!done) return err(done.error());
      }
      // Three lines are allowed only while the lines still owed exceed two for each booking after
      // this one, and then only on a coin flip. At i = 0 this is 150,000 > 2 × 59,999, so the
      // average stays near 2.5 lines per booking.
      const int count = (kLines - lines) > 2 * (kElements - i - 1) && random() % 2 ? 3 : 2;
      // The lines < kLines test keeps the total from ever exceeding kLines.
      for (int l = 0; l < count && lines < kLines; ++l, ++lines) {
        // Costs run from 40.00 to 129.99. The first line is a session fee without tax and the
        // others are reports at a rate of 0.2. Amount and multiplier are both 1.
        done = tx.execute(
            "INSERT INTO account_element_services (id, account_element_id, service_id, service_name, cost, amount, "
            "tax_rate, multiplier, builtin_category_key, created_at, updated_at) VALUES (?,?,'',?,?,1,?,1,?,0,0)",
            {newUuidV4(), id, l == 0 ? "Einzelsitzung" : "Bericht", 40.0 + static_cast<double>(random() % 9000) / 100,
             l == 0 ? 0.0 : 0.2, income ? "income_psychotherapy_fee" : "expense_other"});
        if (!done) return err(done.error());
      }
    }
    return {};
  });
  // A failed fill stops the bench before anything is timed.
  if (!filled) fail("filling: " + filled.error().message);

  // One page of 25 unpaid or overdue income bookings that match "e2", sorted by gross amount; the
  // bare SQL below reads the same rows.
  ListQuery query;
  query.direction = Direction::Income;
  query.searchText = "e2";
  query.statuses = {PaidStatus::Unpaid, PaidStatus::Overdue};
  query.sort = SortKey::Gross;
  query.limit = 25;

  // With SQLite's default case-insensitive LIKE, '%e2%' matches income codes E20… to E26…. The
  // line names and party names written above contain no "e2".
  const std::string where =
      " WHERE e.billing_account_id = ? AND e.direction = 'income' AND e.paid_status IN ('unpaid','overdue') AND "
      "(e.bill_code LIKE '%e2%' OR EXISTS (SELECT 1 FROM account_element_services s WHERE s.account_element_id = e.id "
      "AND s.service_name LIKE '%e2%') OR EXISTS (SELECT 1 FROM account_element_parties p WHERE "
      "p.account_element_id = e.id AND p.name LIKE '%e2%'))";
  // Counts the filtered total, then takes the 25 bookings with the highest gross (ties broken by
  // descending id) and joins their lines. The gross per line is the net rounded to cents plus its
  // rounded tax: cost 50.00 at 0.2 gives 50.00 + 10.00 = 60.00.
  const auto bareList = [&] {
    auto counted = database.select("SELECT COUNT(*) FROM account_elements e" + where, {*accountId});
    auto page = database.select(
        "SELECT e.*, s.* FROM (SELECT e.* FROM account_elements e" + where +
            " ORDER BY (SELECT SUM(ROUND(x.cost * x.multiplier * x.amount, 2) + ROUND(ROUND(x.cost * x.multiplier * "
            "x.amount, 2) * x.tax_rate, 2)) FROM account_element_services x WHERE x.account_element_id = e.id) DESC, "
            "e.id DESC LIMIT 25) e JOIN account_element_services s ON s.account_element_id = e.id",
        {*accountId});
    // Only success is checked here; the rows themselves are not compared with the use case's
    // answer.
    if (!counted || !page) fail("bare list");
  };
  std::vector<double> listCore;
  std::vector<double> listBare;
  // Core and bare are timed alternately within each run, so cache state and machine load affect
  // both alike.
  for (int run = 0; run < kRuns; ++run) {
    listCore.push_back(timed([&] {
      if (!useCases.list(kUser, query)) fail("list");
    }));
    listBare.push_back(timed(bareList));
  }

  // This year's overview against the bare SQL reading the same elements (this and last
  // year by date or payment day, and every overdue one) with their lines.
  FinanceOverviewUseCase overview(std::shared_ptr<AccountElementUseCases>(&useCases, [](auto*) {}), database, clock,
                                  nullptr);
  const CivilDay today = zone.localDay(clock.now());
  // The bare window spans two years, from the first day of last year to the first day of next
  // year, so the current year and the year before are read in full.
  const std::int64_t yearStart = useCases.dayStart(CivilDay{today.year - 1, 1, 1});
  const std::int64_t yearEnd = useCases.dayStart(CivilDay{today.year + 1, 1, 1});
  const auto bareOverview = [&] {
    auto rows = database.select(
        "SELECT e.*, s.* FROM account_elements e JOIN account_element_services s ON s.account_element_id = e.id "
        "WHERE e.billing_account_id = ? AND e.paid_status NOT IN ('cancelled', 'cancellation') AND "
        "((e.created_at >= ? AND e.created_at < ?) OR (e.paid_at >= ? AND e.paid_at < ?) OR "
        "e.paid_status = 'overdue')",
        {*accountId, yearStart, yearEnd, yearStart, yearEnd});
    // An empty read fails the bench as well as an error does.
    if (!rows || rows->empty()) fail("bare overview");
  };
  std::vector<double> overviewCore;
  std::vector<double> overviewBare;
  for (int run = 0; run < kRuns; ++run) {
    overviewCore.push_back(timed([&] {
      auto answer = overview.execute(kUser, FinanceRange::Year);
      // Any answer whose series does not have exactly twelve entries fails the bench.
      if (!answer || answer->series.size() != 12) fail("overview");
    }));
    overviewBare.push_back(timed(bareOverview));
  }

  // Billing three fresh sessions each run, against a bare transaction writing the element,
  // its parties, three lines and the three session marks.
  std::vector<double> billCore;
  std::vector<double> billBare;
  // Every run bills sessions created fresh in that run, so neither path meets sessions that are
  // already billed.
  for (int run = 0; run < kRuns; ++run) {
    CreateFromSessionsRequest request;
    request.profileId = client->id;
    request.date = zone.localDay(clock.now());
    request.dueDate = request.date;
    std::vector<std::string> bareSessions;
    // Six new sessions: the first three go into the request with one main line of 90.00 (9000
    // cents), and the last three go to the bare transaction.
    for (int s = 0; s < 6; ++s) {
      auto created = sessionUseCases.create(kUser, {.profileId = client->id, .start = clock.now()});
      if (!created) fail("session");
      if (s < 3) {
        SessionServiceRequest service;
        service.isMain = true;
        service.line.serviceName = "Einzelsitzung";
        service.line.cost = Money::fromCents(9000);
        request.sessions.push_back({created->id, {service}});
      } else {
        bareSessions.push_back(created->id);
      }
    }
    // Only the billing call is timed; creating the sessions above is not.
    billCore.push_back(timed([&] {
      if (auto billed = useCases.createFromSessions(kUser, request); !billed) fail("billing: " + billed.error().message);
    }));
    billBare.push_back(timed([&] {
      // Writes what billing three sessions needs: one unpaid income element, two parties, and for
      // each session a 90.00 line plus an update linking the session and marking it billed.
      auto done = database.withTransaction([&](db::Transaction& tx) -> Result<void> {
        const auto id = newUuidV4();
        auto r = tx.execute(
            "INSERT INTO account_elements (id, bill_code, billing_account_id, direction, paid_status, "
            "payment_method, source_party_id, beneficiary_party_id, created_at, updated_at) VALUES "
            "(?,?,?,'income','unpaid','none',?,?,0,0)",
            {id, "X" + id.substr(0, 8), *accountId, client->id, *accountId});
        if (!r) return err(r.error());
        for (const char* role : {"source", "beneficiary"}) {
          r = tx.execute(
              "INSERT INTO account_element_parties (id, account_element_id, role, party_id, type, created_at, "
              "updated_at) VALUES (?,?,?,?,'me',0,0)",
              {newUuidV4(), id, role, *accountId});
          if (!r) return err(r.error());
        }
        for (const auto& session : bareSessions) {
          r = tx.execute(
              "INSERT INTO account_element_services (id, account_element_id, service_id, service_name, cost, amount, "
              "session_id, created_at, updated_at) VALUES (?,?,'','Einzelsitzung',90,1,?,0,0)",
              {newUuidV4(), id, session});
          if (!r) return err(r.error());
          // The billed_at IS NULL guard updates a session only if it is not yet billed.
          r = tx.execute("UPDATE sessions SET account_element_id = ?, billed_at = 1 WHERE id = ? AND billed_at IS NULL",
                         {id, session});
          if (!r) return err(r.error());
        }
        return {};
      });
      if (!done) fail("bare billing");
    }));
  }

  // Medians in milliseconds; each ratio is core over bare, so a value above 1 means the use case
  // is slower than its bare SQL.
  std::cout << "RESULT finance_list_ms " << median(listCore) << " ms\n";
  std::cout << "RESULT finance_list_bare_ms " << median(listBare) << " ms\n";
  std::cout << "RESULT finance_list_ratio " << median(listCore) / median(listBare) << " x\n";
  std::cout << "RESULT finance_year_overview_ms " << median(overviewCore) << " ms\n";
  std::cout << "RESULT finance_year_overview_bare_ms " << median(overviewBare) << " ms\n";
  std::cout << "RESULT finance_year_overview_ratio " << median(overviewCore) / median(overviewBare) << " x\n";
  std::cout << "RESULT finance_bill_three_sessions_ms " << median(billCore) << " ms\n";
  std::cout << "RESULT finance_bill_bare_ms " << median(billBare) << " ms\n";
  std::cout << "RESULT finance_bill_ratio " << median(billCore) / median(billBare) << " x\n";
  return 0;
}
