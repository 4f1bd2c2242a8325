/*
 * Maps upload names and MIME types to the catalogue's category, MIME type, preview kind and stored
 * extension, and turns the three enums to and from their text names. Every extension lookup goes
 * through lowerExtension, which first filters the name with storedExtension and then lowercases
 * it, so "Photo.JPG" and "photo.jpg" land in the same tables. The name helpers give a display name
 * unique among a list, a name for a decrypted copy, and a check on owner ids that end up in paths.
 * All functions are free and keep no state; the tables are constexpr arrays searched linearly.
 */
#include "features/documents/domain/file_metadata.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace caravell::documents {
namespace {

// Casting each byte through unsigned char keeps bytes above 0x7F from reaching tolower as negative
// values, which would be undefined behaviour.
std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The extension without its dot, lowercased, or "" when storedExtension rejects it: "a.JPG" gives
// "jpg", "a.tar.gz" gives "gz", and "a.b-c" gives "" because "-" is not a letter or digit. An
// empty result matches no table entry, so such names fall into Other and
// "application/octet-stream".
std::string lowerExtension(std::string_view name) {
  const auto ext = storedExtension(name);
  return ext.empty() ? "" : lower(ext.substr(1));
}

// Linear search over a short constexpr list; the match is exact, so callers must lowercase first.
template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

// No extension appears in two of the category lists, so the checking order in categoryForName does
// not change any answer.
constexpr auto kImage = std::to_array<std::string_view>({"jpg", "jpeg", "png", "gif", "webp", "svg", "bmp", "ico", "tiff"});
constexpr auto kVideo = std::to_array<std::string_view>({"mp4", "avi", "mov", "wmv", "mkv", "webm", "flv"});
constexpr auto kAudio = std::to_array<std::string_view>({"mp3", "wav", "ogg", "aac", "flac", "wma", "m4a"});
constexpr auto kDocument = std::to_array<std::string_view>({"pdf", "doc",  "docx", "xls", "xlsx", "ppt",
                                                        "pptx", "txt", "rtf",  "csv", "odt",  "ods"});
// Run by a double click on some system: programs, scripts, installers, shortcuts.
constexpr auto kDownloadOnly = std::to_array<std::string_view>({
    "exe", "msi", "msp", "com", "bat", "cmd", "scr", "pif", "cpl", "msc", "ps1", "psm1", "vbs", "vbe", "js",
    "jse", "wsf", "wsh", "hta", "lnk", "url", "reg", "inf", "jar", "sh",  "bash", "zsh", "csh", "ksh", "command",
    "app", "pkg", "dmg", "deb", "rpm", "run", "bin", "appimage", "desktop", "py", "pyw", "pl", "rb", "apk",
    "scpt", "workflow", "action", "gadget"});

// Not the same set as the category lists: html, htm, json, xml and md have a type but no category
// (Other), while xls and ppt are Document yet get "application/octet-stream".
constexpr auto kMimeTypes = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"jpg", "image/jpeg"},         {"jpeg", "image/jpeg"},       {"png", "image/png"},
    {"gif", "image/gif"},          {"webp", "image/webp"},       {"svg", "image/svg+xml"},
    {"bmp", "image/bmp"},          {"ico", "image/x-icon"},      {"tiff", "image/tiff"},
    {"mp4", "video/mp4"},          {"avi", "video/x-msvideo"},   {"mov", "video/quicktime"},
    {"wmv", "video/x-ms-wmv"},     {"mkv", "video/x-matroska"},  {"webm", "video/webm"},
    {"flv", "video/x-flv"},        {"mp3", "audio/mpeg"},        {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},          {"aac", "audio/aac"},         {"flac", "audio/flac"},
    {"wma", "audio/x-ms-wma"},     {"m4a", "audio/mp4"},         {"pdf", "application/pdf"},
    {"doc", "application/msword"}, {"txt", "text/plain"},        {"csv", "text/csv"},
    {"rtf", "application/rtf"},    {"html", "text/html"},        {"htm", "text/html"},
    {"json", "application/json"},  {"xml", "application/xml"},   {"md", "text/markdown"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"odt", "application/vnd.oasis.opendocument.text"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
});

}  // namespace

