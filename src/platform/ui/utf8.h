#pragma once
// UTF-8 for text fields and labels. Whatever bytes arrive (typed text, a server's answer, a stored string), the
// interface turns them into valid UTF-8 first: every byte that does not start a well-formed sequence becomes the
// replacement character U+FFFD, so nothing downstream ever sees a broken string.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at `pos` and moves `pos` past it. A malformed sequence (stray continuation
// byte, overlong form, surrogate, value above U+10FFFF, truncated sequence) yields U+FFFD and consumes one byte.
char32_t Next(std::string_view text, size_t& pos);
// Appends the UTF-8 form of `cp` (U+FFFD for surrogates and values above U+10FFFF).
void Append(std::string& out, char32_t cp);
// The text with every malformed byte replaced by U+FFFD.
std::string Sanitize(std::string_view text);
bool IsValid(std::string_view text);
std::vector<char32_t> Decode(std::string_view text);
std::string Encode(const std::vector<char32_t>& codePoints);
// Number of code points (malformed bytes count one each).
size_t Length(std::string_view text);
// Byte offset of the code point with index `index` (the text's size when past the end). Valid UTF-8 only.
size_t OffsetOf(std::string_view text, size_t index);

}  // namespace engine::utf8
