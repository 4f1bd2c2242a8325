#pragma once
// How account elements, their lines and totals look to the page.
#include <nlohmann/json.hpp>

#include "common/line_money.hpp"
#include "features/account_element/data/account_element_store.hpp"
#include "features/account_element/domain/account_element.hpp"
#include "platform/time_zone.hpp"

namespace caravell::account_element {

nlohmann::json moneyJson(const ServiceLineMoney& money);
nlohmann::json totalsJson(const ServiceLineTotals& totals);
nlohmann::json categoryJson(const std::optional<CategoryRef>& ref);
nlohmann::json elementJson(const AccountElement& element, const TimeZone& zone);
nlohmann::json historyJson(const HistoryEntry& entry);

}  // namespace caravell::account_element
