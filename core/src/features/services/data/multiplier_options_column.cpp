/*
 * Converts multiplier options between the entry's list and the JSON text of the multiplier_options
 * column, checking every stored item when reading.
 */
#include "features/services/data/multiplier_options_column.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

namespace caravell::services {

std::optional<std::string> multiplierOptionsToText(const std::optional<std::vector<MultiplierOption>>& options) {
  if (!options || options->empty()) return std::nullopt;
  nlohmann::json out = nlohmann::json::array();
  for (const auto& option : *options) {
    nlohmann::json item = {{"value", option.value}, {"isRecommended", option.isRecommended}};
    if (option.label) item["label"] = *option.label;
    out.push_back(std::move(item));
  }
  return out.dump();
}

std::optional<std::vector<MultiplierOption>> multiplierOptionsFromText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // With exceptions off, text that fails to parse yields a discarded value, which is not an array
  // and so reads as absent.
  const auto parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array() || parsed.empty()) return std::nullopt;
  std::vector<MultiplierOption> options;
  // One malformed item drops the whole list: [{"value":2},{"value":0}] reads as absent because 0
  // is not positive.
  for (const auto& item : parsed) {
    if (!item.is_object()) return std::nullopt;
    const auto v = item.find("value");
    if (v == item.end() || !v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() <= 0) {
      return std::nullopt;
    }
    MultiplierOption option;
    option.value = v->get<double>();
    // A missing or null isRecommended keeps false, and a missing or null label keeps none; any
    // other non-matching type rejects the list.
    if (const auto r = item.find("isRecommended"); r != item.end() && !r->is_null()) {
      if (!r->is_boolean()) return std::nullopt;
      option.isRecommended = r->get<bool>();
    }
    if (const auto l = item.find("label"); l != item.end() && !l->is_null()) {
      if (!l->is_string()) return std::nullopt;
      option.label = l->get<std::string>();
    }
    options.push_back(std::move(option));
  }
  return options;
}

}  // namespace caravell::services
