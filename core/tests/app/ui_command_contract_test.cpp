// The page may only call commands the core registers: every name ui/src passes
// to invoke() must be in the command table, or the screen fails at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/core.hpp"
#include "support/temp_dir.hpp"
#include "support/test_core.hpp"

namespace caravell {
namespace {

namespace fs = std::filesystem;

// One call site found by the scanner; a call whose name stays empty is reported as unreadable
// instead of being looked up in the command table.
struct InvokeCall {
  std::string where;  // file:line
  std::string name;   // empty when the name is not a plain string
  std::string text;   // the first argument as written
};

// Characters of a JavaScript identifier, with $ included so names like $cmd are read whole.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Skips whitespace back from pos, then collects the identifier that ends there; returns empty when
// no word character precedes. Used to tell function invoke and async invoke from calls.
std::string wordBefore(const std::string& text, size_t pos) {
  while (pos > 0 && std::isspace(static_cast<unsigned char>(text[pos - 1]))) --pos;
  size_t end = pos;
  while (pos > 0 && isWordChar(text[pos - 1])) --pos;
  return text.substr(pos, end - pos);
}

// A string constant of the same file (`const NAME = 'x'`), for names kept in one.
std::string constantValue(const std::string& text, const std::string& identifier) {
  // $ is a regex anchor, so it is escaped before being placed in the pattern; $$ in the
  // replacement writes one literal $, turning $cmd into \$cmd.
  const std::string escaped = std::regex_replace(identifier, std::regex("\\$"), "\\$$");
  // Matches const or let, an optional string type annotation and a quoted value; the backreference
  // requires the same quote to close it, and the value may not contain quotes or $, so template
  // strings with substitutions are not read. Only the first matching declaration in the text is
  // used.
  const std::regex declaration("(?:const|let)\\s+" + escaped + "\\s*(?::\\s*string\\s*)?=\\s*(['\"`])([^'\"`$]*)\\1");
  std::smatch match;
  return std::regex_search(text, match, declaration) ? match[2].str() : std::string();
}

// Calls of the bare invoke function (not transport.invoke, not its declaration),
// with or without type arguments, across line breaks.
std::vector<InvokeCall> invokeCalls(const std::string& text, const std::string& file) {
  std::vector<InvokeCall> calls;
  const std::string word = "invoke";
  // Each occurrence of the word is tested as a possible call; searching again from at + 1 moves on
  // to the next one.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    // A word character before it (reinvoke) or a dot (transport.invoke) means this is not the bare
    // function.
    if (at > 0 && (isWordChar(text[at - 1]) || text[at - 1] == '.')) continue;
    size_t pos = at + word.size();
    // A word character after it (invoked) means a longer identifier.
    if (pos < text.size() && isWordChar(text[pos])) continue;
    const std::string before = wordBefore(text, at);
    if (before == "function" || before == "async") continue;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    // Type arguments are skipped by counting angle brackets; a > right after = is the arrow of a
    // function type and closes nothing, so Array<Map<string, () => void>> ends at the third real
    // >.
    if (pos < text.size() && text[pos] == '<') {
      int depth = 0;
      for (; pos < text.size(); ++pos) {
        if (text[pos] == '<') ++depth;
        if (text[pos] == '>' && text[pos - 1] != '=' && --depth == 0) break;
      }
      // Steps past the closing > before looking for the opening parenthesis.
      ++pos;
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    }
    // An occurrence not followed by an opening parenthesis is an import, a comment or a type
    // mention and is skipped.
    if (pos >= text.size() || text[pos] != '(') continue;
    ++pos;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;

    InvokeCall call;
    call.where = file + ":" + std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
    const char first = pos < text.size() ? text[pos] : '\0';
    // For a literal, text runs to the matching quote; a template literal containing ${ keeps an
    // empty name since its value is only known at run time.
    if (first == '\'' || first == '"' || first == '`') {
      const size_t close = text.find(first, pos + 1);
      call.text = text.substr(pos, close == std::string::npos ? std::string::npos : close - pos + 1);
      const std::string inner = text.substr(pos + 1, close - pos - 1);
      if (inner.find("${") == std::string::npos) call.name = inner;
    } else {
      size_t end = pos;
      while (end < text.size() && isWordChar(text[end])) ++end;
      call.text = text.substr(pos, end - pos);
      if (!call.text.empty()) call.name = constantValue(text, call.text);
    }
    calls.push_back(call);
  }
  return calls;
}

// The page's own sources: tests, the test helpers and the transport that defines invoke are left out.
std::vector<InvokeCall> scanUi(const fs::path& root) {
  std::vector<InvokeCall> calls;
  std::vector<fs::path> files;
  // Only .ts and .tsx files count; test files, .d.ts declarations and anything under test/ or
  // core/invoke/ relative to the root are skipped.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto path = entry.path();
    const auto name = path.filename().string();
    const auto relative = fs::relative(path, root).generic_string();
    if (!entry.is_regular_file() || (path.extension() != ".ts" && path.extension() != ".tsx")) continue;
    if (name.find(".test.") != std::string::npos || name.ends_with(".d.ts")) continue;
    if (relative.starts_with("test/") || relative.starts_with("core/invoke/")) continue;
    files.push_back(path);
  }
  // Sorting fixes the scan order, so failures are listed in the same order on every run.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Paths are made relative to the root's grandparent, so a file under a root ending in ui/src
    // is reported as ui/src/....
    auto found = invokeCalls(text.str(), fs::relative(path, root.parent_path().parent_path()).generic_string());
    calls.insert(calls.end(), found.begin(), found.end());
  }
  return calls;
}

