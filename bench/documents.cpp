// Attached files of 1 MB and 100 MB: upload (read, encrypt, write, catalogue) and open
// (read, verify, decrypt) through the document use cases, against AES-256-GCM over the
// same bytes with a plain file write and read, interleaved in one run. Prints
// "RESULT <name> <value> <unit>": the times, the throughput ratios (bare time / use-case
// time; 1 means as fast as the bare work) and the peak memory of the process.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "crypto/aes_gcm.hpp"
#include "crypto/random.hpp"
#include "db/database_client.hpp"
#include "db/migrations.hpp"
#include "features/documents/application/document_use_cases.hpp"
#include "platform/private_file.hpp"
#include "runtime/event_bus.hpp"
#include "runtime/preview_links.hpp"
#include "security/encryption_service.hpp"

namespace {

using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

double msSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void fail(const std::string& what) {
  std::cerr << "bench-documents: " << what << "\n";
  std::exit(1);
}

long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

class NoOpener : public caravell::Opener {
 public:
  caravell::Result<> openUrl(const std::string&) override { return {}; }
};

}  // namespace

int main() {
  using namespace caravell;
  const auto dir = fs::temp_directory_path() / ("caravell-bench-documents-" + randomHex(6));
  fs::create_directories(dir);
  struct Cleanup {
    fs::path path;
    ~Cleanup() { fs::remove_all(path); }
  } cleanup{dir};

  db::DatabaseClient database(dir);
  if (!database.initializeDatabase("bench-passphrase-0123456789abcdef", "bench")) fail("database did not open");
  if (!db::runMigrations(database)) fail("migrations failed");
  security::EncryptionService encryption;
  if (!encryption.initializeFromLaederlappen(crypto::SecretString(std::string("bench-file-key")))) fail("no key");
  const auto key = randomBytes(crypto::kAesKeySize);

  EventBus events;
  NoOpener opener;
  NoSaveDialog saveDialog;
  NoOpenFilesDialog openFilesDialog;
  PreviewLinks previews(systemClock());
  documents::DocumentUseCases useCases({.database = database,
                                        .clock = systemClock(),
                                        .encryption = encryption,
                                        .events = events,
                                        .opener = opener,
                                        .saveDialog = saveDialog,
                                        .openFilesDialog = openFilesDialog,
                                        .previews = previews});
  const documents::Owner owner{.type = documents::FileEntityType::Profile, .id = "bench-profile"};

  struct Size {
    const char* name;
    std::size_t bytes;
    int runs;
  };
  for (const Size size : {Size{"1mb", std::size_t{1} << 20, 15}, Size{"100mb", std::size_t{100} << 20, 3}}) {
    // A PDF: the kind of file a preview shows.
    const fs::path source = dir / ("source-" + std::string(size.name) + ".pdf");
    {
      const auto bytes = randomBytes(size.bytes);
      std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<double> upload, bareUpload, open, bareOpen;
    for (int run = 0; run < size.runs + 1; ++run) {
      // Use cases: upload streams the file through the cipher; open verifies and decrypts it for a preview.
      auto begin = Steady::now();
      auto file = useCases.uploadFile(owner, source);
      const double uploadMs = msSince(begin);
      if (!file) fail("upload: " + file.error().message);
      begin = Steady::now();
      auto opened = useCases.openPreview(file->id);
      const double openMs = msSince(begin);
      if (!opened || !opened->link) fail("open failed");
      previews.release(opened->link->token);

      // Bare: the whole file read, sealed and written; read back and opened.
      const fs::path bareTarget = dir / "bare.bin";
      begin = Steady::now();
      {
        auto plain = readWholeFile(source);
        if (!plain) fail("bare read");
        auto sealed = crypto::aesGcmSeal(key, *plain);
        if (!sealed || !writeFileAtomically(bareTarget, *sealed)) fail("bare write");
      }
      const double bareUploadMs = msSince(begin);
      begin = Steady::now();
      {
        auto stored = readWholeFile(bareTarget);
        if (!stored) fail("bare read back");
        auto plain = crypto::aesGcmOpen(key, *stored);
        if (!plain || plain->size() != size.bytes) fail("bare open");
      }
      const double bareOpenMs = msSince(begin);
      if (run == 0) continue;  // warm-up
      upload.push_back(uploadMs);
      open.push_back(openMs);
      bareUpload.push_back(bareUploadMs);
      bareOpen.push_back(bareOpenMs);
    }
    const std::string n = size.name;
    std::cout << "RESULT documents_upload_" << n << "_ms " << median(upload) << " ms\n";
    std::cout << "RESULT documents_upload_" << n << "_bare_ms " << median(bareUpload) << " ms\n";
    std::cout << "RESULT documents_upload_" << n << "_ratio " << median(bareUpload) / median(upload) << " ratio\n";
    std::cout << "RESULT documents_open_" << n << "_ms " << median(open) << " ms\n";
    std::cout << "RESULT documents_open_" << n << "_bare_ms " << median(bareOpen) << " ms\n";
    std::cout << "RESULT documents_open_" << n << "_ratio " << median(bareOpen) / median(open) << " ratio\n";
    std::cout << "RESULT documents_peak_memory_after_" << n << " " << peakMegabytes() << " MB\n";
  }
  return 0;
}
