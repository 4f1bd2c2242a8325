/*
 * Drives the billing commands through a CommandTable the way the screens call them, and checks the
 * JSON answer each command returns. A separately built BillingUseCases over the fixture's database
 * and clock is registered with the table, and a logged-in Austrian session starts before each
 * test. Accounts that tests create directly through useCases_ share that database, so the commands
 * see them.
 */
#include <gtest/gtest.h>

#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "billing_fixture.hpp"
#include "features/billing/commands.hpp"

namespace caravell::billing {
namespace {

using nlohmann::json;

class BillingCommands : public testing::BillingFixture {
 protected:
  void SetUp() override {
    BillingFixture::SetUp();
    // The table gets its own use-case object over the same database and clock, plus the shared
    // failures_ object, so failures recorded in a test are what the commands report.
    registerBillingCommands(table_, {.database = db(),
                                     .useCases = std::make_shared<BillingUseCases>(db(), clock_),
                                     .bootstrapFailures = failures_});
    session_.begin({.id = testing::kUser, .name = "anna", .country = "AT"});
  }
  json call(const char* command, const json& args = json::object()) { return table_.invoke(command, args); }
  json value(const char* command, const json& args = json::object()) {
    auto answer = call(command, args);
    // EXPECT rather than ASSERT, so a wrong answer is reported with its command and dump, and the
    // test carries on with a null value.
    EXPECT_EQ(answer["ok"], true) << command << ": " << answer.dump();
    return answer["value"];
  }
  json failure(const char* command, const json& args = json::object()) {
    auto answer = call(command, args);
    EXPECT_EQ(answer["ok"], false) << command << ": " << answer.dump();
    return answer["error"];
  }

