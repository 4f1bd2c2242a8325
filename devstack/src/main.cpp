// caravell-devstack --port N [--state-dir DIR]: the stand-in servers on loopback.
#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "devstack.hpp"

int main(int argc, char** argv) {
  caravell::devstack::DevstackOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      options.port = std::atoi(argv[++i]);
    } else if (arg == "--state-dir" && i + 1 < argc) {
      options.stateDir = argv[++i];
    } else {
      std::cerr << "usage: caravell-devstack [--port N] [--state-dir DIR]\n";
      return 2;
    }
  }
  // Signals are taken by this thread alone, with sigwait, after the server threads exist.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  caravell::devstack::Devstack stack(options);
  if (!stack.start()) {
    std::cerr << "caravell-devstack: cannot listen on port " << options.port << "\n";
    return 1;
  }
  std::cout << stack.origin() << std::endl;
  int signal = 0;
  sigwait(&stopSignals, &signal);
  stack.stop();
  return 0;
}
