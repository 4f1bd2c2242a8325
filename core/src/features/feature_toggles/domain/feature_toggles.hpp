#pragma once
// The user's switches for optional parts of the program, one set per user. Each
// switch is one row of kFeatureToggleFields, so reading, writing and the answers
// never list them twice.
#include <array>
#include <optional>
#include <string_view>

namespace caravell::feature_toggles {

struct FeatureToggles {
  bool supervisionsEnabled = false;
  bool privateProtocolEnabled = true;
  bool profileAvatarsEnabled = true;
  bool holidaysEnabled = true;
  bool showCodenameOnly = false;

  bool operator==(const FeatureToggles&) const = default;
};

// Only the switches a change names.
struct FeatureTogglePatch {
  std::optional<bool> supervisionsEnabled;
  std::optional<bool> privateProtocolEnabled;
  std::optional<bool> profileAvatarsEnabled;
  std::optional<bool> holidaysEnabled;
  std::optional<bool> showCodenameOnly;
};

struct FeatureToggleField {
  std::string_view name;    // in commands
  std::string_view column;  // in feature_toggles
  bool FeatureToggles::* value;
  std::optional<bool> FeatureTogglePatch::* change;
};

inline constexpr std::array<FeatureToggleField, 5> kFeatureToggleFields{{
    {"supervisionsEnabled", "supervisions_enabled", &FeatureToggles::supervisionsEnabled,
     &FeatureTogglePatch::supervisionsEnabled},
    {"privateProtocolEnabled", "private_protocol_enabled", &FeatureToggles::privateProtocolEnabled,
     &FeatureTogglePatch::privateProtocolEnabled},
    {"profileAvatarsEnabled", "profile_avatars_enabled", &FeatureToggles::profileAvatarsEnabled,
     &FeatureTogglePatch::profileAvatarsEnabled},
    {"holidaysEnabled", "holidays_enabled", &FeatureToggles::holidaysEnabled, &FeatureTogglePatch::holidaysEnabled},
    {"showCodenameOnly", "show_codename_only", &FeatureToggles::showCodenameOnly,
     &FeatureTogglePatch::showCodenameOnly},
}};

inline bool isEmpty(const FeatureTogglePatch& patch) {
  for (const auto& field : kFeatureToggleFields) {
    if (patch.*field.change) return false;
  }
  return true;
}

}  // namespace caravell::feature_toggles