// The trailing return handles a value outside the enumerators, such as a cast integer, which no
// case matches; it answers the first name instead of running off the end of the function.
std::string_view entityTypeName(FileEntityType type) {
  switch (type) {
    case FileEntityType::Profile: return "profile";
    case FileEntityType::Session: return "session";
    case FileEntityType::AccElement: return "accElement";
  }
  return "profile";
}

// The inverse of entityTypeName, found by trying each enumerator; matching is exact and case
// sensitive, so "Profile" gives nullopt.
std::optional<FileEntityType> parseEntityType(std::string_view name) {
  for (const auto type : {FileEntityType::Profile, FileEntityType::Session, FileEntityType::AccElement}) {
    if (entityTypeName(type) == name) return type;
  }
  return std::nullopt;
}

// Falls back to "profiles" for a value outside the enumerators, in the same way as entityTypeName.
std::string_view ownerFolder(FileEntityType type) {
  switch (type) {
    case FileEntityType::Profile: return "profiles";
    case FileEntityType::Session: return "sessions";
    case FileEntityType::AccElement: return "accElements";
  }
  return "profiles";
}

std::string_view categoryName(FileCategory category) {
  switch (category) {
    case FileCategory::Image: return "image";
    case FileCategory::Video: return "video";
    case FileCategory::Audio: return "audio";
    case FileCategory::Document: return "document";
    case FileCategory::Invoice: return "invoice";
    case FileCategory::Other: return "other";
  }
  return "other";
}

// Exact, case-sensitive match; "invoice" parses even though categoryForName never yields Invoice.
std::optional<FileCategory> parseCategory(std::string_view name) {
  for (const auto c : {FileCategory::Image, FileCategory::Video, FileCategory::Audio, FileCategory::Document,
                       FileCategory::Invoice, FileCategory::Other}) {
    if (categoryName(c) == name) return c;
  }
  return std::nullopt;
}

std::string_view previewKindName(PreviewKind kind) {
  switch (kind) {
    case PreviewKind::Image: return "image";
    case PreviewKind::Video: return "video";
    case PreviewKind::Audio: return "audio";
    case PreviewKind::Pdf: return "pdf";
    case PreviewKind::Text: return "text";
    case PreviewKind::None: return "none";
  }
  return "none";
}

// Examples: "report.PDF" gives ".PDF"; "archive." gives "" because the extension is empty;
// ".bashrc" gives ".bashrc", since a dot at position 0 counts; "x.ab_c" gives "". At most 16
// characters may follow the dot.
std::string storedExtension(std::string_view uploadName) {
  const auto dot = uploadName.rfind('.');
  if (dot == std::string_view::npos) return "";
  const auto ext = uploadName.substr(dot + 1);
  const bool plain = !ext.empty() && ext.size() <= 16 &&
                     std::ranges::all_of(ext, [](unsigned char c) { return std::isalnum(c) != 0; });
  return plain ? "." + std::string(ext) : "";
}

// Invoice never comes from a name, only from a parsed category.
FileCategory categoryForName(std::string_view uploadName) {
  const auto ext = lowerExtension(uploadName);
  if (among(kImage, ext)) return FileCategory::Image;
  if (among(kVideo, ext)) return FileCategory::Video;
  if (among(kAudio, ext)) return FileCategory::Audio;
  if (among(kDocument, ext)) return FileCategory::Document;
  return FileCategory::Other;
}

std::string mimeTypeForName(std::string_view uploadName) {
  const auto ext = lowerExtension(uploadName);
  for (const auto& [extension, type] : kMimeTypes) {
    if (extension == ext) return std::string(type);
  }
  return "application/octet-stream";
}

