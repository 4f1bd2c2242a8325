// caravell-devstack --port N [--state-dir DIR] [--user NAME:PASSWORD]...: the stand-in servers on loopback.
#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "devstack.hpp"

int main(int argc, char** argv) {
  caravell::devstack::DevstackOptions options;
  std::vector<caravell::devstack::AccountSpec> accounts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      // atoi returns 0 for text that is not a number, so "--port x" sets the port to 0.
      options.port = std::atoi(argv[++i]);
    } else if (arg == "--state-dir" && i + 1 < argc) {
      options.stateDir = argv[++i];
    } else if (arg == "--user" && i + 1 < argc) {
      const std::string user = argv[++i];
      const auto colon = user.find(':');
      // Splits at the first colon, so the password may itself contain colons. An empty name or an
      // empty password exits with status 2.
      if (colon == std::string::npos || colon == 0 || colon + 1 == user.size()) {
        std::cerr << "caravell-devstack: --user needs NAME:PASSWORD\n";
        return 2;
      }
      caravell::devstack::AccountSpec details;
      details.name = user.substr(0, colon);
      details.password = user.substr(colon + 1);
      // Each account gets a made-up address built from its name.
      details.email = details.name + "@example.org";
      accounts.push_back(details);
    } else {
      std::cerr << "usage: caravell-devstack [--port N] [--state-dir DIR] [--user NAME:PASSWORD]...\n";
      return 2;
    }
  }
  // Signals are taken by this thread alone, with sigwait, after the server threads exist.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Blocking happens before Devstack is built, so every thread it starts inherits the mask. SIGINT
  // and SIGTERM then reach only the sigwait below.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  caravell::devstack::Devstack stack(options);
  for (const auto& account : accounts) stack.accounts().addAccount(account);
  if (!stack.start()) {
    std::cerr << "caravell-devstack: cannot listen on port " << options.port << "\n";
    return 1;
  }
  // The origin is printed and flushed before the wait, so a process reading stdout gets it at
  // once.
  std::cout << stack.origin() << std::endl;
  int signal = 0;
  // Blocks until SIGINT or SIGTERM arrives, then stops the servers and exits with status 0.
  sigwait(&stopSignals, &signal);
  stack.stop();
  return 0;
}
