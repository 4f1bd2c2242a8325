/*
 * Registers export.saveFileAs: it decodes the page's base64 text and hands the bytes and suggested
 * name to saveFileAs, which asks the native dialog for a path.
 */
#include "features/export/commands.hpp"

#include "crypto/bytes.hpp"
#include "platform/export_file.hpp"

namespace caravell {
namespace {

// At most 255 characters for the suggested name.
constexpr TextRule kFileName{.maxLength = 255};
// Exports are documents and spreadsheets; a quarter of a gigabyte in base64 is far beyond any.
constexpr TextRule kFileContent{.maxLength = 256 * 1024 * 1024};

}  // namespace

void registerExportCommands(CommandTable& table, std::shared_ptr<SaveDialog> dialog) {
  table.add("export.saveFileAs", [dialog](ArgReader& args) -> Result<nlohmann::json> {
    const auto name = args.text("name", kFileName);
    const auto encoded = args.text("base64", kFileContent);
    // A missing base64 argument leaves bytes empty with no extra error; undecodable text is
    // reported under "base64". finish() returns any argument error before name or bytes is
    // dereferenced.
    const auto bytes = encoded ? crypto::base64Decode(*encoded) : std::nullopt;
    if (encoded && !bytes) args.fail("base64", arg_error::kType, "base64 must be base64 text");
    if (auto done = args.finish(); !done) return err(done.error());
    auto outcome = saveFileAs(*dialog, *name, *bytes);
    if (!outcome) return err(outcome.error());
    return nlohmann::json{{"status", *outcome == SaveOutcome::Saved ? "saved" : "cancelled"}};
  });
}

}  // namespace caravell
