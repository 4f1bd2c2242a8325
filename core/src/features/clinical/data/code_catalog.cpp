/*
 * Loads the reference code lists as JSON, turns each entry into a ClinicalCode and keeps every
 * list, with its search index, in memory after the first read. A CodeListSource supplies the text,
 * and the default source looks up the built-in lists by file name. CodeCatalog::list does the
 * loading and caching, and it must run with mutex_ held, which codesOf and loadAll take for it.
 * find first loads every list, then reads byId_. A list that fails is cached as its failure, so
 * the same error comes back on every later call for that system.
 */
#include "features/clinical/data/code_catalog.hpp"

#include <nlohmann/json.hpp>

#include "common/logger.hpp"
#include "features/clinical/data/embedded_code_lists.hpp"

namespace caravell::clinical {
namespace {

using nlohmann::json;

// A missing key and a value that is not a string both give nothing, so {"code": 5} yields no code
// rather than "5".
std::optional<std::string> optionalText(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// An absent or non-array key gives an empty list. Items that are not objects, or that have no
// string label, are dropped silently, and an item's code may be missing.
std::vector<CodeReference> references(const json& object, const char* key) {
  std::vector<CodeReference> list;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return list;
  for (const auto& item : *it) {
    if (!item.is_object()) continue;
    auto label = optionalText(item, "label");
    if (!label) continue;
    list.push_back({std::move(*label), optionalText(item, "code")});
  }
  return list;
}

// The message names the list by its code; the "CODE_LIST_UNREADABLE" mark lets callers tell this
// failure apart.
Failure unreadable(const CodeSystem& system, std::string_view why) {
  return makeFailure(FailureKind::Unexpected,
                     "Code list " + std::string(system.code) + " could not be read: " + std::string(why),
                     "CODE_LIST_UNREADABLE");
}

}  // namespace

CodeListSource embeddedCodeListSource() {
  // Returns a copy of the JSON text of the first built-in list whose fileName matches the system's
  // fileName. With no match the result is a failure and not an empty array.
  return [](const CodeSystem& system) -> Result<std::string> {
    for (const auto& list : embeddedCodeLists()) {
      if (list.fileName == system.fileName) return std::string(list.json);
    }
    return err(unreadable(system, "not built in"));
  };
}

Result<std::vector<ClinicalCode>> parseCodeList(std::string_view text, const CodeSystem& system) {
  // The third argument turns exceptions off, so malformed text comes back as a discarded value
  // instead of throwing.
  const json parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return err(unreadable(system, "not a JSON array"));
  std::vector<ClinicalCode> codes;
  codes.reserve(parsed.size());
  for (const auto& item : parsed) {
    // Each lookup runs only when the one before it succeeded, so checking label alone covers all
    // three fields. One incomplete entry fails the whole list instead of being skipped.
    auto id = item.is_object() ? optionalText(item, "id") : std::nullopt;
    auto code = id ? optionalText(item, "code") : std::nullopt;
    auto label = code ? optionalText(item, "label") : std::nullopt;
    if (!label) return err(unreadable(system, "an entry lacks its id, code or label"));
    ClinicalCode entry{.id = std::move(*id),
                       .codeSystemId = std::string(system.id),
                       .code = std::move(*code),
                       .label = std::move(*label),
                       .definition = optionalText(item, "definition"),
                       .inclusions = references(item, "inclusions"),
                       .exclusions = references(item, "exclusions"),
                       .classKind = optionalText(item, "classKind").value_or("category"),
                       .parentCode = optionalText(item, "parentCode"),
                       .codingNote = optionalText(item, "codingNote")};
    // Any non-null value, whether object, array or scalar, is kept as its serialized JSON text. An
    // absent or null key leaves the field at its default.
    if (const auto axes = item.find("postcoordination"); axes != item.end() && !axes->is_null()) {
      entry.postcoordination = axes->dump();
    }
    codes.push_back(std::move(entry));
  }
  return codes;
}

CodeCatalog::CodeCatalog(CodeListSource source) : source_(std::move(source)) {}

Result<const CodeCatalog::List*> CodeCatalog::list(const CodeSystem& system) {
  // Called with the mutex held: a second caller waits for the first read and shares it.
  auto found = lists_.find(system.code);
  // On a cache miss the lambda reads, parses and indexes the list. It returns early at the first
  // failing step, so no half-built List escapes.
  if (found == lists_.end()) {
    Result<std::unique_ptr<List>> loaded = [&]() -> Result<std::unique_ptr<List>> {
      auto text = source_(system);
      if (!text) return err(text.error());
      auto codes = parseCodeList(*text, system);
      if (!codes) return err(codes.error());
      auto list = std::make_unique<List>();
      list->codes = std::move(*codes);
      list->index.reserve(list->codes.size());
      // index is filled in the same order as codes, one IndexedCode per code.
      for (const auto& code : list->codes) list->index.push_back(indexCode(code));
      return list;
    }();
    if (!loaded) {
      // Not retried: the lists are part of the program, a second read would fail the same way.
      createLogger("clinical").warn(loaded.error().message);
    } else {
      // Ids go into byId_ only for lists that loaded. emplace keeps the first entry for an id, so
      // a repeated id in a later list is not recorded. The pointers stay valid because each List
      // lives on the heap behind its unique_ptr and is never erased.
      for (const auto& code : (*loaded)->codes) byId_.emplace(code.id, &code);
    }
    // The failure is stored as well, so later calls get the cached error without reading the list
    // again.
    found = lists_.emplace(system.code, std::move(loaded)).first;
  }
  if (!found->second) return err(found->second.error());
  return found->second->get();
}

// The lock is held across every system. The first system that fails returns its error, and the
// entries gathered so far are dropped.
Result<std::vector<const IndexedCode*>> CodeCatalog::codesOf(const std::vector<const CodeSystem*>& systems) {
  std::lock_guard lock(mutex_);
  std::vector<const IndexedCode*> pool;
  for (const CodeSystem* system : systems) {
    auto loaded = list(*system);
    if (!loaded) return err(loaded.error());
    for (const auto& entry : (*loaded)->index) pool.push_back(&entry);
  }
  return pool;
}

// Stops at the first system in kCodeSystems that cannot be loaded.
Result<void> CodeCatalog::loadAll() {
  std::lock_guard lock(mutex_);
  for (const auto& system : kCodeSystems) {
    if (auto loaded = list(system); !loaded) return err(loaded.error());
  }
  return {};
}

Result<const ClinicalCode*> CodeCatalog::find(const std::string& id) {
  // loadAll takes and releases the mutex before this method locks it again, so byId_ is complete
  // whenever loadAll succeeded. An unknown id gives a null pointer and not an error.
  if (auto loaded = loadAll(); !loaded) return err(loaded.error());
  std::lock_guard lock(mutex_);
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

}  // namespace caravell::clinical
