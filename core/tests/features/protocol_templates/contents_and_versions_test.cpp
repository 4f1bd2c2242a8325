/*
 * Exercises editor contents and their versions through the protocol_templates commands on
 * FeatureFixture, plus the countDocumentText rule. Contents are keyed by a contentType and
 * entityId pair. saveContent stores text and may cut a version of the earlier text after a pause:
 * six minutes cut one, four do not. closeEditor stores the last text and versions it, and
 * getVersions lists versions without their contents. The FakeClock is moved by hand to make or
 * avoid pauses. The login lifecycle's data reset clears pause tracking, and deleting a session or
 * profile must take its contents along.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "features/protocol_templates/domain/document_rules.hpp"
#include "features/protocol_templates/feature_fixture.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Returns a document with one paragraph holding one text run, as a string, because the commands
// take and return content in serialised form.
std::string paragraph(const std::string& text) {
  return json::array({{{"id", "p1"},
                       {"type", "paragraph"},
                       {"props", json::object()},
                       {"content", json::array({{{"type", "text"}, {"text", text}, {"styles", json::object()}}})},
                       {"children", json::array()}}})
      .dump();
}

class Contents : public testing::FeatureFixture {
 protected:
  json identity(const std::string& entityId = "session-1",
                const std::string& type = "session_official_protocol") {
    return {{"contentType", type}, {"entityId", entityId}};
  }
  // edit=true marks a user edit, the only kind of save that checks for a pause. false stands for
  // text replaced wholesale, such as by a template.
  json save(const std::string& document, bool edit = true) {
    auto args = identity();
    args["content"] = document;
    args["edit"] = edit;
    return call("protocol_templates.saveContent", args);
  }
  // Without a document, no content field is sent and the close works on what is already stored.
  json close(std::optional<std::string> document = std::nullopt) {
    auto args = identity();
    if (document) args["content"] = *document;
    return call("protocol_templates.closeEditor", args);
  }
  json versions(const std::string& entityId = "session-1") {
    return call("protocol_templates.getVersions", identity(entityId));
  }
};

TEST_F(Contents, APauseOfFiveMinutesCutsOneVersionOfTheTextBeforeIt) {
  EXPECT_TRUE(save(paragraph("vor der Pause"))["versionCut"].is_null());
  clock.advance(6min);
  const auto resumed = save(paragraph("nach der Pause"));
  ASSERT_FALSE(resumed["versionCut"].is_null());
  EXPECT_EQ(resumed["versionCut"]["versionTrigger"], "session_timeout");
  // The cut version holds the text from before the pause and is numbered 1, while the stored
  // content moves on to the new text.
  EXPECT_EQ(resumed["versionCut"]["versionNumber"], 1);
  EXPECT_EQ(call("protocol_templates.getVersion", {{"id", resumed["versionCut"]["id"]}})["content"],
            paragraph("vor der Pause"));
  EXPECT_EQ(resumed["content"]["content"], paragraph("nach der Pause"));

  // Four minutes are no pause.
  clock.advance(4min);
  EXPECT_TRUE(save(paragraph("weiter"))["versionCut"].is_null());
  // A template replacing the text is no edit: no pause check.
  clock.advance(10min);
  EXPECT_TRUE(save(paragraph("Vorlage"), false)["versionCut"].is_null());
  EXPECT_EQ(versions().size(), 1u);
}

TEST_F(Contents, ClosingSavesTheLastTextThenVersionsItButNeverEmptyOrUnchangedText) {
  save(paragraph("erster Entwurf"));
  const auto closed = close(paragraph("fertig"));
  EXPECT_EQ(closed["content"]["content"], paragraph("fertig"));
  EXPECT_EQ(closed["versionCut"]["versionTrigger"], "screen_switch");
  EXPECT_EQ(call("protocol_templates.getVersion", {{"id", closed["versionCut"]["id"]}})["content"], paragraph("fertig"));

  // Reopened and closed without a change: the newest version already holds it.
  EXPECT_TRUE(close()["versionCut"].is_null());
  // After the close the pause is forgotten: a late first save cuts nothing.
  clock.advance(30min);
  EXPECT_TRUE(save(paragraph("neu"))["versionCut"].is_null());
  // Emptied and left: nothing to keep.
  save("[]", false);
  // Closing on the emptied document, or with an empty string, cuts nothing.
  EXPECT_TRUE(close()["versionCut"].is_null());
  EXPECT_TRUE(close("")["versionCut"].is_null());

  const auto list = versions();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(list[0].contains("content"));  // the list carries no contents
  // One word, because only "fertig" was ever versioned.
  EXPECT_EQ(list[0]["wordCount"], 1);
}

TEST_F(Contents, LogoutForgetsThePauses) {
  save(paragraph("a"));
  clock.advance(6min);
  // The logout data reset drops the remembered last edit, so the next save six minutes later
  // counts as a first one.
  lifecycle.onDataReset.runAll();
  EXPECT_TRUE(save(paragraph("b"))["versionCut"].is_null());
}

TEST_F(Contents, VersionsRacingForOneIdentityAreNumberedOneToNWithoutGaps) {
  constexpr int kWriters = 8;
  {
    std::vector<std::jthread> writers;
    for (int i = 0; i < kWriters; ++i) {
      writers.emplace_back([&, i] {
        auto args = identity();
        args["content"] = paragraph("Fassung " + std::to_string(i));
        const auto answer = commands.invoke("protocol_templates.closeEditor", args);
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
      });
    }
  }
  std::vector<std::int64_t> numbers;
  for (const auto& v : versions()) numbers.push_back(v["versionNumber"].get<std::int64_t>());
  std::ranges::sort(numbers);
  std::vector<std::int64_t> expected(kWriters);
  std::iota(expected.begin(), expected.end(), 1);
  // Sorted numbers equal to 1 through 8 show that the concurrent closes got distinct, gapless
  // numbers for one identity.
  EXPECT_EQ(numbers, expected);

  // Another identity starts at 1.
  auto args = identity("session-2");
  args["content"] = paragraph("anders");
  EXPECT_EQ(call("protocol_templates.closeEditor", args)["versionCut"]["versionNumber"], 1);
}

TEST_F(Contents, SavedDocumentsKeepOnlySafeLinksAndEmbeddedMedia) {
  const auto link = [](const std::string& href) {
    return json::array({{{"type", "paragraph"},
                         {"content", json::array({{{"type", "link"},
                                                   {"href", href},
                                                   {"content", json::array({{{"type", "text"}, {"text", "x"}}})}}})}}})
        .dump();
  };
  const auto media = [](const std::string& type, const std::string& url) {
    return json::array({{{"type", type}, {"props", {{"url", url}, {"name", "f"}}}}}).dump();
  };
  // The link's text stays where the link was; everything else is kept as sent.
  const std::string textOnly = R"([{"content":[{"text":"x","type":"text"}],"type":"paragraph"}])";
  const std::string bigImage = "data:image/png;base64," + std::string(2'900'000, 'A');
  struct Case {
    std::string sent;
    std::string stored;  // "" when refused
    std::string code;
  };
  // Links keep https, mailto and tel targets, and the scheme matches regardless of case.
  // javascript (even with whitespace inside), file and relative targets lose the link but keep its
  // text. Media keep data URLs, and other URLs are blanked. An oversized image, a non-array
  // document, truncated JSON and 500-deep nesting are refused as a whole.
  const std::vector<Case> cases = {
      {link("https://example.at/a"), link("https://example.at/a"), ""},
      {link("MAILTO:praxis@example.at"), link("MAILTO:praxis@example.at"), ""},
      {link("tel:+431234"), link("tel:+431234"), ""},
      {link("javascript:alert(1)"), textOnly, ""},
      {link(" java\tscript:alert(1)"), textOnly, ""},
      {link("file:///etc/passwd"), textOnly, ""},
      {link("/profiles/1"), textOnly, ""},
      {media("image", "data:image/png;base64,iVBORw0KGgo="), media("image", "data:image/png;base64,iVBORw0KGgo="), ""},
      {media("video", "https://example.at/v.mp4"), media("video", ""), ""},
      {media("file", "blob:caravell://app/1"), media("file", ""), ""},
      {media("image", bigImage), "", "MEDIA_TOO_LARGE"},
      {"{\"type\":\"paragraph\"}", "", "INVALID_CONTENT"},
      {"[{\"type\":", "", "INVALID_CONTENT"},
      {std::string(500, '[') + std::string(500, ']'), "", "INVALID_CONTENT"},
  };
  for (const auto& c : cases) {
    auto args = identity("profile-1", "anamnesis");
    args["content"] = c.sent;
    const auto answer = commands.invoke("protocol_templates.saveContent", args);
    if (c.code.empty()) {
      ASSERT_TRUE(answer["ok"].get<bool>()) << c.sent.substr(0, 200) << " → " << answer.dump();
      EXPECT_EQ(answer["value"]["content"]["content"], c.stored) << c.sent.substr(0, 200);
      // sanitized is true exactly when the stored text differs from the text sent.
      EXPECT_EQ(answer["value"]["sanitized"], c.stored != c.sent) << c.sent.substr(0, 200);
    } else {
      EXPECT_EQ(answer["error"]["code"], c.code) << c.sent.substr(0, 200);
    }
  }
  // A refused save left the last stored document in place.
  EXPECT_EQ(call("protocol_templates.getContent", identity("profile-1", "anamnesis"))["content"],
            media("file", ""));
}

TEST_F(Contents, WordsAndCharactersAreCountedOverTextRunsAndChildren) {
  using protocol_templates::countDocumentText;
  struct Case {
    std::string document;
    std::int64_t words;
    std::int64_t characters;
  };
  // The ends are trimmed but inner spaces count: " Hallo  Leute " gives 12 characters, that is
  // Hallo, two spaces and Leute. Characters are UTF-16 units, so each umlaut counts one and the
  // emoji two. Blank, empty, non-array and unparsable documents count zero instead of failing.
  const std::vector<Case> cases = {
      {paragraph(" Hallo  Leute "), 2, 12},
      {paragraph("Grüße äöü"), 2, 9},
      {paragraph("Ja 😀"), 2, 5},  // the emoji is two UTF-16 units
      {R"([{"type":"paragraph","content":[{"type":"text","text":"eins"}],"children":[
           {"type":"bulletListItem","content":[{"type":"text","text":"zwei"},{"type":"link","content":[{"type":"text","text":"drei"}]}]}]}])",
       2, 9},
      {R"([{"type":"table","content":{"type":"tableContent","rows":[]}}])", 0, 0},
      {paragraph("   "), 0, 0},
      {"", 0, 0},
      {"{\"a\":1}", 0, 0},
      {"not json", 0, 0},
  };
  for (const auto& c : cases) {
    const auto counts = countDocumentText(c.document);
    EXPECT_EQ(counts.words, c.words) << c.document;
    EXPECT_EQ(counts.characters, c.characters) << c.document;
  }
}

TEST_F(Contents, ADeletedClientOrSessionTakesItsContentsAndVersionsAlong) {
  const auto client = newProfile("Eva", "Muster");
  const auto kept = newSession(client);
  const auto doomed = newSession(client);
  const auto other = newProfile("Otto", "Anders");
  // Five identities, each closed with text, so each has one content row and one version.
  for (const auto& [entity, type] : std::vector<std::pair<std::string, std::string>>{
           {client, "anamnesis"}, {kept, "session_official_protocol"}, {kept, "session_private_protocol"},
           {doomed, "session_official_protocol"}, {other, "anamnesis"}}) {
    auto args = identity(entity, type);
    args["content"] = paragraph("Text von " + entity);
    call("protocol_templates.closeEditor", args);
  }
  ASSERT_EQ(count("editor_contents"), 5);
  ASSERT_EQ(count("editor_content_versions"), 5);

  // Deleting doomed removes only its own content and version.
  call("sessions.delete", {{"id", doomed}});
  EXPECT_EQ(count("editor_contents WHERE entity_id = ?", {doomed}), 0);
  EXPECT_EQ(count("editor_content_versions WHERE entity_id = ?", {doomed}), 0);
  EXPECT_EQ(count("editor_contents"), 4);

  // The client goes with its remaining session.
  call("profiles.deleteProfile", {{"id", client}});
  // Only the other client's anamnesis remains. The client's anamnesis and both protocols of kept
  // went with the client.
  EXPECT_EQ(count("editor_contents"), 1);
  EXPECT_EQ(count("editor_content_versions"), 1);
  EXPECT_EQ(count("editor_contents WHERE entity_id = ?", {other}), 1);
}

}  // namespace
}  // namespace caravell
