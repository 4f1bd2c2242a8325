/*
 * Checks the client overview. buildOverviewCards sums outstanding invoices and
 * buildProfileTimeline lists dated entries newest first; both are pure functions over an
 * OverviewInput. The clinical.getOverview command assembles that input from stored rows plus an
 * invoice seam that the fixture lets tests replace. The invoice helper fills in the fields these
 * tests do not vary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clinical_fixture.hpp"
#include "features/clinical/domain/overview.hpp"

namespace caravell::clinical {
namespace {

using nlohmann::json;

// billCode is built from id before id is moved into the result, so the order of these two
// statements matters.
OverviewInvoice invoice(std::string id, InvoiceStatus status, std::string source, std::vector<InvoiceLine> lines,
                        bool isCancellation = false) {
  // The bill code is R- plus the id, which is the label the timeline test expects for invoices.
  std::string billCode = "R-" + id;
  return OverviewInvoice{.id = std::move(id), .billCode = std::move(billCode), .status = status, .isCancellation = isCancellation,
                         .sourcePartyId = std::move(source), .beneficiaryPartyId = "practice", .createdAt = 10,
                         .lines = std::move(lines)};
}

// Outstanding: unpaid and overdue transactions of the client's parties, exact to the cent,
// cancellations never counted.
TEST(OverviewCards, OutstandingByTheClientsParties) {
  // therapy is 100.00 untaxed. taxed is 6.125 per unit, given in micros because cents cannot hold
  // the fraction, with two units at 19%.
  const InvoiceLine therapy{.cost = Money::fromCents(10'000), .amount = 1, .taxRate = std::nullopt};
  const InvoiceLine taxed{.cost = Money::fromMicros(6'125'000), .amount = 2, .taxRate = 0.19};
  struct Case {
    const char* name;
    std::vector<OverviewInvoice> invoices;
    std::string amount;
    std::int64_t count, overdue;
  };
  // The recipient party counts because it is in clientPartyIds. An overdue invoice counts once in
  // outstandingCount and also in overdueCount.
  const std::vector<Case> cases = {
      {"none", {}, "0.00", 0, 0},
      {"unpaid and overdue", {invoice("a", InvoiceStatus::Unpaid, "client", {therapy}), invoice("b", InvoiceStatus::Overdue, "client", {taxed})},
       "114.58", 2, 1},  // 100 + 2 × 6.125 × 1.19 = 114.5775
      {"paid ones do not count", {invoice("a", InvoiceStatus::Paid, "client", {therapy})}, "0.00", 0, 0},
      {"other clients do not count", {invoice("a", InvoiceStatus::Unpaid, "someone else", {therapy})}, "0.00", 0, 0},
      {"the recipient party counts", {invoice("a", InvoiceStatus::Unpaid, "recipient", {therapy})}, "100.00", 1, 0},
      {"cancellations never count",
       {invoice("a", InvoiceStatus::Unpaid, "client", {therapy}), invoice("s", InvoiceStatus::Unpaid, "client", {therapy}, true)},
       "100.00", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OverviewInput input;
    input.invoices = {.clientPartyIds = {"client", "recipient"}, .invoices = c.invoices};
    const auto cards = buildOverviewCards(input);
    // Rounding happens only on the total: 114.5775 becomes 114.58.
    EXPECT_EQ(cards.outstanding.roundedToCents().toPlain(), c.amount);
    EXPECT_EQ(cards.outstandingCount, c.count);
    EXPECT_EQ(cards.overdueCount, c.overdue);
  }
}

// Newest first; an overdue invoice appears as created and as overdue; cancelled ones not.
TEST(OverviewTimeline, EntriesAndOrder) {
  OverviewInput input;
  input.profileCreatedAt = 100;
  // s1 gives two entries, one at its date 200 and one at its billedAt 400.
  input.sessions = {{.id = "s1", .name = "AnBe-1", .date = 200, .billedAt = 400, .accountElementId = "t1"},
                    {.id = "s2", .name = "AnBe-2", .date = 300}};
  // The goal gives two entries: one at createdAt 150 and one at achievedDate 350.
  input.goals = {Goal{.id = "g", .title = "Schlafen", .isAchieved = true, .achievedDate = 350, .createdAt = 150}};
  input.events = {TherapeuticEvent{.id = "e", .title = "Umzug", .description = "nach Graz", .eventDate = 300}};
  // The overdue invoice gives one entry at createdAt 400 and one at dueDate 500; the cancelled one
  // gives none.
  auto overdue = invoice("t1", InvoiceStatus::Overdue, "client", {});
  overdue.createdAt = 400;
  overdue.dueDate = 500;
  auto cancelled = invoice("t2", InvoiceStatus::Cancelled, "client", {});
  input.invoices = {.clientPartyIds = {"client"}, .invoices = {overdue, cancelled}};
  // The session appointment a2 and the deleted document d2 produce no entries.
  input.appointments = {{.id = "a1", .subject = "Vorgespräch", .start = 120}, {.id = "a2", .subject = "S", .start = 200, .isSessionAppointment = true}};
  input.documents = {{.id = "d1", .name = "Befund.pdf", .createdAt = 250}, {.id = "d2", .name = "weg.pdf", .createdAt = 260, .deleted = true}};

  std::vector<std::string> seen;
  for (const auto& entry : buildProfileTimeline(input)) seen.push_back(std::to_string(entry.date) + " " + entry.label);
  // Ties keep a fixed order: at 400 the session comes before the invoice, and at 300 the session
  // comes before the event. The profile creation at 100 has an empty label.
  const std::vector<std::string> expected = {"500 R-t1", "400 AnBe-1",  "400 R-t1",   "350 Schlafen", "300 AnBe-2",
                                             "300 Umzug", "250 Befund.pdf", "200 AnBe-1", "150 Schlafen", "120 Vorgespräch",
                                             "100 "};
  EXPECT_EQ(seen, expected);
}

class Overview : public testing::ClinicalFixture {};

// The command over real rows and a finance seam.
TEST_F(Overview, CardsAndTimelineOfAClient) {
  addSession(profileId_, 1'711'843'200, "AnBe-1");
  value("clinical.createGoal", {{"profileId", profileId_}, {"title", "Schlafen"}});
  value("clinical.createDiagnostic", {{"profileId", profileId_}, {"clinicalCodeId", "F43.1"}, {"date", "2024-03-31"}});
  // The seam returns one overdue invoice of 90.50 for any client, in place of the finance lookup.
  seams_->invoices = [](const std::string&, const std::string&) -> Result<ClientInvoices> {
    return ClientInvoices{.clientPartyIds = {"client"},
                          .invoices = {invoice("t", InvoiceStatus::Overdue, "client", {{.cost = Money::fromCents(9'050)}})}};
  };
  // Fifteen days count as 2 whole weeks in the since card.
  clock_.advance(std::chrono::days(15));
  const auto overview = value("clinical.getOverview", {{"profileId", profileId_}});
  const auto& cards = overview["cards"];
  // The one session exists but has no billedAt, so billed stays 0.
  EXPECT_EQ(cards["sessions"], json({{"count", 1}, {"billed", 0}}));
  EXPECT_EQ(cards["goals"], json({{"achieved", 0}, {"open", 1}}));
  EXPECT_EQ(cards["outstanding"]["amount"], "90.50");
  EXPECT_EQ(cards["outstanding"]["overdue"], 1);
  EXPECT_EQ(cards["outstanding"]["firstTransactionId"], "t");
  EXPECT_EQ(cards["diagnoses"]["active"], 1);
  EXPECT_EQ(cards["diagnoses"]["firstLabel"], "Posttraumatische Belastungsstörung");
  EXPECT_EQ(cards["since"]["weeks"], 2);
  std::vector<std::string> kinds;
  for (const auto& entry : overview["timeline"]) kinds.push_back(entry["kind"]);
  // The diagnosis adds a card but no timeline entry, and the overdue invoice only appears as
  // created.
  EXPECT_EQ(kinds, (std::vector<std::string>{"profile_created", "goal_added", "session", "invoice_created"}));
}

}  // namespace
}  // namespace caravell::clinical
