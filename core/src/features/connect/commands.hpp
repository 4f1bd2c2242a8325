#pragma once
// connect.openCallWindow {url} → null: opens (or focuses) the video-call window.
// The page names only the address; the log-in comes from the credentials typed
// at this session's login and never passes through the page.
// connect.callWindowState → {"open": bool}: a running call is an open window.
#include <memory>
#include <string>

#include "runtime/command_table.hpp"
#include "platform/call_window.hpp"
#include "security/session_credential_holder.hpp"

namespace caravell {

struct CallWindowCommandDeps {
  std::shared_ptr<CallWindow> window;  // nothing where no window can be opened (serve)
  security::SessionCredentialHolder& credentials;
  std::string makerDomain;
};

void registerCallWindowCommands(CommandTable& table, CallWindowCommandDeps deps);

}  // namespace caravell
