/*
 * Reads and writes rows of the profiles table, with each statement bound to the owner's user id.
 * list() builds its query from a fixed base plus optional search and active conditions, and
 * appends the parameters in the same order as their placeholders. findById turns a whole row into
 * a Profile by column name, parsing the JSON columns on the way. Updates and deletes answer
 * through the changed row count whether a row of the user existed, and withOperation puts an
 * operation message in front of every database failure.
 */
#include "features/profiles/data/profile_repository.hpp"

#include <cmath>

#include "common/search_text.hpp"
#include "features/profiles/data/invoice_recipient_column.hpp"
#include "features/profiles/data/profile_columns.hpp"

namespace caravell::profiles {
namespace {

// ?1 is the user id, and search patterns appended by list() take the placeholders that follow.
// list() reads these columns by index in this order.
constexpr std::string_view kListQuery =
    "SELECT p.id, p.first_name, p.last_name, p.code_name, p.avatar_path, p.profile_number, p.is_active, "
    "p.is_example, p.gender FROM profiles p WHERE p.user_id = ?1";

// The common search rule (case, accents, umlaut spellings) over the five fields at once:
// one call per row, and one LIKE per pattern of the term.
constexpr std::string_view kSearchText =
    "search_text(p.first_name, p.last_name, p.code_name, p.email, p.phone_number)";

// A NULL or non-text value gives the fallback, which is empty by default.
std::string textOr(const db::Value& value, std::string fallback = {}) {
  auto text = value.asText();
  return text ? std::move(*text) : std::move(fallback);
}

// An integer is taken as is, and a finite real is truncated toward zero, so 12.9 gives 12. NaN,
// infinity and other values give nothing.
std::optional<std::int64_t> finiteNumber(const db::Value& value) {
  if (auto n = value.asInteger()) return n;
  if (auto d = value.asReal(); d && std::isfinite(*d)) return static_cast<std::int64_t>(*d);
  return std::nullopt;
}

// Reads columns by name because findById selects p.*, so the column order of the table does not
// matter here.
Profile profileFromRow(const db::Row& row) {
  Profile p;
  auto text = [&](std::string_view column) { return row.text(column); };
  p.id = text("id").value_or("");
  p.userId = text("user_id").value_or("");
  p.firstName = text("first_name").value_or("");
  p.lastName = text("last_name").value_or("");
  p.codeName = text("code_name").value_or("");
  // Only set when the column is present; a present but non-numeric value still gives nothing
  // through finiteNumber.
  if (const auto* v = row.find("profile_number")) p.profileNumber = finiteNumber(*v);
  p.birthDate = row.integer("birth_date");
  p.gender = text("gender");
  p.avatarPath = text("avatar_path");
  p.insuranceNumber = text("insurance_number");
  p.phoneNumber = text("phone_number");
  p.email = text("email");
  p.addressLine1 = text("address_line_1");
  p.addressLine2 = text("address_line_2");
  p.addressLine3 = text("address_line_3");
  p.middleName = text("middle_name");
  p.company = text("company");
  p.positionInCompany = text("position_in_company");
  p.title = text("title");
  p.postNominalTitle = text("post_nominal_title");
  p.healthInsurance = text("health_insurance");
  p.generalPractitioner = text("general_practitioner");
  p.notes = text("notes");
  // A missing is_active counts as active and a missing is_example as not an example, the same
  // defaults list() uses.
  p.isActive = row.boolean("is_active").value_or(true);
  p.isExample = row.boolean("is_example").value_or(false);
  // The three JSON columns never fail to read: unreadable text gives empty fields or a null
  // recipient.
  p.orderedFields = parseOrderedFields(text("ordered_fields"));
  p.customFields = parseCustomFields(text("custom_fields"));
  p.invoiceRecipient = readInvoiceRecipient(text("invoice_recipient_data"));
  p.invoiceTemplate = text("invoice_template");
  p.customInvoicePassword = text("custom_invoice_password");
  p.serviceSelectedTemplate = text("service_selected_template");
  p.connectCallId = text("connect_call_id");
  p.createdAt = row.integer("created_at").value_or(0);
  return p;
}

}  // namespace

// Keeps every other part of the failure. "Failed to get profile" with the cause "busy" gives
// "Failed to get profile: busy".
Failure withOperation(Failure failure, std::string_view operation) {
  failure.message = std::string(operation) + ": " + failure.message;
  return failure;
}

Result<std::vector<ProfileListItem>> ProfileRepository::list(const std::string& userId, const ProfileFilter& filter) {
  std::string sql(kListQuery);
  db::Params params{userId};
  if (filter.searchTerm) {
    auto patterns = searchPatterns(*filter.searchTerm);
    // searchCondition is given the pattern count, and the patterns are then pushed after the user
    // id in their own order.
    sql += " AND " + searchCondition(kSearchText, patterns.size());
    for (auto& pattern : patterns) params.push_back(std::move(pattern));
  }
  // A filter that is neither Active nor Inactive adds no condition.
  if (filter.showFilter == ShowProfileFilter::Active) sql += " AND p.is_active = 1";
  if (filter.showFilter == ShowProfileFilter::Inactive) sql += " AND p.is_active = 0";

  auto rows = database_.select(sql, params);
  if (!rows) return err(withOperation(rows.error(), "Failed to get profiles"));
  std::vector<ProfileListItem> items;
  items.reserve(rows->size());
  for (const auto& row : *rows) {
    ProfileListItem item;
    // These indexes follow kListQuery's column order, so changing one means changing the other.
    item.id = textOr(row[0]);
    item.firstName = textOr(row[1]);
    item.lastName = textOr(row[2]);
    item.codeName = textOr(row[3]);
    item.avatarPath = row[4].asText();
    item.profileNumber = finiteNumber(row[5]);
    item.isActive = row[6].asBool().value_or(true);
    item.isExample = row[7].asBool().value_or(false);
    item.gender = row[8].asText();
    items.push_back(std::move(item));
  }
  return items;
}

Result<std::optional<Profile>> ProfileRepository::findById(const std::string& userId, const std::string& id) {
  auto rows = database_.select("SELECT p.* FROM profiles p WHERE p.id = ? AND p.user_id = ?", {id, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get profile"));
  if (rows->empty()) return std::optional<Profile>();
  return std::optional<Profile>(profileFromRow(rows->front()));
}

Result<std::int64_t> ProfileRepository::count(const std::string& userId) {
  auto rows = database_.select("SELECT COUNT(*) AS n FROM profiles WHERE user_id = ?", {userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to count profiles"));
  // COUNT(*) always returns one row; the empty-rows and missing-value branches both give 0.
  return rows->empty() ? 0 : rows->front().integer("n").value_or(0);
}

Result<std::vector<std::string>> ProfileRepository::codeNames(const std::string& userId,
                                                              const std::optional<std::string>& excludeId) {
  // IS NOT treats NULL as a value. With no excludeId, an empty db::Value is bound and every row
  // passes; with one, only that profile is left out.
  auto rows = database_.select("SELECT code_name FROM profiles WHERE user_id = ? AND id IS NOT ?",
                               {userId, excludeId ? db::Value(*excludeId) : db::Value()});
  if (!rows) return err(withOperation(rows.error(), "Failed to check code name"));
  std::vector<std::string> names;
  names.reserve(rows->size());
  for (const auto& row : *rows) names.push_back(textOr(row[0]));
  return names;
}

Result<std::vector<ProfileNames>> ProfileRepository::names(const std::string& userId) {
  auto rows = database_.select("SELECT id, first_name, last_name FROM profiles WHERE user_id = ?", {userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get profiles"));
  std::vector<ProfileNames> names;
  names.reserve(rows->size());
  for (const auto& row : *rows) names.push_back({textOr(row[0]), textOr(row[1]), textOr(row[2])});
  return names;
}

// Columns not listed here are not written, and created_at and updated_at both get row.now.
Result<void> ProfileRepository::insert(const NewProfileRow& row) {
  auto done = database_.execute(
      "INSERT INTO profiles (id, user_id, first_name, last_name, code_name, avatar_path, is_active, is_example, "
      "custom_invoice_password, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {row.id, row.userId, row.firstName, row.lastName, row.codeName, row.avatarPath, row.isActive, row.isExample,
       row.customInvoicePassword, row.now, row.now});
  if (!done) return err(withOperation(done.error(), "Failed to create profile"));
  return {};
}

// For columns {first_name, notes} the statement becomes UPDATE profiles SET first_name = ?, notes
// = ?, updated_at = ? WHERE id = ? AND user_id = ?, with the params in that order. With no
// columns, only updated_at is written.
Result<bool> ProfileRepository::update(const std::string& userId, const std::string& id,
                                       const std::vector<std::pair<std::string, db::Value>>& columns, std::int64_t now) {
  // Column names come from the fixed field table of the patch, never from the page.
  std::string sql = "UPDATE profiles SET ";
  db::Params params;
  for (const auto& [column, value] : columns) {
    sql += column + " = ?, ";
    params.push_back(value);
  }
  sql += "updated_at = ? WHERE id = ? AND user_id = ?";
  params.push_back(now);
  params.push_back(id);
  params.push_back(userId);
  auto changed = database_.execute(sql, params);
  if (!changed) return err(withOperation(changed.error(), "Failed to update profile"));
  // False when the user has no row with this id; the statement then changes nothing.
  return *changed > 0;
}

Result<bool> ProfileRepository::remove(const std::string& userId, const std::string& id) {
  // Answers false when the id is unknown or belongs to another user.
  auto changed = database_.execute("DELETE FROM profiles WHERE id = ? AND user_id = ?", {id, userId});
  if (!changed) return err(withOperation(changed.error(), "Failed to delete profile"));
  return *changed > 0;
}

Result<std::optional<ProfileSetting>> ProfileRepository::settings(const std::string& userId, const std::string& id) {
  auto rows = database_.select(
      "SELECT invoice_template, custom_invoice_password, service_selected_template FROM profiles "
      "WHERE id = ? AND user_id = ?",
      {id, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get settings"));
  if (rows->empty()) return std::optional<ProfileSetting>();
  const auto& row = rows->front();
  // The three columns are passed, in select order, to ProfileSetting's three fields.
  return std::optional<ProfileSetting>(ProfileSetting{row[0].asText(), row[1].asText(), row[2].asText()});
}

}  // namespace caravell::profiles
