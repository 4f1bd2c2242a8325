#pragma once
// Text rules that need Unicode knowledge: trimming, user-perceived characters,
// case-insensitive equality and the locale order of names.
#include <cstddef>
#include <string>
#include <string_view>

namespace caravell {

// Removes white space at both ends, Unicode spaces included (no-break space, ideographic space …).
std::string trimText(std::string_view utf8);

// The first `count` user-perceived characters: "Ö" typed as O + combining diaeresis counts as one.
std::string firstCharacters(std::string_view utf8, std::size_t count);

// Full Unicode case folding, for equality without regard to case ("Ä" and "ä", "STRASSE" and "straße").
std::string foldCase(std::string_view utf8);

// Whether the text is valid UTF-8 (text from outside is checked before it is stored).
bool isValidUtf8(std::string_view text);

// A byte string whose plain byte order is the German locale order ignoring case and
// accents, with digit runs compared as numbers ("A2" before "A10"). Equal keys mean
// equal under that order. Thread-safe.
std::string collationKey(std::string_view utf8);

}  // namespace caravell
