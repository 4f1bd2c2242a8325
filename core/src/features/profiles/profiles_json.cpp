/*
 * Converts profile data into the JSON the page reads, and reads the list filter back from it. The
 * filter's three enum parts go through fixed tables of name/value pairs. `pick` turns a name into
 * its value and falls back to a default for anything unrecognised. `nameOf` turns a value back
 * into its name. A filter written by `profileFilterToJson` therefore reads back unchanged through
 * `normalizeProfileFilter`. Profiles, list items and invoice settings are only written, never
 * read, with their optional fields passed through `orNull`.
 */
#include "features/profiles/profiles_json.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "common/json_helpers.hpp"
#include "common/unicode_text.hpp"
#include "features/profiles/data/profile_columns.hpp"

namespace caravell::profiles {
namespace {

// Returns `fallback` in each of these cases: `value` is not an object, the key is missing, the key
// holds a non-string, or the string equals no table name. Matching is exact and case-sensitive, so
// {"sortBy": "Last_Name"} yields the default.
template <class E, std::size_t N>
E pick(const nlohmann::json& value, const char* key, const std::array<std::pair<std::string_view, E>, N>& names, E fallback) {
  if (!value.is_object()) return fallback;
  const auto it = value.find(key);
  if (it == value.end() || !it->is_string()) return fallback;
  const auto& text = it->get_ref<const std::string&>();
  for (const auto& [name, e] : names) {
    if (name == text) return e;
  }
  return fallback;
}

// Linear search over the table. A value that is not listed is written as the first entry's name,
// for example "last_name" for `kSortNames`.
template <class E, std::size_t N>
std::string_view nameOf(E e, const std::array<std::pair<std::string_view, E>, N>& names) {
  for (const auto& [name, v] : names) {
    if (v == e) return name;
  }
  return names.front().first;
}

// These strings are the wire names for both reading and writing. Renaming one changes what is
// saved, and a filter saved under the old name reads back as the default.
constexpr std::array<std::pair<std::string_view, SortProfileBy>, 4> kSortNames = {{
    {"last_name", SortProfileBy::LastName},
    {"code_name", SortProfileBy::CodeName},
    {"number_of_sessions", SortProfileBy::NumberOfSessions},
    {"profile_number", SortProfileBy::ProfileNumber},
}};
constexpr std::array<std::pair<std::string_view, SortProfileDirection>, 2> kDirectionNames = {{
    {"asc", SortProfileDirection::Asc},
    {"desc", SortProfileDirection::Desc},
}};
constexpr std::array<std::pair<std::string_view, ShowProfileFilter>, 3> kShowNames = {{
    {"all", ShowProfileFilter::All},
    {"active", ShowProfileFilter::Active},
    {"inactive", ShowProfileFilter::Inactive},
}};

}  // namespace

// `defaults` supplies the fallback for each enum part. `searchTerm` keeps its default-constructed
// value unless a usable term is found below.
ProfileFilter normalizeProfileFilter(const nlohmann::json& value) {
  const ProfileFilter defaults;
  ProfileFilter filter;
  filter.sortBy = pick(value, "sortBy", kSortNames, defaults.sortBy);
  filter.sortDirection = pick(value, "sortDirection", kDirectionNames, defaults.sortDirection);
  filter.showFilter = pick(value, "showFilter", kShowNames, defaults.showFilter);
  if (value.is_object()) {
    const auto it = value.find("searchTerm");
    // A term with invalid UTF-8 is ignored as a whole rather than trimmed or cut.
    if (it != value.end() && it->is_string() && isValidUtf8(it->get_ref<const std::string&>())) {
      std::string term = trimText(it->get_ref<const std::string&>());
      // Trimming happens first, so surrounding whitespace never counts toward
      // `kMaxSearchTermLength`.
      if (term.size() > kMaxSearchTermLength) term = firstCharacters(term, kMaxSearchTermLength);
      // A term that is empty after trimming leaves `searchTerm` unset, so "   " behaves like no
      // search.
      if (!term.empty()) filter.searchTerm = std::move(term);
    }
  }
  return filter;
}

// All four keys are always written, and an unset term becomes null. Null is not a string, so
// reading this output back leaves the term unset again.
nlohmann::json profileFilterToJson(const ProfileFilter& filter) {
  return {
      {"sortBy", nameOf(filter.sortBy, kSortNames)},
      {"sortDirection", nameOf(filter.sortDirection, kDirectionNames)},
      {"showFilter", nameOf(filter.showFilter, kShowNames)},
      {"searchTerm", filter.searchTerm ? nlohmann::json(*filter.searchTerm) : nlohmann::json(nullptr)},
  };
}


nlohmann::json listItemToJson(const ProfileListItem& item) {
  // Built field by field: the list can hold ten thousand rows, and brace lists copy.
  nlohmann::json::object_t o;
  o.emplace("id", item.id);
  o.emplace("firstName", item.firstName);
  o.emplace("lastName", item.lastName);
  o.emplace("codeName", item.codeName);
  // The full name is derived on every call from the three name parts; it is not a stored field.
  o.emplace("fullName", profileFullName(item.firstName, item.lastName, item.codeName));
  o.emplace("avatarPath", orNull(item.avatarPath));
  o.emplace("profileNumber", orNull(item.profileNumber));
  o.emplace("isActive", item.isActive);
  o.emplace("isExample", item.isExample);
  o.emplace("numberOfSessions", item.numberOfSessions);
  o.emplace("gender", orNull(item.gender));
  // Moving the built object into the json value avoids copying it once more per row.
  return nlohmann::json(std::move(o));
}

// `today` comes from the caller, so the caller's calendar day, not this function, decides the age.
nlohmann::json profileToJson(const Profile& p, const std::vector<std::string>& diagnosisLabels, CivilDay today) {
  std::optional<int> age;
  // Age is computed only when a birth date exists; otherwise `age` stays empty.
  if (p.birthDate) age = ageInYears(*p.birthDate, today.year, today.month, today.day);
  return {
      {"id", p.id},
      {"userId", p.userId},
      {"firstName", p.firstName},
      {"lastName", p.lastName},
      {"codeName", p.codeName},
      {"fullName", profileFullName(p.firstName, p.lastName, p.codeName)},
      {"profileNumber", orNull(p.profileNumber)},
      {"birthDate", orNull(p.birthDate)},
      {"age", orNull(age)},
      {"gender", orNull(p.gender)},
      {"avatarPath", orNull(p.avatarPath)},
      {"insuranceNumber", orNull(p.insuranceNumber)},
      {"phoneNumber", orNull(p.phoneNumber)},
      {"email", orNull(p.email)},
      {"addressLine1", orNull(p.addressLine1)},
      {"addressLine2", orNull(p.addressLine2)},
      {"addressLine3", orNull(p.addressLine3)},
      {"middleName", orNull(p.middleName)},
      {"company", orNull(p.company)},
      {"positionInCompany", orNull(p.positionInCompany)},
      {"title", orNull(p.title)},
      {"postNominalTitle", orNull(p.postNominalTitle)},
      {"healthInsurance", orNull(p.healthInsurance)},
      {"generalPractitioner", orNull(p.generalPractitioner)},
      {"notes", orNull(p.notes)},
      {"isActive", p.isActive},
      {"isExample", p.isExample},
      {"orderedFields", orderedFieldsToJson(p.orderedFields)},
      {"customFields", customFieldsToJson(p.customFields)},
      {"invoiceRecipient", p.invoiceRecipient},
      {"invoiceTemplate", orNull(p.invoiceTemplate)},
      {"serviceSelectedTemplate", orNull(p.serviceSelectedTemplate)},
      {"connectCallId", orNull(p.connectCallId)},
      {"createdAt", p.createdAt},
      {"numberOfSessions", p.numberOfSessions},
      {"activeDiagnosisLabels", diagnosisLabels},
  };
}

// Of the mappers in this file, only this one writes `customInvoicePassword`; `profileToJson` has
// no such key.
nlohmann::json settingsToJson(const ProfileSetting& settings) {
  return {{"invoiceTemplate", orNull(settings.invoiceTemplate)},
          {"customInvoicePassword", orNull(settings.customInvoicePassword)},
          {"serviceSelectedTemplate", orNull(settings.serviceSelectedTemplate)}};
}

}  // namespace caravell::profiles
