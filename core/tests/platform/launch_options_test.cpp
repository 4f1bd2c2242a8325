/*
 * Checks how command-line arguments and environment variables become launch options. These cover
 * the data folder, per-command values and flags, and the service addresses derived from one
 * servers origin.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/launch_options.hpp"

namespace caravell {
namespace {

// The options a serve command accepts: port and token take a value, and quit-when-ready is a bare
// flag.
const LaunchOptionSpec kServeSpec{.valueOptions = {"port", "token"}, .flagOptions = {"quit-when-ready"}};

TEST(LaunchOptions, ServersPointEveryInterfaceAtOneOrigin) {
  // Both the --name value and the --name=value forms are accepted, and port 0 is kept as the
  // string "0".
  const auto options = parseLaunchOptions({"--servers", "http://127.0.0.1:9000/", "--data-dir=/tmp/x", "--port", "0",
                                           "--quit-when-ready"},
                                          kServeSpec);
  ASSERT_TRUE(options) << options.error().message;
  EXPECT_EQ(options->dataDir, std::filesystem::path("/tmp/x"));
  EXPECT_EQ(options->value("port"), "0");
  EXPECT_TRUE(options->flag("quit-when-ready"));
  const auto config = options->config();
  // Each service address is the origin plus its own path segment, without doubling the origin's
  // trailing slash.
  EXPECT_EQ(config.servers.core, "http://127.0.0.1:9000/core");
  EXPECT_EQ(config.servers.hellocash, "http://127.0.0.1:9000/hellocash");
  EXPECT_EQ(config.servers.errors, "http://127.0.0.1:9000/errors");
  EXPECT_EQ(options->paths().logFile(), std::filesystem::path("/tmp/x/logs/Caravell.log"));
}

TEST(LaunchOptions, EnvironmentFillsWhatTheCommandLineLeavesOpen) {
  setenv("CARAVELL_DATA_DIR", "/tmp/from-env", 1);
  setenv("CARAVELL_SERVERS", "http://127.0.0.1:7000", 1);
  const auto fromEnv = parseLaunchOptions({}, kServeSpec);
  // With the environment also set, the command line wins for the data folder. The variables are
  // removed before any assertion can stop the test.
  const auto fromArgs = parseLaunchOptions({"--data-dir", "/tmp/from-args"}, kServeSpec);
  unsetenv("CARAVELL_DATA_DIR");
  unsetenv("CARAVELL_SERVERS");
  ASSERT_TRUE(fromEnv && fromArgs);
  EXPECT_EQ(fromEnv->dataDir, std::filesystem::path("/tmp/from-env"));
  // An origin without a trailing slash yields the same single-slash addresses.
  EXPECT_EQ(fromEnv->config().servers.calendar, "http://127.0.0.1:7000/calendar");
  EXPECT_EQ(fromArgs->dataDir, std::filesystem::path("/tmp/from-args"));
}

TEST(LaunchOptions, MistakesAreRefused) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--colour", "red"}, {"--port"}, {"stray"}, {"--quit-when-ready=yes"}}) {
    EXPECT_FALSE(parseLaunchOptions(args, kServeSpec)) << args[0];
  }
}

TEST(LaunchOptions, WithoutAnOverrideDataLivesInTheOsDataFolder) {
  setenv("XDG_DATA_HOME", "/home/anna/.local/share", 1);
  // With no override, the data folder is the app's own folder under XDG_DATA_HOME.
  const auto paths = resolveAppPaths(std::nullopt);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(paths.localDataDir, std::filesystem::path("/home/anna/.local/share/com.orbenfeld.caravell"));
}

}  // namespace
}  // namespace caravell
