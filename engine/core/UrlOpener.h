// Opening web links in the system browser, behind one rule for which links may be opened at all.
#pragma once
#include <string>
#include <string_view>

namespace askisi {

// True only for http:// or https:// URLs (scheme case-insensitive) with a non-empty host, in
// well-formed UTF-8 without Unicode control, format or separator characters (no spaces, no
// U+202E, U+2028, U+0085, ...), no leading '-', at most 2048 bytes.
bool IsAllowedUrl(std::string_view url);

// Starts `xdg-open URL` (found on PATH) as a detached process and returns true once it is running;
// a refused URL or an opener that cannot be started is logged as an error and gives false.
bool OpenUrl(const std::string& url);

}  // namespace askisi
