#pragma once
// Encrypts on save and decrypts on read through EncryptionService; deleting
// and existence checks pass through. Without a file key nothing is written.
#include "security/encryption_service.hpp"
#include "security/file_system_service.hpp"

namespace caravell::security {

class EncryptedFileSystemService final : public FileSystemService {
 public:
  EncryptedFileSystemService(FileSystemService& inner, const EncryptionService& encryption)
      : inner_(inner), encryption_(encryption) {}

  Result<std::string> saveFile(const std::string& path, crypto::ByteView bytes) override;
  Result<crypto::Bytes> readFile(const std::string& path) override;
  Result<> deleteFile(const std::string& path) override { return inner_.deleteFile(path); }
  bool fileExists(const std::string& path) override { return inner_.fileExists(path); }

 private:
  FileSystemService& inner_;
  const EncryptionService& encryption_;
};

}  // namespace caravell::security
