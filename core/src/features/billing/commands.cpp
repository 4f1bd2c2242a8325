/*
 * Registers the "billing.*" commands, each a lambda that reads its arguments through ArgReader,
 * resolves which account or bill code format the session user may touch, calls the billing use
 * cases and turns the result into JSON. Every handler calls finish() before it looks anything up
 * or writes, so a bad or unexpected argument stops the command before any database work. One
 * BillingCommands object holds the database client and the use cases, and all handlers share it
 * through a captured shared_ptr. Its accountId() and formatId() report another user's account or
 * format as not found. The optional bootstrap failure store is read by getBootstrapFailure and
 * cleared after a successful bootstrap.
 */
#include "features/billing/commands.hpp"

#include <chrono>
#include <limits>
#include <memory>

#include "common/json_helpers.hpp"
#include "features/billing/billing_json.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using billing::BillCodeDirection;
using billing::BillingUseCases;
using billing::Patch;

constexpr TextRule kId{.maxLength = 100};
constexpr TextRule kCountry{.maxLength = 10};
constexpr TextRule kField{.maxLength = 1'000};
// Seconds since the epoch up to the end of year 9999.
constexpr IntegerRange kDateSeconds{.min = 0, .max = 253'402'300'799};
constexpr NumberRange kAnyPercentage{.min = -1e9, .max = 1e9};  // the use case says which rates are allowed
// Upper bound on the length of the "allowedPercentages" list passed to optionalNumbers.
constexpr std::size_t kMaxPercentages = 50;

// Short form for a NotFound failure with the given message.
Failure notFound(std::string message) { return makeFailure(FailureKind::NotFound, std::move(message)); }

// Turns a use case that returns nothing into a command answer: JSON null on success, else the same
// error.
Result<json> nullAnswer(Result<> done) {
  if (!done) return err(done.error());
  return json(nullptr);
}

// "direction" and "date" of a numbering command; an absent date means now.
struct Numbering {
  // Used when "direction" is absent.
  BillCodeDirection direction = BillCodeDirection::Income;
  std::optional<TimePoint> date;
};

// Does not call finish(); each caller reads its other arguments and then calls finish() itself.
Numbering readNumbering(ArgReader& args) {
  Numbering n;
  // choice() only yields "income" or "expense", so the parse result is dereferenced without a
  // check.
  if (const auto direction = args.choice("direction", {"income", "expense"})) {
    n.direction = *billing::parseBillCodeDirection(*direction);
  }
  // The date is whole seconds since the epoch, e.g. 86400 becomes one day after the epoch.
  if (const auto seconds = args.optionalInteger("date", kDateSeconds)) n.date = TimePoint{std::chrono::seconds{*seconds}};
  return n;
}

// The text fields of the invoice data; absent stays, null clears.
using InvoiceText = Patch<std::string> billing::UpdateInvoiceInfoRequest::*;
// Each row pairs a JSON argument name with the request member it fills, so adding a text field to
// the request needs only a row here.
const std::pair<const char*, InvoiceText> kInvoiceTexts[] = {
    {"firstName", &billing::UpdateInvoiceInfoRequest::firstName},
    {"lastName", &billing::UpdateInvoiceInfoRequest::lastName},
    {"displayName", &billing::UpdateInvoiceInfoRequest::displayName},
    {"practiceName", &billing::UpdateInvoiceInfoRequest::practiceName},
    {"psychotherapyMethod", &billing::UpdateInvoiceInfoRequest::psychotherapyMethod},
    {"profession", &billing::UpdateInvoiceInfoRequest::profession},
    {"iban", &billing::UpdateInvoiceInfoRequest::iban},
    {"bankAccountName", &billing::UpdateInvoiceInfoRequest::bankAccountName},
    {"addressLine1", &billing::UpdateInvoiceInfoRequest::addressLine1},
    {"addressLine2", &billing::UpdateInvoiceInfoRequest::addressLine2},
    {"addressLine3", &billing::UpdateInvoiceInfoRequest::addressLine3},
    {"email", &billing::UpdateInvoiceInfoRequest::email},
    {"phone", &billing::UpdateInvoiceInfoRequest::phone},
    {"website", &billing::UpdateInvoiceInfoRequest::website},
    {"invoiceHeading", &billing::UpdateInvoiceInfoRequest::invoiceHeading},
    {"helloCashAuthString", &billing::UpdateInvoiceInfoRequest::helloCashAuthString},
    {"helloCashActiveType", &billing::UpdateInvoiceInfoRequest::helloCashActiveType},
};

// Only the account's own fields; anything else (ids, flags, timestamps) is refused
// by finish() before anything is written. The payment deadline keeps its own code
// for the page: a mistyped one is refused like an out-of-range one.
Result<billing::UpdateInvoiceInfoRequest> readInvoiceInfo(ArgReader& args) {
  billing::UpdateInvoiceInfoRequest r;
  for (const auto& [name, member] : kInvoiceTexts) {
    // Only keys that are present become a Patch; absent keys leave the member untouched, so the
    // store leaves that column as it is.
    if (auto value = args.nullableText(name, kField)) r.*member = Patch<std::string>{std::move(*value)};
  }
  r.helloCashTestMode = args.optionalFlag("helloCashTestMode");
  // Taken raw before finish() so the argument counts as read and finish() reports unknown
  // arguments first.
  const json* deadline = args.raw("paymentDeadlineInDays");
  if (auto done = args.finish(); !done) return err(done.error());
  if (deadline) {
    // A whole number such as 14 gives a value; null or a value like 14.5 gives none.
    const auto days = wholeNumberOf(*deadline);
    // Null is accepted and leaves no days, while any other value that is not a whole number is
    // refused with PAYMENT_DEADLINE_INVALID.
    if (!deadline->is_null() && !days) {
      return err(makeFailure(FailureKind::Validation, "The payment deadline must be a whole number of days from 1 to 9999",
                             "PAYMENT_DEADLINE_INVALID"));
    }
    r.paymentDeadlineInDays = days;
  }
  return r;
}

// Shared helper for the handlers: it resolves ownership of accounts and formats and rebuilds the
// account summary after a change.
class BillingCommands {
 public:
  explicit BillingCommands(const BillingCommandDeps& deps) : database_(deps.database), useCases_(deps.useCases) {}

  BillingUseCases& useCases() { return *useCases_; }

  // The account the command is about: the given id when it is the user's own,
  // else the user's account. Someone else's account reads as not found.
  Result<std::string> accountId(const std::optional<std::string>& given, const SessionUser& user) {
    if (given) {
      auto account = useCases_->getBillingAccountById(*given);
      if (!account) return err(account.error());
      if (!*account || (*account)->account.userId != user.id) return err(accountNotFound());
      return (*account)->account.id;
    }
    auto id = useCases_->assertSingleActiveBillingAccount(user.id);
    if (!id) return err(id.error());
    if (!*id) return err(accountNotFound());
    return **id;
  }

  // The given format when it belongs to the user's account, else the account's active format.
  Result<std::string> formatId(const std::optional<std::string>& given, const std::optional<std::string>& account,
                               const SessionUser& user) {
    if (given) {
      auto owner = database_.withTransaction([&](db::Transaction& tx) -> Result<std::optional<std::string>> {
        billing::BillingStore store(tx);
        auto format = store.getFormat(*given);
        if (!format) return err(format.error());
        if (!*format) return std::optional<std::string>{};
        auto owning = store.getById((*format)->billingAccountId);
        if (!owning) return err(owning.error());
        if (!*owning) return std::optional<std::string>{};
        return std::optional<std::string>{(*owning)->userId};
      });
      if (!owner) return err(owner.error());
      if (*owner != user.id) return err(notFound("Bill code format not found"));
      return *given;
    }
    auto id = accountId(account, user);
    if (!id) return err(id.error());
    auto summary = useCases_->getBillingAccountById(*id);
    if (!summary) return err(summary.error());
    if (!*summary || !(*summary)->activeFormat) return err(notFound("Bill code format not found"));
    return (*summary)->activeFormat->id;
  }

  // Used after a change so the page gets the account's state as it is after the update.
  Result<json> summaryJson(const std::string& accountId) {
    auto summary = useCases_->getBillingAccountById(accountId);
    if (!summary) return err(summary.error());
    if (!*summary) return err(accountNotFound());
    return billing::billingSummaryToJson(**summary);
  }

 private:
  static Failure accountNotFound() { return notFound("Billing account not found"); }

  // Only a reference: the database client given in the deps must outlive these commands.
  db::DatabaseClient& database_;
  std::shared_ptr<BillingUseCases> useCases_;
};

}  // namespace

void registerBillingCommands(CommandTable& table, BillingCommandDeps deps) {
  // One instance shared by every handler below; it lives as long as the table keeps any of them.
  auto c = std::make_shared<BillingCommands>(deps);
  // May be null, in which case no bootstrap failures are recorded or reported.
  auto failures = deps.bootstrapFailures;

  table.addForUser("billing.bootstrapBillingAccount",
                   [c, failures](const SessionUser& user, ArgReader& args) -> Result<json> {
                     // Country falls back from the argument to the user's country to "AT".
                     auto country = args.optionalText("countryCode", kCountry).value_or(user.country.value_or("AT"));
                     if (auto done = args.finish(); !done) return err(done.error());
                     // An empty country, e.g. countryCode "", is also replaced by "AT".
                     if (country.empty()) country = "AT";
                     auto id = c->useCases().bootstrapBillingAccount(user.id, country);
                     if (!id) return err(id.error());
                     // After a successful setup the stored failure is dropped, so
                     // getBootstrapFailure then answers null.
                     if (failures) failures->clear(user.id);
                     return json{{"accountId", *id}};
                   });

  // Why the login could not set up the account (null when it could).
  table.addForUser("billing.getBootstrapFailure", [failures](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    return orNull(failures ? failures->messageFor(user.id) : std::nullopt);
  });

  table.addForUser("billing.createAdditionalBillingAccount",
                   [c](const SessionUser& user, ArgReader& args) -> Result<json> {
                     if (auto done = args.finish(); !done) return err(done.error());
                     // Takes no country argument: the user's country or "AT" is used.
                     auto created = c->useCases().createAdditionalBillingAccount(user.id, user.country.value_or("AT"));
                     if (!created) return err(created.error());
                     return json{{"accountId", *created}};
                   });

  table.addForUser("billing.assertSingleActiveBillingAccount",
                   [c](const SessionUser& user, ArgReader& args) -> Result<json> {
                     if (auto done = args.finish(); !done) return err(done.error());
                     auto id = c->useCases().assertSingleActiveBillingAccount(user.id);
                     if (!id) return err(id.error());
                     // accountId is null when the use case finds no single active account.
                     return json{{"accountId", orNull(*id)}};
                   });

  table.addForUser("billing.listBillingAccounts", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    auto accounts = c->useCases().listBillingAccounts(user.id);
    if (!accounts) return err(accounts.error());
    json out = json::array();
    for (const auto& summary : *accounts) out.push_back(billing::billingSummaryToJson(summary));
    return out;
  });

  table.addForUser("billing.getDefaultBillingAccount", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    auto summary = c->useCases().getDefaultBillingAccount(user.id);
    if (!summary) return err(summary.error());
    // Null when the user has no default account.
    return *summary ? billing::billingSummaryToJson(**summary) : json(nullptr);
  });

  // Someone else's account reads as none.
  table.addForUser("billing.getBillingAccountById", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto accountId = args.text("accountId", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    // text() is required, so a missing accountId has already made finish() fail and the value is
    // present here.
    auto summary = c->useCases().getBillingAccountById(*accountId);
    if (!summary) return err(summary.error());
    // Unlike accountId(), a foreign or missing account answers null instead of an error.
    if (!*summary || (*summary)->account.userId != user.id) return json(nullptr);
    return billing::billingSummaryToJson(**summary);
  });

  table.addForUser("billing.updateInvoiceInformation", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    // Read before readInvoiceInfo because that function calls finish(), which would refuse an
    // argument that had not been read yet.
    const auto accountId = args.optionalText("accountId", kId);
    auto request = readInvoiceInfo(args);
    if (!request) return err(request.error());
    auto id = c->accountId(accountId, user);
    if (!id) return err(id.error());
    if (auto updated = c->useCases().updateInvoiceInformation(*id, *request); !updated) return err(updated.error());
    return c->summaryJson(*id);
  });

  // "countryCode" must be there; null means no country.
  table.addForUser("billing.updateTaxProfile", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto accountId = args.optionalText("accountId", kId);
    // The failure is recorded on the reader and returned by finish() below.
    if (!args.has("countryCode")) args.fail("countryCode", arg_error::kRequired, "countryCode is required");
    const auto country = args.nullableText("countryCode", kCountry);
    billing::UpdateTaxProfileRequest request;
    // The range here is wide on purpose; the use case decides which rates are allowed.
    request.allowedPercentages = args.optionalNumbers("allowedPercentages", kAnyPercentage, kMaxPercentages);
    if (auto done = args.finish(); !done) return err(done.error());
    // An explicit null becomes "", which stands for no country.
    request.countryCode = country ? country->value_or("") : "";
    auto id = c->accountId(accountId, user);
    if (!id) return err(id.error());
    if (auto updated = c->useCases().updateTaxProfile(*id, request); !updated) return err(updated.error());
    return c->summaryJson(*id);
  });

  table.addForUser("billing.deactivateBillingAccount", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto accountId = args.optionalText("accountId", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto id = c->accountId(accountId, user);
    if (!id) return err(id.error());
    return nullAnswer(c->useCases().deactivateBillingAccount(*id));
  });

  // The VAT table needs no login: it is the same for everyone.
  table.add("billing.getVatConfig", [](ArgReader& args) -> Result<json> {
    const auto country = args.optionalText("countryCode", kCountry);
    if (auto done = args.finish(); !done) return err(done.error());
    // An absent country is passed as "".
    return billing::vatConfigToJson(billing::getVatConfig(country.value_or("")));
  });

  table.addForUser("billing.peekNextBillCode", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto numbering = readNumbering(args);
    const auto accountId = args.optionalText("accountId", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto id = c->accountId(accountId, user);
    if (!id) return err(id.error());
    // The use case gets the date as given; an absent date means now.
    auto code = c->useCases().peekNextBillCode(*id, numbering.direction, numbering.date);
    if (!code) return err(code.error());
    return json{{"code", *code}};
  });

  table.addForUser("billing.previewNextBillCode", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto numbering = readNumbering(args);
    const auto formatId = args.optionalText("formatId", kId);
    const auto accountId = args.optionalText("accountId", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto format = c->formatId(formatId, accountId, user);
    if (!format) return err(format.error());
    auto code = c->useCases().previewNextBillCode(*format, numbering.direction, numbering.date);
    if (!code) return err(code.error());
    return json{{"code", *code}};
  });

  table.addForUser("billing.getLastBillCode", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto numbering = readNumbering(args);
    const auto formatId = args.optionalText("formatId", kId);
    const auto accountId = args.optionalText("accountId", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto format = c->formatId(formatId, accountId, user);
    if (!format) return err(format.error());
    auto code = c->useCases().getLastBillCode(*format, numbering.direction, numbering.date);
    if (!code) return err(code.error());
    // code is null when the use case returns none.
    return json{{"code", orNull(*code)}};
  });

  // The start offset keeps its own code for the page, whatever is wrong with it.
  table.addForUser("billing.setBillCodeStartOffset", [c](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto numbering = readNumbering(args);
    const auto accountId = args.optionalText("accountId", kId);
    const json* given = args.raw("startOffset");
    if (auto done = args.finish(); !done) return err(done.error());
    // An absent startOffset and one that is not a whole number both fail with the same code,
    // BILL_CODE_START_OFFSET_INVALID.
    const auto offset = given ? wholeNumberOf(*given) : std::nullopt;
    if (!offset) {
      return err(makeFailure(FailureKind::Validation, "Start offset must be a non-negative integer",
                             "BILL_CODE_START_OFFSET_INVALID"));
    }
    auto id = c->accountId(accountId, user);
    if (!id) return err(id.error());
    if (auto set = c->useCases().setBillCodeStartOffset(*id, numbering.direction, *offset, numbering.date); !set) {
      return err(set.error());
    }
    return c->summaryJson(*id);
  });
}

}  // namespace caravell