  std::shared_ptr<BootstrapFailures> failures_ = std::make_shared<BootstrapFailures>();
  SessionContext session_;
  // table_ is built from session_, and members are initialized in declaration order, so session_
  // must be declared first.
  CommandTable table_{session_};
};

TEST_F(BillingCommands, EveryAccountCommandNeedsALogin) {
  session_.end();
  for (const char* command :
       {"billing.bootstrapBillingAccount", "billing.getDefaultBillingAccount", "billing.listBillingAccounts",
        "billing.getBillingAccountById", "billing.updateInvoiceInformation", "billing.updateTaxProfile",
        "billing.deactivateBillingAccount", "billing.peekNextBillCode", "billing.previewNextBillCode",
        "billing.getLastBillCode", "billing.setBillCodeStartOffset", "billing.assertSingleActiveBillingAccount",
        "billing.createAdditionalBillingAccount", "billing.getBootstrapFailure"}) {
    // Each command also gets an account id and a direction, so the NOT_LOGGED_IN refusal cannot
    // come from missing arguments.
    EXPECT_EQ(failure(command, {{"accountId", "x"}, {"direction", "income"}})["code"], "NOT_LOGGED_IN") << command;
  }
}

TEST_F(BillingCommands, NoCommandHandsOutOrGivesBackANumber) {
  // Handing out and giving back numbers stays with the use cases, which the fixture runs inside a
  // transaction.
  EXPECT_FALSE(table_.contains("billing.generateNextBillCode"));
  EXPECT_FALSE(table_.contains("billing.rollbackLastBillCode"));
}

TEST_F(BillingCommands, BootstrapThenReadTheSummaryTheScreensUse) {
  EXPECT_EQ(value("billing.getDefaultBillingAccount"), json(nullptr));
  const std::string id = value("billing.bootstrapBillingAccount")["accountId"];
  const json summary = value("billing.getDefaultBillingAccount");
  EXPECT_EQ(summary["id"], id);
  EXPECT_EQ(summary["countryCode"], "AT");
  EXPECT_EQ(summary["defaultVatPercentage"], 20);
  EXPECT_EQ(summary["allowedPercentages"], json({20, 10, 13, 0}));
  EXPECT_EQ(summary["invoiceName"], "Maria Musterfrau");
  EXPECT_EQ(summary["hasInvoiceInfo"], true);
  EXPECT_EQ(summary["readiness"]["ready"], false);
  EXPECT_EQ(summary["readiness"]["missing"], json({"name", "address", "iban"}));
  EXPECT_EQ(summary["readiness"]["details"][0]["reason"], "exampleValue");
  // The preview uses the clock's year 2026 and the first counter, and nextCounter below still
  // reads 1 once it is built.
  EXPECT_EQ(summary["incomeNextCodePreview"], "E26001");
  EXPECT_EQ(summary["expenseLastCode"], json(nullptr));
  EXPECT_EQ(summary["incomeNumberingLocked"], false);
  EXPECT_EQ(summary["activeFormat"]["sequences"][0]["nextCounter"], 1);
  EXPECT_EQ(summary["helloCashAuthString"], json(nullptr));
  EXPECT_EQ(value("billing.listBillingAccounts").size(), 1u);
  EXPECT_EQ(value("billing.getBillingAccountById", {{"accountId", id}})["id"], id);
}

TEST_F(BillingCommands, TheLoginsFailureToSetUpTheAccountReachesTheScreenUntilARetryWorks) {
  failures_->record(testing::kUser, "database is locked");
  failures_->record("someone-else", "disk full");
  // Only the logged-in user's message comes back.
  EXPECT_EQ(value("billing.getBootstrapFailure"), "database is locked");
  value("billing.bootstrapBillingAccount");
  // A successful bootstrap clears this user's failure and leaves the other user's in place.
  EXPECT_EQ(value("billing.getBootstrapFailure"), json(nullptr));
  EXPECT_EQ(failures_->messageFor("someone-else"), "disk full");
}

TEST_F(BillingCommands, UpdateTakesOnlyTheAccountsOwnFields) {
  const std::string id = value("billing.bootstrapBillingAccount")["accountId"];
  // Both camelCase and snake_case column names are refused, and isDeleted gets a number, so the
  // refusal is about the name and not the type.
  for (const char* forbidden : {"userId", "isDeleted", "isDefault", "createdAt", "updated_at", "id", "user_id"}) {
    auto error = failure("billing.updateInvoiceInformation",
                         {{"practiceName", "Praxis"}, {forbidden, forbidden == std::string("isDeleted") ? json(1) : json("x")}});
    EXPECT_EQ(error["code"], "INVALID_ARGUMENTS") << forbidden;
  }
  // The single live account still has a NULL practice_name, so none of the refused updates was
  // stored.
  EXPECT_EQ(countRows("SELECT count(*) FROM billing_accounts WHERE user_id = ? AND is_deleted = 0 AND "
                      "practice_name IS NULL",
                      {testing::kUser}),
            1);

  const json updated = value("billing.updateInvoiceInformation",
                             {{"accountId", id},
                              {"firstName", "Clara Huber"},
                              {"lastName", nullptr},
                              {"practiceName", "  "},
                              {"iban", "AT48 3200 0000 1234 5864"},
                              {"paymentDeadlineInDays", 14}});
  EXPECT_EQ(updated["resolvedDisplayName"], "Clara Huber");
  EXPECT_EQ(updated["practiceName"], json(nullptr));
  EXPECT_EQ(updated["iban"], "AT483200000012345864");
  EXPECT_EQ(updated["paymentDeadlineInDays"], 14);
  // The name and IBAN are now set, which leaves only the address missing.
  EXPECT_EQ(updated["readiness"]["missing"], json({"address"}));

  // A fractional day count, a number for a name, a string for a flag, and an IBAN whose last digit
  // differs from the accepted one all fail validation.
  for (const json& bad : {json{{"paymentDeadlineInDays", 2.5}}, json{{"firstName", 5}},
                          json{{"helloCashTestMode", "yes"}}, json{{"iban", "AT48 3200 0000 1234 5865"}}}) {
    EXPECT_EQ(failure("billing.updateInvoiceInformation", bad)["kind"], "ValidationFailure") << bad.dump();
  }
}

TEST_F(BillingCommands, AnotherUsersAccountReadsAsNotFound) {
  // Made straight through the use cases, which take the user id as an argument and do not consult
  // the session.
  const std::string theirs = *useCases_->bootstrapBillingAccount(testing::kOtherUser, "DE");
  value("billing.bootstrapBillingAccount");
  // Reading a foreign account by id answers null, while the writes below refuse it as not found.
  EXPECT_EQ(value("billing.getBillingAccountById", {{"accountId", theirs}}), json(nullptr));
  EXPECT_EQ(failure("billing.updateInvoiceInformation", {{"accountId", theirs}, {"practiceName", "x"}})["message"],
            "Billing account not found");
  EXPECT_EQ(failure("billing.setBillCodeStartOffset",
                    {{"accountId", theirs}, {"direction", "income"}, {"startOffset", 5}})["message"],
            "Billing account not found");
  // A foreign formatId also fails as not found.
  EXPECT_EQ(failure("billing.getLastBillCode", {{"formatId", formatOf(theirs)}, {"direction", "income"}})["message"],
            "Bill code format not found");
}

TEST_F(BillingCommands, StartingNumberThroughTheCommand) {
  value("billing.bootstrapBillingAccount");
  // A fractional, negative, textual, too large or null offset each gets the offset-specific code.
  for (const json& bad : {json(42.5), json(-1), json("42"), json(10'000'000), json(nullptr)}) {
    auto error = failure("billing.setBillCodeStartOffset", {{"direction", "income"}, {"startOffset", bad}});
    EXPECT_EQ(error["code"], "BILL_CODE_START_OFFSET_INVALID") << bad.dump();
  }
  EXPECT_EQ(value("billing.getDefaultBillingAccount")["incomeStartOffset"], 0) << "nothing stored";

  const json summary = value("billing.setBillCodeStartOffset", {{"direction", "income"}, {"startOffset", 42}});
  // Offset 42 makes the next counter 43, so the preview moves from E26001 to E26043.
  EXPECT_EQ(summary["incomeNextCodePreview"], "E26043");
  EXPECT_EQ(summary["incomeStartOffset"], 42);
  EXPECT_EQ(value("billing.peekNextBillCode", {{"direction", "income"}})["code"], "E26043");
  // The offset applies per direction, so expense keeps its first code.
  EXPECT_EQ(value("billing.previewNextBillCode", {{"direction", "expense"}})["code"], "A26001");
  EXPECT_EQ(value("billing.getLastBillCode", {{"direction", "income"}})["code"], json(nullptr));
  // A date picks the year: 1 January 2027, 10:00 UTC.
  EXPECT_EQ(value("billing.peekNextBillCode", {{"direction", "income"}, {"date", 1798797600}})["code"], "E27001");
  // An unknown direction is a generic argument error.
  EXPECT_EQ(failure("billing.peekNextBillCode", {{"direction", "sideways"}})["code"], "INVALID_ARGUMENTS");
}

TEST_F(BillingCommands, VatTableAndTheRefusals) {
  EXPECT_EQ(value("billing.getVatConfig", {{"countryCode", "DE"}})["allowedPercentages"], json({19, 7, 0}));
  // An unlisted country answers an empty countryCode instead of a failure.
  EXPECT_EQ(value("billing.getVatConfig", {{"countryCode", "CH"}})["countryCode"], "");
  value("billing.bootstrapBillingAccount");
  // The only account cannot be deactivated.
  EXPECT_EQ(failure("billing.deactivateBillingAccount")["code"], "CANNOT_DELETE_LAST_BILLING_ACCOUNT");
  EXPECT_EQ(failure("billing.createAdditionalBillingAccount")["code"], "FEATURE_DISABLED");
  EXPECT_EQ(value("billing.updateTaxProfile", {{"countryCode", "DE"}})["allowedPercentages"], json({19, 7, 0}));
}

}  // namespace
}  // namespace caravell::billing
