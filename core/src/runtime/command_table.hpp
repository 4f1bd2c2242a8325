#pragma once
// The one table of named commands "<feature>.<action>" the page can call.
// Every answer is an envelope: {"ok":true,"value":…} or {"ok":false,"error":{…}}.
//
// Two forms of command: `add` for those that need no login, `addForUser` for
// those that do. The table answers the expected AuthFailure "NOT_LOGGED_IN"
// before a user command's handler runs, so no handler checks the session, and
// hands the handler an ArgReader over its arguments: the handler reads what it
// needs and calls `finish()` before it acts (a handler that answers without
// having called it is a programming error, reported as an unexpected failure).
// Commands without login take the same reader through the second form of `add`.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "runtime/arg_reader.hpp"
#include "runtime/session_context.hpp"

namespace caravell {

using CommandHandler = std::function<Result<nlohmann::json>(const nlohmann::json& args)>;
using NoArgumentsCommandHandler = std::function<Result<nlohmann::json>()>;
using ReadingCommandHandler = std::function<Result<nlohmann::json>(ArgReader& args)>;
using UserCommandHandler = std::function<Result<nlohmann::json>(const SessionUser& user, ArgReader& args)>;

class CommandTable {
 public:
  // A table without a session takes only commands that need no login.
  CommandTable() = default;
  explicit CommandTable(const SessionContext& session) : session_(&session) {}

  // Registering a name twice is a programming error and throws at start-up;
  // so is `addForUser` on a table without a session.
  void add(std::string name, CommandHandler handler);
  void add(std::string name, ReadingCommandHandler handler);
  // A command that takes no arguments: anything sent along is refused.
  void add(std::string name, NoArgumentsCommandHandler handler);
  void addForUser(std::string name, UserCommandHandler handler);
  bool contains(std::string_view name) const;
  std::vector<std::string> names() const;

  // Runs the command and wraps its answer. Unknown names and non-object
  // arguments are refused before any handler runs; an escaping exception
  // becomes a reported unexpected failure, and so does an unexpected failure
  // the handler answers (once, with the command name and no arguments).
  nlohmann::json invoke(std::string_view name, const nlohmann::json& args) const;

 private:
  const SessionContext* session_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

nlohmann::json okEnvelope(nlohmann::json value);
nlohmann::json errorEnvelope(const Failure& failure);

}  // namespace caravell
