#pragma once
// Small JSON mappings every layer repeats: an absent value is null on the way
// out, and a lenient look-up for records from outside (server answers, stored
// JSON) where a missing or mistyped field simply reads as absent.
// Command arguments are read with runtime/arg_reader.hpp instead: they refuse.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace caravell {

template <class T>
nlohmann::json orNull(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// The text at `key`, or nothing when it is absent or not text.
inline std::optional<std::string> textAt(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The whole number at `key`, or nothing when it is absent or not a number.
inline std::optional<long long> integerAt(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return it->get<long long>();
}

}  // namespace caravell
