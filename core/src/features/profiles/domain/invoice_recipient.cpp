/*
 * Reads the invoice recipient stored as JSON text into an object that holds every known key. It
 * also merges a page's partial recipient onto that object after checking each key and value.
 * readInvoiceRecipient starts from emptyRecipient, so a read recipient always carries the full key
 * set. mergeInvoiceRecipient falls back to the same defaults when nothing is stored.
 */
#include "features/profiles/domain/invoice_recipient.hpp"

#include <algorithm>
#include <chrono>

#include "common/unicode_text.hpp"
#include "platform/clock.hpp"

namespace caravell::profiles {
namespace {

constexpr std::size_t kMaxRecipientTextLength = 10'000;

Failure invalid(std::string message) {
  return makeFailure(FailureKind::Validation, std::move(message), "INVALID_INVOICE_RECIPIENT");
}

nlohmann::json emptyRecipient() {
  nlohmann::json out = nlohmann::json::object();
  for (auto key : kInvoiceRecipientKeys) out[std::string(key)] = nullptr;
  out["isActive"] = false;
  return out;
}

}  // namespace

nlohmann::json readInvoiceRecipient(const std::optional<std::string>& column) {
  if (!column || column->empty()) return nullptr;
  // Parsing with exceptions off yields a discarded value instead of throwing, so broken text reads
  // as no recipient.
  auto parsed = nlohmann::json::parse(*column, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return nullptr;
  nlohmann::json out = emptyRecipient();
  for (auto key : kInvoiceRecipientKeys) {
    const auto it = parsed.find(std::string(key));
    // Stored keys that are not in kInvoiceRecipientKeys are dropped here.
    if (it != parsed.end()) out[std::string(key)] = *it;
  }
  // A stored isActive of 1 or 0 becomes true or false; null, text and any other non-boolean become
  // false.
  if (!out["isActive"].is_boolean()) out["isActive"] = out["isActive"].is_number() && out["isActive"] != 0;
  return out;
}

Result<nlohmann::json> mergeInvoiceRecipient(const nlohmann::json& stored, const nlohmann::json& patch) {
  if (!patch.is_object()) return err(invalid("The invoice recipient must be an object"));
  nlohmann::json merged = stored.is_object() ? stored : emptyRecipient();
  for (const auto& [key, value] : patch.items()) {
    // The first unknown key fails the whole merge, and the fields merged before it are discarded
    // with it.
    if (std::ranges::find(kInvoiceRecipientKeys, key) == kInvoiceRecipientKeys.end()) {
      return err(invalid("Unknown invoice recipient field: " + key));
    }
    if (key == "isActive") {
      if (!value.is_boolean()) return err(invalid("isActive must be true or false"));
      merged[key] = value;
    } else if (key == "birthDate") {
      if (value.is_null()) {
        merged[key] = nullptr;
      } else if (value.is_number_integer()) {
        // Whole seconds are turned into ISO-8601 text, so a birthDate taken from a patch is either
        // text or null.
        merged[key] = formatIsoTimestamp(TimePoint{std::chrono::seconds{value.get<std::int64_t>()}});
      } else if (value.is_string() && parseIsoTimestamp(value.get_ref<const std::string&>())) {
        merged[key] = value;
      } else {
        return err(invalid("birthDate must be an ISO-8601 time or whole seconds"));
      }
    } else {
      if (!value.is_null() && !value.is_string()) return err(invalid(key + " must be text or null"));
      if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (!isValidUtf8(text) || text.size() > kMaxRecipientTextLength) return err(invalid(key + " is too long or not text"));
      }
      merged[key] = value;
    }
  }
  return merged;
}

}  // namespace caravell::profiles
