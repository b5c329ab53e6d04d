#pragma once
// Building request addresses from user text. Every byte other than letters, digits and "-", ".", "_", "~" is
// percent-encoded, so text typed by a player ("&", "#", "=", quotes, line breaks, Cyrillic) travels as data and can
// never change what the request means.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Percent-encodes every byte of `text` (its UTF-8 form) except A-Z a-z 0-9 - . _ ~, with upper-case hex digits.
std::string UrlEncode(std::string_view text);
// Undoes UrlEncode (and any other %XX escapes); nothing for a broken escape. '+' stays '+'.
std::optional<std::string> UrlDecode(std::string_view text);
// "name=value&name=value", both sides encoded.
std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace engine