// Builds a test core only to read its registered names; every scanned call must have a readable
// name found in that set, or it fails with its file and line.
TEST(UiCommandContract, EveryCommandThePageInvokesIsRegistered) {
  testing::TempDir dir;
  const auto core = testing::makeTestCore(dir.path());
  const auto registered = core->commands().names();
  const std::set<std::string> known(registered.begin(), registered.end());

  const auto calls = scanUi(CARAVELL_UI_SRC_DIR);
  // An empty scan would pass trivially, so it is treated as a wrong source folder.
  ASSERT_FALSE(calls.empty()) << "no invoke() calls found under " << CARAVELL_UI_SRC_DIR;
  for (const auto& call : calls) {
    if (call.name.empty()) {
      ADD_FAILURE() << call.where << ": command name " << call.text
                    << " is not a plain string; write it as a literal or a string constant of the same file";
    } else if (!known.contains(call.name)) {
      ADD_FAILURE() << call.where << ": the core registers no command '" << call.name << "'";
    }
  }
}

// The scanner itself, on the shapes the page writes.
TEST(UiCommandContract, ScannerReadsEveryShapeOfCall) {
  struct Case {
    const char* source;
    std::vector<std::string> names;  // "" where the name cannot be read
  };
  // Each case lists the names expected in source order; an empty list means no call may be found
  // at all.
  const std::vector<Case> cases = {
      {"export const a = () => invoke<AuthState>('auth.state');", {"auth.state"}},
      {"invoke(\"services.getAll\", { kind })", {"services.getAll"}},
      {"invoke<{ deleted: boolean }>('profiles.deleteProfile', { id })", {"profiles.deleteProfile"}},
      {"invoke<Array<Map<string, () => void>>>('x.nested')", {"x.nested"}},
      {"invoke<string>(\n    'profiles.generateCodeName',\n  { a })", {"profiles.generateCodeName"}},
      {"invoke(`app.info`)", {"app.info"}},
      {"invoke(`profiles.${action}`)", {""}},
      {"const OPEN = 'app.openUrl';\ninvoke<null>(OPEN, { url })", {"app.openUrl"}},
      {"invoke(commandName, {})", {""}},
      {"const $cmd = 'a.b'; invoke($cmd)", {"a.b"}},
      {"import { invoke } from '../../core/invoke';", {}},
      {"transport.invoke('not.counted', {}); b.invoke(id, command, json);", {}},
      {"export function invoke<T>(command: string): Promise<T> {}", {}},
      {"// each caller of invoke instead.", {}},
      {"reinvoke('not.counted'); invoked('not.counted');", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const auto& call : invokeCalls(c.source, "f.ts")) names.push_back(call.name);
    EXPECT_EQ(names, c.names) << c.source;
  }
  const auto lines = invokeCalls("a;\n\ninvoke('x.y')", "f.ts");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].where, "f.ts:3");
}

}  // namespace
}  // namespace caravell
