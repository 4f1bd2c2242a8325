/*
 * Derives the client overview's counter cards and its timeline from one OverviewInput, reading
 * only what it is handed. Both builders first pass the transactions through clientInvoices, so
 * only those with a client party as source or beneficiary count. The cards sum the unpaid and
 * overdue ones through invoiceTotal, while the timeline turns each record into dated entries and
 * sorts them newest first. The invoice pointers clientInvoices returns point into its argument and
 * are valid only while that lives.
 */
#include "features/clinical/domain/overview.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace caravell::clinical {
namespace {

constexpr std::int64_t kSecondsPerWeek = 7 * 24 * 60 * 60;

// Cancellation documents never count, whatever their status; Paid, Cancelled and Other are not
// outstanding.
bool isOutstanding(const OverviewInvoice& invoice) {
  return !invoice.isCancellation &&
         (invoice.status == InvoiceStatus::Unpaid || invoice.status == InvoiceStatus::Overdue);
}

}  // namespace

std::vector<const OverviewInvoice*> clientInvoices(const ClientInvoices& all) {
  // A set turns each party test into a hash lookup; duplicate party ids collapse into one.
  const std::unordered_set<std::string> parties(all.clientPartyIds.begin(), all.clientPartyIds.end());
  std::vector<const OverviewInvoice*> mine;
  for (const auto& invoice : all.invoices) {
    if (parties.contains(invoice.sourcePartyId) || parties.contains(invoice.beneficiaryPartyId)) {
      mine.push_back(&invoice);
    }
  }
  return mine;
}

Money invoiceTotal(const OverviewInvoice& invoice) {
  Money total;
  for (const auto& line : invoice.lines) {
    // Tax is added per line on the net: cost 10.00, amount 2 and rate 0.19 give 20.00 net plus
    // 3.80, so 23.80 for the line.
    const Money net = line.cost.times(line.amount);
    total += net + (line.taxRate ? net.times(*line.taxRate) : Money());
  }
  return total;
}

OverviewCards buildOverviewCards(const OverviewInput& input) {
  OverviewCards cards;
  cards.sessions = static_cast<std::int64_t>(input.sessions.size());
  for (const auto& session : input.sessions) {
    // A session counts as billed only with both a billing time and an account element; either one
    // alone leaves it unbilled.
    if (session.billedAt && session.accountElementId) ++cards.billedSessions;
  }
  // Each goal lands in exactly one of the two counters.
  for (const auto& goal : input.goals) ++(goal.isAchieved ? cards.achievedGoals : cards.openGoals);
  for (const OverviewInvoice* invoice : clientInvoices(input.invoices)) {
    if (!isOutstanding(*invoice)) continue;
    cards.outstanding += invoiceTotal(*invoice);
    ++cards.outstandingCount;
    if (invoice->status == InvoiceStatus::Overdue) ++cards.overdueCount;
    // The first outstanding transaction in input order.
    if (!cards.firstOutstandingId) cards.firstOutstandingId = invoice->id;
  }
  cards.activeDiagnoses = input.activeDiagnoses;
  cards.firstActiveDiagnosisLabel = input.firstActiveDiagnosisLabel;
  cards.profileCreatedAt = input.profileCreatedAt;
  // Whole weeks, truncated; 13 days give 1. A creation time later than now gives a negative
  // result, clamped to 0.
  cards.weeksSinceCreated = std::max<std::int64_t>(0, (input.now - input.profileCreatedAt) / kSecondsPerWeek);
  return cards;
}

std::vector<TimelineEntry> buildProfileTimeline(const OverviewInput& input) {
  std::vector<TimelineEntry> entries;
  // At most two entries per session, goal and invoice, one per everything else.
  entries.reserve(1 + 2 * input.sessions.size() + 2 * input.goals.size() + input.events.size() +
                  3 * input.invoices.invoices.size() + input.appointments.size() + input.documents.size());
  // The creation entry has no label and no target, so it opens nothing.
  entries.push_back({TimelineKind::ProfileCreated, input.profileCreatedAt, "", std::nullopt, std::nullopt});
  for (const auto& session : input.sessions) {
    entries.push_back({TimelineKind::Session, session.date, session.name, std::nullopt, session.id});
    // Same rule as the billed card; this entry targets the account element, not the session.
    if (session.billedAt && session.accountElementId) {
      entries.push_back({TimelineKind::SessionBilled, *session.billedAt, session.name, std::nullopt, session.accountElementId});
    }
  }
  for (const auto& goal : input.goals) {
    entries.push_back({TimelineKind::GoalAdded, goal.createdAt, goal.title, std::nullopt, goal.id});
    // An achieved goal without a date adds only its creation entry.
    if (goal.isAchieved && goal.achievedDate) {
      entries.push_back({TimelineKind::GoalAchieved, *goal.achievedDate, goal.title, std::nullopt, goal.id});
    }
  }
  for (const auto& event : input.events) {
    entries.push_back({TimelineKind::TherapeuticEvent, event.eventDate, event.title, event.description, event.id});
  }
  for (const OverviewInvoice* invoice : clientInvoices(input.invoices)) {
    // Cancelled transactions and cancellation documents leave the timeline entirely; a paid one
    // without paidAt or an overdue one without dueDate shows only its creation.
    if (invoice->isCancellation || invoice->status == InvoiceStatus::Cancelled) continue;
    entries.push_back({TimelineKind::InvoiceCreated, invoice->createdAt, invoice->billCode, std::nullopt, invoice->id});
    if (invoice->status == InvoiceStatus::Paid && invoice->paidAt) {
      entries.push_back({TimelineKind::InvoicePaid, *invoice->paidAt, invoice->billCode, std::nullopt, invoice->id});
    }
    if (invoice->status == InvoiceStatus::Overdue && invoice->dueDate) {
      entries.push_back({TimelineKind::InvoiceOverdue, *invoice->dueDate, invoice->billCode, std::nullopt, invoice->id});
    }
  }
  for (const auto& appointment : input.appointments) {
    // Skipped because the session's own entry already stands for them.
    if (appointment.isSessionAppointment) continue;
    entries.push_back({TimelineKind::Appointment, appointment.start, appointment.subject, std::nullopt, appointment.id});
  }
  for (const auto& document : input.documents) {
    if (document.deleted) continue;
    entries.push_back({TimelineKind::Document, document.createdAt, document.name, std::nullopt, document.id});
  }
  // Date, kind and target form a full order, so stability matters only for entries equal in all
  // three.
  std::ranges::stable_sort(entries, [](const TimelineEntry& a, const TimelineEntry& b) {
    if (a.date != b.date) return a.date > b.date;
    // Kinds compare in TimelineKind's declaration order: at one instant the profile creation comes
    // before sessions and documents come last.
    if (a.kind != b.kind) return a.kind < b.kind;
    // No copies: an absent target sorts like an empty one.
    const std::string_view left = a.targetId ? std::string_view(*a.targetId) : std::string_view();
    const std::string_view right = b.targetId ? std::string_view(*b.targetId) : std::string_view();
    return left < right;
  });
  return entries;
}

}  // namespace caravell::clinical
