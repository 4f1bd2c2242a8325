#pragma once
// The client's overview: statistics cards and the timeline, worked out from what the
// records and the joined features hand in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/money.hpp"
#include "features/clinical/domain/clinical_records.hpp"
#include "features/clinical/domain/clinical_seams.hpp"

namespace caravell::clinical {

struct OverviewSession {
  std::string id;
  std::string name;
  std::int64_t date = 0;
  std::optional<std::int64_t> billedAt;
  std::optional<std::string> accountElementId;
};

struct OverviewInput {
  std::int64_t profileCreatedAt = 0;
  std::int64_t now = 0;
  std::vector<OverviewSession> sessions;
  std::vector<Goal> goals;
  std::vector<TherapeuticEvent> events;
  std::int64_t activeDiagnoses = 0;
  std::optional<std::string> firstActiveDiagnosisLabel;
  ClientInvoices invoices;
  std::vector<OverviewDocument> documents;
  std::vector<OverviewAppointment> appointments;
};

struct OverviewCards {
  std::int64_t sessions = 0;
  std::int64_t billedSessions = 0;
  std::int64_t achievedGoals = 0;
  std::int64_t openGoals = 0;
  // Σ line cost × amount × (1 + tax rate) over the client's unpaid and overdue transactions.
  Money outstanding;
  std::int64_t outstandingCount = 0;
  std::int64_t overdueCount = 0;
  std::optional<std::string> firstOutstandingId;
  std::int64_t activeDiagnoses = 0;
  std::optional<std::string> firstActiveDiagnosisLabel;
  std::int64_t profileCreatedAt = 0;
  std::int64_t weeksSinceCreated = 0;
};

enum class TimelineKind {
  ProfileCreated,
  Session,
  SessionBilled,
  GoalAdded,
  GoalAchieved,
  TherapeuticEvent,
  InvoiceCreated,
  InvoicePaid,
  InvoiceOverdue,
  Appointment,
  Document,
};

struct TimelineEntry {
  TimelineKind kind = TimelineKind::ProfileCreated;
  std::int64_t date = 0;
  // The name, title, bill code or subject the title shows.
  std::string label;
  std::optional<std::string> subtitle;
  // What the entry opens: a session, a transaction, a goal, an event, an appointment or a file.
  std::optional<std::string> targetId;
};

// The transactions that belong to the client: one of its parties as source or beneficiary.
std::vector<const OverviewInvoice*> clientInvoices(const ClientInvoices& all);
// What an invoice's lines sum to, exactly.
Money invoiceTotal(const OverviewInvoice& invoice);

OverviewCards buildOverviewCards(const OverviewInput& input);
// Newest first; entries of one instant in a fixed order (kind, then target).
std::vector<TimelineEntry> buildProfileTimeline(const OverviewInput& input);

}  // namespace caravell::clinical
