#include "features/profiles/commands.hpp"

#include <ctime>

#include "app/command_args.hpp"
#include "common/unicode_text.hpp"
#include "features/profiles/domain/code_name.hpp"

namespace caravell {
namespace profiles {
namespace {

Failure invalidArgument(std::string message) {
  return makeFailure(FailureKind::Validation, std::move(message), "INVALID_ARGUMENTS");
}

nlohmann::json optionalJson(const std::optional<std::string>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}
nlohmann::json optionalJson(const std::optional<std::int64_t>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

Result<std::string> requireId(const nlohmann::json& args, const char* field = "id") {
  auto id = requireString(args, field);
  if (!id) return id;
  if (id->empty() || id->size() > 100) return err(invalidArgument(std::string("Invalid argument: ") + field));
  return id;
}

// Optional text argument: missing or null → nothing.
Result<std::optional<std::string>> optionalText(const nlohmann::json& args, const char* field, std::size_t maxLength) {
  const auto it = args.find(field);
  if (it == args.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string() || it->get_ref<const std::string&>().size() > maxLength ||
      !isValidUtf8(it->get_ref<const std::string&>())) {
    return err(invalidArgument(std::string("Missing or invalid argument: ") + field));
  }
  return std::optional<std::string>(it->get<std::string>());
}

Result<std::string> textArgument(const nlohmann::json& args, const char* field) {
  auto text = optionalText(args, field, 1'000);
  if (!text) return err(text.error());
  return text->value_or("");
}

// Today's civil date on this machine.
std::optional<std::tm> localDate(TimePoint now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::nullopt;
  return local;
}

}  // namespace

nlohmann::json listItemToJson(const ProfileListItem& item) {
  // Built field by field: the list can hold ten thousand rows, and brace lists copy.
  nlohmann::json::object_t o;
  o.emplace("id", item.id);
  o.emplace("firstName", item.firstName);
  o.emplace("lastName", item.lastName);
  o.emplace("codeName", item.codeName);
  o.emplace("fullName", profileFullName(item.firstName, item.lastName, item.codeName));
  o.emplace("avatarPath", optionalJson(item.avatarPath));
  o.emplace("profileNumber", optionalJson(item.profileNumber));
  o.emplace("isActive", item.isActive);
  o.emplace("isExample", item.isExample);
  o.emplace("numberOfSessions", item.numberOfSessions);
  o.emplace("gender", optionalJson(item.gender));
  return nlohmann::json(std::move(o));
}

nlohmann::json profileToJson(const Profile& p, const std::vector<std::string>& diagnosisLabels, TimePoint now) {
  std::optional<int> age;
  if (p.birthDate) {
    if (const auto today = localDate(now)) {
      age = ageInYears(*p.birthDate, today->tm_year + 1900, static_cast<unsigned>(today->tm_mon + 1),
                       static_cast<unsigned>(today->tm_mday));
    }
  }
  return {
      {"id", p.id},
      {"userId", p.userId},
      {"firstName", p.firstName},
      {"lastName", p.lastName},
      {"codeName", p.codeName},
      {"fullName", profileFullName(p.firstName, p.lastName, p.codeName)},
      {"profileNumber", optionalJson(p.profileNumber)},
      {"birthDate", optionalJson(p.birthDate)},
      {"age", age ? nlohmann::json(*age) : nlohmann::json(nullptr)},
      {"gender", optionalJson(p.gender)},
      {"avatarPath", optionalJson(p.avatarPath)},
      {"insuranceNumber", optionalJson(p.insuranceNumber)},
      {"phoneNumber", optionalJson(p.phoneNumber)},
      {"email", optionalJson(p.email)},
      {"addressLine1", optionalJson(p.addressLine1)},
      {"addressLine2", optionalJson(p.addressLine2)},
      {"addressLine3", optionalJson(p.addressLine3)},
      {"middleName", optionalJson(p.middleName)},
      {"company", optionalJson(p.company)},
      {"positionInCompany", optionalJson(p.positionInCompany)},
      {"title", optionalJson(p.title)},
      {"postNominalTitle", optionalJson(p.postNominalTitle)},
      {"healthInsurance", optionalJson(p.healthInsurance)},
      {"generalPractitioner", optionalJson(p.generalPractitioner)},
      {"notes", optionalJson(p.notes)},
      {"isActive", p.isActive},
      {"isExample", p.isExample},
      {"orderedFields", orderedFieldsToJson(p.orderedFields)},
      {"customFields", customFieldsToJson(p.customFields)},
      {"invoiceRecipient", p.invoiceRecipient},
      {"invoiceTemplate", optionalJson(p.invoiceTemplate)},
      {"serviceSelectedTemplate", optionalJson(p.serviceSelectedTemplate)},
      {"connectCallId", optionalJson(p.connectCallId)},
      {"createdAt", p.createdAt},
      {"numberOfSessions", p.numberOfSessions},
      {"activeDiagnosisLabels", diagnosisLabels},
  };
}

}  // namespace profiles

void registerProfilesCommands(CommandTable& table, ProfilesCommandDeps deps) {
  using namespace profiles;
  auto useCases = std::make_shared<ProfileUseCases>(deps.database, deps.clock, deps.seams);
  SessionContext& session = deps.session;

  auto fullProfile = [useCases](const Profile& profile) -> Result<nlohmann::json> {
    auto labels = useCases->activeDiagnosisLabels(profile.id);
    // The header can do without diagnosis labels; the profile itself still loads.
    return profileToJson(profile, labels ? *labels : std::vector<std::string>{}, useCases->clock().now());
  };

  table.add("profiles.getAllProfiles", [useCases, &session](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    const ProfileFilter filter = normalizeProfileFilter(args.value("filter", nlohmann::json::object()));
    auto items = useCases->getAllProfiles(user->id, filter);
    if (!items) return err(items.error());
    nlohmann::json::array_t list;
    list.reserve(items->size());
    for (const auto& item : *items) list.push_back(listItemToJson(item));
    nlohmann::json::object_t answer;
    answer.emplace("items", std::move(list));
    answer.emplace("filter", profileFilterToJson(filter));
    answer.emplace("sortIsDefault", !hasNonDefaultProfileSort(filter));
    answer.emplace("showIsDefault", !hasNonDefaultProfileShow(filter));
    return nlohmann::json(std::move(answer));
  });

  table.add("profiles.getProfileByUuid", [useCases, &session, fullProfile](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto id = requireId(args);
    if (!id) return err(id.error());
    auto profile = useCases->getProfileByUuid(user->id, *id);
    if (!profile) return err(profile.error());
    if (!*profile) return nlohmann::json(nullptr);
    return fullProfile(**profile);
  });

  table.add("profiles.getProfileCount", [useCases, &session](const nlohmann::json&) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto count = useCases->getProfileCount(user->id);
    if (!count) return err(count.error());
    return nlohmann::json(*count);
  });

