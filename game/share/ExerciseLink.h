// The exercise link: an exercise's data (kind, title, texts, rows, clock; never a scene file)
// carried in the fragment of a web address, so that a learner opens it with no server and no
// login. The fragment is "#a1." then base64url of the zlib-deflated UTF-8 JSON: zlib's own
// Adler-32 checksum refuses a link a letter of which was changed or lost on the way.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace askisi {

// The longest fragment a link may have: what a QR code of a phone-readable size and a mail
// client's line keep whole. Longer ones are refused rather than shortened.
inline constexpr size_t kMaxLinkChars = 6000;
// The most an opened link may inflate to: an exercise of 60 rows of 80 letters is far less.
inline constexpr size_t kMaxLinkDataBytes = 64 * 1024;
// The link form this version writes; a larger one comes from a newer version.
inline constexpr int kLinkVersion = 1;

// The fragment ("#a1.…") for the exercise data. Throws std::invalid_argument when the link would
// be longer than kMaxLinkChars (the data is too big to share as a link).
std::string EncodeExerciseLink(const nlohmann::json& data);

struct OpenedLink {
  std::optional<nlohmann::json> data;  // the exercise data, as it was given to EncodeExerciseLink
  std::string error;                   // else why not, in Greek, for the learner
};

// The exercise data of a fragment ("#a1.…", "a1.…") or of a whole address holding one. What the
// data says is not checked here: the exercise reader checks it as it checks a pair file.
OpenedLink DecodeExerciseLink(std::string_view fragmentOrUrl);

// base64url without padding, as the link carries bytes; Decode gives nothing for a letter
// outside the alphabet or a length no encoding has.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

// zlib's format (deflate with a header and an Adler-32 checksum), at the best compression.
std::string ZlibDeflate(std::string_view bytes);
// What inflating a zlib stream gave: the bytes, or why not: the stream stops before its end
// (cut), its checksum or a block is wrong or bytes follow its end (broken), or it would inflate
// past the ceiling (tooLarge).
struct Inflated {
  enum class Status { ok, cut, broken, tooLarge } status = Status::broken;
  std::string bytes;
};
Inflated ZlibInflate(std::string_view bytes, size_t maxBytes);

}  // namespace askisi
