#pragma once
// A client of the practice and what the profile screens read and write about them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace caravell::profiles {

inline constexpr std::array<std::string_view, 4> kGenders = {"male", "female", "diverse", "not_given"};

// Always shown on the personal-data form.
inline constexpr std::array<std::string_view, 11> kFixedProfileFields = {
    "firstName", "lastName", "codeName", "insuranceNumber", "birthDate", "gender",
    "phoneNumber", "email", "addressLine1", "addressLine2", "addressLine3"};
// Shown only when listed in the field mask, in the listed order.
inline constexpr std::array<std::string_view, 8> kPredefinedProfileFields = {
    "middleName", "profileNumber", "company", "positionInCompany",
    "title", "postNominalTitle", "healthInsurance", "generalPractitioner"};
// The optional fields of the invoice recipient.
inline constexpr std::array<std::string_view, 8> kPredefinedInvoiceRecipientFields = {
    "middleName", "insuranceNumber", "company", "positionInCompany",
    "title", "postNominalTitle", "healthInsurance", "generalPractitioner"};

struct CustomFieldEntry {
  std::string key;
  std::string label;
  std::string value;
  bool operator==(const CustomFieldEntry&) const = default;
};

// Which optional fields a profile shows.
struct OrderedFieldsData {
  std::vector<std::string> personal;
  std::vector<std::string> invoice;
  bool operator==(const OrderedFieldsData&) const = default;
};

struct Profile {
  std::string id;
  std::string userId;
  std::string firstName;
  std::string lastName;
  std::string codeName;
  std::optional<std::int64_t> profileNumber;
  std::optional<std::int64_t> birthDate;  // UTC midnight of the day
  std::optional<std::string> gender;
  std::optional<std::string> avatarPath;
  std::optional<std::string> insuranceNumber;
  std::optional<std::string> phoneNumber;
  std::optional<std::string> email;
  std::optional<std::string> addressLine1;  // street and house number
  std::optional<std::string> addressLine2;  // postal code
  std::optional<std::string> addressLine3;  // city
  std::optional<std::string> middleName;
  std::optional<std::string> company;
  std::optional<std::string> positionInCompany;
  std::optional<std::string> title;
  std::optional<std::string> postNominalTitle;
  std::optional<std::string> healthInsurance;
  std::optional<std::string> generalPractitioner;
  std::optional<std::string> notes;
  bool isActive = true;
  bool isExample = false;
  OrderedFieldsData orderedFields;
  std::vector<CustomFieldEntry> customFields;
  // The invoice recipient with all its keys, or null when there is none or it cannot be read.
  nlohmann::json invoiceRecipient;
  std::optional<std::string> invoiceTemplate;
  std::optional<std::string> customInvoicePassword;
  std::optional<std::string> serviceSelectedTemplate;
  std::optional<std::string> connectCallId;
  std::int64_t createdAt = 0;
  std::int64_t numberOfSessions = 0;
};

// One row of the profile list: what the list shows and sorts by.
struct ProfileListItem {
  std::string id;
  std::string firstName;
  std::string lastName;
  std::string codeName;
  std::optional<std::string> avatarPath;
  std::optional<std::int64_t> profileNumber;
  bool isActive = true;
  bool isExample = false;
  std::int64_t numberOfSessions = 0;
  // The list draws the gender's default avatar when none was chosen.
  std::optional<std::string> gender;
};

// The per-client invoice settings.
struct ProfileSetting {
  std::optional<std::string> invoiceTemplate;
  std::optional<std::string> customInvoicePassword;
  std::optional<std::string> serviceSelectedTemplate;
};

// First and last name joined, or the code name when both are empty.
std::string profileFullName(std::string_view firstName, std::string_view lastName, std::string_view codeName);

// The name lists and overviews show: the code name alone in privacy mode.
std::string profileDisplayName(std::string_view firstName, std::string_view lastName, std::string_view codeName,
                               bool codenameOnly);

// Whole years from the birth day to `today` (both civil days); nothing outside 0 ≤ age < 200.
std::optional<int> ageInYears(std::int64_t birthDateUtcMidnight, int todayYear, unsigned todayMonth, unsigned todayDay);

}  // namespace caravell::profiles
