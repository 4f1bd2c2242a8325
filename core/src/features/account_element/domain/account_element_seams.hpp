#pragma once
// Where the invoice and cash-register features join in after a finance change has
// committed: generating or regenerating the invoice document, registering or
// reversing a cash-register receipt. The core calls them, never the page, so a
// change made from anywhere gets its follow-ups. They run after the commit and must
// not throw; each failure is theirs to log, and none can undo the booking.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "features/account_element/domain/account_element.hpp"

namespace caravell::account_element {

enum class FollowUp { Created, CreatedFromSessions, Edited, Cancelled, Paid, Unpaid };

struct FollowUpEvent {
  FollowUp kind = FollowUp::Created;
  std::string userId;
  std::string elementId;
  // After a storno: the reversal, which takes the invoice preset of the original.
  std::optional<std::string> reversalId;
  // The edit named an invoice preset (the document is generated again).
  bool invoicePresetChanged = false;
  // The payment method after the change (cash registers, others reverse).
  std::optional<PaymentMethod> paymentMethod;
  // What the billing screen asked to happen once the invoice exists.
  std::vector<std::string> postCreateActions;
};

struct AccountElementSeams {
  std::vector<std::function<void(const FollowUpEvent& event)>> afterCommit;
  // Whether a cash-register receipt exists for the element (a booking that has one
  // cannot be undone, only reversed). Unset: none exists.
  std::function<Result<bool>(const std::string& elementId)> hasCashRegisterRecord;
};

}  // namespace caravell::account_element
