#include "features/connect/commands.hpp"


namespace caravell {

void registerCallWindowCommands(CommandTable& table, CallWindowCommandDeps deps) {
  // The window itself makes sure two quick clicks never make two windows.
  auto shared = std::make_shared<CallWindowCommandDeps>(std::move(deps));

  table.add("connect.openCallWindow", [shared](ArgReader& args) -> Result<nlohmann::json> {
    const auto url = args.text("url", {.maxLength = 2'048});
    if (auto done = args.finish(); !done) return err(done.error());
    const auto& deps = *shared;
    if (!isAllowedCallAddress(*url, deps.makerDomain)) {
      return err(makeFailure(FailureKind::Validation, "invalid connect url: not an address of the call service"));
    }
    if (!deps.window) {
      return err(FailureKind::Unexpected, "failed to open call window: video calls open only in the desktop app");
    }
    // After an automatic login nothing was typed: the page then asks for the log-in itself.
    std::string script;
    if (const auto typed = deps.credentials.get()) {
      script = callWindowLoginScript(typed->username, std::string(typed->password.view()));
    }
    auto opened = deps.window->open(*url, script);
    if (!opened) return err(opened.error());
    return nlohmann::json(nullptr);
  });

  table.add("connect.callWindowState", [shared]() -> Result<nlohmann::json> {
    const auto& window = shared->window;
    return nlohmann::json{{"open", window && window->isOpen()}};
  });
}

}  // namespace caravell
