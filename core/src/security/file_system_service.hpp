#pragma once
// Stored files by path relative to one root folder. The plain local
// implementation writes owner-only files through a temporary name; the
// encrypting decorator (encrypted_file_system_service.hpp) wraps any of them.
#include <filesystem>
#include <string>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::security {

class FileSystemService {
 public:
  virtual ~FileSystemService() = default;
  // Creates missing folders; answers the path it was given.
  virtual Result<std::string> saveFile(const std::string& path, crypto::ByteView bytes) = 0;
  virtual Result<crypto::Bytes> readFile(const std::string& path) = 0;
  // A missing file is no error.
  virtual Result<> deleteFile(const std::string& path) = 0;
  // False on any error.
  virtual bool fileExists(const std::string& path) = 0;
};

// Files below `root`; absolute paths and ".." are refused.
class LocalFileSystemService final : public FileSystemService {
 public:
  explicit LocalFileSystemService(std::filesystem::path root) : root_(std::move(root)) {}

  Result<std::string> saveFile(const std::string& path, crypto::ByteView bytes) override;
  Result<crypto::Bytes> readFile(const std::string& path) override;
  Result<> deleteFile(const std::string& path) override;
  bool fileExists(const std::string& path) override;

 private:
  std::optional<std::filesystem::path> resolve(const std::string& path) const;
  std::filesystem::path root_;
};

}  // namespace caravell::security
