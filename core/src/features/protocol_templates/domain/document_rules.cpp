/*
 * Checks and cleans stored block documents, and counts their words and characters the way the
 * editor does. checkDocument guards size and nesting before parsing, then walks the parsed array
 * once with a Walk that records whether anything was removed and the first failure. Disallowed
 * links are unwrapped into their text and media addresses that are not data: addresses are
 * blanked. A data: file over the cap stops the walk with an error. countDocumentText parses the
 * same shape separately, joins every text run and counts over decoded code points.
 */
#include "features/protocol_templates/domain/document_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace caravell::protocol_templates {
namespace {

// Key order is kept: a sanitised document differs from the input only where something went.
using Doc = nlohmann::ordered_json;

// Block types whose props.url checkMedia inspects; any other type keeps its props untouched.
constexpr std::array<std::string_view, 4> kMediaBlockTypes = {"image", "video", "audio", "file"};
// Compared against the lowered scheme, so "HTTPS" passes as well.
constexpr std::array<std::string_view, 4> kLinkSchemes = {"http", "https", "mailto", "tel"};

// Lowers byte by byte with std::tolower; the unsigned char cast keeps bytes above 0x7F out of
// undefined behaviour.
std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::size_t codePoints(std::string_view text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" (two bytes) counts
  // once.
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

// Deepest nesting of arrays and objects, read without parsing (strings skipped), so a
// hostile document cannot exhaust the stack of any later walk.
std::size_t nestingDepth(std::string_view text) {
  // Brackets inside strings are skipped. For [{"a":"[["}] the answer is 2, not 4. A stray closer
  // at depth 0 is ignored rather than going below zero.
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// Decoded size of a data: address's payload.
std::size_t embeddedBytes(std::string_view address) {
  // No comma means no payload and counts as 0 bytes.
  const auto comma = address.find(',');
  if (comma == std::string_view::npos) return 0;
  const std::string header = lower(address.substr(0, comma));
  const std::size_t payload = address.size() - comma - 1;
  // Base64 is sized as 3 bytes per 4 characters. "data:x;base64,AAAA" gives 3; without ";base64"
  // each character counts as one byte. The header is lowered first, so ";BASE64" matches too.
  return header.ends_with(";base64") ? payload / 4 * 3 : payload;
}

// State shared by the recursive sanitize: changed decides whether the document is re-serialised,
// and a set failure makes every later call return at once.
struct Walk {
  const DocumentLimits& limits;
  bool changed = false;
  std::optional<Failure> failure;
};

bool isDisallowedLink(const Doc& item) {
  if (!item.is_object()) return false;
  const auto type = item.find("type");
  if (type == item.end() || !type->is_string() || type->get_ref<const std::string&>() != "link") return false;
  const auto href = item.find("href");
  // A link with no href, or an href that is not a string, counts as disallowed as well.
  return href == item.end() || !href->is_string() || !isAllowedLinkAddress(href->get_ref<const std::string&>());
}

void checkMedia(Doc& block, Walk& walk) {
  const auto type = block.find("type");
  if (type == block.end() || !type->is_string()) return;
  if (std::ranges::find(kMediaBlockTypes, type->get_ref<const std::string&>()) == kMediaBlockTypes.end()) return;
  const auto props = block.find("props");
  if (props == block.end() || !props->is_object()) return;
  const auto url = props->find("url");
  if (url == props->end()) return;
  // A url that is not a string is blanked, not refused.
  if (!url->is_string()) {
    *url = "";
    walk.changed = true;
    return;
  }
  const std::string& address = url->get_ref<const std::string&>();
  // An empty url is left as is and does not mark the document changed.
  if (address.empty()) return;
  // Only the first five characters are checked, case-insensitively, so "DATA:" is kept. An https
  // address is blanked, because media must be embedded.
  if (lower(address.substr(0, 5)) != "data:") {
    *url = "";
    walk.changed = true;
    return;
  }
  // An oversize file sets the failure without touching changed; checkDocument returns the failure
  // before changed is read.
  if (embeddedBytes(address) > walk.limits.maxEmbeddedBytes) {
    // The limit is shown in MB by shifting 20 bits. The default 2 << 20 bytes prints as 2.
    auto failure = makeFailure(FailureKind::Validation,
                               "An embedded file may be at most " +
                                   std::to_string(walk.limits.maxEmbeddedBytes >> 20) +
                                   " MB. Attach larger files under Documents.",
                               std::string(kMediaTooLargeCode));
    failure.details["maxBytes"] = walk.limits.maxEmbeddedBytes;
    walk.failure = std::move(failure);
  }
}

void sanitize(Doc& node, Walk& walk) {
  if (walk.failure) return;
  if (node.is_array()) {
    // The array is rebuilt into kept rather than edited in place, so removing an element never
    // disturbs the loop's iterator.
    Doc kept = Doc::array();
    for (auto& item : node) {
      if (!isDisallowedLink(item)) {
        sanitize(item, walk);
        kept.push_back(std::move(item));
        continue;
      }
      // The link goes, its text stays.
      walk.changed = true;
      const auto inner = item.find("content");
      // A disallowed link without content disappears entirely.
      if (inner == item.end()) continue;
      if (inner->is_string()) {
        // A string content becomes a plain text run with empty styles, in the link's place.
        kept.push_back(Doc{{"type", "text"}, {"text", *inner}, {"styles", Doc::object()}});
      } else if (inner->is_array()) {
        // An array content is spliced into the parent list run by run, each run sanitised first.
        for (auto& run : *inner) {
          sanitize(run, walk);
          kept.push_back(std::move(run));
        }
      }
    }
    node = std::move(kept);
  } else if (node.is_object()) {
    // The media check runs before the recursion, so a failure it sets stops the walk of this
    // object's children.
    checkMedia(node, walk);
    for (auto& [key, value] : node.items()) sanitize(value, walk);
  }
}

// The white space JavaScript's \s matches, which the editor's own counts use.
bool isSpace(char32_t c) {
  // The editor's counts use these characters as white space; it includes the no-break space and
  // the byte-order mark U+FEFF.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::vector<char32_t> decode(std::string_view utf8) {
  std::vector<char32_t> out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Any lead byte from 0x80 up to 0xDF is taken as a two-byte lead. Bytes are not validated,
    // only sized.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F and 0x07 for one, two and three
    // continuation bytes.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    // A sequence cut off by the end of the text stops early; i then passes the size and ends the
    // outer loop. "é" (C3 A9) decodes to (0x03 << 6) | 0x29 = 0xE9.
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

void collectText(const nlohmann::json& blocks, std::string& joined) {
  for (const auto& block : blocks) {
    if (!block.is_object()) continue;
    const auto content = block.find("content");
    if (content != block.end() && content->is_array()) {
      for (const auto& run : *content) {
        if (!run.is_object()) continue;
        const auto text = run.find("text");
        if (text == run.end() || !text->is_string()) continue;
        // Each run is followed by a space, so a run boundary also separates words. "Hi" and
        // "there" in two runs count as two words.
        joined += text->get_ref<const std::string&>();
        joined += ' ';
      }
    }
    const auto children = block.find("children");
    // Children are visited after the block's own runs, depth first, so text keeps document order.
    if (children != block.end() && children->is_array()) collectText(*children, joined);
  }
}

}  // namespace

bool isAllowedLinkAddress(std::string_view href) {
  const auto colon = href.find(':');
  // No colon, or a colon first as in ":x", means there is no scheme.
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = href.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  // Schemes must start with a letter and continue with letters, digits, '+', '-' or '.'. Only then
  // is the lowered scheme looked up in kLinkSchemes.
  const bool wellFormed = std::ranges::all_of(scheme, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  return wellFormed && std::ranges::find(kLinkSchemes, lower(scheme)) != kLinkSchemes.end();
}

// Only these exact spellings count; "[ ]" is not empty here.
bool isEmptyDocument(std::string_view text) { return text.empty() || text == "[]"; }

Result<CheckedDocument> checkDocument(std::string_view text, const DocumentLimits& limits) {
  // The length is checked first, in code points, before anything is parsed.
  if (codePoints(text) > limits.maxCharacters) {
    return err(makeFailure(FailureKind::Validation,
                           "The document is too long to save (at most " + std::to_string(limits.maxCharacters) +
                               " characters)",
                           std::string(kContentTooLargeCode)));
  }
  // An empty text is a valid, unsanitised document.
  if (text.empty()) return CheckedDocument{.text = "", .sanitized = false};
  const auto notADocument = [](std::string reason) {
    return err(makeFailure(FailureKind::Validation, "The document " + reason, std::string(kInvalidContentCode)));
  };
  // The depth is checked before parsing, so the parser and sanitize never recurse past maxDepth.
  if (nestingDepth(text) > limits.maxDepth) return notADocument("is nested too deeply");
  // Parsing with exceptions off yields a discarded value on bad JSON instead of throwing.
  Doc document = Doc::parse(text, nullptr, false);
  if (document.is_discarded()) return notADocument("is not valid JSON");
  if (!document.is_array()) return notADocument("is not a list of blocks");
  Walk walk{.limits = limits, .changed = false, .failure = std::nullopt};
  sanitize(document, walk);
  if (walk.failure) return err(*walk.failure);
  // Nothing removed: the caller gets the input byte for byte, so key order and spacing are kept.
  if (!walk.changed) return CheckedDocument{.text = std::string(text), .sanitized = false};
  // Compact output. Invalid UTF-8 is replaced rather than making dump throw.
  return CheckedDocument{.text = document.dump(-1, ' ', false, Doc::error_handler_t::replace), .sanitized = true};
}

TextCounts countDocumentText(std::string_view text) {
  // Uses the default depth limit, and answers zero counts for empty, too deep, invalid or
  // non-array input.
  if (text.empty() || nestingDepth(text) > DocumentLimits{}.maxDepth) return {};
  const auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_array()) return {};
  std::string joined;
  collectText(document, joined);
  const auto points = decode(joined);
  // first and last trim leading and trailing white space, including the space appended after the
  // final run.
  auto first = std::ranges::find_if(points, [](char32_t c) { return !isSpace(c); });
  auto last = std::find_if(points.rbegin(), points.rend(), [](char32_t c) { return !isSpace(c); }).base();
  TextCounts counts;
  bool inWord = false;
  for (auto it = first; it < last; ++it) {
    // Code points from U+10000 up take two UTF-16 units, so an emoji counts 2. "Hi  there" counts
    // 9 characters and 2 words.
    counts.characters += *it >= 0x10000 ? 2 : 1;
    const bool space = isSpace(*it);
    // A word starts at each non-space that follows a space or the trimmed start.
    if (!space && !inWord) ++counts.words;
    inWord = !space;
  }
  return counts;
}

}  // namespace caravell::protocol_templates
