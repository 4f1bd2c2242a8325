/*
 * Builds the failures shared by the clinical use cases: not-found with the code NOT_FOUND, and
 * validation refusals that carry a code chosen by the caller.
 */
#pragma once
// The refusals the clinical use cases share.
#include <string>

#include "common/failure.hpp"

namespace caravell::clinical {

inline Failure notFound(std::string message) { return makeFailure(FailureKind::NotFound, std::move(message), "NOT_FOUND"); }

inline Failure refused(std::string message, std::string code) {
  return makeFailure(FailureKind::Validation, std::move(message), std::move(code));
}

inline Failure profileNotFound() { return notFound("Profile not found"); }

}  // namespace caravell::clinical
