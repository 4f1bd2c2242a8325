#pragma once
// export.saveFileAs {name, base64} → {"status":"saved"|"cancelled"}: the page hands
// over the bytes and a suggested name; the path comes from the native save dialog.
#include <memory>

#include "runtime/command_table.hpp"
#include "platform/desktop.hpp"

namespace caravell {

void registerExportCommands(CommandTable& table, std::shared_ptr<SaveDialog> dialog);

}  // namespace caravell
