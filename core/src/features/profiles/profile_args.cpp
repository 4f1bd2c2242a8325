/*
 * Turns the page's JSON arguments into a checked ProfilePatch or CreateProfileInput. Each bad
 * value is reported to the ArgReader and left out of the result. kFieldRules pairs each writable
 * field with its kind and text limits, and readField dispatches on that kind. Each reader returns
 * nothing for an absent or refused field and a null db::Value for a cleared one. Names, ordered
 * fields, custom fields and the invoice recipient have readers of their own, which
 * readProfilePatch calls after the names.
 */
#include "features/profiles/profile_args.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <set>
#include <span>

#include "common/unicode_text.hpp"
#include "platform/clock.hpp"

namespace caravell::profiles {
namespace {

using nlohmann::json;

// Says which reader readField uses for a writable field.
enum class Kind { Text, Integer, Day, Gender, Flag };

struct FieldRule {
  std::string_view field;
  Kind kind;
  TextRule text{};
};

constexpr TextRule kShortRule{.maxLength = 100};
// A blank name of tabs is "required", not "control character": readName checks.
constexpr TextRule kNameInputRule{.maxLength = kNameRule.maxLength, .commandChecksControls = true};
constexpr TextRule kAddressRule{.maxLength = 300};
constexpr TextRule kNotesRule{.maxLength = 100'000, .multiline = true};
constexpr TextRule kCustomKeyRule{.maxLength = 100};
constexpr TextRule kCustomValueRule{.maxLength = 1'000, .multiline = true};
constexpr TextRule kRecipientTextRule{.maxLength = 1'000};
// The recipient form keeps its own field lists as JSON text.
constexpr TextRule kRecipientListRule{.maxLength = 10'000, .multiline = true};
// This is the most custom-field entries one change may carry; it is passed to optionalObjects as
// the limit.
constexpr std::size_t kMaxCustomFields = 200;
// Recipient birth-date strings longer than this are refused without parsing.
constexpr std::size_t kMaxIsoTimestampLength = 40;

// The writable fields besides the names; their columns are in kWritableColumns.
constexpr std::array<FieldRule, 23> kFieldRules = {{
    {"profileNumber", Kind::Integer},
    {"birthDate", Kind::Day},
    {"gender", Kind::Gender},
    {"avatarPath", Kind::Text, kAvatarRule},
    {"insuranceNumber", Kind::Text, kShortRule},
    {"phoneNumber", Kind::Text, kShortRule},
    {"email", Kind::Text, {.maxLength = 320}},
    {"addressLine1", Kind::Text, kAddressRule},
    {"addressLine2", Kind::Text, kAddressRule},
    {"addressLine3", Kind::Text, kAddressRule},
    {"middleName", Kind::Text, kNameRule},
    {"company", Kind::Text, kNameRule},
    {"positionInCompany", Kind::Text, kNameRule},
    {"title", Kind::Text, kNameRule},
    {"postNominalTitle", Kind::Text, kNameRule},
    {"healthInsurance", Kind::Text, kNameRule},
    {"generalPractitioner", Kind::Text, kNameRule},
    {"notes", Kind::Text, kNotesRule},
    {"isActive", Kind::Flag},
    {"invoiceTemplate", Kind::Text, kSettingRule},
    {"customInvoicePassword", Kind::Text, kSettingRule},
    {"serviceSelectedTemplate", Kind::Text, kSettingRule},
    {"connectCallId", Kind::Text, kShortRule},
}};

// Both tables list the same fields in the same order.
constexpr bool matchesWritableColumns() {
  for (std::size_t i = 0; i < kFieldRules.size(); ++i) {
    if (kFieldRules[i].field != kWritableColumns[i].first) return false;
  }
  return true;
}
// A field added to one table but not the other, or out of order, stops the build. readProfilePatch
// dereferences writableColumn for every rule's field, so the two tables must match.
static_assert(kFieldRules.size() == kWritableColumns.size() && matchesWritableColumns());

// C0 and C1 controls and DEL.
bool hasControlCharacter(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // Bytes below 0x20 include tab and newline, so a name may hold neither; 0x7F is DEL.
    if (c < 0x20 || c == 0x7f) return true;
    // In UTF-8, U+0080–U+009F are encoded as 0xC2 followed by 0x80–0x9F, so this catches the C1
    // range.
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) return true;
  }
  return false;
}

bool inRange(std::int64_t value, IntegerRange range) { return value >= range.min && value <= range.max; }

std::string rangeMessage(std::string_view field, IntegerRange range) {
  return std::string(field) + " must be a whole number from " + std::to_string(range.min) + " to " +
         std::to_string(range.max);
}

// Empty optional inputs are stored as null.
std::optional<db::Value> readText(ArgReader& args, std::string_view field, const TextRule& rule) {
  // An outer nothing leaves the field out of the patch. Null or whitespace-only text becomes a
  // null value that clears the column; other text is stored as the reader returned it.
  auto text = args.nullableText(field, rule);
  if (!text) return std::nullopt;
  if (!*text || trimText(**text).empty()) return db::Value();
  return db::Value(std::move(**text));
}

// What the number input holds: a whole number, or nothing when it is empty or not one.
std::optional<db::Value> readProfileNumber(ArgReader& args, std::string_view field) {
  const json* value = args.raw(field);
  if (!value) return std::nullopt;
  if (value->is_null()) return db::Value();
  if (value->is_string()) {
    const auto& raw = value->get_ref<const std::string&>();
    if (raw.size() > 40) return db::Value();  // no number input holds that much
    const std::string text = trimText(raw);
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool whole = !text.empty() && end == text.data() + text.size();
    if (whole && ec == std::errc() && inRange(number, kProfileNumberRange)) return db::Value(number);
    // A complete number that overflows int64 or lies outside kProfileNumberRange is an error. Text
    // that is no number at all, such as "12a", "abc" or blank text, reads as an empty input.
    if (whole && ec != std::errc::invalid_argument) {
      args.fail(field, arg_error::kOutOfRange, rangeMessage(field, kProfileNumberRange));
      return std::nullopt;
    }
    return db::Value();
  }
  if (value->is_number()) {
    // Unlike text, a JSON number is never read as empty: one that wholeNumberOf rejects, or one
    // out of range, is an error.
    const auto number = wholeNumberOf(*value);
    if (number && inRange(*number, kProfileNumberRange)) return db::Value(*number);
    args.fail(field, arg_error::kOutOfRange, rangeMessage(field, kProfileNumberRange));
    return std::nullopt;
  }
  args.fail(field, arg_error::kType, std::string(field) + " must be a whole number or null");
  return std::nullopt;
}

// "YYYY-MM-DD", or whole seconds: the day they fall on, at UTC midnight.
std::optional<db::Value> readDay(ArgReader& args, std::string_view field) {
  const json* value = args.raw(field);
  if (!value) return std::nullopt;
  if (value->is_null()) return db::Value();
  std::optional<std::int64_t> day;
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    // Blank text of up to 20 characters counts as cleared; longer blank text reaches parseIsoDay
    // and is refused.
    if (text.size() <= 20 && trimText(text).empty()) return db::Value();
    day = parseIsoDay(text);
  } else if (value->is_number()) {
    if (const auto seconds = wholeNumberOf(*value)) {
      // This floors to the start of the UTC day, also before 1970. For example, -1 gives (-1 −
      // 86399) / 86400 = -1, which becomes -86400, where plain division would give 0.
      day = (*seconds >= 0 ? *seconds / 86'400 : (*seconds - 86'399) / 86'400) * 86'400;
    }
  }
  // One check covers both forms; a boolean, array or object leaves day empty and fails here too.
  if (!day || !inRange(*day, kBirthDateSeconds)) {
    args.fail(field, arg_error::kOutOfRange, std::string(field) + " must be a day from 1900 to 2199 in the form YYYY-MM-DD");
    return std::nullopt;
  }
  return db::Value(*day);
}

std::optional<db::Value> readGender(ArgReader& args, std::string_view field) {
  const json* value = args.raw(field);
  if (!value) return std::nullopt;
  if (value->is_null()) return db::Value();
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    // Empty text clears the field like null; any other text must match one of kGenders exactly,
    // case included.
    if (text.empty()) return db::Value();
    if (std::ranges::find(kGenders, text) != kGenders.end()) return db::Value(text);
  }
  args.fail(field, arg_error::kNotAllowed, "gender must be one of male, female, diverse, not_given or null");
  return std::nullopt;
}

std::optional<db::Value> readField(ArgReader& args, const FieldRule& rule) {
  switch (rule.kind) {
    case Kind::Text:
      return readText(args, rule.field, rule.text);
    case Kind::Integer:
      return readProfileNumber(args, rule.field);
    case Kind::Day:
      return readDay(args, rule.field);
    case Kind::Gender:
      return readGender(args, rule.field);
    case Kind::Flag:
      // An absent flag leaves the column untouched, and a present flag that flag() refuses is left
      // out as well.
      if (!args.has(rule.field)) return std::nullopt;
      if (const auto flag = args.flag(rule.field)) return db::Value(*flag);
      return std::nullopt;
  }
  return std::nullopt;
}

// A list of field names the form may show; repeats are dropped.
std::optional<std::vector<std::string>> readFieldKeys(ArgReader& args, std::string_view field,
                                                      std::span<const std::string_view> allowed) {
  const json* value = args.raw(field);
  if (!value) return std::nullopt;
  std::vector<std::string> keys;
  // Null reads as an empty list, which shows none of the optional fields.
  if (value->is_null()) return keys;
  if (!value->is_array()) {
    args.fail(field, arg_error::kType, std::string(field) + " must be a list of field names");
    return std::nullopt;
  }
  for (const auto& item : *value) {
    // A non-string item counts as unknown, and the whole list is refused at the first bad item.
    const auto known = item.is_string() ? std::ranges::find(allowed, item.get_ref<const std::string&>()) : allowed.end();
    if (known == allowed.end()) {
      args.fail(field, arg_error::kNotAllowed, std::string(field) + " names a field that cannot be shown");
      return std::nullopt;
    }
    // Repeats keep their first position, so ["title", "company", "title"] gives ["title",
    // "company"].
    if (std::ranges::find(keys, *known) == keys.end()) keys.emplace_back(*known);
  }
  return keys;
}

std::optional<OrderedFieldsData> readOrderedFields(ArgReader& args) {
  if (!args.has("orderedFields")) return std::nullopt;
  auto fields = args.object("orderedFields");
  OrderedFieldsData out;
  // A list that is absent or refused leaves that side empty, so a given orderedFields object
  // replaces both lists.
  if (auto personal = readFieldKeys(fields, "personal", kPredefinedProfileFields)) out.personal = std::move(*personal);
  if (auto invoice = readFieldKeys(fields, "invoice", kPredefinedInvoiceRecipientFields)) out.invoice = std::move(*invoice);
  return out;
}

// null clears the list.
std::optional<std::vector<CustomFieldEntry>> readCustomFields(ArgReader& args) {
  if (!args.has("customFields")) return std::nullopt;
  std::vector<CustomFieldEntry> out;
  auto items = args.optionalObjects("customFields", kMaxCustomFields);
  // When optionalObjects hands back nothing, as for null, the result is an empty list that clears
  // all custom fields.
  if (!items) return out;
  std::set<std::string> keys;
  for (auto& item : *items) {
    auto key = item.text("key", kCustomKeyRule);
    auto label = item.text("label", kNameRule);
    auto value = item.nullableText("value", kCustomValueRule);
    // Keys are compared exactly as read. An empty or repeated key fails only that entry, which is
    // skipped while the rest of the list is read.
    if (key && (key->empty() || !keys.insert(*key).second)) {
      item.fail("key", arg_error::kNotAllowed, "Custom field keys must be unique and not empty");
      continue;
    }
    if (label && trimText(*label).empty()) {
      item.fail("label", arg_error::kRequired, "A custom field needs a name");
      continue;
    }
    // An entry without a usable key or label is dropped. The label is stored trimmed, and a null
    // value is stored as empty text.
    if (!key || !label) continue;
    out.push_back({std::move(*key), trimText(*label), value && *value ? std::move(**value) : std::string()});
  }
  return out;
}

// ISO-8601 text, or whole seconds kept as ISO-8601 text.
std::optional<std::optional<std::string>> readRecipientBirthDate(ArgReader& args) {
  const json* value = args.raw("birthDate");
  if (!value) return std::nullopt;
  // The outer optional tells absent from given; an inner nothing clears the birth date.
  if (value->is_null()) return std::optional<std::string>();
  std::optional<TimePoint> time;
  if (value->is_number()) {
    // Seconds are range-checked first and then formatted as ISO-8601 text at the end.
    if (const auto seconds = wholeNumberOf(*value); seconds && inRange(*seconds, kBirthDateSeconds)) {
      time = TimePoint{std::chrono::seconds{*seconds}};
    }
  } else if (value->is_string() && value->get_ref<const std::string&>().size() <= kMaxIsoTimestampLength) {
    time = parseIsoTimestamp(value->get_ref<const std::string&>());
    const auto seconds = time ? std::chrono::duration_cast<std::chrono::seconds>(time->time_since_epoch()).count() : 0;
    if (time && !inRange(seconds, kBirthDateSeconds)) time.reset();
    // Valid ISO text is kept exactly as sent, not reformatted.
    if (time) return std::optional<std::string>(value->get<std::string>());
  }
  // Reached by other JSON types, over-long text, unparsable text and values out of range.
  if (!time) {
    args.fail("birthDate", arg_error::kOutOfRange, "birthDate must be an ISO-8601 time or whole seconds within 1900–2199");
    return std::nullopt;
  }
  return std::optional<std::string>(formatIsoTimestamp(*time));
}

// null removes the recipient.
std::optional<std::optional<InvoiceRecipientPatch>> readInvoiceRecipient(ArgReader& args) {
  if (!args.has("invoiceRecipient")) return std::nullopt;
  const json* raw = args.raw("invoiceRecipient");
  // JSON null yields a present but empty patch, which ProfilePatch treats as removing the
  // recipient.
  if (raw->is_null()) return std::optional<InvoiceRecipientPatch>();
  auto fields = args.object("invoiceRecipient");
  InvoiceRecipientPatch patch;
  // A refused isActive leaves the optional empty, so isActive is not written.
  if (fields.has("isActive")) patch.isActive = fields.flag("isActive");
  for (const auto key : kInvoiceRecipientKeys) {
    if (key == "isActive") continue;
    std::optional<std::optional<std::string>> value;
    if (key == "birthDate") value = readRecipientBirthDate(fields);
    else value = fields.nullableText(key, key == "orderedFields" || key == "customFields" ? kRecipientListRule : kRecipientTextRule);
    if (value) patch.texts.emplace_back(std::string(key), std::move(*value));
  }
  return std::optional<InvoiceRecipientPatch>(std::move(patch));
}

// A name: blank ones pass on (the use case says which are required), control
// characters inside it do not.
std::optional<std::string> readName(ArgReader& args, std::string_view field, bool required) {
  // The control-character check runs on the trimmed text. Surrounding tabs therefore pass through
  // to the required-name check, while a tab inside the name is refused.
  auto name = required ? args.text(field, kNameInputRule) : args.optionalText(field, kNameInputRule);
  if (name && hasControlCharacter(trimText(*name))) {
    args.fail(field, arg_error::kControlCharacter, std::string(field) + " must not contain control characters");
    return std::nullopt;
  }
  return name;
}

}  // namespace

ProfilePatch readProfilePatch(ArgReader& args) {
  ProfilePatch patch;
  // A name is read only when sent; a sent name that fails is stored as nothing, just like one not
  // sent.
  for (auto [field, target] : {std::pair{"firstName", &patch.firstName}, std::pair{"lastName", &patch.lastName},
                               std::pair{"codeName", &patch.codeName}}) {
    if (args.has(field)) *target = readName(args, field, true);
  }
  // A regenerateCodeName value that flag() refuses counts as false.
  if (args.has("regenerateCodeName")) patch.regenerateCodeName = args.flag("regenerateCodeName").value_or(false);
  for (const auto& rule : kFieldRules) {
    // Columns are appended in kFieldRules order. The dereference relies on the static_assert that
    // every rule has a writable column.
    if (auto value = readField(args, rule)) patch.columns.emplace_back(std::string(*writableColumn(rule.field)), std::move(*value));
  }
  patch.orderedFields = readOrderedFields(args);
  patch.customFields = readCustomFields(args);
  patch.invoiceRecipient = readInvoiceRecipient(args);
  // A typed code name wins over one regenerated in the same change.
  if (patch.codeName) patch.regenerateCodeName = false;
  return patch;
}

CreateProfileInput readCreateProfile(ArgReader& args) {
  CreateProfileInput input;
  // All three names are optional at create; when they are absent or refused, they become empty
  // text that is passed on unchanged.
  input.firstName = readName(args, "firstName", false).value_or("");
  input.lastName = readName(args, "lastName", false).value_or("");
  input.codeName = readName(args, "codeName", false).value_or("");
  input.avatarPath = args.optionalText("avatarPath", kAvatarRule);
  // A new profile is active unless the page sends otherwise.
  input.isActive = args.flag("isActive", true);
  return input;
}

}  // namespace caravell::profiles
