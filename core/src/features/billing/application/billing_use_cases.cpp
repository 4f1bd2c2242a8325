/*
 * Billing operations over BillingStore: one billing account per user, its invoice and tax details,
 * and yearly bill code numbering for each direction. Account operations each open their own
 * transaction on database_. Numbering operations come in pairs: one takes the caller's
 * db::Transaction, so a code can be drawn in the same transaction that stores a bill, and a
 * wrapper opens a transaction of its own. A code's number is the format's startNumber plus the
 * sequence's startOffset plus its counter for the local year of the given date, rendered through
 * the format's pattern.
 */
#include "features/billing/application/billing_use_cases.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "common/logger.hpp"
#include "common/unicode_text.hpp"
#include "features/billing/domain/iban.hpp"
#include "platform/uuid.hpp"

namespace caravell::billing {
namespace {

// maskSecret shows kMask, a run of this bullet, for any non-empty secret; updateInvoiceInformation
// reads kMask coming back as "unchanged".
constexpr std::string_view kMaskBullet = "\xE2\x80\xA2";  // •
constexpr std::string_view kMask = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";

Logger& log() {
  static Logger logger = createLogger("billing");
  return logger;
}

// Upper-cases byte by byte and ASCII only; it is used on country codes.
std::string upper(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "Jörg" is 5 bytes but 4 code
// points.
std::size_t codePoints(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

// Trimmed; blank text is stored as null.
Patch<std::string> cleanText(const Patch<std::string>& patch) {
  // A patch that is absent (leave as is) or set to null passes through unchanged. Only text is
  // trimmed, and text that trims to nothing becomes the null state.
  if (!patch || !*patch) return patch;
  std::string value = trimText(**patch);
  if (value.empty()) return std::optional<std::string>{};
  return std::optional<std::string>{std::move(value)};
}

Failure validation(std::string message, std::string code) {
  return makeFailure(FailureKind::Validation, std::move(message), std::move(code));
}

Failure formatNotFound() { return makeFailure(FailureKind::NotFound, "Bill code format not found"); }
Failure accountNotFound() { return makeFailure(FailureKind::NotFound, "Billing account not found"); }

// "AT" and "DE" as they are, anything else as "" (no VAT defaults).
std::string storedCountry(std::string_view countryCode) { return getVatConfig(upper(trimText(countryCode))).countryCode; }

const BillCodeSequence* findSequence(const std::vector<BillCodeSequence>& sequences, int year,
                                     BillCodeDirection direction) {
  const auto it = std::ranges::find_if(
      sequences, [&](const BillCodeSequence& s) { return s.year == year && s.direction == direction; });
  return it == sequences.end() ? nullptr : &*it;
}

// A year's first sequence: no numbers yet, no baseline.
BillCodeSequence newSequence(const std::string& formatId, int year, BillCodeDirection direction) {
  BillCodeSequence sequence;
  sequence.formatId = formatId;
  sequence.year = year;
  sequence.direction = direction;
  return sequence;
}

}  // namespace

// The mask has the same length whatever the secret, so the secret's length does not show; an empty
// secret stays empty.
std::string maskSecret(const std::string& secret) { return secret.empty() ? std::string() : std::string(kMask); }

BillingUseCases::BillingUseCases(db::DatabaseClient& database, const Clock& clock, TimeZone zone)
    : database_(database), clock_(clock), zone_(std::move(zone)) {}

std::int64_t BillingUseCases::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

// ---- accounts ----

Result<std::string> BillingUseCases::bootstrapBillingAccount(const std::string& userId,
                                                             const std::string& countryCode) {
  if (userId.empty()) return err(validation("A billing account needs a user", "INVALID_ARGUMENTS"));
  // Looking and creating in one transaction: a second caller waits for the lane
  // and then finds the account the first one made.
  auto created = database_.withTransaction([&](db::Transaction& tx) -> Result<std::string> {
    BillingStore store(tx);
    auto accounts = store.findAllByUser(userId);
    if (!accounts) return err(accounts.error());
    // A duplicate account is logged, not refused, and the first account returned is used.
    if (accounts->size() > 1) {
      nlohmann::json ids = nlohmann::json::array();
      for (const auto& a : *accounts) ids.push_back(a.id);
      log().error("More than one active billing account observed — invariant violated", ids);
    }
    if (!accounts->empty()) return accounts->front().id;

    // The country goes through storedCountry, so an unknown code gives an account without VAT
    // defaults.
    const VatConfig vat = getVatConfig(storedCountry(countryCode));
    const std::int64_t now = nowSeconds();
    // A new account is the default one and is filled with the placeholder issuer details from
    // ExampleIssuer until the user edits them.
    CreateBillingAccountData account{
        .id = newUuidV4(),
        .userId = userId,
        .isDefault = true,
        .countryCode = vat.countryCode,
        .allowedPercentages = vat.allowedPercentages,
        .displayName = std::nullopt,
        .preferredExportFormat = std::nullopt,
        .firstName = std::string(ExampleIssuer::firstName),
        .lastName = std::string(ExampleIssuer::lastName),
        .psychotherapyMethod = std::string(ExampleIssuer::psychotherapyMethod),
        .profession = std::string(ExampleIssuer::profession),
        .iban = std::string(ExampleIssuer::iban),
        .addressLine1 = std::string(ExampleIssuer::addressLine1),
        .addressLine2 = std::string(ExampleIssuer::addressLine2),
    };
    // The new account's numbering format uses the default pattern and starts at 0.
    CreateBillCodeFormatData format{.id = newUuidV4(),
                                    .billingAccountId = account.id,
                                    .pattern = std::string(kDefaultBillCodePattern),
                                    .startNumber = 0};
    // The account and its format are created together, with the current local year passed along.
    if (auto made = store.create(account, format, localDayOf(clock_.now(), zone_).year, now); !made) {
      return err(made.error());
    }
    log().info("Billing account created");
    return account.id;
  });
  // Success, or any failure other than BillingAccountAlreadyExists, is returned as it is.
  if (created || !created.error().is(FailureKind::BillingAccountAlreadyExists)) return created;

  // Only reachable when the account arrived from outside this lane (another
  // connection on the file): the unique index kept it to one; take that one.
  auto winner = database_.withTransaction([&](db::Transaction& tx) { return BillingStore(tx).getDefault(userId); });
  if (!winner) return err(winner.error());
  // The constraint fired but no default row can be seen; this is reported as a database failure.
  if (!*winner) {
    return err(FailureKind::Database, "Billing account bootstrap failed: constraint violated but no row found");
  }
  return (*winner)->id;
}

// Refuses whatever arguments it gets.
Result<std::string> BillingUseCases::createAdditionalBillingAccount(const std::string&, const std::string&) {
  return err(makeFailure(FailureKind::FeatureDisabled,
                         "Creating additional billing accounts is disabled \xE2\x80\x94 exactly one billing account "
                         "is enforced per user."));
}

Result<std::optional<std::string>> BillingUseCases::assertSingleActiveBillingAccount(const std::string& userId) {
  auto accounts =
      database_.withTransaction([&](db::Transaction& tx) { return BillingStore(tx).findAllByUser(userId); });
  if (!accounts) return err(accounts.error());
  // No account is not a failure: it gives an empty optional.
  if (accounts->empty()) return std::optional<std::string>{};
  if (accounts->size() > 1) {
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& a : *accounts) ids.push_back(a.id);
    log().error("More than one active billing account observed — invariant violated", ids);
  }
  return std::optional<std::string>{accounts->front().id};
}

Result<BillingAccountSummary> BillingUseCases::summarize(BillingStore& store, const BillingAccount& account) {
  BillingAccountSummary summary;
  summary.account = account;
  // An account without a country code uses the "" VAT configuration.
  summary.vat = getVatConfig(account.countryCode.value_or(""));
  summary.readiness = describeBillingAccountReadiness(account);
  const LocalDay today = localDayOf(clock_.now(), zone_);
  summary.year = today.year;

  // A numbering read that fails leaves the numbering empty; the account still shows.
  auto format = store.getActiveFormat(account.id);
  if (!format) {
    log().warn("Could not read the bill code format", format.error());
    return summary;
  }
  // When there is no active format, the summary comes back without numbering.
  if (!*format) return summary;
  auto sequences = store.getActiveSequences((*format)->id);
  if (!sequences) {
    log().warn("Could not read the bill code sequences", sequences.error());
    return summary;
  }
  const BillCodeFormat& f = **format;
  BillCodeFormatSummary formatSummary{f.id, f.pattern, f.startNumber, f.active, {}};
  for (const auto& s : *sequences) {
    formatSummary.sequences.push_back({s.year, s.direction, s.counter, s.startOffset, s.active});
  }
  summary.activeFormat = std::move(formatSummary);

  // Both directions are computed for the current local year; when a year has no sequence yet,
  // nextNumber and lastNumber receive nullptr.
  for (auto direction : {BillCodeDirection::Income, BillCodeDirection::Expense}) {
    const BillCodeSequence* sequence = findSequence(*sequences, today.year, direction);
    DirectionNumbering& numbering = direction == BillCodeDirection::Income ? summary.income : summary.expense;
    numbering.nextCodePreview = renderBillCode(f.pattern, direction, nextNumber(f, sequence), today.year, today);
    if (const auto last = lastNumber(f, sequence)) {
      numbering.lastCode = renderBillCode(f.pattern, direction, *last, today.year, today);
    }
    numbering.startOffset = sequence ? sequence->startOffset : 0;
    // The start offset is locked once the year has issued a code, because setBillCodeStartOffset
    // then refuses.
    numbering.locked = sequence && sequence->counter > 0;
  }
  return summary;
}

Result<std::vector<BillingAccountSummary>> BillingUseCases::listBillingAccounts(const std::string& userId) {
  return database_.withTransaction([&](db::Transaction& tx) -> Result<std::vector<BillingAccountSummary>> {
    BillingStore store(tx);
    auto accounts = store.findAllByUser(userId);
    if (!accounts) return err(accounts.error());
    std::vector<BillingAccountSummary> out;
    for (const auto& account : *accounts) {
      auto summary = summarize(store, account);
      if (!summary) return err(summary.error());
      out.push_back(std::move(*summary));
    }
    return out;
  });
}

Result<std::optional<BillingAccountSummary>> BillingUseCases::getDefaultBillingAccount(const std::string& userId) {
  return database_.withTransaction([&](db::Transaction& tx) -> Result<std::optional<BillingAccountSummary>> {
    BillingStore store(tx);
    auto account = store.getDefault(userId);
    if (!account) return err(account.error());
    if (!*account) return std::optional<BillingAccountSummary>{};
    auto summary = summarize(store, **account);
    if (!summary) return err(summary.error());
    return std::optional<BillingAccountSummary>{std::move(*summary)};
  });
}

Result<std::optional<BillingAccountSummary>> BillingUseCases::getBillingAccountById(const std::string& accountId) {
  return database_.withTransaction([&](db::Transaction& tx) -> Result<std::optional<BillingAccountSummary>> {
    BillingStore store(tx);
    auto account = store.getById(accountId);
    if (!account) return err(account.error());
    if (!*account) return std::optional<BillingAccountSummary>{};
    auto summary = summarize(store, **account);
    if (!summary) return err(summary.error());
    return std::optional<BillingAccountSummary>{std::move(*summary)};
  });
}

Result<void> BillingUseCases::updateInvoiceInformation(const std::string& accountId,
                                                       const UpdateInvoiceInfoRequest& request) {
  UpdateBillingAccountData data;
  data.firstName = cleanText(request.firstName);
  data.lastName = cleanText(request.lastName);
  data.displayName = cleanText(request.displayName);
  data.practiceName = cleanText(request.practiceName);
  data.psychotherapyMethod = cleanText(request.psychotherapyMethod);
  data.profession = cleanText(request.profession);
  data.addressLine1 = cleanText(request.addressLine1);
  data.addressLine2 = cleanText(request.addressLine2);
  data.addressLine3 = cleanText(request.addressLine3);
  data.email = cleanText(request.email);
  data.phone = cleanText(request.phone);
  data.website = cleanText(request.website);
  data.invoiceHeading = cleanText(request.invoiceHeading);
  data.helloCashTestMode = request.helloCashTestMode;

  data.iban = cleanText(request.iban);
  // Only an IBAN patch set to text is checked, and what gets stored is the normalised form from
  // checkIban.
  if (data.iban && *data.iban) {
    const IbanCheck check = checkIban(**data.iban);
    if (!check.normalized) {
      // A format problem and a check-digit mismatch get different messages but the same code.
      return err(validation(*check.problem == IbanProblem::Format
                                ? "IBAN is not valid: it must start with a country code and check digits"
                                : "IBAN is not valid: the check digits do not match",
                            "IBAN_INVALID"));
    }
    data.iban = std::optional<std::string>{*check.normalized};
  }

  data.bankAccountName = cleanText(request.bankAccountName);
  // The limit counts code points, not bytes, so a name with accented letters gets the full number
  // of characters.
  if (data.bankAccountName && *data.bankAccountName &&
      codePoints(**data.bankAccountName) > kBankAccountNameMaxLength) {
    return err(validation("The account holder may have at most 70 characters", "BANK_ACCOUNT_NAME_TOO_LONG"));
  }

  data.paymentDeadlineInDays = request.paymentDeadlineInDays;
  // The deadline must be from 1 to kMaxPaymentDeadlineInDays inclusive; a null patch clears it
  // without any check.
  if (data.paymentDeadlineInDays && *data.paymentDeadlineInDays &&
      (**data.paymentDeadlineInDays < 1 || **data.paymentDeadlineInDays > kMaxPaymentDeadlineInDays)) {
    return err(validation("The payment deadline must be a whole number of days from 1 to 9999",
                          "PAYMENT_DEADLINE_INVALID"));
  }

  data.helloCashActiveType = cleanText(request.helloCashActiveType);
  // Only "none" and "hellocash" are accepted; a null patch passes.
  if (data.helloCashActiveType && *data.helloCashActiveType && **data.helloCashActiveType != "none" &&
      **data.helloCashActiveType != "hellocash") {
    return err(validation("Unknown cash register type", "INVALID_ARGUMENTS"));
  }

  data.helloCashAuthString = cleanText(request.helloCashAuthString);
  if (data.helloCashAuthString && *data.helloCashAuthString) {
    const std::string& token = **data.helloCashAuthString;
    // The exact mask means "unchanged", so the field is dropped from the update. Any other text
    // that contains a bullet is a partly masked token and is refused.
    if (token == kMask) {
      data.helloCashAuthString.reset();  // the page sent the mask back: unchanged
    } else if (token.find(kMaskBullet) != std::string::npos) {
      return err(validation("Paste the complete API token", "CASH_REGISTER_TOKEN_MASKED"));
    }
  }

  return database_.withTransaction([&](db::Transaction& tx) -> Result<void> {
    BillingStore store(tx);
    // The IBAN is checked for uniqueness against other accounts in the same transaction as the
    // update, leaving this account out.
    if (data.iban && *data.iban) {
      auto inUse = store.isIbanInUse(**data.iban, accountId);
      if (!inUse) return err(inUse.error());
      if (*inUse) return err(FailureKind::IbanAlreadyInUse);
    }
    return store.update(accountId, data, nowSeconds());
  });
}

Result<void> BillingUseCases::updateTaxProfile(const std::string& accountId, const UpdateTaxProfileRequest& request) {
  // An unknown country resolves to "" and takes its default percentages from that configuration.
  const VatConfig vat = getVatConfig(storedCountry(request.countryCode));
  // Percentages given in the request replace the country's defaults, and each must be finite and
  // within 0–100.
  std::vector<double> percentages = request.allowedPercentages.value_or(vat.allowedPercentages);
  for (double p : percentages) {
    if (!std::isfinite(p) || p < 0 || p > 100) {
      return err(validation("VAT percentages must be numbers from 0 to 100", "VAT_PERCENTAGES_INVALID"));
    }
  }
  UpdateBillingAccountData data;
  data.countryCode = std::optional<std::string>{vat.countryCode};
  data.allowedPercentages = std::optional<std::vector<double>>{std::move(percentages)};
  return database_.withTransaction(
      [&](db::Transaction& tx) { return BillingStore(tx).update(accountId, data, nowSeconds()); });
}

Result<void> BillingUseCases::deactivateBillingAccount(const std::string& accountId) {
  return database_.withTransaction([&](db::Transaction& tx) -> Result<void> {
    BillingStore store(tx);
    auto account = store.getById(accountId);
    if (!account) return err(account.error());
    if (!*account) return err(accountNotFound());
    auto accounts = store.findAllByUser((*account)->userId);
    if (!accounts) return err(accounts.error());
    // The last remaining account of its user cannot be removed.
    if (accounts->size() <= 1) return err(FailureKind::CannotDeleteLastBillingAccount);
    return store.softDelete(accountId, nowSeconds());
  });
}

Result<std::optional<std::vector<double>>> BillingUseCases::allowedVatPercentages(const std::string& userId) {
  auto account = database_.withTransaction([&](db::Transaction& tx) { return BillingStore(tx).getDefault(userId); });
  if (!account) return err(account.error());
  // Having no account and having an empty list both give an empty optional.
  if (!*account || (*account)->allowedPercentages.empty()) return std::optional<std::vector<double>>{};
  return std::optional<std::vector<double>>{(*account)->allowedPercentages};
}

// ---- numbering, inside the caller's transaction ----

Result<std::string> BillingUseCases::generateNextBillCode(db::Transaction& tx, const std::string& formatId,
                                                          BillCodeDirection direction, std::optional<TimePoint> date) {
  BillingStore store(tx);
  const LocalDay day = localDayOf(date.value_or(clock_.now()), zone_);
  auto format = store.getFormat(formatId);
  if (!format) return err(format.error());
  if (!*format) return err(formatNotFound());
  // Whatever its flag: an inactive row must refuse, not be shadowed by a new one.
  auto existing = store.getSequence(formatId, day.year, direction);
  if (!existing) return err(existing.error());
  // On first use in a year a fresh sequence is made, with counter 0 and no offset.
  BillCodeSequence sequence = existing->value_or(newSequence(formatId, day.year, direction));
  if (!sequence.active) return err(FailureKind::BillCodeSequenceInactive);

  // With startNumber 0, startOffset 120 and counter 4, the counter becomes 5 and the number is
  // 125.
  sequence.counter += 1;
  const std::int64_t number = (*format)->startNumber + sequence.startOffset + sequence.counter;
  const std::string code = renderBillCode((*format)->pattern, direction, number, day.year, day);
  // The counter is written before returning; if the caller's transaction rolls back, the increment
  // is undone with it.
  if (auto written = store.upsertSequence(sequence, nowSeconds()); !written) return err(written.error());
  return code;
}

Result<std::string> BillingUseCases::previewNextBillCode(db::Transaction& tx, const std::string& formatId,
                                                         BillCodeDirection direction, std::optional<TimePoint> date) {
  BillingStore store(tx);
  const LocalDay day = localDayOf(date.value_or(clock_.now()), zone_);
  auto format = store.getFormat(formatId);
  if (!format) return err(format.error());
  if (!*format) return err(formatNotFound());
  auto sequence = store.getSequence(formatId, day.year, direction);
  if (!sequence) return err(sequence.error());
  const BillCodeSequence* s = *sequence ? &**sequence : nullptr;
  // Previews only: unlike generateNextBillCode it writes nothing and does not check the active
  // flag.
  return renderBillCode((*format)->pattern, direction, nextNumber(**format, s), day.year, day);
}

Result<std::string> BillingUseCases::peekNextBillCode(db::Transaction& tx, const std::string& billingAccountId,
                                                      BillCodeDirection direction, std::optional<TimePoint> date) {
  auto format = BillingStore(tx).getActiveFormat(billingAccountId);
  if (!format) return err(format.error());
  if (!*format) return err(formatNotFound());
  // Resolves the account's active format, then previews exactly as previewNextBillCode does.
  return previewNextBillCode(tx, (*format)->id, direction, date);
}

Result<std::optional<std::string>> BillingUseCases::getLastBillCode(db::Transaction& tx, const std::string& formatId,
                                                                    BillCodeDirection direction,
                                                                    std::optional<TimePoint> date) {
  BillingStore store(tx);
  const LocalDay day = localDayOf(date.value_or(clock_.now()), zone_);
  auto format = store.getFormat(formatId);
  if (!format) return err(format.error());
  if (!*format) return err(formatNotFound());
  auto sequence = store.getSequence(formatId, day.year, direction);
  if (!sequence) return err(sequence.error());
  const auto last = lastNumber(**format, *sequence ? &**sequence : nullptr);
  if (!last) return std::optional<std::string>{};
  return std::optional<std::string>{renderBillCode((*format)->pattern, direction, *last, day.year, day)};
}

Result<void> BillingUseCases::rollbackLastBillCode(db::Transaction& tx, const std::string& formatId,
                                                   BillCodeDirection direction, std::optional<TimePoint> date) {
  BillingStore store(tx);
  const int year = localDayOf(date.value_or(clock_.now()), zone_).year;
  auto existing = store.getSequence(formatId, year, direction);
  if (!existing) return err(existing.error());
  // There is nothing to roll back when the year has no sequence or its counter is 0.
  if (!*existing || (*existing)->counter <= 0) return err(FailureKind::BillCodeRollback);
  BillCodeSequence sequence = **existing;
  if (!sequence.active) return err(FailureKind::BillCodeSequenceInactive);

  const std::int64_t before = sequence.counter;
  // Only the highest number is freed, so the next generateNextBillCode produces the same code
  // again.
  sequence.counter -= 1;
  if (auto written = store.upsertSequence(sequence, nowSeconds()); !written) return err(written.error());
  log().info("Bill code rolled back (number freed for reuse)",
             nlohmann::json{{"formatId", formatId},
                            {"direction", toString(direction)},
                            {"year", year},
                            {"oldCounter", before},
                            {"newCounter", sequence.counter}});
  return {};
}

Result<void> BillingUseCases::setBillCodeStartOffset(db::Transaction& tx, const std::string& billingAccountId,
                                                     BillCodeDirection direction, std::int64_t startOffset,
                                                     std::optional<TimePoint> date) {
  // The offset's range is checked before anything is read.
  if (startOffset < 0) {
    return err(validation("Start offset must be a non-negative integer", "BILL_CODE_START_OFFSET_INVALID"));
  }
  if (startOffset > kMaxBillCodeStartOffset) {
    return err(validation("Start offset is too large", "BILL_CODE_START_OFFSET_INVALID"));
  }
  BillingStore store(tx);
  const int year = localDayOf(date.value_or(clock_.now()), zone_).year;
  auto format = store.getActiveFormat(billingAccountId);
  if (!format) return err(format.error());
  if (!*format) return err(formatNotFound());
  auto existing = store.getSequence((*format)->id, year, direction);
  if (!existing) return err(existing.error());
  BillCodeSequence sequence = existing->value_or(newSequence((*format)->id, year, direction));
  // The offset is refused once this year has drawn a code, so codes already issued keep their
  // numbers; this check comes before the active check.
  if (sequence.counter > 0) return err(FailureKind::BillCodeStartOffsetLocked);
  if (!sequence.active) return err(FailureKind::BillCodeSequenceInactive);

  // With startNumber 0 and an offset of 200, the year's first generated code gets the number 201.
  sequence.startOffset = startOffset;
  if (auto written = store.upsertSequence(sequence, nowSeconds()); !written) return err(written.error());
  log().info("Bill code start offset set (adoption baseline)",
             nlohmann::json{{"direction", toString(direction)}, {"year", year}, {"startOffset", startOffset}});
  return {};
}

// ---- numbering, each in a transaction of its own ----

Result<std::string> BillingUseCases::peekNextBillCode(const std::string& billingAccountId,
                                                      BillCodeDirection direction, std::optional<TimePoint> date) {
  // The wrappers below each run their transaction-taking counterpart in a transaction of their
  // own.
  return database_.withTransaction(
      [&](db::Transaction& tx) { return peekNextBillCode(tx, billingAccountId, direction, date); });
}

Result<std::string> BillingUseCases::previewNextBillCode(const std::string& formatId, BillCodeDirection direction,
                                                         std::optional<TimePoint> date) {
  return database_.withTransaction(
      [&](db::Transaction& tx) { return previewNextBillCode(tx, formatId, direction, date); });
}

Result<std::optional<std::string>> BillingUseCases::getLastBillCode(const std::string& formatId,
                                                                    BillCodeDirection direction,
                                                                    std::optional<TimePoint> date) {
  return database_.withTransaction(
      [&](db::Transaction& tx) { return getLastBillCode(tx, formatId, direction, date); });
}

Result<void> BillingUseCases::setBillCodeStartOffset(const std::string& billingAccountId, BillCodeDirection direction,
                                                     std::int64_t startOffset, std::optional<TimePoint> date) {
  return database_.withTransaction([&](db::Transaction& tx) {
    return setBillCodeStartOffset(tx, billingAccountId, direction, startOffset, date);
  });
}

Result<> ensureBillingAccount(db::DatabaseClient& database, const std::string& userId, const std::string& country) {
  // A blank country becomes "AT"; any other value is passed as given, and storedCountry trims it
  // later.
  const std::string countryCode = trimText(country).empty() ? std::string("AT") : country;
  // Only success or failure is passed on; the account id is dropped.
  auto id = BillingUseCases(database).bootstrapBillingAccount(userId, countryCode);
  if (!id) return err(id.error());
  return {};
}

}  // namespace caravell::billing
