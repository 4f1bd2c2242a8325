/*
 * Defines the stored appointment record that the repository and the use cases share, the data used
 * to create it and to change part of it, the failure codes, and the edit scopes for recurring
 * changes. Appointment mirrors each stored column. CreateAppointmentData holds the starting values
 * of a new row, and UpdateAppointmentData uses optionals so that only the fields present are
 * written. A nested optional separates "leave this column alone" (outer one empty) from a new
 * value that may itself be empty.
 */
#pragma once
// One calendar row: a regular appointment (any event, optionally a recurring master
// whose occurrences are computed, never stored), or the schedule of exactly one
// session. Times are Unix seconds; the end is exclusive. Occurrences of a master are
// addressed by their start as ISO UTC text ("instance date").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace caravell::calendar {

// Appointment's default colour, and the value fromRow uses when the stored colour is NULL.
inline constexpr std::string_view kDefaultColor = "#2196F3";
// isSessionAppointment compares only against kTypeSession, so any other type text counts as not a
// session.
inline constexpr std::string_view kTypeRegular = "regular";
inline constexpr std::string_view kTypeSession = "session";

// Failure codes the screen tells apart.
inline constexpr std::string_view kAppointmentNotFoundCode = "APPOINTMENT_NOT_FOUND";
inline constexpr std::string_view kNotRecurringCode = "NOT_RECURRING";
inline constexpr std::string_view kInvalidRuleCode = "INVALID_RRULE";
inline constexpr std::string_view kEmptyRuleCode = "EMPTY_RRULE";
inline constexpr std::string_view kNotSessionAppointmentCode = "NOT_A_SESSION_APPOINTMENT";
inline constexpr std::string_view kAlreadyInSeriesCode = "ALREADY_IN_SERIES";
inline constexpr std::string_view kBilledSessionAppointmentCode = "CANNOT_DELETE_BILLED_SESSION_APPOINTMENT";
inline constexpr std::string_view kAllDayNotConvertibleCode = "ALL_DAY_NOT_CONVERTIBLE";
inline constexpr std::string_view kRecurringNotConvertibleCode = "RECURRING_NOT_CONVERTIBLE";
inline constexpr std::string_view kDurationSetByMainServiceCode = "DURATION_SET_BY_MAIN_SERVICE";
inline constexpr std::string_view kEndBeforeStartCode = "END_BEFORE_START";

// How far a change to a recurring appointment reaches. editScopeName produces exactly the text
// that parseEditScope accepts.
enum class EditScope { This, ThisAndFuture, All };
std::string_view editScopeName(EditScope scope);  // "this", "thisAndFuture", "all"
std::optional<EditScope> parseEditScope(std::string_view text);

struct Appointment {
  std::string id{};
  std::string subject{};
  std::int64_t startTime = 0;
  std::int64_t endTime = 0;
  bool isAllDay = false;
  std::optional<std::string> notes{};
  std::string color{kDefaultColor};
  std::optional<std::string> profileId{};
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  // fromRow fills in Europe/Berlin when the stored zone is NULL.
  std::string timeZone{};
  std::optional<std::string> recurrenceRule{};
  // create sets this to the row's own id when the row has a non-empty rule; otherwise it stays
  // empty.
  std::optional<std::string> recurrenceId{};
  // Set on changed occurrence rows and points at their master. Its presence alone makes
  // isRecurrenceInstance true.
  std::optional<std::string> originalAppointmentId{};
  // Instance-date texts of skipped occurrences, stored as a JSON array.
  std::vector<std::string> recurrenceExceptions{};
  // Uses the same form as recurrenceExceptions. create always starts this list empty.
  std::vector<std::string> externalExceptionDates{};
  std::string appointmentType{kTypeRegular};
  std::optional<std::string> sessionId{};
  bool isOnlineSession = false;
  std::optional<std::string> externalEventId{};
  bool isExample = false;

  // A rule that is present but empty does not count, which matches create storing no rule in that
  // case.
  bool isRecurring() const { return recurrenceRule && !recurrenceRule->empty(); }
  bool isRecurrenceInstance() const { return originalAppointmentId.has_value(); }
  bool isSessionAppointment() const { return appointmentType == kTypeSession; }
};

// There is no recurrenceId field here; create derives it from the id and the rule.
struct CreateAppointmentData {
  std::string subject{};
  std::int64_t startTime = 0;
  std::int64_t endTime = 0;
  bool isAllDay = false;
  std::optional<std::string> notes{};
  std::string color{kDefaultColor};
  std::optional<std::string> profileId{};
  std::string timeZone{};
  std::optional<std::string> recurrenceRule{};
  std::optional<std::string> originalAppointmentId{};
  std::string appointmentType{kTypeRegular};
  std::optional<std::string> sessionId{};
  std::optional<std::string> externalEventId{};
  bool isExample = false;
  bool isOnlineSession = false;
  std::vector<std::string> recurrenceExceptions{};
  // Empty: a new UUID.
  std::string id{};
};

// Absent fields stay as they are.
struct UpdateAppointmentData {
  std::optional<std::string> subject{};
  std::optional<std::int64_t> startTime{};
  std::optional<std::int64_t> endTime{};
  std::optional<bool> isAllDay{};
  // Outer optional empty: the column is left alone. Inner value: the column's new content.
  std::optional<std::optional<std::string>> notes{};
  std::optional<std::string> color{};
  std::optional<std::optional<std::string>> profileId{};
  std::optional<std::optional<std::string>> recurrenceRule{};
  std::optional<std::vector<std::string>> recurrenceExceptions{};
  std::optional<std::vector<std::string>> externalExceptionDates{};
  std::optional<std::string> appointmentType{};
  std::optional<std::optional<std::string>> sessionId{};
  std::optional<std::optional<std::string>> externalEventId{};
  std::optional<bool> isOnlineSession{};

  // True when no field is set. update still stamps updated_at and checks that the id exists in
  // that case.
  bool empty() const {
    return !subject && !startTime && !endTime && !isAllDay && !notes && !color && !profileId && !recurrenceRule &&
           !recurrenceExceptions && !externalExceptionDates && !appointmentType && !sessionId && !externalEventId &&
           !isOnlineSession;
  }
};

// ISO UTC text with milliseconds of a Unix second, and back (nothing for other text).
std::string instanceDateOf(std::int64_t seconds);
std::optional<std::int64_t> instantOfInstanceDate(std::string_view text);

}  // namespace caravell::calendar
