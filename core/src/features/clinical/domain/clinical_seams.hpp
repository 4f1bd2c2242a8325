#pragma once
// Where features built later join the client's overview: finance hands in the client's
// transactions, documents the attached files, the calendar the appointments. Unset, the
// overview shows none of them. Each runs outside any transaction and only reads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/money.hpp"
#include "common/result.hpp"

namespace caravell::clinical {

enum class InvoiceStatus { Unpaid, Overdue, Paid, Cancelled, Other };

struct InvoiceLine {
  Money cost;                     // per unit
  double amount = 1;              // units
  std::optional<double> taxRate;  // 0.19 for 19 %; none: no tax
};

struct OverviewInvoice {
  std::string id;
  std::string billCode;
  InvoiceStatus status = InvoiceStatus::Other;
  // A cancellation document; it never counts as outstanding nor shows as created.
  bool isCancellation = false;
  std::string sourcePartyId;
  std::string beneficiaryPartyId;
  std::int64_t createdAt = 0;
  std::optional<std::int64_t> paidAt;
  std::optional<std::int64_t> dueDate;
  std::vector<InvoiceLine> lines;
};

// The newest transactions (overdue statuses refreshed first) and the parties that stand
// for the client; the overview keeps those with one of them as source or beneficiary.
struct ClientInvoices {
  std::vector<std::string> clientPartyIds;
  std::vector<OverviewInvoice> invoices;
};

struct OverviewDocument {
  std::string id;
  std::string name;
  std::int64_t createdAt = 0;
  bool deleted = false;
};

struct OverviewAppointment {
  std::string id;
  std::string subject;
  std::int64_t start = 0;
  // Appointments of sessions show through their session.
  bool isSessionAppointment = false;
};

struct ClinicalSeams {
  std::function<Result<ClientInvoices>(const std::string& userId, const std::string& profileId)> invoices;
  std::function<Result<std::vector<OverviewDocument>>(const std::string& userId, const std::string& profileId)> documents;
  std::function<Result<std::vector<OverviewAppointment>>(const std::string& userId, const std::string& profileId)>
      appointments;
};

}  // namespace caravell::clinical
