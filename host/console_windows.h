#pragma once

#include <string>
#include <string_view>

namespace host {

/// The bytes `text` of code page `from` as bytes of code page `to`, by way of UTF-16: how a
/// console window is given the names (OEM code page) and messages (UTF-8) that it shows in its
/// output code page. Bytes that `from` does not define become the replacement character.
std::string ConvertCodePage(std::string_view text, unsigned from, unsigned to);

}  // namespace host
