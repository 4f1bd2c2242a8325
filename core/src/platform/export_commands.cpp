/*
 * Registers the export.saveFileAs command. It reads a file name and base64 content from the
 * arguments, decodes the content and passes both to saveFileAs, then answers with status "saved"
 * or "cancelled".
 */
#include "platform/export_commands.hpp"

#include "app/command_args.hpp"
#include "crypto/bytes.hpp"
#include "platform/export_file.hpp"

namespace caravell {

void registerExportCommands(CommandTable& table, std::shared_ptr<SaveDialog> dialog) {
  table.add("export.saveFileAs", [dialog](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto name = requireString(args, "name");
    if (!name) return err(name.error());
    auto encoded = requireString(args, "base64");
    if (!encoded) return err(encoded.error());
    const auto bytes = crypto::base64Decode(*encoded);
    // A decode failure is reported as an invalid argument, with the same code as a missing one.
    if (!bytes) {
      return err(makeFailure(FailureKind::Validation, "Missing or invalid argument: base64", "INVALID_ARGUMENTS"));
    }
    auto outcome = saveFileAs(*dialog, *name, *bytes);
    if (!outcome) return err(outcome.error());
    return nlohmann::json{{"status", *outcome == SaveOutcome::Saved ? "saved" : "cancelled"}};
  });
}

}  // namespace caravell
