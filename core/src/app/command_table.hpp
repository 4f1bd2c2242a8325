#pragma once
// The one table of named commands "<feature>.<action>" the page can call.
// Every answer is an envelope: {"ok":true,"value":…} or {"ok":false,"error":{…}}.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace caravell {

using CommandHandler = std::function<Result<nlohmann::json>(const nlohmann::json& args)>;

class CommandTable {
 public:
  // Registering a name twice is a programming error and throws at start-up.
  void add(std::string name, CommandHandler handler);
  bool contains(std::string_view name) const;
  std::vector<std::string> names() const;

  // Runs the command and wraps its answer. Unknown names and non-object
  // arguments are refused before any handler runs; an escaping exception
  // becomes a reported unexpected failure.
  nlohmann::json invoke(std::string_view name, const nlohmann::json& args) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

nlohmann::json okEnvelope(nlohmann::json value);
nlohmann::json errorEnvelope(const Failure& failure);

}  // namespace caravell
