// Hyphenator: Greek words to ISO-8859-7 lower case (the patterns' own encoding), libhyphen's odd
// marks back to byte offsets in the UTF-8 word.
#include "engine/backend/sdl/Hyphenator.h"

#include <cstdlib>
#include <filesystem>

#if ASKISI_HAVE_HYPHEN
#include <hyphen.h>
#endif

namespace askisi {
namespace {

// One UTF-8 character at `at`: its code point and its byte length (a broken byte counts as one).
char32_t Decode(std::string_view s, size_t at, size_t& length) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(at);
  if (c < 0x80) {
    length = 1;
    return c;
  }
  int n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  if (n == 1 || at + n > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  char32_t cp = c & (0x7F >> n);
  for (int i = 1; i < n; ++i)
    cp = (cp << 6) | (b(at + i) & 0x3F);
  length = static_cast<size_t>(n);
  return cp;
}

// A Greek letter in lower case as its ISO-8859-7 byte, or 0 when it is not a Greek letter.
unsigned char GreekLowerByte(char32_t cp) {
  switch (cp) {  // capitals with tonos and dialytika have their own places
    case 0x0386:
      cp = 0x03AC;
      break;
    case 0x0388:
      cp = 0x03AD;
      break;
    case 0x0389:
      cp = 0x03AE;
      break;
    case 0x038A:
      cp = 0x03AF;
      break;
    case 0x038C:
      cp = 0x03CC;
      break;
    case 0x038E:
      cp = 0x03CD;
      break;
    case 0x038F:
      cp = 0x03CE;
      break;
    case 0x03AA:
      cp = 0x03CA;
      break;
    case 0x03AB:
      cp = 0x03CB;
      break;
    default:
      if (cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2) cp += 0x20;
  }
  if (cp == 0x0390 || (cp >= 0x03AC && cp <= 0x03CE)) return static_cast<unsigned char>(cp - 0x02D0);
  return 0;
}

bool IsLetterOrDigit(char32_t cp) {
  return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp >= 0x00C0;
}

// Punctuation that may stand before or after a word: quotes, brackets, stops, dashes.
bool IsPunctuation(char32_t cp) {
  return !IsLetterOrDigit(cp) || cp == 0x00AB || cp == 0x00BB || cp == 0x00B7 || cp == 0x0387 ||
         (cp >= 0x2010 && cp <= 0x205E);
}

// ά έ ή ί ό ύ ώ ΐ ΰ (ISO-8859-7) without the tonos; any other byte as it is.
unsigned char WithoutTonos(unsigned char c) {
  switch (c) {
    case 0xDC:
      return 0xE1;  // ά
    case 0xDD:
      return 0xE5;  // έ
    case 0xDE:
      return 0xE7;  // ή
    case 0xDF:
      return 0xE9;  // ί
    case 0xFC:
      return 0xEF;  // ό
    case 0xFD:
      return 0xF5;  // ύ
    case 0xFE:
      return 0xF9;  // ώ
    case 0xC0:
      return 0xFA;  // ΐ to ϊ
    case 0xE0:
      return 0xFB;  // ΰ to ϋ
    default:
      return c;
  }
}

#if ASKISI_HAVE_HYPHEN
// libhyphen's marks for a word in the patterns' encoding: odd after a letter where a break may go.
void Hyphenate(void* dict, const std::string& word, std::vector<char>& marks) {
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  // Two letters at least before and after a break: no lone letter at a line's end or start.
  hnj_hyphen_hyphenate3(static_cast<HyphenDict*>(dict), word.data(), static_cast<int>(word.size()),
                        marks.data(), nullptr, &rep, &pos, &cut, 2, 2, 2, 2);
  if (rep) {
    for (size_t i = 0; i < word.size(); ++i)
      free(rep[i]);
    free(rep);
  }
  free(pos);
  free(cut);
}
#endif

}  // namespace

std::vector<std::string> Hyphenator::DefaultFiles() {
  return {"/usr/share/hyphen/hyph_el_GR.dic", "/usr/share/hyphen/hyph_el.dic"};
}

Hyphenator::Hyphenator(std::vector<std::string> files) {
#if ASKISI_HAVE_HYPHEN
  std::error_code ec;
  for (const std::string& f : files) {
    if (!std::filesystem::is_regular_file(f, ec)) continue;
    if (HyphenDict* d = hnj_hyphen_load(f.c_str())) {
      dict_ = d;
      file_ = f;
      break;
    }
  }
#else
  (void)files;
#endif
}

Hyphenator::~Hyphenator() {
#if ASKISI_HAVE_HYPHEN
  if (dict_) hnj_hyphen_free(static_cast<HyphenDict*>(dict_));
#endif
}

Hyphenator::Word Hyphenator::Breaks(std::string_view word) const {
  Word out;
  // The letters between leading and trailing punctuation, one byte each in the patterns' encoding,
  // with where each starts in the UTF-8 word.
  std::string letters;
  std::vector<size_t> starts;
  size_t at = 0;
  bool seenLetter = false;
  std::string pendingTail;  // punctuation after the letters so far; more letters make it inner
  while (at < word.size()) {
    size_t len = 1;
    char32_t cp = Decode(word, at, len);
    if (unsigned char g = GreekLowerByte(cp)) {
      if (!pendingTail.empty()) return out;  // punctuation inside the word: not one word to break
      letters.push_back(static_cast<char>(g));
      starts.push_back(at);
      seenLetter = true;
    } else if (IsPunctuation(cp) && cp != '-') {
      if (seenLetter) pendingTail.append(word.substr(at, len));
    } else {
      return out;  // another script, a digit or a hyphen already there
    }
    at += len;
  }
  if (letters.empty()) return out;
  out.greek = true;
#if ASKISI_HAVE_HYPHEN
  if (!dict_ || letters.size() < 4) return out;
  std::vector<char> marks(letters.size() + 5, 0);
  Hyphenate(dict_, letters, marks);
  // The patterns know accented vowels only where the accent changes the syllables (ά-ι); the
  // rest they know without the tonos, so the word is also read without it and the breaks joined.
  std::string plain = letters;
  for (char& ch : plain)
    ch = static_cast<char>(WithoutTonos(static_cast<unsigned char>(ch)));
  std::vector<char> plainMarks(plain.size() + 5, 0);
  if (plain != letters) Hyphenate(dict_, plain, plainMarks);
  for (size_t i = 0; i + 1 < letters.size(); ++i)
    if ((marks[i] & 1) || (plainMarks[i] & 1)) out.breaks.push_back(starts[i + 1]);
#endif
  return out;
}

}  // namespace askisi
