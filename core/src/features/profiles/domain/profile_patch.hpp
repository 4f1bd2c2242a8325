#pragma once
// A change to a profile: only the fields it carries are written, an empty value
// clears a column. The command layer reads it from the page and checks each value;
// the use case checks the rules that need the stored profile.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/value.hpp"
#include "features/profiles/domain/profile.hpp"

namespace caravell::profiles {

// The fields a change may write besides the names, and their columns. Column names
// come only from here, never from the page.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 23> kWritableColumns = {{
    {"profileNumber", "profile_number"},
    {"birthDate", "birth_date"},
    {"gender", "gender"},
    {"avatarPath", "avatar_path"},
    {"insuranceNumber", "insurance_number"},
    {"phoneNumber", "phone_number"},
    {"email", "email"},
    {"addressLine1", "address_line_1"},
    {"addressLine2", "address_line_2"},
    {"addressLine3", "address_line_3"},
    {"middleName", "middle_name"},
    {"company", "company"},
    {"positionInCompany", "position_in_company"},
    {"title", "title"},
    {"postNominalTitle", "post_nominal_title"},
    {"healthInsurance", "health_insurance"},
    {"generalPractitioner", "general_practitioner"},
    {"notes", "notes"},
    {"isActive", "is_active"},
    {"invoiceTemplate", "invoice_template"},
    {"customInvoicePassword", "custom_invoice_password"},
    {"serviceSelectedTemplate", "service_selected_template"},
    {"connectCallId", "connect_call_id"},
}};

// The keys of the invoice recipient. "orderedFields" and "customFields" hold the
// page's own JSON text for the recipient form.
inline constexpr std::array<std::string_view, 20> kInvoiceRecipientKeys = {
    "isActive", "firstName", "lastName", "middleName", "codeName", "birthDate", "insuranceNumber",
    "phoneNumber", "email", "addressLine1", "addressLine2", "addressLine3", "company", "positionInCompany",
    "title", "postNominalTitle", "healthInsurance", "generalPractitioner", "orderedFields", "customFields"};

// A partial recipient: carried keys are written, the others keep their value.
struct InvoiceRecipientPatch {
  std::optional<bool> isActive;
  // Key → text, or nothing to clear it. A birth date is ISO-8601 text.
  std::vector<std::pair<std::string, std::optional<std::string>>> texts;
};

struct ProfilePatch {
  // As given; blank ones are refused by the update.
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> codeName;
  // What the page sends with a name change. Accepted, but the update decides by itself
  // whether the code name follows the names (only while it is the generated one).
  bool regenerateCodeName = false;
  // Every other field, checked and converted: column name and value.
  std::vector<std::pair<std::string, db::Value>> columns;
  std::optional<OrderedFieldsData> orderedFields;
  std::optional<std::vector<CustomFieldEntry>> customFields;
  // Present: nothing removes the recipient, a patch is merged onto it.
  std::optional<std::optional<InvoiceRecipientPatch>> invoiceRecipient;

  bool sets(std::string_view column) const;
  bool empty() const;
};

// The column of a writable field ("middleName" → "middle_name").
std::optional<std::string_view> writableColumn(std::string_view field);
// The column of a predefined optional field; nothing for any other field.
std::optional<std::string> predefinedFieldColumn(std::string_view field);

// "YYYY-MM-DD" → UTC midnight of that day in whole seconds; nothing for anything else.
std::optional<std::int64_t> parseIsoDay(std::string_view text);

}  // namespace caravell::profiles
