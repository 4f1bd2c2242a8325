#pragma once
// The reference lists, each read and indexed the first time a search or a diagnosis load
// needs it; concurrent callers share the one read. A list that cannot be read fails every
// call that needs it for the rest of the run (never an empty list passed off as found).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.hpp"
#include "features/clinical/domain/clinical_code.hpp"

namespace caravell::clinical {

// The JSON text of one list.
using CodeListSource = std::function<Result<std::string>(const CodeSystem&)>;

// The lists built into the program.
CodeListSource embeddedCodeListSource();

// A list's JSON: an array of code objects. Anything else is a failure naming the list.
Result<std::vector<ClinicalCode>> parseCodeList(std::string_view json, const CodeSystem& system);

class CodeCatalog {
 public:
  explicit CodeCatalog(CodeListSource source = embeddedCodeListSource());

  // The indexed codes of the given systems (by code or id), in the given order.
  Result<std::vector<const IndexedCode*>> codesOf(const std::vector<const CodeSystem*>& systems);
  // Loads every list; nothing when no list has the id.
  Result<const ClinicalCode*> find(const std::string& id);
  Result<void> loadAll();

 private:
  struct List {
    std::vector<ClinicalCode> codes;
    std::vector<IndexedCode> index;
  };
  Result<const List*> list(const CodeSystem& system);

  CodeListSource source_;
  std::mutex mutex_;
  std::unordered_map<std::string_view, Result<std::unique_ptr<List>>> lists_;
  std::unordered_map<std::string, const ClinicalCode*> byId_;
};

}  // namespace caravell::clinical
