#pragma once
#include <filesystem>
#include <string>

#include "crypto/random.hpp"

namespace caravell::testing {

// A fresh folder under the system temp directory, removed with the object.
class TempDir {
 public:
  TempDir() : path_(std::filesystem::temp_directory_path() / ("caravell-test-" + randomHex(8))) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace caravell::testing
