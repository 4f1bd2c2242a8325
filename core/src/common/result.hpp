#pragma once
// Every layer answers with a Result: a value or a Failure. Exceptions are
// caught at the data-source boundary and never cross a layer.
#include <expected>
#include <utility>

#include "common/failure.hpp"

namespace caravell {

template <class T = void>
using Result = std::expected<T, Failure>;

inline std::unexpected<Failure> err(Failure failure) { return std::unexpected(std::move(failure)); }

inline std::unexpected<Failure> err(FailureKind kind, std::string message = {}) {
  return std::unexpected(makeFailure(kind, std::move(message)));
}

}  // namespace caravell
