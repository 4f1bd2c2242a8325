#pragma once
// Code names: the short pseudonym in every session name and in privacy mode.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace caravell::profiles {

inline constexpr int kMaxCodeNameSuffix = 9999;

// The first two characters of each trimmed name, case as typed: John + Doe → JoDo,
// J + K → JK, "" + Doe → Do. May be empty.
std::string generateCodeName(std::string_view firstName, std::string_view lastName);

// What two code names are compared by: trimmed, without regard to case.
std::string codeNameKey(std::string_view codeName);

// Whether `codeName` is still the one the names generate, with or without the number that
// made it unique (JoDo, JoDo2 … JoDo9999), compared as codeNameKey compares. Anything
// else was typed by the user, and a change of the names leaves it alone.
bool isGeneratedCodeName(std::string_view codeName, std::string_view firstName, std::string_view lastName);

// The first of base, base2 … base9999 that `isTaken` (given a code-name key) does not
// claim; nothing when all are taken.
std::optional<std::string> resolveUniqueCodeName(const std::string& base,
                                                 const std::function<bool(const std::string& key)>& isTaken);

}  // namespace caravell::profiles
