#pragma once
// A client takes each medication from a given prescriber once: names and prescribers
// are compared trimmed and ignoring case, so "Sertralin " and "sertralin" are the same.
#include <string>
#include <string_view>

namespace caravell::clinical {

std::string medicationKey(std::string_view name, std::string_view prescriber);

}  // namespace caravell::clinical
