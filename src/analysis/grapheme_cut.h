#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trimbay {

// The first `count` user-perceived characters (extended grapheme clusters, as
// Unicode Standard Annex 29 defines them) of UTF-8 text: a letter with its
// combining marks, or an emoji sequence, is one character. Shorter text is
// returned whole.
std::string firstGraphemes(std::string_view utf8, std::size_t count);

}  // namespace trimbay
