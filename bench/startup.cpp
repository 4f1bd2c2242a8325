// Time from process start to the first page's ready signal, for the desktop app
// (under the current X display, or an Xvfb of its own) and for serve with a
// headless chromium opening its address. Prints "RESULT <name> <value> ms".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crypto/random.hpp"

// posix_spawn passes this environment to the children, including DISPLAY and the QTWEBENGINE
// variables that main sets before measuring.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Each measurement is the median of those of these runs that succeed.
constexpr int kRuns = 3;
// One deadline per run, counted from just before the first spawn; in serveOnce both waits share
// it.
constexpr auto kLimit = std::chrono::seconds(60);

// Owns one spawned process and the read end of a pipe on its stdout; buffer keeps bytes already
// read but not yet split into lines. It is move-only, so exactly one owner stops the process and
// closes the descriptor.
struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string buffer;

  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&& other) noexcept { *this = std::move(other); }
  // The process already held is stopped first, so a replaced child is neither leaked nor left
  // running.
  Child& operator=(Child&& other) noexcept {
    if (this != &other) {
      stop();
      pid = std::exchange(other.pid, -1);
      out = std::exchange(other.out, -1);
      buffer = std::move(other.buffer);
    }
    return *this;
  }
  ~Child() { stop(); }
  // Sends SIGTERM and polls up to 100 times at 50 ms (about 5 s) for an exit, then sends SIGKILL
  // and reaps with a blocking waitpid. Resetting pid and out makes repeated calls harmless.
  void stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(50'000);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    if (out >= 0) close(out);
    out = -1;
  }
};

// The child's stdout goes into the pipe and its stderr to /dev/null, and its copy of the read end
// is closed. args[0] must be a full path, because posix_spawn does not search PATH.
std::optional<Child> spawn(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Child child;
  const int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets read return 0 once the child closes its stdout, which
  // waitForLine treats as the end.
  close(pipeFds[1]);
  child.out = pipeFds[0];
  // pid goes back to -1 so the destructor sends no signal; the destructor still closes the read
  // end.
  if (rc != 0) {
    child.pid = -1;
    return std::nullopt;
  }
  return child;
}

// Reads the child's output until a line starting with `prefix` arrives; answers that line.
std::optional<std::string> waitForLine(Child& child, const std::string& prefix, Clock::time_point deadline) {
  // Lines already buffered are checked before the next read, because one chunk can hold several
  // lines. Lines without the prefix are dropped, and a partial last line waits for more bytes. The
  // 100 ms poll rechecks the deadline about ten times a second, and EOF or a read error ends the
  // wait at once.
  while (Clock::now() < deadline) {
    for (std::size_t nl; (nl = child.buffer.find('\n')) != std::string::npos;) {
      std::string line = child.buffer.substr(0, nl);
      child.buffer.erase(0, nl + 1);
      if (line.starts_with(prefix)) return line;
    }
    pollfd fd{child.out, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0) {
      char chunk[4096];
      const auto n = read(child.out, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      child.buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  return std::nullopt;
}

// values is sorted as a copy; for an even count the upper middle wins, e.g. {120, 150} gives 150.
// It must not be empty, which measure checks.
double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// A fresh random data directory means no earlier run's state is reused. Time runs from just before
// the spawn to the READY line; on a timeout the elapsed time is thrown away.
std::optional<double> desktopOnce(const std::filesystem::path& bin) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("caravell-bench-" + caravell::randomHex(6));
  const auto start = Clock::now();
  auto app = spawn({(bin / "caravell").string(), "--data-dir", dataDir.string(), "--quit-when-ready"});
  if (!app) return std::nullopt;
  const auto ready = waitForLine(*app, "READY", start + kLimit);
  const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  app->stop();
  std::filesystem::remove_all(dataDir);
  return ready ? std::optional(elapsed) : std::nullopt;
}

std::optional<double> serveOnce(const std::filesystem::path& bin) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("caravell-bench-" + caravell::randomHex(6));
  const auto start = Clock::now();
  auto serve = spawn({(bin / "caravell-serve").string(), "--data-dir", dataDir.string(), "--port", "0"});
  if (!serve) return std::nullopt;
  const auto address = waitForLine(*serve, "http://", start + kLimit);
  if (!address) return std::nullopt;
  auto browser = spawn({"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                        "--no-first-run", "--disable-background-networking", "--disable-component-update",
                        "--disable-sync", "--user-data-dir=" + (dataDir / "chromium").string(), *address});
  if (!browser) return std::nullopt;
  const auto ready = waitForLine(*serve, "READY", start + kLimit);
  const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The browser is stopped before the server it is connected to.
  browser->stop();
  serve->stop();
  std::filesystem::remove_all(dataDir);
  return ready ? std::optional(elapsed) : std::nullopt;
}

// Failed runs are simply left out; with none left, "failed -" is printed. Otherwise the median is
// cut to whole milliseconds by the cast to long.
void measure(const char* name, std::optional<double> (*once)(const std::filesystem::path&),
             const std::filesystem::path& bin) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    if (auto t = once(bin)) times.push_back(*t);
  }
  if (times.empty()) {
    std::cout << "RESULT " << name << " failed -" << std::endl;
    return;
  }
  std::cout << "RESULT " << name << " " << static_cast<long>(median(times)) << " ms" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  // caravell and caravell-serve are looked for beside this executable.
  const auto bin = std::filesystem::canonical("/proc/self/exe").parent_path();
  const bool serveOnly = argc > 1 && std::string(argv[1]) == "--serve-only";

  std::optional<Child> xvfb;
  // An Xvfb is started only when the desktop app is measured and no display is set. The
  // half-second sleep is the only wait for it to come up; xvfb lives until main returns, and its
  // destructor then stops it.
  if (!serveOnly && !std::getenv("DISPLAY")) {
    xvfb = spawn({"/usr/bin/Xvfb", ":97", "-screen", "0", "1400x900x24", "-nolisten", "tcp"});
    setenv("DISPLAY", ":97", 1);
    usleep(500'000);
  }
  // As root WebEngine needs its sandbox off; the benchmark is not the shipped app.
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  // The overwrite flag 0 keeps any value already set in the environment.
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);

  if (!serveOnly) measure("startup_desktop", desktopOnce, bin);
  measure("startup_serve", serveOnce, bin);
  return 0;
}
