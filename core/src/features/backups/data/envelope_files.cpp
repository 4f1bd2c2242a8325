/*
 * Encrypts a file into the envelope format, decrypts one back and hashes files. Both directions
 * run through writeThroughPartial: output goes to a private, randomly suffixed temporary file
 * beside the target, is flushed, and only then renamed over the target, so a failed or refused
 * write never leaves a partial target. Refusals from the envelope opener are translated into the
 * backup refusal codes the page can name.
 */
#include "features/backups/data/envelope_files.hpp"

#include <fstream>

#include "crypto/digest.hpp"
#include "crypto/random.hpp"
#include "db/file_modes.hpp"

namespace caravell::backups {
namespace fs = std::filesystem;
namespace {

// The random suffix keeps writes aimed at the same target apart, giving names of the form
// "<target>.partial-<hex>".
fs::path partialBeside(const fs::path& target) {
  return target.parent_path() / (target.filename().string() + ".partial-" + randomHex(4));
}

// Maps the opener's refusals to backup failures the page can name.
Failure backupFailureFrom(const Failure& failure) {
  // An absent code compares as "" and falls to the last branch, a plain Backup failure carrying
  // only the message.
  const std::string code = failure.code.value_or("");
  std::string_view mapped;
  if (code == crypto::kEnvelopePlainZip) {
    mapped = kBackupPlainZip;
  } else if (code == crypto::kEnvelopePlainDatabase) {
    mapped = kBackupPlainDatabase;
  } else if (code == crypto::kEnvelopeNotAuthentic || code == crypto::kEnvelopeTooShort) {
    mapped = kBackupNotDecryptable;
  } else {
    return makeFailure(FailureKind::Backup, failure.message);
  }
  auto mappedFailure = makeFailure(FailureKind::Backup, failure.message, std::string(mapped));
  // Only mapped refusals are marked expected; unrecognised failures are not.
  mappedFailure.expected = true;
  return mappedFailure;
}

// Runs `write` on a private temporary file beside `destination`; on success the
// file is flushed and renamed into place, on failure removed.
template <class Write>
auto writeThroughPartial(const fs::path& destination, Write write) -> decltype(write(std::declval<std::ostream&>())) {
  const fs::path partial = partialBeside(destination);
  std::error_code ec;
  auto discard = [&] { fs::remove(partial, ec); };
  // The temporary file is made private before the stream opens it, so no bytes are written under
  // wider permissions.
  db::ensurePrivateFile(partial);
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  if (!out) {
    discard();
    return err(makeFailure(FailureKind::Backup, "Cannot write " + destination.filename().string()));
  }
  auto done = write(out);
  // Closing flushes buffered bytes and can itself fail, so out.fail() is checked only after close.
  out.close();
  if (!done) {
    discard();
    // A failure from `write` is returned unchanged after the temporary file is removed; the target
    // is never touched.
    return done;
  }
  if (out.fail() || !db::syncToDisk(partial)) {
    discard();
    return err(makeFailure(FailureKind::Backup, "Cannot write " + destination.filename().string()));
  }
  // The rename replaces the target in one step, so readers see either the old file or the complete
  // new one.
  fs::rename(partial, destination, ec);
  if (ec) {
    discard();
    return err(makeFailure(FailureKind::Backup, "Cannot move " + destination.filename().string() + " into place: " +
                                                    ec.message()));
  }
  // Syncing the folder makes the rename durable; its result is ignored because the file is already
  // complete and in place.
  db::syncToDisk(destination.parent_path());
  return done;
}

}  // namespace

Result<crypto::EnvelopeWritten> encryptFileToEnvelope(const crypto::SecretString& databaseKey, const fs::path& source,
                                                      const fs::path& destination) {
  // The source is opened before any temporary file exists, so a missing source leaves nothing on
  // disk.
  std::ifstream in(source, std::ios::binary);
  if (!in) return err(makeFailure(FailureKind::Backup, "Cannot read " + source.filename().string()));
  return writeThroughPartial(destination, [&](std::ostream& out) -> Result<crypto::EnvelopeWritten> {
    auto sealed = crypto::sealEnvelope(databaseKey, in, out);
    // Sealing errors are rewrapped as Backup failures carrying only the message.
    if (!sealed) return err(makeFailure(FailureKind::Backup, sealed.error().message));
    return sealed;
  });
}

Result<> decryptEnvelopeToFile(const crypto::SecretString& databaseKey, const fs::path& source,
                               const fs::path& destination) {
  std::ifstream in(source, std::ios::binary);
  // An unopenable source is reported as BackupFileNotFound rather than a generic Backup failure.
  if (!in) return err(makeFailure(FailureKind::BackupFileNotFound));
  return writeThroughPartial(destination, [&](std::ostream& out) -> Result<> {
    auto opened = crypto::openEnvelope(databaseKey, in, out);
    // Plaintext already written by the opener before a refusal is discarded with the temporary
    // file, so nothing unauthentic reaches the destination.
    if (!opened) return err(backupFailureFrom(opened.error()));
    return {};
  });
}

Result<std::string> sha256OfFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return err(makeFailure(FailureKind::BackupFileNotFound));
  crypto::Sha256Hasher hasher;
  std::vector<char> buffer(std::size_t{1} << 20);
  // Reads 1 MiB pieces; the last read sets failbit with a short gcount, and those bytes are still
  // hashed before the loop ends.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    hasher.update(crypto::ByteView(reinterpret_cast<const std::uint8_t*>(buffer.data()), got));
  }
  // Only bad() is an error, since eof and fail at the end of the file are expected.
  if (in.bad()) return err(makeFailure(FailureKind::Backup, "Cannot read " + file.filename().string()));
  return crypto::toHex(hasher.finish());
}

}  // namespace caravell::backups