// Trace: wanted "a.txt" with used {"a.txt", "a_3.txt", "a_x.txt"} gives base "a" and ext ".txt";
// "a_3.txt" yields digits "3" and largest 3, while "a_x.txt" is skipped, so the result is
// "a_4.txt". With only "a.txt" used, the result is "a_2.txt". All matching is case sensitive.
std::string uniqueDisplayName(std::string_view wanted, const std::vector<std::string>& used) {
  if (std::ranges::find(used, wanted) == used.end()) return std::string(wanted);
  const auto dot = wanted.rfind('.');
  // A dot at position 0 does not split, so ".env" keeps its whole name as the base and becomes
  // ".env_2".
  const bool split = dot != std::string_view::npos && dot > 0;
  const std::string base(split ? wanted.substr(0, dot) : wanted);
  const std::string ext(split ? wanted.substr(dot) : std::string_view());
  // Starting at 1 makes the first renamed copy "_2" even when no numbered name exists yet.
  std::uint64_t largest = 1;
  for (const auto& name : used) {
    // The length test requires at least one character between "_" and the extension, so the substr
    // below never has base and extension overlapping.
    if (name.size() <= base.size() + 1 + ext.size() || !name.starts_with(base + "_") || !name.ends_with(ext)) continue;
    const auto digits = std::string_view(name).substr(base.size() + 1, name.size() - base.size() - 1 - ext.size());
    // At most nine digits keeps stoull in range and largest + 1 far from overflowing.
    if (digits.empty() || digits.size() > 9 ||
        !std::ranges::all_of(digits, [](unsigned char c) { return std::isdigit(c) != 0; })) {
      continue;
    }
    largest = std::max<std::uint64_t>(largest, std::stoull(std::string(digits)));
  }
  return base + "_" + std::to_string(largest + 1) + ext;
}

// Compared after lowercasing, so "IMAGE/PNG" is Image; JSON and XML count as text.
PreviewKind previewKindOf(std::string_view mimeType) {
  const auto type = lower(mimeType);
  if (type.starts_with("image/")) return PreviewKind::Image;
  if (type.starts_with("video/")) return PreviewKind::Video;
  if (type.starts_with("audio/")) return PreviewKind::Audio;
  if (type == "application/pdf") return PreviewKind::Pdf;
  if (type.starts_with("text/") || type == "application/json" || type == "application/xml") return PreviewKind::Text;
  return PreviewKind::None;
}

// Any text kind is served as UTF-8 plain text, so a "text/html" file shows as source and is not
// rendered; other types pass through lowercased.
std::string previewContentType(std::string_view mimeType) {
  return previewKindOf(mimeType) == PreviewKind::Text ? "text/plain; charset=utf-8" : lower(mimeType);
}

// Does not use storedExtension: everything after the last dot is taken unfiltered and lowercased,
// so "setup.EXE" is download-only, while a name without a dot never is.
bool isDownloadOnly(std::string_view uploadName) {
  const auto dot = uploadName.rfind('.');
  return dot != std::string_view::npos && among(kDownloadOnly, lower(uploadName.substr(dot + 1)));
}

// Works per byte, so each byte of a multibyte UTF-8 character becomes its own "_" (two bytes give
// "__"). A leading "_" is added when the result is empty or starts with a dot: "" gives "_" and
// ".." gives "_..".
std::string copyFileName(std::string_view uploadName) {
  std::string out(uploadName);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) && u < 0x80) && c != '.' && c != '_' && c != ' ' && c != '-') c = '_';
  }
  // Never a hidden file or a name of dots alone.
  if (out.empty() || out.front() == '.') out.insert(out.begin(), '_');
  return out;
}

// ASCII only and at most 100 characters; "." and "/" are excluded, so neither ".." nor "a/b"
// passes.
bool isSafeOwnerId(std::string_view id) {
  return !id.empty() && id.size() <= 100 && std::ranges::all_of(id, [](unsigned char c) {
    return (std::isalnum(c) && c < 0x80) || c == '-' || c == '_';
  });
}

}  // namespace caravell::documents
