#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace caravell {

// `byteCount` bytes from the operating system's secure random source, as lower-case hex.
std::string randomHex(std::size_t byteCount);

// Fills `out` from the operating system's secure random source; throws when it fails.
void fillRandom(std::span<std::uint8_t> out);
std::vector<std::uint8_t> randomBytes(std::size_t byteCount);

}  // namespace caravell
