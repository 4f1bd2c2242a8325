/*
 * Tests the documents feature end to end on a `FeatureFixture`. Uploads take their files from a
 * temp folder through a folder-backed open dialog, are stored encrypted under the user's data
 * folder, and are recorded in `files_metadata`. Previews are served by token through
 * `PreviewLinks`, and viewer copies go through `RecordingOpener`. Each change also raises a
 * "files.changed" event, which `SetUp` collects. Lifecycle hooks delete viewer copies at logout
 * and sweep half-deleted files at login. The last test checks the pure naming rules directly:
 * categories, stored extensions, numbered display names and download-only types.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "features/documents/domain/file_metadata.hpp"
#include "features/documents/module.hpp"
#include "features/protocol_templates/feature_fixture.hpp"
#include "platform/app_directories.hpp"
#include "support/temp_dir.hpp"

namespace caravell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Opens nothing. It records each path and the bytes found there at the moment of opening, so tests
// can check both after the copy is gone.
class RecordingOpener : public Opener {
 public:
  Result<> openUrl(const std::string&) override { return {}; }
  Result<> openPath(const fs::path& path) override {
    opened.push_back(path);
    contents.push_back(testing::readBytes(path));
    return {};
  }
  std::vector<fs::path> opened;
  std::vector<std::string> contents;
};

class Documents : public testing::FeatureFixture {
 protected:
  void SetUp() override {
    FeatureFixture::SetUp();
    // Without a file key, uploads are refused; the fixture sets one so that writing works, and one
    // test clears it again.
    ASSERT_TRUE(encryption.initializeFromLaederlappen(crypto::SecretString(std::string("file-key-for-tests"))));
    // The opener, dialog and preview links are set on the host before `documents::install` runs.
    host.opener = opener;
    host.openFilesDialog = std::make_shared<FolderOpenFilesDialog>(pickDir.path());
    host.previews = std::make_shared<PreviewLinks>(clock);
    documents::install(*ctx, encryption);
    // Keeps the payload of every "files.changed" event so tests can check which entity a change
    // named.
    subscription = events.subscribe([this](const AppEvent& e) {
      if (e.type == "files.changed") changes.push_back(e.payload);
    });
  }

  fs::path userRoot() { return resolveUserRootDir(test.root(), testing::kTestUser); }
  fs::path filesDir() { return userRoot() / "data" / "files"; }

  // Puts files into the folder the test dialog picks from (emptied first).
  void pick(const std::vector<std::pair<std::string, std::string>>& files) {
    // Empties the folder first, so each `pick` call replaces the earlier selection instead of
    // adding to it.
    for (const auto& entry : fs::directory_iterator(pickDir.path())) fs::remove(entry.path());
    for (const auto& [name, bytes] : files) std::ofstream(pickDir.path() / name, std::ios::binary) << bytes;
  }
  json upload(const std::string& type, const std::string& id) {
    return call("documents.upload", {{"entityType", type}, {"entityId", id}});
  }
  std::string storedPath(const std::string& fileId) {
    auto rows = database->select("SELECT relative_path FROM files_metadata WHERE id = ?", {fileId});
    // An empty string stands for both a failed query and a missing row.
    return rows && !rows->empty() ? *rows->front().text("relative_path") : "";
  }
  std::vector<fs::path> storedFiles() {
    std::vector<fs::path> out;
    std::error_code ec;
    // With `ec`, a missing files folder ends the loop at once and gives an empty list instead of
    // throwing.
    for (const auto& entry : fs::recursive_directory_iterator(filesDir(), ec)) {
      if (entry.is_regular_file()) out.push_back(entry.path());
    }
    return out;
  }

  security::EncryptionService encryption;
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  testing::TempDir pickDir;
  std::vector<json> changes;
  EventBus::Subscription subscription;
};

std::string secretBytes(std::size_t size) {
  std::string out;
  while (out.size() < size) out += "Befund: Patientin Muster, Diagnose F32.1 – vertraulich. ";
  out.resize(size);
  return out;
}

TEST_F(Documents, UploadedFilesAreStoredEncryptedInTheOwnersFolderAndReadBackWhole) {
  // `3 << 20` is 3,145,728 bytes.
  const std::string secret = secretBytes(3 << 20);  // several slices
  pick({{"Befund.PDF", secret}, {"notiz", "kurz und geheim: Befund"}});
  const auto answer = upload("session", "session-7");
  ASSERT_EQ(answer["status"], "uploaded");
  ASSERT_EQ(answer["files"].size(), 2u);
  const auto pdf = answer["files"][0];
  EXPECT_EQ(pdf["displayName"], "Befund.PDF");
  EXPECT_EQ(pdf["category"], "document");
  EXPECT_EQ(pdf["mimeType"], "application/pdf");
  EXPECT_EQ(pdf["size"], secret.size());
  // The stored name is the file id plus the original extension in its original case, placed under
  // the entity type's plural folder and the entity id.
  EXPECT_EQ(storedPath(pdf["id"]), "files/sessions/session-7/" + pdf["id"].get<std::string>() + ".PDF");
  const auto note = answer["files"][1];
  EXPECT_EQ(note["category"], "other");
  // A name without an extension is stored as the bare id.
  EXPECT_EQ(storedPath(note["id"]), "files/sessions/session-7/" + note["id"].get<std::string>());
  EXPECT_EQ(changes, std::vector<json>({{{"entityType", "session"}, {"entityId", "session-7"}}}));

  // Nothing of the plaintext on disk; each file is IV, ciphertext and tag.
  const auto stored = storedFiles();
  ASSERT_EQ(stored.size(), 2u);
  for (const auto& file : stored) {
    const auto bytes = testing::readBytes(file);
    EXPECT_EQ(bytes.find("Befund"), std::string::npos) << file;
    EXPECT_EQ(bytes.find("geheim"), std::string::npos) << file;
    // Each stored file is readable and writable by the owner only.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  const auto stream = testing::readBytes(filesDir() / "sessions" / "session-7" / (pdf["id"].get<std::string>() + ".PDF"));
  // The stored stream is 28 bytes longer than the plaintext, for the IV and tag.
  EXPECT_EQ(stream.size(), secret.size() + 28);
  auto whole = encryption.decrypt(crypto::asBytes(stream));  // one GCM message, as the byte form writes it
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::string(whole->begin(), whole->end()), secret);

  // The preview is served from an address, not answered as base64.
  const auto preview = call("documents.openPreview", {{"id", pdf["id"]}});
  EXPECT_EQ(preview["previewKind"], "pdf");
  const auto token = preview["token"].get<std::string>();
  // The token, not the bytes, is the handle: the address is built from it, and closing drops it
  // from `host.previews`.
  EXPECT_EQ(preview["address"], "/preview/" + token);
  const auto served = host.previews->find(token);
  ASSERT_TRUE(served);
  EXPECT_EQ(std::string(served->bytes->begin(), served->bytes->end()), secret);
  call("documents.closePreview", {{"token", token}});
  EXPECT_FALSE(host.previews->find(token));

  // Listed newest first; the same names again get numbers.
  upload("profile", "profile-1");
  std::vector<std::string> names;
  for (const auto& f : call("documents.getByEntity", {{"entityType", "profile"}, {"entityId", "profile-1"}})) {
    names.push_back(f["displayName"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"notiz_2", "Befund_2.PDF"}));
}

TEST_F(Documents, NothingIsWrittenWithoutTheFileKeyOrALogin) {
  pick({{"Befund.pdf", "geheim"}});
  // With the key cleared, the upload fails before any file or row is written.
  encryption.clear();
  const auto refused = refusal("documents.upload", {{"entityType", "profile"}, {"entityId", "profile-1"}});
  EXPECT_EQ(refused["kind"], "FileStorageFailure");
  EXPECT_NE(refused["message"].get<std::string>().find("refusing to write unencrypted file"), std::string::npos);
  EXPECT_TRUE(storedFiles().empty());
  EXPECT_EQ(count("files_metadata"), 0);

  session.end();
  EXPECT_EQ(refusal("documents.upload", {{"entityType", "profile"}, {"entityId", "profile-1"}})["code"],
            "NOT_LOGGED_IN");
  // An owner id is part of a path: only id characters.
  session.begin({.id = "user-1", .name = "anna", .country = "AT"});
  // An id holding path steps is refused before it can form a folder outside the user's tree.
  EXPECT_EQ(refusal("documents.upload", {{"entityType", "profile"}, {"entityId", "../../etc"}})["code"],
            "INVALID_ARGUMENTS");
}

TEST_F(Documents, ViewerCopiesLiveInTheUsersOwnFolderOnePerOpeningAndGoAtLogout) {
  pick({{"Brief an Dr. Ö.docx", "Inhalt des Briefes"}, {"setup.EXE", "MZ..."}});
  const auto files = upload("profile", "profile-1")["files"];
  const auto letter = files[0]["id"];
  // The `.EXE` file is download-only, and opening it in the viewer is refused.
  EXPECT_EQ(files[1]["openMode"], "downloadOnly");
  EXPECT_EQ(refusal("documents.openInViewer", {{"id", files[1]["id"]}})["code"], "DOWNLOAD_ONLY");

  call("documents.openInViewer", {{"id", letter}});
  call("documents.openInViewer", {{"id", letter}});
  ASSERT_EQ(opener->opened.size(), 2u);
  // Each opening gets its own folder, so two openings of one file never share a copy.
  EXPECT_NE(opener->opened[0].parent_path(), opener->opened[1].parent_path());
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& copy = opener->opened[i];
    // "Ö" is two bytes in UTF-8, and each byte becomes "_" in the copy's name.
    EXPECT_EQ(copy.filename(), "Brief an Dr. __.docx");
    EXPECT_EQ(copy.parent_path().parent_path(), userRoot() / "open");
    EXPECT_EQ(opener->contents[i], "Inhalt des Briefes");
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The per-opening folder is owner-only, and so is the copy inside it.
    EXPECT_EQ(fs::status(copy.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  // The logout hook deletes the whole "open" folder.
  lifecycle.beforeLogout.runAll(SessionUser{.id = "user-1", .name = "anna", .country = "AT"});
  EXPECT_FALSE(fs::exists(userRoot() / "open"));
}

TEST_F(Documents, ADamagedFileIsNeverShownNorCopied) {
  pick({{"scan.png", "PNG bytes of a scan"}});
  const auto id = upload("profile", "profile-1")["files"][0]["id"];
  const fs::path stored = userRoot() / "data" / storedPath(id);
  auto bytes = testing::readBytes(stored);
  // Flipping one bit of the stored stream makes the GCM tag check fail on decryption.
  bytes[14] ^= 0x01;
  std::ofstream(stored, std::ios::binary | std::ios::trunc) << bytes;

  EXPECT_EQ(refusal("documents.openPreview", {{"id", id}})["message"], "Decryption failed");
  EXPECT_EQ(refusal("documents.openInViewer", {{"id", id}})["kind"], "FileStorageFailure");
  EXPECT_TRUE(opener->opened.empty());
  std::error_code ec;
  // A failed open leaves the "open" folder empty or never creates it.
  EXPECT_TRUE(fs::is_empty(userRoot() / "open", ec) || !fs::exists(userRoot() / "open"));
}

TEST_F(Documents, DeletingRemovesRowAndFileEvenWhenTheFileIsAlreadyGone) {
  pick({{"a.txt", "eins"}, {"b.txt", "zwei"}});
  const auto files = upload("profile", "profile-1")["files"];
  // The second file is removed from disk first, to check that deletion still succeeds when the
  // file is already gone.
  fs::remove(userRoot() / "data" / storedPath(files[1]["id"]));
  changes.clear();
  for (const auto& f : files) call("documents.delete", {{"id", f["id"]}});
  EXPECT_EQ(count("files_metadata"), 0);
  EXPECT_TRUE(storedFiles().empty());
  // One change event per deletion.
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(refusal("documents.delete", {{"id", files[0]["id"]}})["code"], "FILE_NOT_FOUND");

  // What a crash between the steps leaves is swept at the next login.
  pick({{"c.txt", "drei"}});
  const auto left = upload("profile", "profile-1")["files"][0]["id"];
  // Marking a row 'deleted' stands in for a crash after that step; the row is already hidden from
  // listings, and the login hook removes both the row and its file.
  ASSERT_TRUE(database->execute("UPDATE files_metadata SET status = 'deleted' WHERE id = ?", {left.get<std::string>()}));
  EXPECT_TRUE(call("documents.getByEntity", {{"entityType", "profile"}, {"entityId", "profile-1"}}).empty());
  lifecycle.afterLogin.runAll(SessionUser{.id = "user-1", .name = "anna", .country = "AT"});
  EXPECT_EQ(count("files_metadata"), 0);
  EXPECT_TRUE(storedFiles().empty());
}

TEST_F(Documents, ADeletedClientOrSessionTakesItsFilesAlong) {
  const auto client = newProfile("Eva", "Muster");
  const auto session = newSession(client);
  const auto other = newProfile("Otto", "Anders");
  pick({{"a.txt", "a"}});
  upload("profile", client);
  upload("session", session);
  upload("profile", other);
  const auto second = newSession(client);
  upload("session", second);
  // Four files: client profile, first session, other profile, second session of the client.
  ASSERT_EQ(storedFiles().size(), 4u);

  call("sessions.delete", {{"id", session}});
  EXPECT_EQ(count("files_metadata WHERE entity_id = ?", {session}), 0);
  // Deleting a session removes only that session's file.
  EXPECT_EQ(storedFiles().size(), 3u);
  call("profiles.deleteProfile", {{"id", client}});
  // Deleting the client removes its own file and its second session's file, leaving only the other
  // profile's file.
  EXPECT_EQ(count("files_metadata"), 1);
  ASSERT_EQ(storedFiles().size(), 1u);
  // Stored files sit in a folder named by the entity id.
  EXPECT_EQ(storedFiles()[0].parent_path().filename(), other);
}

TEST(DocumentNames, CategoriesExtensionsAndDisplayNames) {
  using namespace documents;
  struct Case {
    std::string name;
    std::string category;
    std::string extension;
  };
  // The category comes from the last extension, in any case. `storedExtension` keeps its case,
  // gives an empty result when the part after the dot contains a space, and treats a leading-dot
  // name as all extension.
  for (const auto& c : std::vector<Case>{{"Foto.JPG", "image", ".JPG"},
                                         {"a.b.docx", "document", ".docx"},
                                         {"aufnahme.m4a", "audio", ".m4a"},
                                         {"film.WebM", "video", ".WebM"},
                                         {"README", "other", ""},
                                         {"archiv.tar.gz", "other", ".gz"},
                                         {"komisch.p df", "other", ""},
                                         {".bashrc", "other", ".bashrc"}}) {
    EXPECT_EQ(categoryName(categoryForName(c.name)), c.category) << c.name;
    EXPECT_EQ(storedExtension(c.name), c.extension) << c.name;
  }
  struct Naming {
    std::string wanted;
    std::vector<std::string> used;
    std::string given;
  };
  // The number goes before the last extension and is one above the highest numbered use of the
  // same stem. For example, `a_7.pdf` leads to `a_8.pdf`, while `a_x.pdf` and `b_9.pdf` are
  // ignored.
  for (const auto& n : std::vector<Naming>{
           {"a.pdf", {}, "a.pdf"},
           {"a.pdf", {"a.pdf"}, "a_2.pdf"},
           {"a.pdf", {"a.pdf", "a_2.pdf"}, "a_3.pdf"},
           {"a.pdf", {"a.pdf", "a_7.pdf", "a_x.pdf", "b_9.pdf"}, "a_8.pdf"},
           {"README", {"README"}, "README_2"},
           {".env", {".env"}, ".env_2"},
           {"x.tar.gz", {"x.tar.gz"}, "x.tar_2.gz"},
       }) {
    EXPECT_EQ(uniqueDisplayName(n.wanted, n.used), n.given) << n.wanted;
  }
  // Decided by extension in any case; a bare "exe" with no dot is not download-only.
  for (const auto& [name, only] : std::vector<std::pair<std::string, bool>>{
           {"setup.exe", true}, {"run.SH", true}, {"link.lnk", true}, {"app.desktop", true},
           {"brief.pdf", false}, {"exe", false}, {"notes.txt", false}}) {
    EXPECT_EQ(isDownloadOnly(name), only) << name;
  }
  // HTML is previewed as plain UTF-8 text.
  EXPECT_EQ(previewContentType("text/html"), "text/plain; charset=utf-8");
  EXPECT_EQ(previewKindName(previewKindOf("image/svg+xml")), "image");
  EXPECT_EQ(previewKindName(previewKindOf("application/zip")), "none");
}

}  // namespace
}  // namespace caravell
