#pragma once
// Reading command arguments with clear refusals for missing or mistyped fields.
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace caravell {

inline Result<std::string> requireString(const nlohmann::json& args, const char* field) {
  const auto it = args.find(field);
  if (it == args.end() || !it->is_string()) {
    return err(makeFailure(FailureKind::Validation, std::string("Missing or invalid argument: ") + field,
                           "INVALID_ARGUMENTS"));
  }
  return it->get<std::string>();
}

}  // namespace caravell
