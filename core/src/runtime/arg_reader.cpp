/*
 * Reads a command's JSON arguments field by field and gathers every refusal rather than stopping
 * at the first. An ArgReader is a handle onto a shared State and one Scope in it; object and list
 * readers push new scopes that share the same error list, with prefixes such as "filter." naming
 * their fields. Each read records its field name in its scope, so finish(), called after all
 * reads, can refuse any key nobody asked for, then turn the gathered errors into one Validation
 * failure. A scope over a value that was already refused is quiet, so its fields add no second
 * error.
 */
#include "runtime/arg_reader.hpp"

#include <cmath>
#include <sstream>
#include <limits>
#include <set>

#include "common/unicode_text.hpp"

namespace caravell {
namespace {

using nlohmann::json;

// A hostile caller must not grow the answer: names and values come back cut short,
// and only so many refusals are listed.
constexpr std::size_t kEchoCharacters = 40;
constexpr std::size_t kMaxListedErrors = 20;

std::string echo(std::string_view text) {
  // Text that is not UTF-8 is not echoed at all.
  if (!isValidUtf8(text)) return "(not UTF-8)";
  std::string clean;
  // Bytes below 0x20 and DEL become '?', e.g. "a\nb" shows as "a?b"; past 40 characters the text
  // is cut and "…" appended.
  for (const unsigned char c : text) clean.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
  auto shown = firstCharacters(clean, kEchoCharacters);
  if (shown.size() < clean.size()) shown += "…";
  return shown;
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9 and counts once.
  for (const unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

// C0 and C1 controls and DEL; line breaks and tabs only where a text may span lines.
bool hasRefusedControl(std::string_view utf8, bool multiline) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n' || c == '\r' || c == '\t') {
      if (!multiline) return true;
    } else if (c < 0x20 || c == 0x7f) {
      return true;
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::int64_t> wholeNumberOf(const json& value) {
  if (value.is_number_unsigned()) {
    // Unsigned values above the int64 maximum are refused rather than wrapped.
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Floats count when whole and below 9e15 in size: 3.0 gives 3, while 3.5 and 1e16 give
    // nothing.
    if (std::isfinite(d) && std::floor(d) == d && std::abs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

namespace {

std::string numberText(double d) {
  // Whole values print without a fraction: 100.0 gives "100", 0.5 gives "0.5".
  if (std::floor(d) == d && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  std::ostringstream out;
  out << d;
  return out.str();
}

}  // namespace

// One object level being read; readers address scopes by index in State, so pushing new ones never
// invalidates a reader.
struct ArgReader::Scope {
  const json* object = nullptr;  // nothing when the value was absent or not an object
  std::string prefix;            // "" for the arguments, "filter." or "items[2]." below
  std::set<std::string, std::less<>> read;
  bool quiet = false;            // its object was already refused: its fields add nothing
};

// Shared by a reader and every reader nested from it; unlisted counts refusals past the listing
// cap.
struct ArgReader::State {
  std::vector<Scope> scopes;
  std::vector<FieldError> errors;
  std::size_t unlisted = 0;
  bool finished = false;
};

ArgReader::ArgReader(const json& args) : state_(std::make_shared<State>()) {
  // A non-object root is refused once and its scope made quiet, so no field of it is reported
  // again.
  state_->scopes.push_back(Scope{args.is_object() ? &args : nullptr, "", {}, !args.is_object()});
  if (!args.is_object()) {
    state_->errors.push_back(FieldError{"", std::string(arg_error::kType), "The arguments must be a JSON object"});
  }
}

ArgReader::ArgReader(std::shared_ptr<State> state, std::size_t scope) : state_(std::move(state)), scope_(scope) {}

// A missing or non-object value still gets a scope, quiet and without an object, so the caller can
// go on reading it without further errors.
ArgReader ArgReader::nested(const json* value, std::string prefix) {
  const bool isObject = value && value->is_object();
  state_->scopes.push_back(Scope{isObject ? value : nullptr, std::move(prefix), {}, !isObject});
  return ArgReader(state_, state_->scopes.size() - 1);
}

std::string ArgReader::path(std::string_view field) const { return state_->scopes[scope_].prefix + std::string(field); }

void ArgReader::add(std::string field, std::string_view code, std::string message) {
  // Quiet is checked on this reader's own scope.
  if (state_->scopes[scope_].quiet) return;
  auto& errors = state_->errors;
  for (const auto& e : errors) {
    if (e.field == field) return;  // the first refusal of a field says enough
  }
  // Past 20 listed errors only a count is kept; finish() reports it as one more entry.
  if (errors.size() >= kMaxListedErrors) {
    ++state_->unlisted;
    return;
  }
  errors.push_back(FieldError{std::move(field), std::string(code), std::move(message)});
}

const json* ArgReader::find(std::string_view field) {
  auto& scope = state_->scopes[scope_];
  // The name is recorded even when the scope has no object or lacks the field, so finish() never
  // reports a field that was asked for.
  scope.read.emplace(field);
  if (!scope.object) return nullptr;
  const auto it = scope.object->find(field);
  return it == scope.object->end() ? nullptr : &*it;
}

void ArgReader::fail(std::string_view field, std::string_view code, std::string_view message) {
  add(path(field), code, std::string(message));
}

bool ArgReader::ok() const { return state_->errors.empty() && state_->unlisted == 0; }

bool ArgReader::has(std::string_view field) { return find(field) != nullptr; }

const json* ArgReader::raw(std::string_view field) { return find(field); }

// ---- value checks ----

std::optional<std::string> ArgReader::checkText(const json& value, const std::string& name, const TextRule& rule) {
  // Checks run in order and stop at the first failure: type, UTF-8, length in characters, then
  // control characters unless the command checks them itself.
  if (!value.is_string()) {
    add(name, arg_error::kType, name + " must be a text");
    return std::nullopt;
  }
  const auto& text = value.get_ref<const std::string&>();
  if (!isValidUtf8(text)) {
    add(name, arg_error::kInvalidText, name + " is not valid UTF-8 text");
    return std::nullopt;
  }
  // Length counts characters, not bytes: a 40-character limit admits 40 "é", which are 80 bytes.
  if (characterCount(text) > rule.maxLength) {
    add(name, arg_error::kTooLong, name + " must be at most " + std::to_string(rule.maxLength) + " characters long");
    return std::nullopt;
  }
  if (!rule.commandChecksControls && hasRefusedControl(text, rule.multiline)) {
    add(name, arg_error::kControlCharacter, name + " must not contain control characters");
    return std::nullopt;
  }
  return text;
}

std::optional<std::int64_t> ArgReader::checkInteger(const json& value, const std::string& name, IntegerRange range) {
  const auto n = wholeNumberOf(value);
  if (!n) {
    add(name, arg_error::kType, name + " must be a whole number");
    return std::nullopt;
  }
  // The range is inclusive at both ends.
  if (*n < range.min || *n > range.max) {
    add(name, arg_error::kOutOfRange, name + " must be from " + std::to_string(range.min) + " to " + std::to_string(range.max));
    return std::nullopt;
  }
  return n;
}

std::optional<double> ArgReader::checkNumber(const json& value, const std::string& name, NumberRange range) {
  // is_number admits integers too; NaN and infinities are refused as the wrong type.
  if (!value.is_number() || !std::isfinite(value.get<double>())) {
    add(name, arg_error::kType, name + " must be a number");
    return std::nullopt;
  }
  const double d = value.get<double>();
  if (d < range.min || d > range.max) {
    add(name, arg_error::kOutOfRange,
        name + " must be from " + numberText(range.min) + " to " + numberText(range.max));
    return std::nullopt;
  }
  return d;
}

// ---- the three forms of each type ----

namespace {

// Absent or null.
bool isMissing(const json* value) { return !value || value->is_null(); }

}  // namespace

template <class T, class Check>
std::optional<T> ArgReader::readRequired(std::string_view field, Check check) {
  const json* value = find(field);
  // Absent and null both count as missing, so a required field given as null is refused as
  // required.
  if (isMissing(value)) {
    add(path(field), arg_error::kRequired, path(field) + " is required");
    return std::nullopt;
  }
  return check(*value, path(field));
}

template <class T, class Check>
std::optional<T> ArgReader::readOptional(std::string_view field, Check check) {
  const json* value = find(field);
  // Missing yields nothing with no error; a refused value yields nothing too, so only ok() or the
  // error list shows the difference.
  if (isMissing(value)) return std::nullopt;
  return check(*value, path(field));
}

template <class T, class Check>
std::optional<std::optional<T>> ArgReader::readNullable(std::string_view field, Check check) {
  const json* value = find(field);
  // Outer nothing for absent or refused, inner nothing for an explicit null: {"note": null} gives
  // an engaged optional holding none.
  if (!value) return std::nullopt;
  if (value->is_null()) return std::optional<T>();
  auto checked = check(*value, path(field));
  if (!checked) return std::nullopt;
  return std::optional<T>(std::move(*checked));
}

std::optional<std::string> ArgReader::text(std::string_view field, TextRule rule) {
  return readRequired<std::string>(field, [&](const json& v, const std::string& n) { return checkText(v, n, rule); });
}

std::optional<std::string> ArgReader::optionalText(std::string_view field, TextRule rule) {
  return readOptional<std::string>(field, [&](const json& v, const std::string& n) { return checkText(v, n, rule); });
}

std::optional<std::optional<std::string>> ArgReader::nullableText(std::string_view field, TextRule rule) {
  return readNullable<std::string>(field, [&](const json& v, const std::string& n) { return checkText(v, n, rule); });
}

std::optional<std::int64_t> ArgReader::integer(std::string_view field, IntegerRange range) {
  return readRequired<std::int64_t>(field, [&](const json& v, const std::string& n) { return checkInteger(v, n, range); });
}

std::optional<std::int64_t> ArgReader::optionalInteger(std::string_view field, IntegerRange range) {
  return readOptional<std::int64_t>(field, [&](const json& v, const std::string& n) { return checkInteger(v, n, range); });
}

std::optional<std::optional<std::int64_t>> ArgReader::nullableInteger(std::string_view field, IntegerRange range) {
  return readNullable<std::int64_t>(field, [&](const json& v, const std::string& n) { return checkInteger(v, n, range); });
}

std::optional<double> ArgReader::number(std::string_view field, NumberRange range) {
  return readRequired<double>(field, [&](const json& v, const std::string& n) { return checkNumber(v, n, range); });
}

std::optional<double> ArgReader::optionalNumber(std::string_view field, NumberRange range) {
  return readOptional<double>(field, [&](const json& v, const std::string& n) { return checkNumber(v, n, range); });
}

std::optional<std::optional<double>> ArgReader::nullableNumber(std::string_view field, NumberRange range) {
  return readNullable<double>(field, [&](const json& v, const std::string& n) { return checkNumber(v, n, range); });
}

std::optional<bool> ArgReader::flag(std::string_view field) {
  const json* value = find(field);
  if (isMissing(value)) {
    add(path(field), arg_error::kRequired, path(field) + " is required");
    return std::nullopt;
  }
  return optionalFlag(field);
}

// A wrong type is refused and the fallback returned, so the caller still has a value.
bool ArgReader::flag(std::string_view field, bool fallback) { return optionalFlag(field).value_or(fallback); }

std::optional<bool> ArgReader::optionalFlag(std::string_view field) {
  const json* value = find(field);
  if (isMissing(value)) return std::nullopt;
  if (!value->is_boolean()) {
    add(path(field), arg_error::kType, path(field) + " must be true or false");
    return std::nullopt;
  }
  return value->get<bool>();
}

std::optional<std::string> ArgReader::choice(std::string_view field, std::initializer_list<std::string_view> allowed) {
  const json* value = find(field);
  if (isMissing(value)) {
    add(path(field), arg_error::kRequired, path(field) + " is required");
    return std::nullopt;
  }
  return optionalChoice(field, allowed);
}

std::optional<std::string> ArgReader::optionalChoice(std::string_view field,
                                                     std::initializer_list<std::string_view> allowed) {
  const json* value = find(field);
  if (isMissing(value)) return std::nullopt;
  // Only strings can match; a number or list falls through to the refusal.
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    for (const auto option : allowed) {
      if (option == text) return text;
    }
  }
  std::string list;
  for (const auto option : allowed) list += (list.empty() ? "" : ", ") + std::string(option);
  // e.g. allowed {"day","week"} and "year" give: kind "year" is not one of: day, week; a
  // non-string shows as "value".
  add(path(field), arg_error::kNotAllowed,
      path(field) + " " + (value->is_string() ? "\"" + echo(value->get<std::string>()) + "\"" : std::string("value")) +
          " is not one of: " + list);
  return std::nullopt;
}

ArgReader ArgReader::object(std::string_view field) {
  const json* value = find(field);
  if (isMissing(value)) {
    add(path(field), arg_error::kRequired, path(field) + " is required");
  } else if (!value->is_object()) {
    add(path(field), arg_error::kType, path(field) + " must be an object");
  }
  // Returned even after a refusal: a missing or wrong-typed value yields a quiet reader whose
  // reads report nothing more.
  return nested(value, path(field) + ".");
}

std::optional<ArgReader> ArgReader::optionalObject(std::string_view field) {
  const json* value = find(field);
  if (isMissing(value)) return std::nullopt;
  if (!value->is_object()) {
    add(path(field), arg_error::kType, path(field) + " must be an object");
    // Unlike object(), a wrong type here gives no reader at all.
    return std::nullopt;
  }
  return nested(value, path(field) + ".");
}

std::optional<std::vector<ArgReader>> ArgReader::optionalObjects(std::string_view field, std::size_t maxItems) {
  const json* value = find(field);
  if (isMissing(value)) return std::nullopt;
  if (!value->is_array()) {
    add(path(field), arg_error::kType, path(field) + " must be a list");
    return std::nullopt;
  }
  // Too many entries are refused before any is read, so none of them is reported singly.
  if (value->size() > maxItems) {
    add(path(field), arg_error::kTooMany, path(field) + " may hold at most " + std::to_string(maxItems) + " entries");
    return std::nullopt;
  }
  std::vector<ArgReader> items;
  for (std::size_t i = 0; i < value->size(); ++i) {
    const std::string name = path(field) + "[" + std::to_string(i) + "]";
    const json& item = (*value)[i];
    // A non-object item is refused under its index, e.g. "items[2]", and still gets a quiet
    // reader, so the vector keeps one reader per entry.
    if (!item.is_object()) add(name, arg_error::kType, name + " must be an object");
    items.push_back(nested(&item, name + "."));
  }
  return items;
}

std::optional<std::vector<double>> ArgReader::optionalNumbers(std::string_view field, NumberRange range,
                                                              std::size_t maxItems) {
  const json* value = find(field);
  if (isMissing(value)) return std::nullopt;
  if (!value->is_array()) {
    add(path(field), arg_error::kType, path(field) + " must be a list");
    return std::nullopt;
  }
  if (value->size() > maxItems) {
    add(path(field), arg_error::kTooMany, path(field) + " may hold at most " + std::to_string(maxItems) + " entries");
    return std::nullopt;
  }
  std::vector<double> numbers;
  bool allRead = true;
  for (std::size_t i = 0; i < value->size(); ++i) {
    // Every entry is checked so each bad one is listed; one failure makes the whole list nothing.
    const auto d = checkNumber((*value)[i], path(field) + "[" + std::to_string(i) + "]", range);
    if (d) numbers.push_back(*d);
    else allRead = false;
  }
  if (!allRead) return std::nullopt;
  return numbers;
}

bool ArgReader::finished() const { return state_->finished; }

Result<> ArgReader::finish() {
  // Set before the check, so finished() answers true even when the arguments are then refused.
  state_->finished = true;
  // Scopes without an object, which are exactly the quiet ones, are skipped; keys are echoed
  // because they come from the caller.
  for (const auto& scope : state_->scopes) {
    if (!scope.object) continue;
    for (const auto& [key, value] : scope.object->items()) {
      if (scope.read.contains(key)) continue;
      const std::string name = scope.prefix + echo(key);
      // These go through add(), so they share the cap and the one-refusal-per-field rule.
      add(name, arg_error::kUnknownField, name + " is not an argument of this command");
    }
  }
  if (ok()) return {};
  auto errors = state_->errors;
  if (state_->unlisted > 0) {
    // The cap's overflow becomes one extra entry with field "" and code "more".
    errors.push_back(FieldError{"", "more", std::to_string(state_->unlisted) + " more refusals not listed"});
  }
  return err(invalidArgumentsFailure(errors));
}

Failure invalidArgumentsFailure(const std::vector<FieldError>& errors) {
  std::string message = "Missing or invalid arguments:";
  json list = json::array();
  for (const auto& e : errors) {
    // Builds e.g. "Missing or invalid arguments: a is required; b must be a number;" before the
    // last character is dropped.
    message += " " + e.message + ";";
    list.push_back({{"field", e.field}, {"code", e.code}, {"message", e.message}});
  }
  // With at least one entry listed, this drops the final ';'.
  message.pop_back();
  auto failure = makeFailure(FailureKind::Validation, message, std::string(kInvalidArgumentsCode));
  // The entries also go out one by one under details.fieldErrors, each with its field, code and
  // message.
  failure.details["fieldErrors"] = std::move(list);
  return failure;
}

}  // namespace caravell
