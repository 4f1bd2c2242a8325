/*
 * Table-driven tests of pure domain functions. They cover bill-code token rendering, turning an
 * instant into a local calendar day in a named zone, IBAN formatting and check-digit validation,
 * per-country VAT settings, readiness of a billing account, and the placeholder copy used on
 * invoices. No database or fixture is involved. The readiness and placeholder tests start from
 * completeAccount and change one aspect per case.
 */
#include <gtest/gtest.h>

#include "features/billing/domain/bill_code.hpp"
#include "features/billing/domain/billing_account.hpp"
#include "features/billing/domain/iban.hpp"

namespace caravell::billing {
namespace {

constexpr auto kIncome = BillCodeDirection::Income;
constexpr auto kExpense = BillCodeDirection::Expense;

// Shown by the rows: {Nr} pads to three digits but leaves longer numbers whole (1234). {NrKurz} is
// unpadded. {EA_E_A} gives E or A, and {EA_RE_AUS_1} gives RE or AUS_1. {KreisJahr2} gives the
// last two year digits, {KreisJahr4} all four. {Datum} renders day-month-year with dashes only
// when a day is passed. Any other braced text is copied unchanged.
TEST(BillCodeRendering, TokensAsATable) {
  struct Case {
    const char* pattern;
    BillCodeDirection direction;
    std::int64_t number;
    int year;
    std::optional<LocalDay> day;
    const char* expected;
  };
  const LocalDay jan3{2026, 1, 3};
  const Case cases[] = {
      {"{EA_E_A}{KreisJahr2}{Nr}", kIncome, 7, 2026, {}, "E26007"},
      {"{EA_E_A}{KreisJahr2}{Nr}", kExpense, 1234, 2026, {}, "A261234"},
      {"{EA_E_A}{KreisJahr2}{Nr}", kIncome, 42, 2026, {}, "E26042"},
      {"{EA_RE_AUS_1}-{NrKurz}", kIncome, 5, 2026, {}, "RE-5"},
      {"{EA_RE_AUS_1}-{NrKurz}", kExpense, 5, 2026, {}, "AUS_1-5"},
      {"{KreisJahr4}/{Nr}", kIncome, 1, 2031, {}, "2031/001"},
      {"{Nr}-{Nr}", kIncome, 9, 2026, {}, "009-009"},
      {"{EA_E_A}{EA_E_A}", kExpense, 1, 2026, {}, "AA"},
      {"R{Nr} vom {Datum}", kIncome, 12, 2026, jan3, "R012 vom 03-01-2026"},
      // Without a day the date token stays; unknown braces are copied as they are.
      {"R{Nr} vom {Datum}", kIncome, 12, 2026, {}, "R012 vom {Datum}"},
      {"{Foo}{Nr}{EA_}", kIncome, 7, 2026, {}, "{Foo}007{EA_}"},
      {"{KreisJahr2}", kIncome, 1, 2000, {}, "00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renderBillCode(c.pattern, c.direction, c.number, c.year, c.day), c.expected) << c.pattern;
  }
}

// One hour of UTC time separates two instants that fall on different local calendar years, so the
// year of a code depends on the zone, not on the UTC date.
TEST(BillCodeRendering, TheLocalDayDecidesTheYear) {
  const TimeZone vienna("Europe/Vienna");
  // 31 Dec 23:30 in Vienna is already 22:30 UTC; 1 Jan 00:30 in Vienna is still the old year in UTC.
  EXPECT_EQ(localDayOf(TimePoint{std::chrono::sys_days{std::chrono::year{2025} / 12 / 31}} + std::chrono::hours{22} +
                           std::chrono::minutes{30},
                       vienna),
            (LocalDay{2025, 12, 31}));
  EXPECT_EQ(localDayOf(TimePoint{std::chrono::sys_days{std::chrono::year{2025} / 12 / 31}} + std::chrono::hours{23} +
                           std::chrono::minutes{30},
                       vienna),
            (LocalDay{2026, 1, 1}));
}

// Midnight moves by an hour against UTC when the clocks change; the zone, not the
// machine, decides.
TEST(BillCodeRendering, TheLocalDayFollowsTheZoneAcrossClockChanges) {
  using namespace std::chrono;
  // Builds a UTC instant from its parts. The local day of each case comes only from localDayOf and
  // the named zone.
  auto utc = [](int y, unsigned m, unsigned d, int h, int min) {
    return TimePoint{sys_days{year{y} / month{m} / day{d}}} + hours{h} + minutes{min};
  };
  struct Case {
    const char* name;
    TimePoint instant;
    const char* zone;
    LocalDay expected;
  };
  // In winter the zone is one hour ahead of UTC and in summer two. So 22:30 UTC is still the same
  // local day before a change but already the next day after spring-forward, while 21:30 UTC stays
  // on the same day in summer. In the UTC zone the day is the UTC date.
  const Case cases[] = {
      {"last winter night before spring, 23:30 CET", utc(2026, 3, 28, 22, 30), "Europe/Vienna", {2026, 3, 28}},
      {"spring-forward day, 00:30 CET", utc(2026, 3, 28, 23, 30), "Europe/Vienna", {2026, 3, 29}},
      {"spring-forward day, 23:30 CEST", utc(2026, 3, 29, 21, 30), "Europe/Vienna", {2026, 3, 29}},
      {"day after, 00:30 CEST", utc(2026, 3, 29, 22, 30), "Europe/Vienna", {2026, 3, 30}},
      {"fall-back eve, 23:30 CEST", utc(2026, 10, 24, 21, 30), "Europe/Vienna", {2026, 10, 24}},
      {"fall-back day, 00:30 CEST", utc(2026, 10, 24, 22, 30), "Europe/Vienna", {2026, 10, 25}},
      {"fall-back day, 23:30 CET", utc(2026, 10, 25, 22, 30), "Europe/Vienna", {2026, 10, 25}},
      {"day after, 00:30 CET", utc(2026, 10, 25, 23, 30), "Europe/Vienna", {2026, 10, 26}},
      {"the same instant in UTC", utc(2026, 10, 24, 22, 30), "UTC", {2026, 10, 24}},
  };
  for (const auto& c : cases) EXPECT_EQ(localDayOf(c.instant, TimeZone(c.zone)), c.expected) << c.name;
}

// formatIban drops all whitespace, including tabs, and regroups the characters in fours, so
// formatting an already formatted IBAN changes nothing. stripIban removes the blanks again, and
// empty input stays empty.
TEST(Iban, GroupsAndStripsIdempotently) {
  EXPECT_EQ(formatIban("AT611904300234573201"), "AT61 1904 3002 3457 3201");
  EXPECT_EQ(formatIban("AT61 1904 3002 3457 3201"), "AT61 1904 3002 3457 3201");
  EXPECT_EQ(formatIban(" AT61  19043002\t34573201 "), "AT61 1904 3002 3457 3201");
  EXPECT_EQ(stripIban("AT61 1904 3002 3457 3201"), "AT611904300234573201");
  EXPECT_EQ(formatIban(""), "");
}

// checkIban upper-cases and strips blanks before checking. A changed or swapped digit fails only
// the check digits. Too short, missing country letters, dashes or empty input is a format problem.
// The normalized value is set only for valid input.
TEST(Iban, CheckDigitsDecide) {
  struct Case {
    const char* input;
    std::optional<std::string> normalized;
    std::optional<IbanProblem> problem;
  };
  const Case cases[] = {
      {"AT611904300234573201", "AT611904300234573201", {}},
      {"at61 1904 3002 3457 3201", "AT611904300234573201", {}},
      {"DE89 3704 0044 0532 0130 00", "DE89370400440532013000", {}},
      {"AT621904300234573201", {}, IbanProblem::CheckDigits},  // one check digit off
      {"AT611904300234573210", {}, IbanProblem::CheckDigits},  // two digits swapped
      {"AT61", {}, IbanProblem::Format},
      {"1234567890123456", {}, IbanProblem::Format},
      {"AT61-1904-3002-3457-3201", {}, IbanProblem::Format},
      {"", {}, IbanProblem::Format},
  };
  for (const auto& c : cases) {
    const auto check = checkIban(c.input);
    EXPECT_EQ(check.normalized, c.normalized) << c.input;
    EXPECT_EQ(check.problem, c.problem) << c.input;
  }
}

// Only the exact codes AT and DE have their own rates. Any other code, including an empty or
// lower-case one, gets an empty country code and 0 percent only.
TEST(VatConfig, PerCountryWithAFallbackForEveryOtherCode) {
  EXPECT_EQ(getVatConfig("AT").allowedPercentages, (std::vector<double>{20, 10, 13, 0}));
  EXPECT_EQ(getVatConfig("AT").defaultPercentage, 20);
  EXPECT_EQ(getVatConfig("DE").allowedPercentages, (std::vector<double>{19, 7, 0}));
  EXPECT_EQ(getVatConfig("DE").defaultPercentage, 19);
  for (const char* other : {"CH", "", "at"}) {
    EXPECT_EQ(getVatConfig(other).countryCode, "") << other;
    EXPECT_EQ(getVatConfig(other).allowedPercentages, (std::vector<double>{0})) << other;
  }
}

// Returns an account that passes every readiness rule. Each readiness case changes one aspect of
// it, so any missing entry comes from that change alone.
BillingAccount completeAccount() {
  BillingAccount a;
  a.firstName = "Clara";
  a.lastName = "Huber";
  a.addressLine1 = "Gartengasse 3";
  a.addressLine2 = "8010 Graz";
  a.countryCode = "AT";
  a.iban = "DE89370400440532013000";
  return a;
}

TEST(Readiness, BlankExampleAndInvalidFieldsAreMissingInOrder) {
  using F = BillingAccountRequiredField;
  using R = MissingReason;
  struct Case {
    const char* name;
    void (*change)(BillingAccount&);
    std::vector<MissingField> missing;
  };
  // Missing fields are expected in the order Name, Address, Country, PaymentDeadline, Iban.
  // Whitespace-only text counts as blank, a deadline of 0 counts as blank, and a display name
  // stands in for first and last name. Example values are flagged separately, and wrong IBAN check
  // digits count as invalid.
  const Case cases[] = {
      {"complete", [](BillingAccount&) {}, {}},
      {"display name alone is enough",
       [](BillingAccount& a) {
         a.firstName.reset();
         a.lastName.reset();
         a.displayName = "Praxis Huber";
       },
       {}},
      {"blank name and address",
       [](BillingAccount& a) {
         a.firstName = "  ";
         a.lastName.reset();
         a.addressLine1 = " ";
       },
       {{F::Name, R::Blank}, {F::Address, R::Blank}}},
      {"no country, deadline 0",
       [](BillingAccount& a) {
         a.countryCode = "";
         a.paymentDeadlineInDays = 0;
       },
       {{F::Country, R::Blank}, {F::PaymentDeadline, R::Blank}}},
      {"the example issuer",
       [](BillingAccount& a) {
         a.firstName = "Maria";
         a.lastName = "Musterfrau";
         a.addressLine1 = "Musterstraße 12";
         a.iban = "AT61 1904 3002 3457 3201";
       },
       {{F::Name, R::ExampleValue}, {F::Address, R::ExampleValue}, {F::Iban, R::ExampleValue}}},
      {"an IBAN with wrong check digits", [](BillingAccount& a) { a.iban = "DE88370400440532013000"; },
       {{F::Iban, R::Invalid}}},
      {"no IBAN", [](BillingAccount& a) { a.iban.reset(); }, {{F::Iban, R::Blank}}},
  };
  for (const auto& c : cases) {
    BillingAccount account = completeAccount();
    c.change(account);
    const auto readiness = describeBillingAccountReadiness(account);
    EXPECT_EQ(readiness.missing, c.missing) << c.name;
    EXPECT_EQ(readiness.ready, c.missing.empty()) << c.name;
  }
}

// applyInvoiceFieldPlaceholders returns a changed copy and leaves the passed account alone. A
// missing address gets a visible placeholder and is listed in missing. Example values are replaced
// by placeholders, the second address line is cleared, and the example IBAN is removed rather than
// kept or faked.
TEST(InvoicePlaceholders, FillNameAndAddressButNeverFakeOrKeepAStrangersIban) {
  BillingAccount ready = completeAccount();
  const auto unchanged = applyInvoiceFieldPlaceholders(ready);
  EXPECT_FALSE(unchanged.hasPlaceholders);
  EXPECT_EQ(unchanged.account.iban, ready.iban);

  BillingAccount noAddress = completeAccount();
  noAddress.addressLine1.reset();
  const auto filled = applyInvoiceFieldPlaceholders(noAddress);
  EXPECT_TRUE(filled.hasPlaceholders);
  EXPECT_EQ(filled.account.addressLine1, "«fehlt: Adresse»");
  EXPECT_FALSE(noAddress.addressLine1.has_value()) << "the stored account stays as it is";
  EXPECT_EQ(filled.missing, std::vector<BillingAccountRequiredField>{BillingAccountRequiredField::Address});

  BillingAccount example = completeAccount();
  example.firstName = "Maria";
  example.lastName = "Musterfrau";
  example.addressLine1 = "Musterstraße 12";
  example.addressLine2 = "1010 Wien";
  example.iban = "AT611904300234573201";
  const auto copy = applyInvoiceFieldPlaceholders(example);
  EXPECT_EQ(billingAccountDisplayName(copy.account), "«fehlt: Name»");
  EXPECT_FALSE(copy.account.firstName.has_value());
  EXPECT_EQ(copy.account.addressLine1, "«fehlt: Adresse»");
  EXPECT_FALSE(copy.account.addressLine2.has_value());
  EXPECT_FALSE(copy.account.iban.has_value()) << "no payment code may point at the example IBAN";
}

}  // namespace
}  // namespace caravell::billing
