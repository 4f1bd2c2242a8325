#pragma once
// A real SQLCipher database in a temporary folder, opened for one user.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/app_directories.hpp"
#include "db/database_client.hpp"
#include "support/temp_dir.hpp"

namespace caravell::testing {

// 32 characters like a derived passphrase, with a quote to keep key handling honest.
inline constexpr std::string_view kTestPassphrase = "Pa'ss-phrase-for-tests-0123456!?";
inline constexpr std::string_view kTestUser = "anna@example.at";

class TestDatabase {
 public:
  TestDatabase() : client_(dir_.path()) {}

  // Opens the test user's database; fails the calling test when it cannot.
  db::DatabaseClient& open() {
    auto opened = client_.initializeDatabase(kTestPassphrase, kTestUser);
    if (!opened) throw std::runtime_error("test database did not open: " + opened.error().message);
    return client_;
  }

  db::DatabaseClient& client() { return client_; }
  db::Database& database() { return client_.database(); }
  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path file() const { return resolveActiveDbAbsolutePath(dir_.path(), kTestUser); }

 private:
  TempDir dir_;
  db::DatabaseClient client_;
};

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plain SQLite files begin with this text; SQLCipher files look random from byte 0.
inline bool looksUnencrypted(const std::filesystem::path& path) {
  return readBytes(path).starts_with(std::string("SQLite format 3\0", 16));
}

}  // namespace caravell::testing
