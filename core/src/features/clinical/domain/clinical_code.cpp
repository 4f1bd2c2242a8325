/*
 * Looks up the shipped code systems, builds folded search keys for each code once, and ranks
 * search hits over a pool of such indexed codes. Each IndexedCode points at its ClinicalCode, so
 * the code must outlive the index entry and any search result taken from it.
 */
#include "features/clinical/domain/clinical_code.hpp"

#include <algorithm>

#include "common/search_text.hpp"
#include "common/unicode_text.hpp"

namespace caravell::clinical {

const CodeSystem* findCodeSystem(std::string_view codeOrId) {
  for (const auto& system : kCodeSystems) {
    if (system.code == codeOrId || system.id == codeOrId) return &system;
  }
  return nullptr;
}

IndexedCode indexCode(const ClinicalCode& code) {
  return IndexedCode{.code = &code,
                     .codeKey = searchKey(code.code),
                     .labelKey = searchKey(code.label),
                     .sortKey = collationKey(code.code)};
}

std::vector<const ClinicalCode*> searchCodes(const std::vector<const IndexedCode*>& pool, std::string_view term,
                                             std::size_t limit) {
  // An empty key admits every entry at rank 0, so a blank term returns the pool in locale order of
  // the code.
  const std::string key = searchKey(trimText(term));
  std::vector<std::pair<int, const IndexedCode*>> hits;
  for (const IndexedCode* entry : pool) {
    if (key.empty()) {
      hits.emplace_back(0, entry);
    } else if (entry->codeKey.starts_with(key)) {
      hits.emplace_back(0, entry);
    } else if (entry->codeKey.find(key) != std::string::npos || entry->labelKey.find(key) != std::string::npos) {
      hits.emplace_back(1, entry);
    }
  }
  // The id breaks ties, so equal codes of two systems keep one order.
  std::ranges::sort(hits, [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second->sortKey != b.second->sortKey) return a.second->sortKey < b.second->sortKey;
    return a.second->code->id < b.second->code->id;
  });
  std::vector<const ClinicalCode*> found;
  // The list is cut after sorting, so the limit keeps the best-ranked hits; a limit of zero
  // returns nothing.
  for (std::size_t i = 0; i < hits.size() && i < limit; ++i) found.push_back(hits[i].second->code);
  return found;
}

}  // namespace caravell::clinical
