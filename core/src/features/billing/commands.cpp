#include "features/billing/commands.hpp"

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "features/billing/application/billing_json.hpp"
#include "features/billing/application/billing_use_cases.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using billing::BillCodeDirection;
using billing::BillingUseCases;
using billing::Patch;

Failure invalidArgument(const std::string& field) {
  return makeFailure(FailureKind::Validation, "Missing or invalid argument: " + field, "INVALID_ARGUMENTS");
}

Result<BillCodeDirection> requireDirection(const json& args) {
  const auto it = args.find("direction");
  if (it == args.end() || !it->is_string()) return err(invalidArgument("direction"));
  const auto direction = billing::parseBillCodeDirection(it->get<std::string>());
  if (!direction) return err(invalidArgument("direction"));
  return *direction;
}

// Whole numbers, also when they arrive as 42.0.
std::optional<std::int64_t> wholeNumber(const json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isfinite(d) && std::floor(d) == d && std::abs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// "date": whole seconds since the epoch; absent or null means now.
Result<std::optional<TimePoint>> optionalDate(const json& args) {
  const auto it = args.find("date");
  if (it == args.end() || it->is_null()) return std::optional<TimePoint>{};
  const auto seconds = wholeNumber(*it);
  if (!seconds) return err(invalidArgument("date"));
  return std::optional<TimePoint>{TimePoint{std::chrono::seconds{*seconds}}};
}

// The logged-in user, "direction" and "date" of a numbering command.
struct NumberingArgs {
  SessionUser user;
  BillCodeDirection direction;
  std::optional<TimePoint> date;
};

Result<Patch<std::string>> textField(const json& args, const char* field) {
  const auto it = args.find(field);
  if (it == args.end()) return Patch<std::string>{};
  if (it->is_null()) return Patch<std::string>{std::optional<std::string>{}};
  if (!it->is_string()) return err(invalidArgument(field));
  return Patch<std::string>{it->get<std::string>()};
}

const std::set<std::string, std::less<>> kInvoiceInfoFields = {
    "accountId",    "firstName",     "lastName",     "displayName",         "practiceName",
    "psychotherapyMethod", "profession", "iban",     "bankAccountName",     "paymentDeadlineInDays",
    "addressLine1", "addressLine2",  "addressLine3", "email",               "phone",
    "website",      "invoiceHeading", "helloCashAuthString", "helloCashActiveType", "helloCashTestMode",
};

// Only the account's own fields; anything else (ids, flags, timestamps, unknown
// names) is refused before anything is written.
Result<billing::UpdateInvoiceInfoRequest> parseInvoiceInfo(const json& args) {
  for (const auto& [key, value] : args.items()) {
    if (!kInvoiceInfoFields.contains(key)) {
      return err(makeFailure(FailureKind::Validation, "Unknown field: " + key, "INVALID_ARGUMENTS"));
    }
  }
  billing::UpdateInvoiceInfoRequest r;
  const std::pair<const char*, Patch<std::string> billing::UpdateInvoiceInfoRequest::*> texts[] = {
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
  for (const auto& [name, member] : texts) {
    auto value = textField(args, name);
    if (!value) return err(value.error());
    r.*member = std::move(*value);
  }
  if (const auto it = args.find("paymentDeadlineInDays"); it != args.end()) {
    if (it->is_null()) {
      r.paymentDeadlineInDays = std::optional<std::int64_t>{};
    } else {
      const auto days = wholeNumber(*it);
      if (!days) {
        return err(makeFailure(FailureKind::Validation,
                               "The payment deadline must be a whole number of days from 1 to 9999",
                               "PAYMENT_DEADLINE_INVALID"));
      }
      r.paymentDeadlineInDays = std::optional<std::int64_t>{*days};
    }
  }
  if (const auto it = args.find("helloCashTestMode"); it != args.end()) {
    if (!it->is_boolean()) return err(invalidArgument("helloCashTestMode"));
    r.helloCashTestMode = it->get<bool>();
  }
  return r;
}

class BillingCommands {
 public:
  explicit BillingCommands(const BillingCommandDeps& deps)
      : database_(deps.database), session_(deps.session), useCases_(deps.database, deps.clock) {}

  Result<SessionUser> user() const { return session_.requireUser(); }

  // What the numbering commands share, checked in this order.
  Result<NumberingArgs> numberingArgs(const json& args) const {
    auto user = this->user();
    if (!user) return err(user.error());
    auto direction = requireDirection(args);
    if (!direction) return err(direction.error());
    auto date = optionalDate(args);
    if (!date) return err(date.error());
    return NumberingArgs{std::move(*user), *direction, *date};
  }
  BillingUseCases& useCases() { return useCases_; }

  // The account the command is about: the given id when it is the user's own,
  // else the user's account. Someone else's account reads as not found.
  Result<std::string> accountId(const json& args, const SessionUser& user) {
    if (const auto it = args.find("accountId"); it != args.end() && !it->is_null()) {
      if (!it->is_string()) return err(invalidArgument("accountId"));
      auto account = useCases_.getBillingAccountById(it->get<std::string>());
      if (!account) return err(account.error());
      if (!*account || (*account)->account.userId != user.id) return err(accountNotFound());
      return (*account)->account.id;
    }
    auto id = useCases_.assertSingleActiveBillingAccount(user.id);
    if (!id) return err(id.error());
    if (!*id) return err(accountNotFound());
    return **id;
  }

  // The given format when it belongs to the user's account, else the account's active format.
  Result<std::string> formatId(const json& args, const SessionUser& user) {
    if (const auto it = args.find("formatId"); it != args.end() && !it->is_null()) {
      if (!it->is_string()) return err(invalidArgument("formatId"));
      const std::string id = it->get<std::string>();
      auto owner = database_.withTransaction([&](db::Transaction& tx) -> Result<std::optional<std::string>> {
        billing::BillingStore store(tx);
        auto format = store.getFormat(id);
        if (!format) return err(format.error());
        if (!*format) return std::optional<std::string>{};
        auto account = store.getById((*format)->billingAccountId);
        if (!account) return err(account.error());
        if (!*account) return std::optional<std::string>{};
        return std::optional<std::string>{(*account)->userId};
      });
      if (!owner) return err(owner.error());
      if (*owner != user.id) return err(makeFailure(FailureKind::Database, "Bill code format not found"));
      return id;
    }
    auto account = accountId(args, user);
    if (!account) return err(account.error());
    auto summary = useCases_.getBillingAccountById(*account);
    if (!summary) return err(summary.error());
    if (!*summary || !(*summary)->activeFormat) {
      return err(makeFailure(FailureKind::Database, "Bill code format not found"));
    }
    return (*summary)->activeFormat->id;
  }

  Result<json> summaryJson(const std::string& accountId) {
    auto summary = useCases_.getBillingAccountById(accountId);
    if (!summary) return err(summary.error());
    if (!*summary) return err(accountNotFound());
    return billing::billingSummaryToJson(**summary);
  }

 private:
  static Failure accountNotFound() { return makeFailure(FailureKind::Database, "Billing account not found"); }

  db::DatabaseClient& database_;
  SessionContext& session_;
  BillingUseCases useCases_;
};

}  // namespace

void registerBillingCommands(CommandTable& table, BillingCommandDeps deps) {
  auto c = std::make_shared<BillingCommands>(deps);

  table.add("billing.bootstrapBillingAccount", [c, failures = deps.bootstrapFailures](const json& args) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    std::string country = user->country.value_or("AT");
    if (const auto it = args.find("countryCode"); it != args.end() && !it->is_null()) {
      if (!it->is_string()) return err(invalidArgument("countryCode"));
      country = it->get<std::string>();
    }
    if (country.empty()) country = "AT";
    auto id = c->useCases().bootstrapBillingAccount(user->id, country);
    if (!id) return err(id.error());
    if (failures) failures->clear(user->id);
    return json{{"accountId", *id}};
  });

  // Why the login could not set up the account (null when it could).
  table.add("billing.getBootstrapFailure", [c, failures = deps.bootstrapFailures](const json&) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    const auto message = failures ? failures->messageFor(user->id) : std::nullopt;
    return message ? json(*message) : json(nullptr);
  });

  table.add("billing.createAdditionalBillingAccount", [c](const json&) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    auto created = c->useCases().createAdditionalBillingAccount(user->id, user->country.value_or("AT"));
    if (!created) return err(created.error());
    return json{{"accountId", *created}};
  });

  table.add("billing.assertSingleActiveBillingAccount", [c](const json&) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    auto id = c->useCases().assertSingleActiveBillingAccount(user->id);
    if (!id) return err(id.error());
    return json{{"accountId", *id ? json(**id) : json(nullptr)}};
  });

  table.add("billing.listBillingAccounts", [c](const json&) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    auto accounts = c->useCases().listBillingAccounts(user->id);
    if (!accounts) return err(accounts.error());
    json out = json::array();
    for (const auto& summary : *accounts) out.push_back(billing::billingSummaryToJson(summary));
    return out;
  });

  table.add("billing.getDefaultBillingAccount", [c](const json&) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    auto summary = c->useCases().getDefaultBillingAccount(user->id);
    if (!summary) return err(summary.error());
    return *summary ? billing::billingSummaryToJson(**summary) : json(nullptr);
  });

  table.add("billing.getBillingAccountById", [c](const json& args) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    const auto it = args.find("accountId");
    if (it == args.end() || !it->is_string()) return err(invalidArgument("accountId"));
    auto summary = c->useCases().getBillingAccountById(it->get<std::string>());
    if (!summary) return err(summary.error());
    if (!*summary || (*summary)->account.userId != user->id) return json(nullptr);
    return billing::billingSummaryToJson(**summary);
  });

  table.add("billing.updateInvoiceInformation", [c](const json& args) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    auto request = parseInvoiceInfo(args);
    if (!request) return err(request.error());
    auto id = c->accountId(args, *user);
    if (!id) return err(id.error());
    if (auto updated = c->useCases().updateInvoiceInformation(*id, *request); !updated) return err(updated.error());
    return c->summaryJson(*id);
  });

  table.add("billing.updateTaxProfile", [c](const json& args) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    billing::UpdateTaxProfileRequest request;
    const auto country = args.find("countryCode");
    if (country == args.end() || !(country->is_string() || country->is_null())) {
      return err(invalidArgument("countryCode"));
    }
    request.countryCode = country->is_string() ? country->get<std::string>() : "";
    if (const auto it = args.find("allowedPercentages"); it != args.end() && !it->is_null()) {
      if (!it->is_array()) return err(invalidArgument("allowedPercentages"));
      std::vector<double> percentages;
      for (const auto& p : *it) {
        if (!p.is_number()) return err(invalidArgument("allowedPercentages"));
        percentages.push_back(p.get<double>());
      }
      request.allowedPercentages = std::move(percentages);
    }
    auto id = c->accountId(args, *user);
    if (!id) return err(id.error());
    if (auto updated = c->useCases().updateTaxProfile(*id, request); !updated) return err(updated.error());
    return c->summaryJson(*id);
  });

  table.add("billing.deactivateBillingAccount", [c](const json& args) -> Result<json> {
    auto user = c->user();
    if (!user) return err(user.error());
    auto id = c->accountId(args, *user);
    if (!id) return err(id.error());
    if (auto done = c->useCases().deactivateBillingAccount(*id); !done) return err(done.error());
    return json(nullptr);
  });

  table.add("billing.getVatConfig", [](const json& args) -> Result<json> {
    const auto it = args.find("countryCode");
    if (it != args.end() && !(it->is_string() || it->is_null())) return err(invalidArgument("countryCode"));
    const std::string country = it != args.end() && it->is_string() ? it->get<std::string>() : "";
    return billing::vatConfigToJson(billing::getVatConfig(country));
  });

  table.add("billing.peekNextBillCode", [c](const json& args) -> Result<json> {
    auto request = c->numberingArgs(args);
    if (!request) return err(request.error());
    auto id = c->accountId(args, request->user);
    if (!id) return err(id.error());
    auto code = c->useCases().peekNextBillCode(*id, request->direction, request->date);
    if (!code) return err(code.error());
    return json{{"code", *code}};
  });

  table.add("billing.previewNextBillCode", [c](const json& args) -> Result<json> {
    auto request = c->numberingArgs(args);
    if (!request) return err(request.error());
    auto format = c->formatId(args, request->user);
    if (!format) return err(format.error());
    auto code = c->useCases().previewNextBillCode(*format, request->direction, request->date);
    if (!code) return err(code.error());
    return json{{"code", *code}};
  });

  table.add("billing.getLastBillCode", [c](const json& args) -> Result<json> {
    auto request = c->numberingArgs(args);
    if (!request) return err(request.error());
    auto format = c->formatId(args, request->user);
    if (!format) return err(format.error());
    auto code = c->useCases().getLastBillCode(*format, request->direction, request->date);
    if (!code) return err(code.error());
    return json{{"code", *code ? json(**code) : json(nullptr)}};
  });

  table.add("billing.setBillCodeStartOffset", [c](const json& args) -> Result<json> {
    auto request = c->numberingArgs(args);
    if (!request) return err(request.error());
    const auto it = args.find("startOffset");
    const auto offset = it == args.end() ? std::nullopt : wholeNumber(*it);
    if (!offset) {
      return err(makeFailure(FailureKind::Validation, "Start offset must be a non-negative integer",
                             "BILL_CODE_START_OFFSET_INVALID"));
    }
    auto id = c->accountId(args, request->user);
    if (!id) return err(id.error());
    if (auto set = c->useCases().setBillCodeStartOffset(*id, request->direction, *offset, request->date); !set) {
      return err(set.error());
    }
    return c->summaryJson(*id);
  });
}

}  // namespace caravell
