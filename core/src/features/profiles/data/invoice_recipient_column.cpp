/*
 * Turns the stored invoice recipient text into a full object of known keys, and writes a patch
 * back over it as JSON text.
 */
#include "features/profiles/data/invoice_recipient_column.hpp"

namespace caravell::profiles {
namespace {

nlohmann::json emptyRecipient() {
  nlohmann::json out = nlohmann::json::object();
  for (auto key : kInvoiceRecipientKeys) out[std::string(key)] = nullptr;
  out["isActive"] = false;
  return out;
}

}  // namespace

nlohmann::json readInvoiceRecipient(const std::optional<std::string>& column) {
  if (!column || column->empty()) return nullptr;
  auto parsed = nlohmann::json::parse(*column, nullptr, false);
  // The parse throws no exceptions, so unreadable text or a non-object answers null instead of
  // failing.
  if (parsed.is_discarded() || !parsed.is_object()) return nullptr;
  nlohmann::json out = emptyRecipient();
  for (auto key : kInvoiceRecipientKeys) {
    const auto it = parsed.find(std::string(key));
    if (it != parsed.end()) out[std::string(key)] = *it;
  }
  // A numeric isActive becomes a boolean: 0 gives false and any other number true. Any other
  // non-boolean value gives false.
  if (!out["isActive"].is_boolean()) out["isActive"] = out["isActive"].is_number() && out["isActive"] != 0;
  return out;
}

std::string mergeInvoiceRecipient(const nlohmann::json& stored, const InvoiceRecipientPatch& patch) {
  nlohmann::json merged = stored.is_object() ? stored : emptyRecipient();
  if (patch.isActive) merged["isActive"] = *patch.isActive;
  for (const auto& [key, value] : patch.texts) merged[key] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  return merged.dump();
}

}  // namespace caravell::profiles
