#pragma once
// One therapy meeting with one client, and the snapshot rows hanging off it: the
// services performed (copies of catalog entries, so later catalog edits leave the
// session alone), the coverage contingents it draws on, goal, event and metric links.
// Times are Unix seconds; `date` carries the session's local day, `time` its local
// time of day (its own day is meaningless).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/money.hpp"
#include "features/services/domain/catalog_entry.hpp"

namespace caravell::sessions {

enum class TemplateChoice { Untouched, None, Applied };

std::string_view templateChoiceName(TemplateChoice choice);  // "untouched", "none", "applied"
// Anything unknown reads as untouched: an old row is eligible for the default again.
TemplateChoice parseTemplateChoice(std::string_view text);

struct Session {
  std::string id;
  std::string profileId;
  std::string sessionName;
  std::int64_t date = 0;
  std::int64_t time = 0;
  // Filled by the list reads from the services (gross, two decimals), else as stored.
  std::optional<std::string> amount;
  std::optional<std::string> accountElementId;
  std::optional<std::int64_t> billedAt;
  bool excludedFromFinances = false;
  std::optional<std::string> appointmentId;
  TemplateChoice templateChoice = TemplateChoice::Untouched;
  std::optional<std::string> selectedTemplateId;
  std::optional<std::string> selectedTemplateName;
  std::optional<std::string> recurrenceId;
  bool recurrenceException = false;
  std::optional<std::string> customName;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool isBilled() const { return billedAt.has_value(); }
  // Financially committed: never deleted, moved, renumbered or changed in what it bills.
  bool isBilledOrInvoiced() const { return billedAt.has_value() || accountElementId.has_value(); }
  bool isAvailableForBilling() const { return !billedAt && !excludedFromFinances; }
};

// The custom name trimmed when it holds anything, else the stored name.
std::string sessionDisplayName(const Session& session);

// The fields a main and an additional line share.
struct ServiceLineFields {
  std::string title;
  std::optional<std::string> description;
  services::ServiceSource source = services::ServiceSource::Custom;
  std::optional<std::string> sourceCode;
  double multiplier = 1;
  std::optional<std::string> reason;
  std::optional<double> taxRate;  // 0–1; absent or 0: no VAT
  std::optional<std::string> taxParagraph;
  std::optional<services::CategoryRef> category;  // absent: inherit at billing time
};

struct SessionMainService {
  std::string id;
  std::string sessionId;
  std::optional<std::string> mainServiceId;
  int unitDurationMinutes = services::kDefaultUnitDurationMinutes;
  Money pricePerUnit;
  double units = 1;
  ServiceLineFields fields;
};

struct SessionAdditionalService {
  std::string id;
  std::string sessionId;
  std::optional<std::string> additionalServiceId;
  Money price;
  double quantity = 1;
  std::int64_t displayOrder = 0;
  bool isSelected = true;  // an unselected line stays but is neither counted nor billed
  ServiceLineFields fields;
};

struct SessionCoverageProvider {
  std::string id;
  std::string sessionId;
  std::string coverageProviderId;
  double useSessionCount = 1;
};

struct SessionGoal {
  std::string id;
  std::string sessionId;
  std::string goalId;
  bool markedAchievedInSession = false;
};

struct SessionEvent {
  std::string id;
  std::string sessionId;
  std::string eventId;
};

struct SessionMetricValue {
  std::string id;
  std::string sessionId;
  std::string metricId;
  std::int64_t value = 0;  // 0–10, 0 = not rated
};

// Limits every write keeps.
inline constexpr double kMaxUnits = 1'000;
inline constexpr std::int64_t kMaxMetricValue = 10;
inline constexpr std::int64_t kMaxSessionCounter = 99'999;

}  // namespace caravell::sessions
