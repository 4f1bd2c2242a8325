/*
 * Runs the statements over service_templates, service_template_main_service and
 * service_template_additional_services. Each failure becomes a Database failure whose message is
 * the operation text followed by the database's own message. load builds complete templates from
 * three selects that share one filter, then attaches main and additional rows to their template in
 * memory by template id. The other methods are single statements. They take timestamps from the
 * clock in unix seconds and make new ids as UUID v4. No method opens a transaction, so callers
 * must group related steps themselves.
 */
#include "features/service_templates/data/service_template_repository.hpp"

#include <map>
#include <utility>

#include "features/services/data/catalog_repository.hpp"
#include "platform/uuid.hpp"

namespace caravell::service_templates {
namespace {

// The operation texts end in ": ", so a cause "disk full" becomes "Failed to get service
// templates: disk full".
Failure databaseFailure(std::string operation, const Failure& cause) {
  return makeFailure(FailureKind::Database, std::move(operation) + cause.message);
}

// A success is passed through unchanged; only the error is rewrapped with the operation text.
template <class T>
Result<T> orFail(Result<T> result, std::string operation) {
  if (!result) return err(databaseFailure(std::move(operation), result.error()));
  return result;
}

// Drops the integer that execute returns, for callers that need only success or failure.
Result<void> done(Result<std::int64_t> result, std::string operation) {
  if (!result) return err(databaseFailure(std::move(operation), result.error()));
  return {};
}

}  // namespace

ServiceTemplateRepository::ServiceTemplateRepository(db::DatabaseClient& database, const Clock& clock)
    : database_(database), clock_(clock) {}

// All three queries get the same user filter and, when id is given, the same id filter. Main and
// additional rows are therefore limited exactly like the templates, and an id owned by another
// user gives an empty list.
Result<std::vector<ServiceTemplate>> ServiceTemplateRepository::load(const std::string& userId,
                                                                     const std::optional<std::string>& id) {
  const std::string operation = "Failed to get service templates: ";
  const std::string filter = id ? " AND t.id = ?" : "";
  db::Params params{userId};
  // Parameters follow the placeholders: userId first, then the optional id.
  if (id) params.emplace_back(*id);

  auto templates = database_.select(
      "SELECT t.id, t.user_id, t.name, t.description, t.is_default, t.created_at, t.updated_at "
      "FROM service_templates t WHERE t.user_id = ?" +
          filter + " ORDER BY t.rowid",
      params);
  if (!templates) return err(databaseFailure(operation, templates.error()));
  auto mains = database_.select(
      "SELECT m.id, m.template_id, m.main_service_id, m.default_units FROM service_template_main_service m "
      "JOIN service_templates t ON t.id = m.template_id WHERE t.user_id = ?" +
          filter,
      params);
  if (!mains) return err(databaseFailure(operation, mains.error()));
  auto additionals = database_.select(
      "SELECT a.id, a.template_id, a.additional_service_id, a.default_quantity, a.is_selected_by_default, "
      "a.display_order FROM service_template_additional_services a "
      "JOIN service_templates t ON t.id = a.template_id WHERE t.user_id = ?" +
          filter + " ORDER BY a.display_order, a.rowid",
      params);
  if (!additionals) return err(databaseFailure(operation, additionals.error()));

  std::vector<ServiceTemplate> out;
  // Maps each template id to its position in out, so rows from the second and third query find
  // their template without a nested search.
  std::map<std::string, std::size_t> index;
  for (const auto& row : *templates) {
    ServiceTemplate t;
    t.id = row.text("id").value_or("");
    t.userId = row.text("user_id").value_or("");
    t.name = row.text("name").value_or("");
    t.description = row.text("description");
    t.isDefault = row.boolean("is_default").value_or(false);
    t.createdAt = row.integer("created_at").value_or(0);
    t.updatedAt = row.integer("updated_at").value_or(0);
    index[t.id] = out.size();
    out.push_back(std::move(t));
  }
  for (const auto& row : *mains) {
    const auto it = index.find(row.text("template_id").value_or(""));
    // A row whose template is not in the list is skipped.
    if (it == index.end()) continue;
    // The main service is assigned, not appended, so if several main rows exist for one template,
    // the last one read is kept.
    out[it->second].mainService = TemplateMainService{
        .id = row.text("id").value_or(""),
        .mainServiceId = row.text("main_service_id").value_or(""),
        .defaultUnits = row.real("default_units").value_or(1),
    };
  }
  for (const auto& row : *additionals) {
    const auto it = index.find(row.text("template_id").value_or(""));
    if (it == index.end()) continue;
    // Rows are appended in query order, by display_order and then rowid. Rows with equal display
    // order therefore keep their insertion order.
    out[it->second].additionalServices.push_back(TemplateAdditionalService{
        .id = row.text("id").value_or(""),
        .additionalServiceId = row.text("additional_service_id").value_or(""),
        .defaultQuantity = row.real("default_quantity").value_or(1),
        .isSelectedByDefault = row.boolean("is_selected_by_default").value_or(true),
        .displayOrder = row.integer("display_order").value_or(0),
    });
  }
  return out;
}

Result<std::vector<ServiceTemplate>> ServiceTemplateRepository::getAll(const std::string& userId) {
  return load(userId, std::nullopt);
}

Result<std::optional<ServiceTemplate>> ServiceTemplateRepository::getById(const std::string& userId,
                                                                          const std::string& id) {
  auto found = load(userId, id);
  if (!found) return err(found.error());
  // An empty result covers both an unknown id and another user's template; callers that must tell
  // them apart use findHeader.
  if (found->empty()) return std::optional<ServiceTemplate>();
  return std::optional<ServiceTemplate>(std::move(found->front()));
}

Result<std::optional<TemplateHeader>> ServiceTemplateRepository::findHeader(const std::string& id) {
  // Not filtered by user, so a template owned by anyone is found.
  auto rows = orFail(database_.select("SELECT id, user_id, name FROM service_templates WHERE id = ?", {id}),
                     "Failed to get service template " + id + ": ");
  if (!rows) return err(rows.error());
  if (rows->empty()) return std::optional<TemplateHeader>();
  const auto& row = rows->front();
  return std::optional<TemplateHeader>(
      TemplateHeader{row.text("id").value_or(""), row.text("user_id").value_or(""), row.text("name").value_or("")});
}

Result<std::int64_t> ServiceTemplateRepository::count(const std::string& userId) {
  auto rows = orFail(database_.select("SELECT count(*) AS n FROM service_templates WHERE user_id = ?", {userId}),
                     "Failed to get service templates: ");
  if (!rows) return err(rows.error());
  // count(*) always yields one row; the empty check and the 0 fallback only guard the row reader.
  return rows->empty() ? 0 : rows->front().integer("n").value_or(0);
}

Result<bool> ServiceTemplateRepository::nameTakenByOther(const std::string& userId, const std::string& name,
                                                         const std::string& exceptId) {
  // exceptId keeps the template being renamed from matching its own name.
  auto rows = orFail(database_.select("SELECT 1 FROM service_templates WHERE user_id = ? AND name = ? AND id <> ?",
                                      {userId, name, exceptId}),
                     "Failed to get service templates: ");
  if (!rows) return err(rows.error());
  return !rows->empty();
}

Result<std::string> ServiceTemplateRepository::insertTemplate(const std::string& userId, const std::string& name,
                                                              const std::optional<std::string>& description,
                                                              bool isDefault) {
  // The id is made here and returned, because the caller needs it to reload or attach rows.
  // created_at and updated_at get the same instant.
  const std::string id = newUuidV4();
  const auto now = services::unixSeconds(clock_);
  auto inserted = database_.execute(
      "INSERT INTO service_templates (id, user_id, name, description, is_default, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {id, userId, name, description, isDefault, now, now});
  if (!inserted) return err(databaseFailure("Failed to create service template: ", inserted.error()));
  return id;
}

Result<void> ServiceTemplateRepository::updateTemplate(const std::string& id, const std::string& name,
                                                       const std::optional<std::string>& description, bool isDefault) {
  // Writes name, description and the default flag together, so callers pass the unchanged fields
  // too.
  return done(database_.execute(
                  "UPDATE service_templates SET name = ?, description = ?, is_default = ?, updated_at = ? WHERE id = ?",
                  {name, description, isDefault, services::unixSeconds(clock_), id}),
              "Failed to update service template " + id + ": ");
}

Result<std::int64_t> ServiceTemplateRepository::deleteTemplate(const std::string& id) {
  // Unlike the other deletes, this returns the execute result instead of dropping it.
  return orFail(database_.execute("DELETE FROM service_templates WHERE id = ?", {id}),
                "Failed to delete service template " + id + ": ");
}

// Only rows that are currently default are touched, so the other templates keep their updated_at.
// A caller sets a new default by running this and then markDefault.
Result<void> ServiceTemplateRepository::clearDefaults(const std::string& userId) {
  return done(database_.execute("UPDATE service_templates SET is_default = 0, updated_at = ? "
                                "WHERE user_id = ? AND is_default <> 0",
                                {services::unixSeconds(clock_), userId}),
              "Failed to set default template: ");
}

Result<void> ServiceTemplateRepository::markDefault(const std::string& id) {
  return done(database_.execute("UPDATE service_templates SET is_default = 1, updated_at = ? WHERE id = ?",
                                {services::unixSeconds(clock_), id}),
              "Failed to set default template: ");
}

// Replacing a main service is this delete followed by insertMainRow with a new row id.
Result<void> ServiceTemplateRepository::deleteMainRow(const std::string& templateId) {
  return done(database_.execute("DELETE FROM service_template_main_service WHERE template_id = ?", {templateId}),
              "Failed to remove the main service of template " + templateId + ": ");
}

Result<void> ServiceTemplateRepository::insertMainRow(const std::string& templateId, const std::string& mainServiceId,
                                                      double defaultUnits) {
  const auto now = services::unixSeconds(clock_);
  return done(database_.execute("INSERT INTO service_template_main_service "
                                "(id, template_id, main_service_id, default_units, created_at, updated_at) "
                                "VALUES (?, ?, ?, ?, ?, ?)",
                                {newUuidV4(), templateId, mainServiceId, defaultUnits, now, now}),
              "Failed to set the main service of template " + templateId + ": ");
}

// The next order is one above the highest: orders 0, 1 and 4 give 5, a single -3 gives -2, and no
// rows give 0.
Result<std::int64_t> ServiceTemplateRepository::nextDisplayOrder(const std::string& templateId) {
  auto rows = orFail(database_.select("SELECT max(display_order) AS top FROM service_template_additional_services "
                                      "WHERE template_id = ?",
                                      {templateId}),
                     "Failed to add an additional service to template " + templateId + ": ");
  if (!rows) return err(rows.error());
  // max() over no rows returns one NULL row, not an empty result, hence the isNull check.
  if (rows->empty() || rows->front().isNull("top")) return 0;
  return *rows->front().integer("top") + 1;
}

Result<std::string> ServiceTemplateRepository::insertAdditionalRow(const std::string& templateId,
                                                                   const std::string& additionalServiceId,
                                                                   double defaultQuantity, bool isSelectedByDefault,
                                                                   std::int64_t displayOrder) {
  const std::string id = newUuidV4();
  const auto now = services::unixSeconds(clock_);
  auto inserted = database_.execute(
      "INSERT INTO service_template_additional_services (id, template_id, additional_service_id, default_quantity, "
      "is_selected_by_default, display_order, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {id, templateId, additionalServiceId, defaultQuantity, isSelectedByDefault, displayOrder, now, now});
  if (!inserted) {
    return err(
        databaseFailure("Failed to add an additional service to template " + templateId + ": ", inserted.error()));
  }
  return id;
}

// The join supplies the owning user; a row whose template row is missing is not found.
Result<std::optional<AdditionalRowOwner>> ServiceTemplateRepository::findAdditionalRowOwner(const std::string& rowId) {
  auto rows = orFail(database_.select("SELECT a.template_id, t.user_id FROM service_template_additional_services a "
                                      "JOIN service_templates t ON t.id = a.template_id WHERE a.id = ?",
                                      {rowId}),
                     "Failed to get additional service entry " + rowId + ": ");
  if (!rows) return err(rows.error());
  if (rows->empty()) return std::optional<AdditionalRowOwner>();
  return std::optional<AdditionalRowOwner>(
      AdditionalRowOwner{rows->front().text("template_id").value_or(""), rows->front().text("user_id").value_or("")});
}

Result<void> ServiceTemplateRepository::deleteAdditionalRow(const std::string& rowId) {
  return done(database_.execute("DELETE FROM service_template_additional_services WHERE id = ?", {rowId}),
              "Failed to remove additional service entry " + rowId + ": ");
}

// Builds the SET list only from fields the patch holds. For a patch with quantity 2 and order 3,
// the SQL is "default_quantity = ?, display_order = ?, updated_at = ?" and the parameters are 2,
// 3, now, rowId. Column names are fixed literals; only the values are bound.
Result<void> ServiceTemplateRepository::updateAdditionalRow(const std::string& rowId, const AdditionalRowPatch& patch) {
  std::string sets;
  db::Params params;
  const auto set = [&](std::string_view column, db::Value value) {
    sets += std::string(column) + " = ?, ";
    params.push_back(std::move(value));
  };
  if (patch.defaultQuantity) set("default_quantity", *patch.defaultQuantity);
  if (patch.isSelectedByDefault) set("is_selected_by_default", *patch.isSelectedByDefault);
  if (patch.displayOrder) set("display_order", *patch.displayOrder);
  // updated_at always comes last, so the list is never empty and never ends in a comma, even for
  // an empty patch.
  sets += "updated_at = ?";
  params.emplace_back(services::unixSeconds(clock_));
  params.emplace_back(rowId);
  return done(database_.execute("UPDATE service_template_additional_services SET " + sets + " WHERE id = ?", params),
              "Failed to update additional service entry " + rowId + ": ");
}

// Moves the template's updated_at forward after a change to its main or additional rows.
Result<void> ServiceTemplateRepository::touch(const std::string& templateId) {
  return done(database_.execute("UPDATE service_templates SET updated_at = ? WHERE id = ?",
                                {services::unixSeconds(clock_), templateId}),
              "Failed to update service template " + templateId + ": ");
}

}  // namespace caravell::service_templates
