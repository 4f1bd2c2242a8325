#pragma once
// Values and rows as they cross the database layer: what a statement binds and
// what a query returns. Callers use the typed getters; the JSON helpers keep the
// conversion rules of the command boundary in one place.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace caravell::db {

struct Blob {
  std::vector<std::uint8_t> bytes;
  bool operator==(const Blob&) const = default;
};

class Value {
 public:
  using Storage = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool flag) : v_(std::int64_t{flag ? 1 : 0}) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T number) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      // Above the signed range the engine can only keep the nearest double.
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        v_ = static_cast<double>(number);
        return;
      }
    }
    v_ = static_cast<std::int64_t>(number);
  }
  Value(double number) : v_(number) {}
  Value(float number) : v_(static_cast<double>(number)) {}
  Value(const char* text) : v_(std::string(text ? text : "")) {}
  Value(std::string text) : v_(std::move(text)) {}
  Value(std::string_view text) : v_(std::string(text)) {}
  Value(Blob blob) : v_(std::move(blob)) {}
  template <class T>
  Value(const std::optional<T>& maybe) {
    if (maybe) *this = Value(*maybe);
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(v_); }
  bool isReal() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isBlob() const { return std::holds_alternative<Blob>(v_); }

  // Typed reads; nothing when the value is NULL or of another storage class.
  // `asReal` also reads integers: the engine keeps whole amounts of a REAL or
  // numeric column as INTEGER.
  std::optional<std::int64_t> asInteger() const;
  std::optional<double> asReal() const;
  std::optional<std::string> asText() const;
  std::optional<bool> asBool() const;
  const Blob* asBlob() const { return std::get_if<Blob>(&v_); }

  const Storage& storage() const { return v_; }
  bool operator==(const Value&) const = default;

 private:
  Storage v_;
};

using Params = std::vector<Value>;

// One result row, columns in the engine's order. Column names are shared by all
// rows of one result.
class Row {
 public:
  Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values)
      : columns_(std::move(columns)), values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  const std::vector<std::string>& columns() const { return *columns_; }
  const std::vector<Value>& values() const { return values_; }
  const Value& operator[](std::size_t index) const { return values_.at(index); }

  // The value of the named column; with two columns of one name, the later one.
  const Value* find(std::string_view column) const;
  bool isNull(std::string_view column) const;
  std::optional<std::int64_t> integer(std::string_view column) const;
  std::optional<double> real(std::string_view column) const;
  std::optional<std::string> text(std::string_view column) const;
  std::optional<bool> boolean(std::string_view column) const;

 private:
  std::shared_ptr<const std::vector<std::string>> columns_;
  std::vector<Value> values_;
};

using Rows = std::vector<Row>;

// The command-boundary conversions. JSON to parameter: null → NULL, booleans →
// 1/0, integers → INTEGER (above the signed 64-bit range → REAL), other numbers
// → REAL, strings → TEXT, arrays and objects → TEXT with their compact JSON.
Value valueFromJson(const nlohmann::json& value);
// Result value to JSON: NULL → null, INTEGER → integer, finite REAL → number,
// infinite REAL → 0, TEXT → string, BLOB → lowercase hex string.
nlohmann::json valueToJson(const Value& value);
// Column name → value; with two columns of one name the later value wins.
nlohmann::json rowToJson(const Row& row);
nlohmann::json rowsToJson(const Rows& rows);

}  // namespace caravell::db
