/*
 * Reads typed values out of engine cells and rows, and converts values and rows to and from JSON.
 * Row lookups go by column name over a shared column list; the typed getters answer nullopt when
 * the column is absent or holds another kind.
 */
#include "db/value.hpp"

#include <cmath>

namespace caravell::db {

std::optional<std::int64_t> Value::asInteger() const {
  if (const auto* n = std::get_if<std::int64_t>(&v_)) return *n;
  return std::nullopt;
}

std::optional<double> Value::asReal() const {
  if (const auto* d = std::get_if<double>(&v_)) return *d;
  // An integer is widened, so a whole-number column also reads as real; text never does.
  if (const auto* n = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*n);
  return std::nullopt;
}

std::optional<std::string> Value::asText() const {
  if (const auto* s = std::get_if<std::string>(&v_)) return *s;
  return std::nullopt;
}

std::optional<bool> Value::asBool() const {
  // Only numbers give a truth value, and nonzero is true; text, null and bytes answer nullopt.
  if (const auto* n = std::get_if<std::int64_t>(&v_)) return *n != 0;
  if (const auto* d = std::get_if<double>(&v_)) return *d != 0.0;
  return std::nullopt;
}

const Value* Row::find(std::string_view column) const {
  const auto& names = *columns_;
  // Scans from the last column back, so when a name repeats, the rightmost column wins.
  for (std::size_t i = names.size(); i-- > 0;) {
    if (names[i] == column) return &values_[i];
  }
  return nullptr;
}

bool Row::isNull(std::string_view column) const {
  const Value* v = find(column);
  // A missing column counts as null.
  return v == nullptr || v->isNull();
}

std::optional<std::int64_t> Row::integer(std::string_view column) const {
  const Value* v = find(column);
  return v ? v->asInteger() : std::nullopt;
}

std::optional<double> Row::real(std::string_view column) const {
  const Value* v = find(column);
  return v ? v->asReal() : std::nullopt;
}

std::optional<std::string> Row::text(std::string_view column) const {
  const Value* v = find(column);
  return v ? v->asText() : std::nullopt;
}

std::optional<bool> Row::boolean(std::string_view column) const {
  const Value* v = find(column);
  return v ? v->asBool() : std::nullopt;
}

Value valueFromJson(const nlohmann::json& value) {
  using T = nlohmann::json::value_t;
  switch (value.type()) {
    case T::null:
    case T::discarded:
      return Value();
    case T::boolean:
      return Value(value.get<bool>());
    case T::number_integer:
      return Value(value.get<std::int64_t>());
    case T::number_unsigned:
      return Value(value.get<std::uint64_t>());
    case T::number_float:
      return Value(value.get<double>());
    case T::string:
      return Value(value.get<std::string>());
    case T::array:
    case T::object:
    case T::binary:
      // Arrays, objects and binary values are stored as their serialised JSON text.
      return Value(value.dump());
  }
  return Value();
}

nlohmann::json valueToJson(const Value& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
          return v;
        } else if constexpr (std::is_same_v<V, double>) {
          // JSON has no NaN or infinity, so any non-finite double is written as 0.
          if (!std::isfinite(v)) return 0;
          return v;
        } else if constexpr (std::is_same_v<V, std::string>) {
          return v;
        } else {
          // The remaining alternative holds bytes and is written as lowercase hex, two digits per
          // byte: bytes 0x0A, 0xFF become "0aff".
          std::string hex;
          hex.reserve(v.bytes.size() * 2);
          for (std::uint8_t byte : v.bytes) {
            hex.push_back(kHex[byte >> 4]);
            hex.push_back(kHex[byte & 0x0f]);
          }
          return hex;
        }
      },
      value.storage());
}

nlohmann::json rowToJson(const Row& row) {
  nlohmann::json out = nlohmann::json::object();
  // Each column becomes a key; when names repeat, the later column overwrites the earlier one,
  // matching find.
  for (std::size_t i = 0; i < row.size(); ++i) out[row.columns()[i]] = valueToJson(row[i]);
  return out;
}

nlohmann::json rowsToJson(const Rows& rows) {
  nlohmann::json out = nlohmann::json::array();
  for (const Row& row : rows) out.push_back(rowToJson(row));
  return out;
}

}  // namespace caravell::db
