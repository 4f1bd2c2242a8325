/*
 * Converts catalog kinds and service sources to and from the text stored in the database and sent
 * to the page, and says which sources carry a multiplier.
 */
#include "features/services/domain/catalog_entry.hpp"

#include <array>
#include <utility>

namespace caravell::services {
namespace {

// One table drives both directions, so a source listed here is written and parsed with the same
// text.
constexpr std::array<std::pair<ServiceSource, std::string_view>, 5> kSources = {{
    {ServiceSource::Custom, "custom"},
    {ServiceSource::Gop, "gop"},
    {ServiceSource::Gop2024, "gop_2024"},
    {ServiceSource::Gebueh, "gebueh"},
    {ServiceSource::Ebm, "ebm"},
}};

}  // namespace

std::string_view catalogKindName(CatalogKind kind) { return kind == CatalogKind::Main ? "main" : "additional"; }

std::optional<CatalogKind> parseCatalogKind(std::string_view text) {
  if (text == "main") return CatalogKind::Main;
  if (text == "additional") return CatalogKind::Additional;
  return std::nullopt;
}

std::string_view serviceSourceName(ServiceSource source) {
  for (const auto& [value, name] : kSources) {
    if (value == source) return name;
  }
  // Reached only for a value missing from kSources.
  return "custom";
}

std::optional<ServiceSource> parseServiceSource(std::string_view text) {
  for (const auto& [value, name] : kSources) {
    if (name == text) return value;
  }
  return std::nullopt;
}

bool sourceSupportsMultiplier(ServiceSource source) {
  return source == ServiceSource::Gop || source == ServiceSource::Gop2024;
}

}  // namespace caravell::services
