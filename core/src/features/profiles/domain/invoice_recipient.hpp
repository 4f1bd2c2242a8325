#pragma once
// The optional third person who receives a client's invoices, kept as JSON on the profile row.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace caravell::profiles {

inline constexpr std::array<std::string_view, 20> kInvoiceRecipientKeys = {
    "isActive", "firstName", "lastName", "middleName", "codeName", "birthDate", "insuranceNumber",
    "phoneNumber", "email", "addressLine1", "addressLine2", "addressLine3", "company", "positionInCompany",
    "title", "postNominalTitle", "healthInsurance", "generalPractitioner", "orderedFields", "customFields"};

// The stored column as an object with every key (missing ones null, a missing isActive
// false), or null when there is no recipient or the text is not a JSON object.
nlohmann::json readInvoiceRecipient(const std::optional<std::string>& column);

// Merges a partial recipient onto the stored one: carried keys are written (null clears),
// the others keep their value. Unknown keys and values of the wrong type are refused.
// A birth date given as whole seconds is kept as ISO-8601 text.
Result<nlohmann::json> mergeInvoiceRecipient(const nlohmann::json& stored, const nlohmann::json& patch);

}  // namespace caravell::profiles
