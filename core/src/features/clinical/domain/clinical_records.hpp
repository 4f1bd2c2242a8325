#pragma once
// A client's clinical records. Days (diagnosis, medication, event, achievement) are
// 00:00 UTC of the calendar day the user picked, in whole seconds.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace caravell::clinical {

inline constexpr std::array<std::string_view, 3> kDiagnosticStatuses = {"active", "inactive", "suspected"};

struct Diagnostic {
  std::string id;
  std::string profileId;
  std::string clinicalCodeId;
  std::string doctor;   // empty when not given or self-diagnosed
  std::string contact;  // likewise
  std::int64_t date = 0;
  std::string status = "active";
  bool isSelfDiagnoser = false;
  std::optional<std::string> notes;
  std::optional<std::string> postcoordinationCode;
  std::int64_t createdAt = 0;
};

// What a diagnosis write carries; absent fields stay as stored.
struct DiagnosticFields {
  std::optional<std::string> clinicalCodeId;
  std::optional<std::string> doctor;
  std::optional<std::string> contact;
  std::optional<std::int64_t> date;
  std::optional<std::string> status;
  std::optional<bool> isSelfDiagnoser;
  std::optional<std::optional<std::string>> notes;
};

struct Medication {
  std::string id;
  std::string profileId;
  std::string name;
  std::string prescriber;  // empty when self-reported or not given
  std::string contact;
  std::int64_t date = 0;
  std::optional<std::string> notes;
  bool isSelfDiagnoser = false;  // self-reported by the client
  bool isActive = true;
  std::int64_t createdAt = 0;
};

struct MedicationFields {
  std::optional<std::string> name;
  std::optional<std::string> prescriber;
  std::optional<std::string> contact;
  std::optional<std::int64_t> date;
  std::optional<std::optional<std::string>> notes;
  std::optional<bool> isSelfDiagnoser;
  std::optional<bool> isActive;
};

struct MedicalHistory {
  std::string id;
  std::string profileId;
  std::optional<std::string> notes;  // the legacy plain-text anamnesis
  std::optional<std::string> selectedTemplate;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

struct Goal {
  std::string id;
  std::string profileId;
  std::string title;
  std::optional<std::string> description;
  bool isAchieved = false;
  std::optional<std::int64_t> achievedDate;
  // May point to a session deleted since.
  std::optional<std::string> achievedSessionId;
  std::int64_t createdAt = 0;
};

struct GoalFields {
  std::optional<std::string> title;
  std::optional<std::optional<std::string>> description;
  // False resets the achievement: date and session go too.
  std::optional<bool> isAchieved;
  std::optional<std::int64_t> achievedDate;
};

struct TherapeuticEvent {
  std::string id;
  std::string profileId;
  std::string title;
  std::optional<std::string> description;
  std::int64_t eventDate = 0;
  std::int64_t createdAt = 0;
};

struct EventFields {
  std::optional<std::string> title;
  std::optional<std::optional<std::string>> description;
  std::optional<std::int64_t> eventDate;
};

// The user's metric list, copied onto clients.
struct GlobalMetric {
  std::string id;
  std::string name;
  std::string userId;
  std::int64_t createdAt = 0;
};

struct ProfileMetric {
  std::string id;
  std::string profileId;
  std::string name;
  std::int64_t createdAt = 0;
};

inline constexpr std::size_t kMaxMetricsPerProfile = 10;
inline constexpr std::int64_t kMaxMetricValue = 10;

struct MetricPoint {
  std::int64_t date = 0;  // the session's date
  std::int64_t value = 0; // 0–10; 0 = not rated
  std::string sessionId;
};

// One series per metric name (two metrics of one name share it), in the order the
// client's metrics were created; points by session date.
struct MetricSeries {
  std::string name;
  std::vector<MetricPoint> points;
};

}  // namespace caravell::clinical
