/*
 * Registers the export commands on a bare `CommandTable` with a scripted save dialog and checks
 * `export.saveFileAs`. The command decodes the base64 payload and writes the bytes to the path the
 * dialog returns. It asks the dialog with a filter built from the name's extension and answers
 * "cancelled" when no path comes back. Malformed input is refused as a validation failure, and a
 * table given `NoSaveDialog` does not succeed.
 */
#include <gtest/gtest.h>

#include "features/export/commands.hpp"
#include "platform/private_file.hpp"
#include "runtime/command_table.hpp"
#include "support/temp_dir.hpp"

namespace caravell {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Answers what a user would pick, and remembers what it was asked.
class ScriptedSaveDialog : public SaveDialog {
 public:
  std::optional<fs::path> answer;
  SaveDialogRequest asked;
  // Keeps the request, so the test can inspect the filters and the default name it was asked with.
  Result<std::optional<fs::path>> askSavePath(const SaveDialogRequest& request) override {
    asked = request;
    return answer;
  }
};

TEST(ExportTest, SaveFileAsAsksTheDialogWithAFilterForTheExtension) {
  testing::TempDir dir;
  auto dialog = std::make_shared<ScriptedSaveDialog>();
  CommandTable table;
  registerExportCommands(table, dialog);

  dialog->answer = dir.path() / "out" / "Befund.PDF";
  const auto saved = table.invoke("export.saveFileAs", {{"name", "Befund.PDF"}, {"base64", "JVBERi0xLjQ="}});
  EXPECT_EQ(saved["value"]["status"], "saved") << saved.dump();
  // The expected bytes show that the base64 payload was decoded before it was written.
  EXPECT_EQ(readWholeFile(dir.path() / "out" / "Befund.PDF").value(), bytesOf("%PDF-1.4"));
  EXPECT_EQ(dialog->asked.defaultName, "Befund.PDF");
  ASSERT_EQ(dialog->asked.filters.size(), 1u);
  // The filter name is the extension in upper case; the extension list holds it in lower case.
  EXPECT_EQ(dialog->asked.filters[0].name, "PDF");
  EXPECT_EQ(dialog->asked.filters[0].extensions, std::vector<std::string>{"pdf"});

  dialog->answer.reset();
  const auto cancelled = table.invoke("export.saveFileAs", {{"name", "Notizen"}, {"base64", ""}});
  EXPECT_EQ(cancelled["value"]["status"], "cancelled");
  // A name without an extension gives no filter.
  EXPECT_TRUE(dialog->asked.filters.empty());

  const auto bad = table.invoke("export.saveFileAs", {{"name", "x.pdf"}, {"base64", "%%%"}});
  EXPECT_EQ(bad["error"]["kind"], "ValidationFailure");
  // Without a name, and with a path supplied directly, the call is still refused.
  const auto noPath = table.invoke("export.saveFileAs", {{"base64", ""}, {"path", "/tmp/x"}});
  EXPECT_EQ(noPath["error"]["kind"], "ValidationFailure");

  CommandTable headless;
  registerExportCommands(headless, std::make_shared<NoSaveDialog>());
  EXPECT_EQ(headless.invoke("export.saveFileAs", {{"name", "x.pdf"}, {"base64", ""}})["ok"], false);
}

}  // namespace
}  // namespace caravell
