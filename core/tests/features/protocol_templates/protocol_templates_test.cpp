/*
 * Tests the protocol template catalogue through its commands. Names must be unique within a type
 * after trimming and ignoring case. Each type has at most one default, and the tests check how a
 * default is replaced when it leaves. Seeding creates one default per type that has no template,
 * and template content follows the document rules. Templates are found by name in getAll, and step
 * arguments may write an id as @Name, so ids created during the run can appear in a fixed table of
 * steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "features/protocol_templates/feature_fixture.hpp"

namespace caravell {
namespace {

using nlohmann::json;

class ProtocolTemplates : public testing::FeatureFixture {
 protected:
  json byName(const std::string& name) {
    for (const auto& t : call("protocol_templates.getAll")) {
      if (t["name"] == name) return t;
    }
    // Non-fatal: a missing template yields an empty object and the test continues.
    ADD_FAILURE() << "no template " << name;
    return json::object();
  }
  // The default's name per type, "" for a type without one; fails on two defaults.
  std::map<std::string, std::string> defaults() {
    // Each type starts empty, so a type without a default compares as "" rather than being absent.
    std::map<std::string, std::string> out{{"official", ""}, {"private", ""}, {"anamnesis", ""}};
    for (const auto& t : call("protocol_templates.getAll")) {
      if (!t["isDefault"].get<bool>()) continue;
      auto& slot = out[t["templateType"].get<std::string>()];
      EXPECT_EQ(slot, "") << "two defaults of " << t["templateType"];
      slot = t["name"].get<std::string>();
    }
    return out;
  }
  // "@Name" in an "id" stands for that template's id.
  json resolve(json args) {
    // Only ids beginning with @ are rewritten; others, such as an id that does not exist, pass
    // through unchanged.
    if (args.contains("id") && args["id"].get<std::string>().starts_with("@")) {
      args["id"] = byName(args["id"].get<std::string>().substr(1))["id"];
    }
    return args;
  }
};

TEST_F(ProtocolTemplates, TheCatalogueKeepsItsInvariantsThroughEveryWrite) {
  call("protocol_templates.seedDefaults");
  struct Step {
    std::string command;
    json args;
    std::string code;  // "" when the write goes through
    std::map<std::string, std::string> defaultsAfter;
  };
  const std::map<std::string, std::string> seeded{
      {"official", "Standard Protocol"}, {"private", "Session Notes"}, {"anamnesis", "Standard Anamnesis"}};
  auto with = [&](std::string type, std::string name) {
    auto d = seeded;
    d[type] = std::move(name);
    return d;
  };
  // Notable steps follow. Updating the only official default with isDefault false keeps it
  // default. Moving Standard Protocol to private leaves Session Notes as the private default, and
  // kurz, the oldest official template left, becomes the official default. The last setDefault
  // puts Lang in place of Standard Anamnesis.
  const std::vector<Step> steps = {
      // A new default takes the role over.
      {"create", {{"name", "Kurz"}, {"templateType", "official"}, {"isDefault", true}}, "", with("official", "Kurz")},
      // Names clash trimmed and regardless of case, only within one type.
      {"create", {{"name", " kurz "}, {"templateType", "official"}}, "DUPLICATE_TEMPLATE_NAME", with("official", "Kurz")},
      {"create", {{"name", "KURZ"}, {"templateType", "private"}}, "", with("official", "Kurz")},
      {"create", {{"name", " \t "}, {"templateType", "official"}}, "INVALID_ARGUMENTS", with("official", "Kurz")},
      {"create", {{"name", "Lang"}, {"templateType", "official"}}, "", with("official", "Kurz")},
      // Its own name in other letters; asking to drop the only default keeps it.
      {"update", {{"id", "@Kurz"}, {"name", "kurz"}, {"templateType", "official"}, {"contentJson", "[]"},
                  {"isDefault", false}}, "", with("official", "kurz")},
      {"update", {{"id", "@Lang"}, {"name", "KURZ "}, {"templateType", "official"}, {"contentJson", "[]"}},
       "DUPLICATE_TEMPLATE_NAME", with("official", "kurz")},
      {"setDefault", {{"id", "@Standard Protocol"}}, "", seeded},
      // The default moves type: it arrives plain, the oldest remaining one takes over at home.
      {"update", {{"id", "@Standard Protocol"}, {"name", "Standard Protocol"}, {"templateType", "private"},
                  {"contentJson", "[]"}, {"isDefault", true}}, "", with("official", "kurz")},
      {"update", {{"id", "@Standard Protocol"}, {"name", "kurz"}, {"templateType", "official"}, {"contentJson", "[]"}},
       "DUPLICATE_TEMPLATE_NAME", with("official", "kurz")},
      // Deleting the default promotes nothing.
      {"delete", {{"id", "@kurz"}}, "", with("official", "")},
      {"update", {{"id", "@Lang"}, {"name", "Lang"}, {"templateType", "anamnesis"}, {"contentJson", "[]"}}, "",
       with("official", "")},
      {"update", {{"id", "no-such-template"}, {"name", "X"}, {"templateType", "official"}, {"contentJson", "[]"}},
       "TEMPLATE_NOT_FOUND", with("official", "")},
      {"setDefault", {{"id", "@Lang"}}, "", [&] {
         auto d = with("official", "");
         d["anamnesis"] = "Lang";
         return d;
       }()},
  };
  for (const auto& step : steps) {
    clock.advance(std::chrono::minutes(1));  // creation order is age order
    const auto args = resolve(step.args);
    const auto answer = commands.invoke("protocol_templates." + step.command, args);
    if (step.code.empty()) {
      EXPECT_TRUE(answer["ok"].get<bool>()) << step.command << " " << args.dump() << " → " << answer.dump();
    } else {
      EXPECT_EQ(answer["error"]["code"], step.code) << step.command << " " << args.dump() << " → " << answer.dump();
    }
    // The defaults are checked after refused steps too, so a refusal must leave every type's
    // default as it was.
    EXPECT_EQ(defaults(), step.defaultsAfter) << step.command << " " << args.dump();
  }
  EXPECT_EQ(byName("Lang")["templateType"], "anamnesis");
  EXPECT_EQ(byName("Standard Protocol")["templateType"], "private");
}

TEST_F(ProtocolTemplates, OnEqualAgeTheSmallerIdBecomesTheFallbackDefault) {
  call("protocol_templates.seedDefaults");
  // No clock advance here: A, B and the seeded templates share one creation time.
  const auto a = call("protocol_templates.create", {{"name", "A"}, {"templateType", "official"}})["id"];
  const auto b = call("protocol_templates.create", {{"name", "B"}, {"templateType", "official"}})["id"];
  const auto standard = byName("Standard Protocol");
  // Created at the same second as the other two and older by rowid, but it is the one leaving.
  call("protocol_templates.update", {{"id", standard["id"]}, {"name", "Standard Protocol"},
                                     {"templateType", "anamnesis"}, {"contentJson", "[]"}});
  // a and b are id strings compared as JSON, so the expected fallback is whichever id sorts first.
  EXPECT_EQ(defaults()["official"], std::min(a, b) == a ? "A" : "B");
  EXPECT_EQ(defaults()["anamnesis"], "Standard Anamnesis");
}

TEST_F(ProtocolTemplates, SeedingFillsEachMissingTypeAndOneFailingTypeStopsNoOther) {
  call("protocol_templates.create", {{"name", "Mine"}, {"templateType", "official"}});
  // This temporary trigger makes every insert of a private template fail.
  ASSERT_TRUE(database->execute("CREATE TEMP TRIGGER refuse_private BEFORE INSERT ON editor_templates "
                                "WHEN NEW.template_type = 'private' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  const auto failed = refusal("protocol_templates.seedDefaults");
  EXPECT_EQ(failed["kind"], "DatabaseFailure");
  EXPECT_EQ(failed["message"], "Failed to create protocol template");  // nothing of the SQL error
  // Official gets no default, because Mine already occupies that type without being one. Anamnesis
  // was seeded although private failed.
  EXPECT_EQ(defaults(), (std::map<std::string, std::string>{
                            {"official", ""}, {"private", ""}, {"anamnesis", "Standard Anamnesis"}}));

  ASSERT_TRUE(database->execute("DROP TRIGGER refuse_private"));
  // Only the type that failed is created now.
  EXPECT_EQ(call("protocol_templates.seedDefaults")["created"], json::array({"private"}));
  EXPECT_EQ(call("protocol_templates.seedDefaults")["created"], json::array());
  // The only anamnesis template deleted: it is seeded again, empty and the default.
  call("protocol_templates.delete", {{"id", byName("Standard Anamnesis")["id"]}});
  EXPECT_EQ(call("protocol_templates.seedDefaults")["created"], json::array({"anamnesis"}));
  EXPECT_EQ(byName("Standard Anamnesis")["contentJson"], "[]");
  // Mine, the seeded private template and the reseeded anamnesis.
  EXPECT_EQ(count("editor_templates"), 3);
}

TEST_F(ProtocolTemplates, CallersArrivingTogetherShareOneSeeding) {
  constexpr int kCallers = 6;
  std::vector<json> answers(kCallers);
  {
    std::vector<std::jthread> callers;
    for (int i = 0; i < kCallers; ++i) {
      callers.emplace_back([&, i] { answers[i] = commands.invoke("protocol_templates.seedDefaults", json::object()); });
    }
  }
  std::size_t created = 0;
  for (const auto& answer : answers) {
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    created += answer["value"]["created"].size();
  }
  // Three creations summed over all answers: each type was seeded once, however the calls
  // interleaved.
  EXPECT_EQ(created, 3u);
  EXPECT_EQ(count("editor_templates"), 3);
}

TEST_F(ProtocolTemplates, TemplateDocumentsFollowTheDocumentRules) {
  const auto error = refusal("protocol_templates.create",
                             {{"name", "Kaputt"}, {"templateType", "private"}, {"contentJson", "{\"a\":1}"}});
  EXPECT_EQ(error["code"], "INVALID_CONTENT");
  const auto created = call(
      "protocol_templates.create",
      {{"name", "Link"},
       {"templateType", "private"},
       {"contentJson",
        R"json([{"id":"b1","type":"paragraph","props":{},"content":[{"type":"link","href":"javascript:alert(1)","content":[{"type":"text","text":"hier","styles":{}}]}],"children":[]}])json"}});
  // The javascript link is replaced by its text run, and every other field keeps the order it was
  // sent in.
  EXPECT_EQ(created["contentJson"],
            R"([{"id":"b1","type":"paragraph","props":{},"content":[{"type":"text","text":"hier","styles":{}}],"children":[]}])");
}

}  // namespace
}  // namespace caravell
