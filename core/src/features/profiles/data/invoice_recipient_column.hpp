#pragma once
// The optional third person who receives a client's invoices, kept as a JSON object
// in the profile row's `invoice_recipient_data` column.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "features/profiles/domain/profile_patch.hpp"

namespace caravell::profiles {

// The stored column as an object with every key (missing ones null, a missing isActive
// false), or null when there is no recipient or the text is not a JSON object.
nlohmann::json readInvoiceRecipient(const std::optional<std::string>& column);

// The column text after a change: carried keys are written (an empty value clears),
// the others keep their value.
std::string mergeInvoiceRecipient(const nlohmann::json& stored, const InvoiceRecipientPatch& patch);

}  // namespace caravell::profiles
