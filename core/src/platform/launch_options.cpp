/*
 * Turns a program's argument list into LaunchOptions, then fills the data folder and servers from
 * the environment when the command line left them out; the result later yields the app's
 * configuration and its folders. Option names are checked against the built-in pair plus the
 * caller's LaunchOptionSpec, so one unknown name fails the whole parse.
 */
#include "platform/launch_options.hpp"

#include <cstdlib>

namespace caravell {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so CARAVELL_SERVERS="" leaves servers empty rather than set
  // to "".
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> LaunchOptions::value(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

AppConfig LaunchOptions::config() const {
  AppConfig config = buildTimeConfig();
  // Only a --servers or CARAVELL_SERVERS value changes the build-time servers.
  if (servers) pointServersAt(config, *servers);
  return config;
}

Result<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args, const LaunchOptionSpec& known) {
  LaunchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) return err(FailureKind::Validation, "Unexpected argument: " + arg);
    std::string name = arg.substr(2);
    std::optional<std::string> inlineValue;
    if (const auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // A value option takes the next argument whatever it looks like: "--servers --x" sets servers
    // to "--x".
    const bool takesValue = name == "data-dir" || name == "servers" || known.valueOptions.contains(name);
    if (!takesValue) {
      // "--verbose=1" is refused even when verbose is a known flag.
      if (!known.flagOptions.contains(name) || inlineValue) return err(FailureKind::Validation, "Unknown option: --" + name);
      options.flags.insert(name);
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) return err(FailureKind::Validation, "Option --" + name + " needs a value");
      inlineValue = args[++i];
    }
    // A repeated option keeps its last value.
    if (name == "data-dir") options.dataDir = *inlineValue;
    else if (name == "servers") options.servers = *inlineValue;
    else options.values[name] = *inlineValue;
  }
  // The environment only fills what the command line did not give.
  if (!options.dataDir) {
    if (auto dir = environment("CARAVELL_DATA_DIR")) options.dataDir = *dir;
  }
  if (!options.servers) options.servers = environment("CARAVELL_SERVERS");
  return options;
}

}  // namespace caravell
