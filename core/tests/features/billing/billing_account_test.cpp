/*
 * Tests the billing account use cases against the fixture database. They cover bootstrapping,
 * concurrent creation, the one-active-account index, readiness of the seeded example values,
 * updates to invoice information, cash-register token masking, the tax profile and deactivation.
 * The helper column reads a stored value straight from the table, so the tests check what was
 * written rather than what the use cases report. The update cases show that each request is
 * validated as a whole before any field is stored.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "billing_fixture.hpp"
#include "features/billing/billing_json.hpp"
#include "features/billing/data/billing_store.hpp"

namespace caravell::billing {
namespace {

using testing::kOtherUser;
using testing::kUser;

class BillingAccounts : public testing::BillingFixture {
 protected:
  // Reads one column of one account as text. It gives nullopt for a stored NULL and also when the
  // row count is not one, and the EXPECT tells the two apart.
  std::optional<std::string> column(const std::string& accountId, const std::string& name) {
    auto rows = db().select("SELECT " + name + " AS v FROM billing_accounts WHERE id = ?", {accountId});
    EXPECT_TRUE(rows && rows->size() == 1);
    return rows && rows->size() == 1 ? (*rows)[0].text("v") : std::nullopt;
  }
  Result<void> update(const std::string& accountId, UpdateInvoiceInfoRequest request) {
    return useCases_->updateInvoiceInformation(accountId, request);
  }
};

// Bootstrap stores the default country, rates, a payment deadline of 21 days, test mode on, no
// token, and one format with one sequence per direction. Calling account() again returns the same
// id and creates nothing more.
TEST_F(BillingAccounts, BootstrapCreatesOneDefaultAccountWithNumberingAndReturnsItAfterwards) {
  const std::string id = account();
  const auto summary = summaryOf(id);
  EXPECT_TRUE(summary.account.isDefault);
  EXPECT_EQ(summary.account.countryCode, "AT");
  EXPECT_EQ(summary.account.allowedPercentages, (std::vector<double>{20, 10, 13, 0}));
  EXPECT_EQ(summary.account.paymentDeadlineInDays, 21);
  EXPECT_FALSE(summary.account.helloCashAuthString.has_value());
  EXPECT_TRUE(summary.account.helloCashTestMode);
  ASSERT_TRUE(summary.activeFormat);
  EXPECT_EQ(summary.activeFormat->pattern, "{EA_E_A}{KreisJahr2}{Nr}");
  EXPECT_EQ(summary.activeFormat->sequences.size(), 2u);
  EXPECT_EQ(summary.income.nextCodePreview, "E26001");
  EXPECT_EQ(summary.expense.nextCodePreview, "A26001");

  EXPECT_EQ(account(), id);
  EXPECT_EQ(*useCases_->assertSingleActiveBillingAccount(kUser), std::optional<std::string>(id));
  EXPECT_EQ(countRows("SELECT count(*) FROM billing_accounts"), 1);
  EXPECT_EQ(countRows("SELECT count(*) FROM bill_code_formats"), 1);
}

// Eight threads each build their own use-case object on the shared database and clock. All must
// get the same id, and the tables must hold exactly one account, one format and two sequences.
TEST_F(BillingAccounts, TwoConcurrentBootstrapsLeaveOneAccountAndBothGetItsId) {
  constexpr int kCallers = 8;
  std::vector<std::string> ids(kCallers);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      auto id = BillingUseCases(db(), clock_).bootstrapBillingAccount(kUser, "DE");
      ASSERT_TRUE(id) << id.error().message;
      ids[static_cast<std::size_t>(i)] = *id;
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
  EXPECT_EQ(countRows("SELECT count(*) FROM billing_accounts WHERE user_id = ?", {kUser}), 1);
  EXPECT_EQ(countRows("SELECT count(*) FROM bill_code_formats"), 1);
  EXPECT_EQ(countRows("SELECT count(*) FROM bill_code_sequences"), 2);
}

TEST_F(BillingAccounts, ensureBillingAccountServesTheLoginAndDefaultsToAustria) {
  // An empty country code falls back to AT. A second call with another country finds the existing
  // account, so the stored country stays AT.
  ASSERT_TRUE(ensureBillingAccount(db(), kUser, ""));
  ASSERT_TRUE(ensureBillingAccount(db(), kUser, "DE")) << "a second login finds the account";
  EXPECT_EQ(countRows("SELECT count(*) FROM billing_accounts WHERE user_id = ?", {kUser}), 1);
  EXPECT_EQ(column(*useCases_->assertSingleActiveBillingAccount(kUser).value(), "country_code"), "AT");
}

TEST_F(BillingAccounts, TheUniqueIndexTurnsASecondActiveAccountIntoAlreadyExists) {
  account();
  // Writing a second active account for the same user straight through the store hits the unique
  // index. The constraint error maps to BillingAccountAlreadyExists, and the format insert from
  // the same transaction is rolled back.
  auto second = db().withTransaction([&](db::Transaction& tx) {
    return BillingStore(tx).create({.id = "a2", .userId = kUser, .countryCode = "AT", .allowedPercentages = {0}},
                                   {.id = "f2", .billingAccountId = "a2", .pattern = "{Nr}"}, 2026, 0);
  });
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind, FailureKind::BillingAccountAlreadyExists);
  EXPECT_EQ(countRows("SELECT count(*) FROM bill_code_formats"), 1) << "the whole create rolled back";
}

// A country without a VAT configuration is stored as an empty code with 0 percent only, and
// readiness lists Country as missing.
TEST_F(BillingAccounts, AnUnknownCountryGetsNoVatDefaultsAndIsNotReady) {
  auto id = useCases_->bootstrapBillingAccount(kUser, "CH");
  ASSERT_TRUE(id);
  const auto summary = summaryOf(*id);
  EXPECT_EQ(summary.account.countryCode, "");
  EXPECT_EQ(summary.account.allowedPercentages, std::vector<double>{0});
  const auto& missing = summary.readiness.missing;
  EXPECT_TRUE(std::ranges::any_of(missing, [](const MissingField& m) {
    return m.field == BillingAccountRequiredField::Country;
  }));
}

// A new account carries example values, so Name, Address and Iban are missing as example values.
// After the user's own name, address and a lower-case IBAN with spaces are stored, the account is
// ready and the IBAN is kept upper-case without blanks.
TEST_F(BillingAccounts, TheExampleIssuerIsNeverReportedReadyUntilReplaced) {
  const std::string id = account();
  auto summary = summaryOf(id);
  EXPECT_FALSE(summary.readiness.ready);
  EXPECT_EQ(summary.readiness.missing,
            (std::vector<MissingField>{{BillingAccountRequiredField::Name, MissingReason::ExampleValue},
                                       {BillingAccountRequiredField::Address, MissingReason::ExampleValue},
                                       {BillingAccountRequiredField::Iban, MissingReason::ExampleValue}}));

  UpdateInvoiceInfoRequest own;
  own.firstName = std::optional<std::string>{"Clara Huber"};
  own.lastName = std::optional<std::string>{};
  own.addressLine1 = std::optional<std::string>{"Gartengasse 3"};
  own.iban = std::optional<std::string>{"de89 3704 0044 0532 0130 00"};
  ASSERT_TRUE(update(id, own));
  summary = summaryOf(id);
  EXPECT_TRUE(summary.readiness.ready);
  EXPECT_EQ(summary.account.iban, "DE89370400440532013000") << "stored without blanks, upper case";
  EXPECT_EQ(billingAccountDisplayName(summary.account), "Clara Huber");
}

// A wrong check digit rejects the whole request, so the practice name sent with it is not stored
// either. A whitespace-only IBAN then clears the stored value, and the practice name goes through.
TEST_F(BillingAccounts, AnInvalidIbanIsRefusedAndTheWholeRequestChangesNothing) {
  const std::string id = account();
  UpdateInvoiceInfoRequest request;
  request.practiceName = std::optional<std::string>{"Praxis am Park"};
  request.iban = std::optional<std::string>{"AT62 1904 3002 3457 3201"};
  auto refused = update(id, request);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, FailureKind::Validation);
  EXPECT_EQ(refused.error().code, "IBAN_INVALID");
  EXPECT_EQ(column(id, "iban"), "AT611904300234573201");
  EXPECT_EQ(column(id, "practice_name"), std::nullopt);

  // Clearing it is fine, and an empty text counts as clearing.
  request.iban = std::optional<std::string>{"   "};
  ASSERT_TRUE(update(id, request));
  EXPECT_EQ(column(id, "iban"), std::nullopt);
  EXPECT_EQ(column(id, "practice_name"), "Praxis am Park");
}

// IBANs of different active accounts are compared after normalization, so the spaced form still
// collides with the stored compact one. The account that owns the IBAN may submit it again.
TEST_F(BillingAccounts, AnIbanOfAnotherActiveAccountIsRefused) {
  const std::string mine = account(kUser);
  const std::string other = account(kOtherUser);
  UpdateInvoiceInfoRequest request;
  request.iban = std::optional<std::string>{"DE89370400440532013000"};
  ASSERT_TRUE(update(other, request));
  request.iban = std::optional<std::string>{"DE89 3704 0044 0532 0130 00"};
  auto refused = update(mine, request);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, FailureKind::IbanAlreadyInUse);
  ASSERT_TRUE(update(other, request)) << "an account may keep its own IBAN";
}

TEST_F(BillingAccounts, FieldValuesAreCheckedBeforeAnythingIsWritten) {
  const std::string id = account();
  struct Case {
    const char* name;
    void (*fill)(UpdateInvoiceInfoRequest&);
    const char* code;
  };
  const Case cases[] = {
      {"deadline 0", [](UpdateInvoiceInfoRequest& r) { r.paymentDeadlineInDays = std::optional<std::int64_t>{0}; },
       "PAYMENT_DEADLINE_INVALID"},
      {"negative deadline",
       [](UpdateInvoiceInfoRequest& r) { r.paymentDeadlineInDays = std::optional<std::int64_t>{-3}; },
       "PAYMENT_DEADLINE_INVALID"},
      {"account holder of 71 characters",
       [](UpdateInvoiceInfoRequest& r) { r.bankAccountName = std::optional<std::string>{std::string(71, 'x')}; },
       "BANK_ACCOUNT_NAME_TOO_LONG"},
      {"unknown register type",
       [](UpdateInvoiceInfoRequest& r) { r.helloCashActiveType = std::optional<std::string>{"other"}; },
       "INVALID_ARGUMENTS"},
  };
  // Each request also carries an email address. Because the email column stays NULL after every
  // refusal, validation must finish before anything is written.
  for (const auto& c : cases) {
    UpdateInvoiceInfoRequest request;
    request.email = std::optional<std::string>{"praxis@example.at"};
    c.fill(request);
    auto refused = update(id, request);
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error().code, c.code) << c.name;
    EXPECT_EQ(column(id, "email"), std::nullopt) << c.name;
  }
  // 70 characters with umlauts are 70 characters, not their bytes.
  UpdateInvoiceInfoRequest holder;
  // Seventy "ä" are 140 bytes in UTF-8 but 70 characters, which is within the limit, so the limit
  // is counted in characters.
  std::string name;
  for (int i = 0; i < 70; ++i) name += "ä";
  holder.bankAccountName = std::optional<std::string>{name};
  EXPECT_TRUE(update(id, holder));
}

// The token is trimmed before storing. The summary JSON exposes only a mask and a flag. Sending
// the mask back leaves the token unchanged while other fields still update: test mode is stored as
// 0. A changed mask is refused, a new value replaces the token, and an empty string clears it.
TEST_F(BillingAccounts, TheHelloCashTokenLeavesOnlyMaskedAndTheMaskNeverOverwritesIt) {
  const std::string id = account();
  UpdateInvoiceInfoRequest request;
  request.helloCashAuthString = std::optional<std::string>{"  hc-secret-token-4711  "};
  request.helloCashActiveType = std::optional<std::string>{"hellocash"};
  ASSERT_TRUE(update(id, request));
  EXPECT_EQ(column(id, "hello_cash_auth_string"), "hc-secret-token-4711");

  const auto page = billingSummaryToJson(summaryOf(id));
  EXPECT_EQ(page.dump().find("hc-secret"), std::string::npos);
  EXPECT_EQ(page.dump().find("4711"), std::string::npos);
  EXPECT_EQ(page["helloCashAuthStringSet"], true);
  const std::string mask = page["helloCashAuthString"];

  UpdateInvoiceInfoRequest echo;
  echo.helloCashAuthString = std::optional<std::string>{mask};
  echo.helloCashTestMode = false;
  ASSERT_TRUE(update(id, echo));
  EXPECT_EQ(column(id, "hello_cash_auth_string"), "hc-secret-token-4711");
  EXPECT_EQ(countRows("SELECT hello_cash_test_mode FROM billing_accounts WHERE id = ?", {id}), 0);

  UpdateInvoiceInfoRequest edited;
  edited.helloCashAuthString = std::optional<std::string>{mask + "x"};
  auto refused = update(id, edited);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "CASH_REGISTER_TOKEN_MASKED");

  UpdateInvoiceInfoRequest replaced;
  replaced.helloCashAuthString = std::optional<std::string>{"hc-new"};
  ASSERT_TRUE(update(id, replaced));
  EXPECT_EQ(column(id, "hello_cash_auth_string"), "hc-new");
  UpdateInvoiceInfoRequest cleared;
  cleared.helloCashAuthString = std::optional<std::string>{""};
  ASSERT_TRUE(update(id, cleared));
  EXPECT_EQ(column(id, "hello_cash_auth_string"), std::nullopt);
  EXPECT_EQ(billingSummaryToJson(summaryOf(id))["helloCashAuthStringSet"], false);
}

// A lower-case country is stored upper-case and brings its own default rates unless rates are
// given. Given rates are stored as they are, and a rate of 120 is refused.
TEST_F(BillingAccounts, TaxProfileFollowsTheCountryUnlessRatesAreGiven) {
  const std::string id = account();
  ASSERT_TRUE(useCases_->updateTaxProfile(id, {.countryCode = "de"}));
  auto summary = summaryOf(id);
  EXPECT_EQ(summary.account.countryCode, "DE");
  EXPECT_EQ(summary.account.allowedPercentages, (std::vector<double>{19, 7, 0}));
  EXPECT_EQ(summary.vat.defaultPercentage, 19);
  ASSERT_TRUE(useCases_->updateTaxProfile(id, {.countryCode = "AT", .allowedPercentages = std::vector<double>{20, 0}}));
  EXPECT_EQ(summaryOf(id).account.allowedPercentages, (std::vector<double>{20, 0}));
  EXPECT_EQ(*useCases_->allowedVatPercentages(kUser), (std::vector<double>{20, 0}));
  auto refused = useCases_->updateTaxProfile(id, {.countryCode = "AT", .allowedPercentages = std::vector<double>{120}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "VAT_PERCENTAGES_INVALID");
}

// The only active account cannot be deactivated, an unknown id is reported as not found, and
// creating a second account is switched off. One undeleted account remains in every case.
TEST_F(BillingAccounts, TheLastAccountCannotBeDeactivatedNorASecondOneCreated) {
  const std::string id = account();
  auto refused = useCases_->deactivateBillingAccount(id);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, FailureKind::CannotDeleteLastBillingAccount);
  auto unknown = useCases_->deactivateBillingAccount("no-such-account");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, "Billing account not found");
  auto second = useCases_->createAdditionalBillingAccount(kUser, "AT");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind, FailureKind::FeatureDisabled);
  EXPECT_EQ(countRows("SELECT count(*) FROM billing_accounts WHERE is_deleted = 0"), 1);
}

TEST_F(BillingAccounts, ReadingIsLenientAboutOddStoredValues) {
  const std::string id = account();
  // The values are written directly into the table so that they get past validation. Reading must
  // still succeed: bad JSON gives no rates, a NULL deadline gives 21 days, and unknown values give
  // empty optionals.
  ASSERT_TRUE(db().execute("UPDATE billing_accounts SET allowed_percentages = 'not json', payment_deadline_in_days = "
                           "NULL, preferred_export_format = 'xls', hello_cash_active_type = 'other' WHERE id = ?",
                           {id}));
  const auto summary = summaryOf(id);
  EXPECT_TRUE(summary.account.allowedPercentages.empty());
  EXPECT_EQ(summary.account.paymentDeadlineInDays, 21);
  EXPECT_FALSE(summary.account.preferredExportFormat.has_value());
  EXPECT_FALSE(summary.account.helloCashActiveType.has_value());
}

}  // namespace
}  // namespace caravell::billing
