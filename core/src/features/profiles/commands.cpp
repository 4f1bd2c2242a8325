/*
 * Registers the profiles.* commands on a CommandTable, and every handler shares one
 * ProfileUseCases built from the deps. Each handler reads its arguments and calls args.finish
 * before it touches the use cases, so argument refusals come back first. It then maps the result
 * to JSON. Full profiles go through fullProfile, which adds diagnosis labels and the zone's
 * current local day. Only generateCodeName is registered without a session user.
 */
#include "features/profiles/commands.hpp"

#include "features/profiles/domain/code_name.hpp"
#include "features/profiles/profile_args.hpp"
#include "features/profiles/profiles_json.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using namespace profiles;

// Texts a name check or the code-name helpers take: the same caps as the names.
std::string nameArg(ArgReader& args, std::string_view field) { return args.optionalText(field, kNameRule).value_or(""); }

}  // namespace

void registerProfilesCommands(CommandTable& table, ProfilesCommandDeps deps) {
  // The handlers share one instance through the captured shared_ptr, so it lives as long as any
  // handler does.
  auto useCases = std::make_shared<ProfileUseCases>(deps.database, deps.clock, deps.seams);

  // The local day is read from the use cases' clock each time a profile is answered, not when the
  // commands are registered.
  auto fullProfile = [useCases, zone = deps.zone](const Profile& profile) -> json {
    auto labels = useCases->activeDiagnosisLabels(profile.id);
    // The header can do without diagnosis labels; the profile itself still loads.
    return profileToJson(profile, labels ? *labels : std::vector<std::string>{}, zone.localDay(useCases->clock().now()));
  };

  // The filter is kept by the page between visits and read leniently (profiles_json.hpp).
  table.addForUser("profiles.getAllProfiles", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    // The raw filter is taken before finish, so the lenient normalizer decides what is acceptable;
    // a missing filter is normalized from an empty object.
    const json* given = args.raw("filter");
    if (auto done = args.finish(); !done) return err(done.error());
    const ProfileFilter filter = normalizeProfileFilter(given ? *given : json::object());
    auto items = useCases->getAllProfiles(user.id, filter);
    if (!items) return err(items.error());
    json::array_t list;
    list.reserve(items->size());
    for (const auto& item : *items) list.push_back(listItemToJson(item));
    json::object_t answer;
    answer.emplace("items", std::move(list));
    // The answer returns the normalized filter, so the page sees what was actually applied, along
    // with whether sort and show are at their defaults.
    answer.emplace("filter", profileFilterToJson(filter));
    answer.emplace("sortIsDefault", !hasNonDefaultProfileSort(filter));
    answer.emplace("showIsDefault", !hasNonDefaultProfileShow(filter));
    return json(std::move(answer));
  });

  table.addForUser("profiles.getProfileByUuid", [useCases, fullProfile](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto profile = useCases->getProfileByUuid(user.id, *id);
    if (!profile) return err(profile.error());
    // A profile that is not there answers null rather than an error.
    return *profile ? fullProfile(**profile) : json(nullptr);
  });

  table.addForUser("profiles.getProfileCount", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    auto count = useCases->getProfileCount(user.id);
    if (!count) return err(count.error());
    return json(*count);
  });

  table.addForUser("profiles.createProfile", [useCases, fullProfile](const SessionUser& user, ArgReader& args) -> Result<json> {
    // readCreateProfile records its refusals on args, and finish reports them before anything is
    // written.
    const auto input = readCreateProfile(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto created = useCases->createProfile(user.id, input);
    if (!created) return err(created.error());
    return fullProfile(*created);
  });

  table.addForUser("profiles.updateProfile", [useCases, fullProfile](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    const auto patch = readProfilePatch(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // The reporting variant is called to get the codeNameAdjusted flag.
    auto updated = useCases->updateProfileAndReport(user.id, *id, patch);
    if (!updated) return err(updated.error());
    auto answer = fullProfile(updated->profile);
    // The code name asked for was taken and got a number: the page says so.
    if (updated->codeNameAdjusted) answer["codeNameAdjusted"] = true;
    // Unadjusted answers carry no codeNameAdjusted key at all.
    return answer;
  });

  table.addForUser("profiles.deleteProfile", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto deleted = useCases->deleteProfile(user.id, *id);
    if (!deleted) return err(deleted.error());
    // A false value under "deleted" means there was no such profile; it is not an error.
    return json{{"deleted", *deleted}};
  });

  table.addForUser("profiles.isCodeNameAllowed", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    // A missing codeName reads as empty, which isCodeNameAllowed answers with false. A given
    // profileId excludes that profile's own name.
    const auto codeName = nameArg(args, "codeName");
    const auto exclude = args.optionalText("profileId", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto allowed = useCases->isCodeNameAllowed(user.id, codeName, exclude);
    if (!allowed) return err(allowed.error());
    return json(*allowed);
  });

  // Pure: the live suggestion of the create dialog.
  table.add("profiles.generateCodeName", [](ArgReader& args) -> Result<json> {
    const auto firstName = nameArg(args, "firstName");
    const auto lastName = nameArg(args, "lastName");
    if (auto done = args.finish(); !done) return err(done.error());
    // Absent names are empty strings, and they reach generateCodeName untrimmed.
    return json(generateCodeName(firstName, lastName));
  });

  table.addForUser("profiles.hasProfileWithName", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    // Absent names read as empty, and two empty names answer false.
    const auto firstName = nameArg(args, "firstName");
    const auto lastName = nameArg(args, "lastName");
    if (auto done = args.finish(); !done) return err(done.error());
    auto exists = useCases->hasProfileWithName(user.id, firstName, lastName);
    if (!exists) return err(exists.error());
    return json(*exists);
  });

  table.addForUser("profiles.getSettings", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto settings = useCases->getSettings(user.id, *id);
    if (!settings) return err(settings.error());
    // The answer is null when the repository finds no settings for this user and id.
    return *settings ? settingsToJson(**settings) : json(nullptr);
  });

  table.addForUser("profiles.updateSettings", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    // Only the fields sent are written; the answer never repeats the password.
    ProfileSettingPatch patch{.invoiceTemplate = args.nullableText("invoiceTemplate", kSettingRule),
                              .customInvoicePassword = args.nullableText("customInvoicePassword", kSettingRule),
                              .serviceSelectedTemplate = args.nullableText("serviceSelectedTemplate", kSettingRule)};
    // nullableText keeps absent, null and a value apart, matching the three states of
    // ProfileSettingPatch.
    if (auto done = args.finish(); !done) return err(done.error());
    if (auto updated = useCases->updateSettings(user.id, *id, patch); !updated) return err(updated.error());
    // A successful write answers null.
    return json(nullptr);
  });

  table.addForUser("profiles.deleteInvoiceRecipient", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    // A profile that is not there comes back as the not-found failure from deleteInvoiceRecipient.
    if (auto done = useCases->deleteInvoiceRecipient(user.id, *id); !done) return err(done.error());
    return json(nullptr);
  });
}

}  // namespace caravell