  table.add("profiles.createProfile", [useCases, &session, fullProfile](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto firstName = textArgument(args, "firstName");
    if (!firstName) return err(firstName.error());
    auto lastName = textArgument(args, "lastName");
    if (!lastName) return err(lastName.error());
    auto codeName = textArgument(args, "codeName");
    if (!codeName) return err(codeName.error());
    auto avatarPath = optionalText(args, "avatarPath", 300);
    if (!avatarPath) return err(avatarPath.error());
    CreateProfileInput input{.firstName = *firstName, .lastName = *lastName, .codeName = *codeName,
                             .avatarPath = *avatarPath};
    if (const auto it = args.find("isActive"); it != args.end() && !it->is_null()) {
      if (!it->is_boolean()) return err(invalidArgument("Missing or invalid argument: isActive"));
      input.isActive = it->get<bool>();
    }
    auto created = useCases->createProfile(user->id, input);
    if (!created) return err(created.error());
    return fullProfile(*created);
  });

  table.add("profiles.updateProfile", [useCases, &session, fullProfile](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto id = requireId(args);
    if (!id) return err(id.error());
    auto patch = parseProfilePatch(args);
    if (!patch) return err(patch.error());
    auto updated = useCases->updateProfile(user->id, *id, *patch);
    if (!updated) return err(updated.error());
    return fullProfile(*updated);
  });

  table.add("profiles.deleteProfile", [useCases, &session](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto id = requireId(args);
    if (!id) return err(id.error());
    auto deleted = useCases->deleteProfile(user->id, *id);
    if (!deleted) return err(deleted.error());
    return nlohmann::json{{"deleted", *deleted}};
  });

  table.add("profiles.isCodeNameAllowed", [useCases, &session](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto codeName = textArgument(args, "codeName");
    if (!codeName) return err(codeName.error());
    auto exclude = optionalText(args, "profileId", 100);
    if (!exclude) return err(exclude.error());
    auto allowed = useCases->isCodeNameAllowed(user->id, *codeName, *exclude);
    if (!allowed) return err(allowed.error());
    return nlohmann::json(*allowed);
  });

  // Pure: the live suggestion of the create dialog.
  table.add("profiles.generateCodeName", [](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto firstName = textArgument(args, "firstName");
    if (!firstName) return err(firstName.error());
    auto lastName = textArgument(args, "lastName");
    if (!lastName) return err(lastName.error());
    return nlohmann::json(generateCodeName(*firstName, *lastName));
  });

  table.add("profiles.hasProfileWithName", [useCases, &session](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto firstName = textArgument(args, "firstName");
    if (!firstName) return err(firstName.error());
    auto lastName = textArgument(args, "lastName");
    if (!lastName) return err(lastName.error());
    auto exists = useCases->hasProfileWithName(user->id, *firstName, *lastName);
    if (!exists) return err(exists.error());
    return nlohmann::json(*exists);
  });

  table.add("profiles.getSettings", [useCases, &session](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto id = requireId(args);
    if (!id) return err(id.error());
    auto settings = useCases->getSettings(user->id, *id);
    if (!settings) return err(settings.error());
    if (!*settings) return nlohmann::json(nullptr);
    return nlohmann::json{{"invoiceTemplate", optionalJson((*settings)->invoiceTemplate)},
                          {"customInvoicePassword", optionalJson((*settings)->customInvoicePassword)},
                          {"serviceSelectedTemplate", optionalJson((*settings)->serviceSelectedTemplate)}};
  });

  table.add("profiles.updateSettings", [useCases, &session](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto id = requireId(args);
    if (!id) return err(id.error());
    ProfileSetting settings;
    for (auto [field, target] : {std::pair{"invoiceTemplate", &settings.invoiceTemplate},
                                 std::pair{"customInvoicePassword", &settings.customInvoicePassword},
                                 std::pair{"serviceSelectedTemplate", &settings.serviceSelectedTemplate}}) {
      auto value = optionalText(args, field, 1'000);
      if (!value) return err(value.error());
      *target = *value;
    }
    auto updated = useCases->updateSettings(user->id, *id, settings);
    if (!updated) return err(updated.error());
    return nlohmann::json(nullptr);
  });

  table.add("profiles.deleteInvoiceRecipient", [useCases, &session](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto user = session.requireUser();
    if (!user) return err(user.error());
    auto id = requireId(args);
    if (!id) return err(id.error());
    auto done = useCases->deleteInvoiceRecipient(user->id, *id);
    if (!done) return err(done.error());
    return nlohmann::json(nullptr);
  });
}

}  // namespace caravell
