#pragma once
// Reading one command's arguments. Every read names the field, its type and its
// bounds; a field that is missing, mistyped or out of bounds records an error and
// answers nothing, and reading goes on, so one answer lists every problem at once.
// `finish()` refuses the fields the command did not read and turns the recorded
// errors into one ValidationFailure "INVALID_ARGUMENTS" whose details.fieldErrors
// lists {field, code, message}. Field names and values from outside are echoed
// cut short, and the list itself is capped.
//
// Texts are valid UTF-8 within a length cap (in characters); control characters are
// refused, except line breaks and tabs where a text may span lines.
//
// The forms of each read:
//   text(f)          required: absent or null is an error
//   optionalText(f)  absent or null → nothing, no error
//   nullableText(f)  for patches: absent → nothing; null → a set-but-empty value
// and the same for the other types. Nested objects and arrays read through a
// reader of their own that shares the error list (names like "filter.sort" or
// "items[2].value"); finish() on the outermost reader checks them all.
//
// Not thread-safe: one reader per command call.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace caravell {

struct TextRule {
  std::size_t maxLength = 1'000;  // characters
  bool multiline = false;         // line breaks and tabs allowed
  // Control characters pass: the command refuses them with an answer of its own.
  bool commandChecksControls = false;
};

struct IntegerRange {
  std::int64_t min = 0;
  std::int64_t max = 0;
};

struct NumberRange {
  double min = 0;
  double max = 0;
};

// Field error codes, for the page to mark a field.
namespace arg_error {
inline constexpr std::string_view kRequired = "required";
inline constexpr std::string_view kType = "invalid_type";
inline constexpr std::string_view kTooLong = "too_long";
inline constexpr std::string_view kControlCharacter = "control_character";
inline constexpr std::string_view kInvalidText = "invalid_text";  // not UTF-8
inline constexpr std::string_view kOutOfRange = "out_of_range";
inline constexpr std::string_view kNotAllowed = "not_allowed";    // not one of the choices
inline constexpr std::string_view kTooMany = "too_many";          // an array over its cap
inline constexpr std::string_view kUnknownField = "unknown_field";
}  // namespace arg_error

inline constexpr std::string_view kInvalidArgumentsCode = "INVALID_ARGUMENTS";

struct FieldError {
  std::string field;
  std::string code;
  std::string message;
};

class ArgReader {
 public:
  // `args` must outlive the reader; a value that is not an object reads as one
  // with no fields and records an error on the first read.
  explicit ArgReader(const nlohmann::json& args);
  explicit ArgReader(const nlohmann::json&& args) = delete;

  std::optional<std::string> text(std::string_view field, TextRule rule = {});
  std::optional<std::string> optionalText(std::string_view field, TextRule rule = {});
  std::optional<std::optional<std::string>> nullableText(std::string_view field, TextRule rule = {});

  // Whole numbers, also when they arrive as 42.0.
  std::optional<std::int64_t> integer(std::string_view field, IntegerRange range);
  std::optional<std::int64_t> optionalInteger(std::string_view field, IntegerRange range);
  std::optional<std::optional<std::int64_t>> nullableInteger(std::string_view field, IntegerRange range);

  // Finite numbers only.
  std::optional<double> number(std::string_view field, NumberRange range);
  std::optional<double> optionalNumber(std::string_view field, NumberRange range);
  std::optional<std::optional<double>> nullableNumber(std::string_view field, NumberRange range);

  std::optional<bool> flag(std::string_view field);
  // Absent or null → `fallback`; a value that is not a boolean is an error (and answers `fallback`).
  bool flag(std::string_view field, bool fallback);
  std::optional<bool> optionalFlag(std::string_view field);

  // One of a fixed list of texts; the answer is the chosen entry.
  std::optional<std::string> choice(std::string_view field, std::initializer_list<std::string_view> allowed);
  std::optional<std::string> optionalChoice(std::string_view field, std::initializer_list<std::string_view> allowed);

  // A nested object. Absent or mistyped: an error, and a reader over no fields.
  ArgReader object(std::string_view field);
  // Absent or null: nothing, no error.
  std::optional<ArgReader> optionalObject(std::string_view field);
  // An array of at most `maxItems` objects, each read through a reader of its own.
  // Absent or null: nothing, no error.
  std::optional<std::vector<ArgReader>> optionalObjects(std::string_view field, std::size_t maxItems);
  std::optional<std::vector<double>> optionalNumbers(std::string_view field, NumberRange range, std::size_t maxItems);

  // Whether the field is present (null counts as present); marks it read.
  bool has(std::string_view field);
  // The field as it came, for a check of the command's own; marks it read.
  const nlohmann::json* raw(std::string_view field);

  // Records a refusal found by the command itself (say, a value the domain rejects).
  void fail(std::string_view field, std::string_view code, std::string_view message);
  bool ok() const;

  // Refuses unread fields (here and in every nested reader) and answers the
  // collected refusals as one failure.
  Result<> finish();
  // Whether finish() was called on the outermost reader.
  bool finished() const;

 private:
  struct Scope;
  struct State;
  ArgReader(std::shared_ptr<State> state, std::size_t scope);
  ArgReader nested(const nlohmann::json* value, std::string prefix);

  const nlohmann::json* find(std::string_view field);
  std::string path(std::string_view field) const;
  void add(std::string field, std::string_view code, std::string message);

  // The three forms over one value check `check(value, name) -> optional<T>`: required
  // records a missing field, optional passes it by, nullable tells absent from null.
  template <class T, class Check>
  std::optional<T> readRequired(std::string_view field, Check check);
  template <class T, class Check>
  std::optional<T> readOptional(std::string_view field, Check check);
  template <class T, class Check>
  std::optional<std::optional<T>> readNullable(std::string_view field, Check check);

  // The value checks, shared by the required, optional and nullable forms.
  std::optional<std::string> checkText(const nlohmann::json& value, const std::string& name, const TextRule& rule);
  std::optional<std::int64_t> checkInteger(const nlohmann::json& value, const std::string& name, IntegerRange range);
  std::optional<double> checkNumber(const nlohmann::json& value, const std::string& name, NumberRange range);

  std::shared_ptr<State> state_;
  std::size_t scope_ = 0;
};

// A whole number, also when it arrives as 42.0; nothing for anything else. For
// commands that answer a mistyped number with a code of their own.
std::optional<std::int64_t> wholeNumberOf(const nlohmann::json& value);

// The failure listing these field errors.
Failure invalidArgumentsFailure(const std::vector<FieldError>& errors);

}  // namespace caravell
