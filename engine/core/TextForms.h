// Text forms of the engine's values: numbers, dates, colours and UTF-8, written and read the same way
// everywhere (scene files, scripts, dumps, records), independent of the C++ locale.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace askisi {

// Plain decimal digits with a leading '-' for negatives: "-7", "42".
std::string FormatInt(int32_t v);

// The shortest text that reads back as the same float: plain digits for whole numbers ("3"), a
// decimal point otherwise ("2.5", "0.1"), exponent form ("1E+20", "1.5E-07") when the decimal exponent
// is >= 15 or < -5; "-0", "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float v);

// An int32 written as optional ASCII whitespace, an optional sign, decimal digits, optional
// whitespace; nullopt for anything else, including values out of range.
std::optional<int32_t> ParseInt(std::string_view text);

// Local date and time in the general form of the user's culture, named by LC_ALL, LC_TIME or LANG
// (the first that is set): "24/12/2026 20:38:12" for el_GR, "12/24/26 20:38:12" for en_US, C or
// no locale. Cultures DateTimePattern knows need no locale data on the system; others use the C
// library's "%x %X" when that locale is installed, else the C form. Never throws.
std::string FormatDateTime(std::chrono::system_clock::time_point t);
// The strftime pattern of a locale name ("el_GR.UTF-8", "de_AT", "C"), or nullopt for a culture
// not in the table.
std::optional<std::string> DateTimePattern(std::string_view localeName);

// The clock used for "now" in records; tests replace it.
using NowFunction = std::function<std::chrono::system_clock::time_point()>;
std::chrono::system_clock::time_point Now();
// An empty function restores the system clock.
void SetNowFunction(NowFunction f);

// "RRGGBB", "#RRGGBB", "RRGGBBAA" or "#RRGGBBAA" (hex digits of either case), each pair / 255, alpha 1
// when absent; nullopt on anything else.
std::optional<Color> ParseHexColor(std::string_view text);
// "#RRGGBB" when alpha is 1, else "#RRGGBBAA"; channels are clamped to [0, 1] and rounded.
std::string FormatHexColor(Color c);

// UTF-8 is read by one decoder, which takes only well-formed text: no overlong forms (C0 AF), no
// surrogates (ED A0 80), no lead bytes C0, C1 or F5..FF, nothing past U+10FFFF, no cut sequence.

// The length (1 to 4) of the well-formed sequence that starts at byte `at`, or 0 when none does
// (`at` past the end included).
size_t Utf8SequenceLength(std::string_view s, size_t at);
// The byte offset of the first ill-formed part of s, or npos when all of it is UTF-8.
size_t FindInvalidUtf8(std::string_view s);
// True when s is well-formed UTF-8 throughout (the empty text is).
bool IsValidUtf8(std::string_view s);

// The text as XML text or an attribute value: markup characters escaped, control characters (which
// XML 1.0 does not allow) left out.
std::string XmlText(std::string_view s);
// Code points of s; each ill-formed part (a maximal invalid subsequence) becomes one U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view s);
// The UTF-8 bytes of c; surrogates and values past U+10FFFF give U+FFFD.
std::string EncodeUtf8(char32_t c);
// The same appended to `out`.
void AppendUtf8(char32_t c, std::string& out);
// The number of code points DecodeUtf8 would return, without building them.
size_t CountUtf8Chars(std::string_view s);

}  // namespace askisi
