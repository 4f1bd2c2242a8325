#pragma once
// What a stored block document may hold. Documents are "" or a JSON array of blocks;
// media blocks keep their file embedded as a data: address (nothing is fetched from
// elsewhere when a document opens), one embedded file is capped so every save and
// version stays small enough to carry, and links lead only to web, mail and phone
// addresses. Anything else is removed rather than refused, so pasted documents still save.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace caravell::protocol_templates {

struct DocumentLimits {
  std::size_t maxCharacters = 3'500'000;   // below what one command may carry
  std::size_t maxEmbeddedBytes = 2 << 20;  // one embedded file, decoded
  std::size_t maxDepth = 100;              // nesting of JSON arrays and objects
};

inline constexpr std::string_view kInvalidContentCode = "INVALID_CONTENT";
inline constexpr std::string_view kContentTooLargeCode = "CONTENT_TOO_LARGE";
inline constexpr std::string_view kMediaTooLargeCode = "MEDIA_TOO_LARGE";

struct CheckedDocument {
  std::string text;        // what is stored: the input unchanged unless something was removed
  bool sanitized = false;  // a link or a media address was removed
};

// Refuses what is not a document (INVALID_CONTENT), too long (CONTENT_TOO_LARGE) or
// embeds a file over the cap (MEDIA_TOO_LARGE, details.maxBytes); strips disallowed
// links (their text stays) and media addresses that are not data: addresses.
Result<CheckedDocument> checkDocument(std::string_view text, const DocumentLimits& limits = {});

// http, https, mailto and tel only; an address without a scheme is not allowed.
bool isAllowedLinkAddress(std::string_view href);

// "" and "[]" both mean an empty editor.
bool isEmptyDocument(std::string_view text);

struct TextCounts {
  std::int64_t words = 0;
  std::int64_t characters = 0;  // UTF-16 code units, as the editor counts them
};

// The text runs of every block and its children, joined by single spaces and
// trimmed; 0 and 0 for anything that is not a list of blocks.
TextCounts countDocumentText(std::string_view text);

}  // namespace caravell::protocol_templates
