// The exercise link's codec. The checks run cheapest first: the length of the text, its form and
// version, the alphabet, then zlib's inflate with a ceiling on what it makes, then the JSON.
#include "game/share/ExerciseLink.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace askisi {
namespace {

// A letter's position is the six-bit value it carries ('A' is 0, '-' 62, '_' 63). Encoder and
// decoder share this string, so reordering it makes links already handed out unreadable. '-' and
// '_' stand in for the '+' and '/' of plain base64, which have meanings of their own in an
// address.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// "#a" then the version, then "." and the data.
constexpr std::string_view kPrefix = "a";

const char* const kNotAnExercise = "Ο σύνδεσμος δεν περιέχει άσκηση.";
const char* const kCut =
    "Ο σύνδεσμος είναι κομμένος: λείπει το τέλος του. Αντίγραψε ολόκληρο τον σύνδεσμο ξανά.";
const char* const kTampered =
    "Ο σύνδεσμος έχει αλλοιωθεί: κάποια γράμματά του άλλαξαν. Ζήτησε ξανά τον σύνδεσμο από αυτόν που τον "
    "έφτιαξε.";
const char* const kNewer =
    "Ο σύνδεσμος φτιάχτηκε με νεότερη έκδοση της Άσκησης. Άνοιξέ τον με την πιο πρόσφατη έκδοση.";
// The 6000 here and the 64 KB below are written out in the text: change them together with
// kMaxLinkChars and kMaxLinkDataBytes.
const char* const kTooLong = "Ο σύνδεσμος είναι πολύ μεγάλος (πάνω από 6000 χαρακτήρες) και δεν ανοίγει.";
const char* const kTooLarge = "Η άσκηση του συνδέσμου είναι πολύ μεγάλη (πάνω από 64 KB) και δεν ανοίγει.";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int Sextet(char c) {
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

// Three bytes become four letters; one or two bytes left over become two or three, without
// padding. "Man" is 0x4D616E, cut into 19, 22, 5, 46: "TWFu".
std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte from 0x80 up would otherwise be
    // sign-extended and overwrite the bits of its neighbours.
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    for (int s : {18, 12, 6, 0})
      out += kAlphabet[v >> s & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest) {
    // The missing bytes count as zero bits. A lone 'M' gives v = 0x4D0000, sextets 19 and 16, so
    // "TQ".
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    if (rest == 2) out += kAlphabet[v >> 6 & 63];
  }
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;  // no byte count encodes to that many letters
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = Sextet(c);
    if (v < 0) return std::nullopt;
    // acc holds the bits read so far with the newest lowest, and bits counts those not yet written
    // out. For "TQ": 19 with 6 bits, then 1232 with 12; 1232 >> 4 is 77, 'M', and four bits stay
    // unused. The mask drops bits long since written.
    acc = (acc << 6 | static_cast<uint32_t>(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(acc >> bits & 0xFF);
    }
  }
  // The unused low bits of a last letter are not looked at: a link cut after any letter decodes
  // to the bytes before it, and zlib then says it was cut.
  return out;
}

std::string ZlibDeflate(std::string_view bytes) {
  // compressBound is the worst case for this input, so the buffer cannot be too small. compress2
  // takes size as the room available and sets it to the length written.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not compress the data");
  // The unused tail has to go: ZlibInflate takes bytes after the stream's end as a broken stream.
  out.resize(size);
  return out;
}

// Inflates a buffer at a time and checks the ceiling after each, so a small input that expands
// enormously costs at most maxBytes plus one buffer of output. The bytes are handed back only with
// status ok.
Inflated ZlibInflate(std::string_view bytes, size_t maxBytes) {
  Inflated result;
  // Zeroed so that zlib finds null allocator pointers and uses its own allocator.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return result;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::array<char, 16384> buf;
  int rc = Z_OK;
  while (rc == Z_OK) {
    // Only the output side is set again each round; inflate itself moves next_in and avail_in past
    // what it has read.
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = static_cast<uInt>(buf.size());
    rc = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR also leaves the loop here: inflate could make no progress, as with empty input
    // or when the previous round used up the input and filled the buffer exactly. It is sorted out
    // as a cut below.
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    result.bytes.append(buf.data(), buf.size() - z.avail_out);
    if (result.bytes.size() > maxBytes) {
      inflateEnd(&z);
      result.status = Inflated::Status::tooLarge;
      result.bytes.clear();
      return result;
    }
    // All input read, room left and no end: nothing more will come.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;
  }
  inflateEnd(&z);
  // The end must come exactly at the last input byte. Running out of input before the end is a
  // cut; an error, or input left over after the end, is broken.
  if (rc == Z_STREAM_END && z.avail_in == 0)
    result.status = Inflated::Status::ok;
  else if ((rc == Z_OK || rc == Z_BUF_ERROR) && z.avail_in == 0)
    result.status = Inflated::Status::cut;
  else
    result.status = Inflated::Status::broken;
  // Partial output is dropped, since the checksum that vouches for it comes last in the stream.
  if (result.status != Inflated::Status::ok) result.bytes.clear();
  return result;
}

std::string EncodeExerciseLink(const nlohmann::json& data) {
  // dump throws nlohmann's type_error when a string in the data is not valid UTF-8, a second
  // exception besides the one below.
  const std::string link = "#" + std::string(kPrefix) + std::to_string(kLinkVersion) + "." +
                           Base64UrlEncode(ZlibDeflate(data.dump()));
  // The '#' counts here, while DecodeExerciseLink counts after removing it, so a link that passes
  // this test also passes that one.
  if (link.size() > kMaxLinkChars)
    throw std::invalid_argument("Η άσκηση είναι πολύ μεγάλη για σύνδεσμο (" + std::to_string(link.size()) +
                                " χαρακτήρες, το πολύ " + std::to_string(kMaxLinkChars) +
                                "): μοιράσου την ως αρχείο.");
  return link;
}

OpenedLink DecodeExerciseLink(std::string_view given) {
  OpenedLink opened;
  // data is set only at the very end, so a failed result carries an error and no data.
  auto fail = [&opened](const char* why) {
    opened.error = why;
    return opened;
  };
  // In a whole address everything up to the first '#' goes; text without one is taken to be the
  // fragment itself.
  if (const size_t hash = given.find('#'); hash != std::string_view::npos) given.remove_prefix(hash + 1);
  // A link copied out of a mail may carry spaces and line breaks.
  std::string text;
  for (char c : given)
    if (!IsSpace(c)) text += c;
  if (text.size() > kMaxLinkChars) return fail(kTooLong);
  if (text.size() < 3 || text.compare(0, kPrefix.size(), kPrefix) != 0) return fail(kNotAnExercise);
  const size_t dot = text.find('.');
  // A dot straight after the prefix ("a.") means there is no version number.
  if (dot == std::string::npos || dot == kPrefix.size()) return fail(kNotAnExercise);
  int version = 0;
  for (size_t i = kPrefix.size(); i < dot; ++i) {
    // Testing version before the next digit is added keeps it at 10009 or less, so a long run of
    // digits cannot overflow the int.
    if (text[i] < '0' || text[i] > '9' || version > 1000) return fail(kNotAnExercise);
    version = version * 10 + (text[i] - '0');
  }
  // Decided before the body is looked at, because a newer form may pack its data differently.
  if (version > kLinkVersion) return fail(kNewer);
  if (version < 1) return fail(kNotAnExercise);
  const std::string_view body = std::string_view(text).substr(dot + 1);
  if (body.empty()) return fail(kCut);
  // A length no encoding has is a cut; a letter outside the alphabet a change.
  if (body.size() % 4 == 1) return fail(kCut);
  // The length has been checked, so an empty result can only mean a letter outside the alphabet.
  const std::optional<std::string> bytes = Base64UrlDecode(body);
  if (!bytes) return fail(kTampered);
  const Inflated json = ZlibInflate(*bytes, kMaxLinkDataBytes);
  switch (json.status) {
    case Inflated::Status::ok:
      break;
    case Inflated::Status::cut:
      return fail(kCut);
    case Inflated::Status::broken:
      return fail(kTampered);
    case Inflated::Status::tooLarge:
      return fail(kTooLarge);
  }
  // The last argument turns exceptions off: bad JSON comes back as a discarded value.
  nlohmann::json data = nlohmann::json::parse(json.bytes, nullptr, false);
  if (data.is_discarded() || !data.is_object()) return fail(kNotAnExercise);
  // The data may carry a version of its own. It is compared as a double, so 1.5 or a huge number
  // also counts as newer; a "v" that is not a number is ignored.
  if (const auto v = data.find("v"); v != data.end() && v->is_number() && v->get<double>() > kLinkVersion)
    return fail(kNewer);
  opened.data = std::move(data);
  return opened;
}

}  // namespace askisi
