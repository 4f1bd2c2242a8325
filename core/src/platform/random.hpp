#pragma once
#include <cstddef>
#include <string>

namespace caravell {

// `byteCount` bytes from the operating system's secure random source, as lower-case hex.
std::string randomHex(std::size_t byteCount);

}  // namespace caravell
