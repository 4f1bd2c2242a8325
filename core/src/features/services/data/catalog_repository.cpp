/*
 * Reads and writes one user's service catalog table, main or additional, chosen by the kind fixed
 * at construction. Every query takes its table and price column from the kMain/kAdditional pair
 * through info(). selectEntries builds the SELECT, runs it and maps each row with entryFromRow, so
 * getAll, getActive, getById and search differ only in their WHERE text and parameters. create and
 * update write, then re-read the row through getById, so callers receive what the database holds.
 * Database errors become Database failures whose message is an operation prefix followed by the
 * cause.
 */
#include "features/services/data/catalog_repository.hpp"

#include <chrono>
#include <utility>

#include "common/search_text.hpp"
#include "common/unicode_text.hpp"
#include "features/services/data/multiplier_options_column.hpp"
#include "platform/uuid.hpp"

namespace caravell::services {
namespace {

// Names of one kind's table and its price column, plus the wording its failure messages use; the
// two tables differ only in these and in the main-only duration column.
struct TableInfo {
  std::string_view table;
  std::string_view priceColumn;
  std::string_view singular;  // in messages
  std::string_view plural;
  std::string_view capitalised;
};

// The main table keeps its price in price_per_unit and the additional one in price; selectColumns
// aliases both to price, so entryFromRow reads a single name.
constexpr TableInfo kMain{"service_main_catalog", "price_per_unit", "main service", "main services", "Main service"};
constexpr TableInfo kAdditional{"service_additional_catalog", "price", "additional service", "additional services",
                                "Additional service"};

// Any kind other than Main maps to the additional table.
const TableInfo& info(CatalogKind kind) { return kind == CatalogKind::Main ? kMain : kAdditional; }

// The list must name every column entryFromRow reads. unit_duration_minutes is appended only for
// main, since the additional table has none; for main the list ends "price_per_unit AS price,
// unit_duration_minutes".
std::string selectColumns(CatalogKind kind) {
  std::string columns =
      "id, user_id, title, description, source, source_code, source_entry_id, default_multiplier, "
      "multiplier_options, max_standard_multiplier, tax_rate, tax_paragraph, builtin_category_key, "
      "custom_category_id, is_active, created_at, updated_at, ";
  columns += std::string(info(kind).priceColumn) + " AS price";
  if (kind == CatalogKind::Main) columns += ", unit_duration_minutes";
  return columns;
}

// NULL columns fall back to defaults: empty strings for id, user and title, zero price, 50-minute
// units, multiplier 1, active, and zero times. Optional fields keep NULL as absent.
CatalogEntry entryFromRow(CatalogKind kind, const db::Row& row) {
  CatalogEntry entry;
  entry.kind = kind;
  entry.id = row.text("id").value_or("");
  entry.userId = row.text("user_id").value_or("");
  entry.title = row.text("title").value_or("");
  entry.description = row.text("description");
  entry.price = Money::fromDouble(row.real("price").value_or(0));
  if (kind == CatalogKind::Main) {
    entry.unitDurationMinutes =
        static_cast<int>(row.integer("unit_duration_minutes").value_or(kDefaultUnitDurationMinutes));
  }
  // A source text outside the known list reads as Custom instead of failing the whole query.
  entry.source = parseServiceSource(row.text("source").value_or("custom")).value_or(ServiceSource::Custom);
  entry.sourceCode = row.text("source_code");
  entry.sourceEntryId = row.text("source_entry_id");
  entry.defaultMultiplier = row.real("default_multiplier").value_or(1);
  entry.multiplierOptions = multiplierOptionsFromText(row.text("multiplier_options"));
  entry.maxStandardMultiplier = row.real("max_standard_multiplier");
  entry.taxRate = row.real("tax_rate");
  entry.taxParagraph = row.text("tax_paragraph");
  // Two NULL category columns leave the entry without a category rather than holding a CategoryRef
  // with nothing in it.
  CategoryRef category{row.text("builtin_category_key"), row.text("custom_category_id")};
  if (category.builtinKey || category.customCategoryId) entry.category = std::move(category);
  entry.isActive = row.boolean("is_active").value_or(true);
  entry.createdAt = row.integer("created_at").value_or(0);
  entry.updatedAt = row.integer("updated_at").value_or(0);
  return entry;
}

// Splits a category into its two columns: builtin picks the built-in key, otherwise the custom id.
// No category writes NULL to both, clearing any earlier value.
db::Value categoryColumn(const std::optional<CategoryRef>& category, bool builtin) {
  if (!category) return nullptr;
  return builtin ? db::Value(category->builtinKey) : db::Value(category->customCategoryId);
}

}  // namespace

// Whole seconds since the clock's epoch, the unit that created_at and updated_at hold.
std::int64_t unixSeconds(const Clock& clock) {
  return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
}

CatalogRepository::CatalogRepository(db::DatabaseClient& database, const Clock& clock, CatalogKind kind)
    : database_(database), clock_(clock), kind_(kind) {}

// operation ends with ": " so the cause reads after it, e.g. "Failed to count main services: "
// followed by the database's message.
Failure CatalogRepository::databaseFailure(std::string_view operation, const Failure& cause) const {
  return makeFailure(FailureKind::Database, std::string(operation) + cause.message);
}

Failure CatalogRepository::notFound(const std::string& id) const {
  // The id came from the page: shown cut short.
  return makeFailure(FailureKind::Validation, std::string(info(kind_).capitalised) + " " + firstCharacters(id, 40) + " not found",
                     "SERVICE_NOT_FOUND");
}

// where is pasted into the SQL as it stands, so callers pass only fixed text with ? placeholders
// and put every user value in params. Ordering by rowid gives insertion order.
Result<std::vector<CatalogEntry>> CatalogRepository::selectEntries(std::string_view operation, std::string_view where,
                                                                   const db::Params& params) {
  const std::string sql = "SELECT " + selectColumns(kind_) + " FROM " + std::string(info(kind_).table) + " WHERE " +
                          std::string(where) + " ORDER BY rowid";
  auto rows = database_.select(sql, params);
  if (!rows) return err(databaseFailure(operation, rows.error()));
  std::vector<CatalogEntry> entries;
  entries.reserve(rows->size());
  for (const auto& row : *rows) entries.push_back(entryFromRow(kind_, row));
  return entries;
}

Result<std::vector<CatalogEntry>> CatalogRepository::getAll(const std::string& userId) {
  return selectEntries("Failed to get " + std::string(info(kind_).plural) + ": ", "user_id = ?", {userId});
}

Result<std::vector<CatalogEntry>> CatalogRepository::getActive(const std::string& userId) {
  return selectEntries("Failed to get active " + std::string(info(kind_).plural) + ": ",
                       "user_id = ? AND is_active = 1", {userId});
}

Result<std::optional<CatalogEntry>> CatalogRepository::getById(const std::string& userId, const std::string& id) {
  auto entries = selectEntries("Failed to get " + std::string(info(kind_).singular) + " " + id + ": ",
                               "id = ? AND user_id = ?", {id, userId});
  if (!entries) return err(entries.error());
  // No row means the id is unknown or belongs to another user; both answer an empty optional
  // rather than an error.
  if (entries->empty()) return std::optional<CatalogEntry>();
  return std::optional<CatalogEntry>(std::move(entries->front()));
}

Result<std::int64_t> CatalogRepository::count(const std::string& userId) {
  auto rows =
      database_.select("SELECT count(*) AS n FROM " + std::string(info(kind_).table) + " WHERE user_id = ?", {userId});
  if (!rows) return err(databaseFailure("Failed to count " + std::string(info(kind_).plural) + ": ", rows.error()));
  // count(*) yields one row; the empty check and the zero default only cover a result without one.
  return rows->empty() ? 0 : rows->front().integer("n").value_or(0);
}

Result<std::vector<CatalogEntry>> CatalogRepository::search(const std::string& userId, std::string_view query) {
  // The list searches' one rule: case, accents and umlaut spellings fold; nothing the
  // user typed is a wildcard. An empty query offers every active entry.
  auto patterns = searchPatterns(query);
  // The user id is the first parameter, so the patterns follow it and their count is params.size()
  // - 1, which is what searchCondition receives.
  db::Params params{userId};
  for (auto& pattern : patterns) params.push_back(std::move(pattern));
  return selectEntries("Failed to search " + std::string(info(kind_).plural) + ": ",
                       "user_id = ? AND is_active = 1 AND " + searchCondition("search_text(title)", params.size() - 1),
                       params);
}

Result<CatalogEntry> CatalogRepository::create(const CreateCatalogEntryData& data) {
  const auto& t = info(kind_);
  const std::string id = newUuidV4();
  const auto now = unixSeconds(clock_);
  // The column order must match params below position by position; price comes last so the
  // main-only duration can be appended after it.
  std::string columns =
      "id, user_id, title, description, source, source_code, source_entry_id, default_multiplier, multiplier_options, "
      "max_standard_multiplier, tax_rate, tax_paragraph, builtin_category_key, custom_category_id, is_active, "
      "created_at, updated_at, ";
  columns += t.priceColumn;
  // New rows are active and take multiplier 1 when none is given; created_at and updated_at share
  // one reading of the clock.
  db::Params params{id,
                    data.userId,
                    data.title,
                    data.description,
                    serviceSourceName(data.source),
                    data.sourceCode,
                    data.sourceEntryId,
                    data.defaultMultiplier.value_or(1.0),
                    multiplierOptionsToText(data.multiplierOptions),
                    data.maxStandardMultiplier,
                    data.taxRate,
                    data.taxParagraph,
                    categoryColumn(data.category, true),
                    categoryColumn(data.category, false),
                    true,
                    now,
                    now,
                    data.price.toDouble()};
  if (kind_ == CatalogKind::Main) {
    columns += ", unit_duration_minutes";
    params.emplace_back(data.unitDurationMinutes.value_or(kDefaultUnitDurationMinutes));
  }
  // One placeholder per parameter: 18 for an additional entry, 19 for a main one.
  std::string placeholders;
  for (std::size_t i = 0; i < params.size(); ++i) placeholders += i == 0 ? "?" : ", ?";
  const std::string sql = "INSERT INTO " + std::string(t.table) + " (" + columns + ") VALUES (" + placeholders + ")";
  const std::string operation = "Failed to create " + std::string(t.singular) + ": ";
  if (auto inserted = database_.execute(sql, params); !inserted)
    return err(databaseFailure(operation, inserted.error()));
  // Re-reading returns the row as stored. A missing row right after a successful insert is
  // reported as NotFound.
  auto stored = getById(data.userId, id);
  if (!stored) return err(stored.error());
  if (!*stored) return err(makeFailure(FailureKind::NotFound, operation + "not found after insert"));
  return std::move(**stored);
}

Result<CatalogEntry> CatalogRepository::update(const std::string& userId, const std::string& id,
                                               const CatalogEntryPatch& patch) {
  const auto& t = info(kind_);
  const std::string operation = "Failed to update " + std::string(t.singular) + " " + id + ": ";
  // Checked first so an unknown or foreign id answers SERVICE_NOT_FOUND before any write.
  auto existing = getById(userId, id);
  if (!existing) return err(existing.error());
  if (!*existing) return err(notFound(id));

  std::string sets;
  db::Params params;
  // Appends "column = ?" to the SET list and its value to params in the same step, keeping
  // placeholder order and parameter order aligned.
  const auto set = [&](std::string_view column, db::Value value) {
    sets += sets.empty() ? "" : ", ";
    sets += std::string(column) + " = ?";
    params.push_back(std::move(value));
  };
  if (patch.title) set("title", *patch.title);
  if (patch.description) set("description", *patch.description);
  // A duration in the patch is ignored for additional entries, whose table lacks the column.
  if (patch.unitDurationMinutes && kind_ == CatalogKind::Main) set("unit_duration_minutes", *patch.unitDurationMinutes);
  if (patch.price) set(t.priceColumn, patch.price->toDouble());
  if (patch.isActive) set("is_active", *patch.isActive);
  if (patch.defaultMultiplier) set("default_multiplier", *patch.defaultMultiplier);
  if (patch.multiplierOptions) set("multiplier_options", multiplierOptionsToText(*patch.multiplierOptions));
  if (patch.maxStandardMultiplier) set("max_standard_multiplier", *patch.maxStandardMultiplier);
  if (patch.taxRate) set("tax_rate", *patch.taxRate);
  if (patch.taxParagraph) set("tax_paragraph", *patch.taxParagraph);
  // A category patch writes both columns, so switching from a built-in key to a custom id clears
  // the key; an inner empty optional clears both.
  if (patch.category) {
    set("builtin_category_key", categoryColumn(*patch.category, true));
    set("custom_category_id", categoryColumn(*patch.category, false));
  }
  set("updated_at", unixSeconds(clock_));
  // updated_at is always set just above, so SET is never empty even for an empty patch. id and
  // user_id go last to match the WHERE placeholders.
  params.emplace_back(id);
  params.emplace_back(userId);
  const std::string sql = "UPDATE " + std::string(t.table) + " SET " + sets + " WHERE id = ? AND user_id = ?";
  if (auto updated = database_.execute(sql, params); !updated) return err(databaseFailure(operation, updated.error()));
  auto stored = getById(userId, id);
  if (!stored) return err(stored.error());
  // The row can vanish between the write and the re-read; that case also answers not found.
  if (!*stored) return err(notFound(id));
  return std::move(**stored);
}

Result<void> CatalogRepository::remove(const std::string& userId, const std::string& id) {
  const auto& t = info(kind_);
  auto removed =
      database_.execute("DELETE FROM " + std::string(t.table) + " WHERE id = ? AND user_id = ?", {id, userId});
  if (!removed) {
    return err(databaseFailure("Failed to delete " + std::string(t.singular) + " " + id + ": ", removed.error()));
  }
  // A delete that reports zero means no row with this id belongs to the user.
  if (*removed == 0) return err(notFound(id));
  return {};
}

}  // namespace caravell::services
