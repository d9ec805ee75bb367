// The exercise link: what a teacher shares comes back the same, and a link that was cut, changed,
// made by a newer version, blown up or not ours is refused with its own message.
#include "game/share/ExerciseLink.h"

#include <random>

#include <gtest/gtest.h>

namespace {

using askisi::DecodeExerciseLink;
using askisi::EncodeExerciseLink;
using nlohmann::json;

// Each call builds a fresh value, so a test may overwrite a field without touching the others. The
// "v" here is the version of the data; the digit in "#a1." is the version of the link form, and
// the two are refused separately when newer.
json Exercise() {
  return json{
      {"v", 1},
      {"kind", "text-text"},
      {"title", "Αντίθετα: μέσα – έξω"},
      {"instruction", "Ταίριαξε κάθε λέξη με το αντίθετό της"},
      {"clock", 60},
      {"rows", json::array({json::array({"μέσα", "έξω"}), json::array({"βαρύ", "ελαφρύ"}),
                            json::array({"ανεβαίνω", "κατεβαίνω"}), json::array({"φως", "σκοτάδι"})})}};
}

std::string Body(const std::string& link) {
  // Splits at the first dot, so it takes a bare fragment: in a whole address the host's dot would
  // come first. Base64url has no dot of its own.
  return link.substr(link.find('.') + 1);
}

// A fragment of the link form around any body.
std::string WithBody(const std::string& body, const std::string& version = "1") {
  return "#a" + version + "." + body;
}

TEST(ExerciseLink, GreekDataComesBackTheSameFromTheFragmentOrTheWholeAddress) {
  const json data = Exercise();
  const std::string link = EncodeExerciseLink(data);
  // rfind with position 0 can match only at the very start, so this is a "starts with".
  ASSERT_EQ(link.rfind("#a1.", 0), 0u) << link;
  // The last form is a link as mail may wrap it: spaces in front, a query, a line break after the
  // fortieth character and a newline at the end.
  for (const std::string& given :
       {link, link.substr(1), "https://school.example/askisi/index.html" + link,
        "  https://school.example/?x=1" + link.substr(0, 40) + "\r\n" + link.substr(40) + "\n"}) {
    const askisi::OpenedLink opened = DecodeExerciseLink(given);
    // An assert, since the data is dereferenced below.
    ASSERT_TRUE(opened.data) << given << ": " << opened.error;
    EXPECT_EQ(*opened.data, data);
    EXPECT_EQ(opened.error, "");
  }
  // Only the link's own letters: nothing to escape in an address, a mail or a QR code.
  EXPECT_EQ(Body(link).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
}

TEST(ExerciseLink, Base64UrlRoundTripsEveryLengthAndRefusesForeignLetters) {
  // A fixed seed gives the same bytes on every run.
  std::mt19937 random(7);
  for (size_t n = 0; n < 70; ++n) {
    std::string bytes(n, '\0');
    for (char& c : bytes)
      c = static_cast<char>(random());
    const std::string text = askisi::Base64UrlEncode(bytes);
    // 4n/3 rounded up, the length without padding: 1 byte gives 2 letters, 2 give 3, 3 give 4.
    EXPECT_EQ(text.size(), (n * 4 + 2) / 3) << n;
    EXPECT_EQ(askisi::Base64UrlDecode(text), bytes) << n;
  }
  // The plain base64 letters and padding, then five letters, whose odd one carries 6 bits and so
  // no whole byte, then letters outside ASCII and a space.
  for (const char* bad : {"ab+d", "ab/d", "ab=d", "abcde", "αβγδ", "ab d"})
    EXPECT_FALSE(askisi::Base64UrlDecode(bad)) << bad;
}

TEST(ExerciseLink, HostileLinksAreRefusedEachWithItsMessage) {
  const std::string link = EncodeExerciseLink(Exercise());
  const std::string body = Body(link);
  std::string changed = body;
  // 'A' becomes 'B' and anything else 'A', so the letter surely differs.
  changed[body.size() / 2] = changed[body.size() / 2] == 'A' ? 'B' : 'A';
  std::string lastChanged = body;
  // The last letter may hold unused bits, but the one before it is all data, and its six bits fall
  // in the four checksum bytes that end a zlib stream.
  lastChanged[body.size() - 2] = lastChanged[body.size() - 2] == 'A' ? 'B' : 'A';
  // Deflate of 70 KB of one letter stays short: its link is small but opens past the ceiling.
  const std::string bomb =
      WithBody(askisi::Base64UrlEncode(askisi::ZlibDeflate(std::string(70 * 1024, ' '))));
  // Form, letters and checksum are all right here, so only the text inside can be the reason for a
  // refusal.
  auto deflated = [](const std::string& text) {
    return WithBody(askisi::Base64UrlEncode(askisi::ZlibDeflate(text)));
  };
  // The cases go wrong at different layers: form, letters, stream, size, JSON, data version. For
  // the one-letter-too-many case a body of 203 letters is cut to 203 / 4 * 4 + 1 = 201, which
  // leaves a lone letter after the groups of four. The overlong link passes the limit by just the
  // four characters of "#a1.".
  struct Case {
    const char* what;
    std::string given;
    const char* message;  // a part of the message that says what is wrong
  } cases[] = {
      {"cut in the middle", link.substr(0, link.size() / 2), "κομμένος"},
      {"cut by one letter", link.substr(0, link.size() - 1), "κομμένος"},
      {"cut to one letter too many for any length", WithBody(body.substr(0, body.size() / 4 * 4 + 1)),
       "κομμένος"},
      {"no data after the form", "#a1.", "κομμένος"},
      {"a letter in the middle changed", WithBody(changed), "αλλοιωθεί"},
      {"a letter of the checksum changed", WithBody(lastChanged), "αλλοιωθεί"},
      {"a letter outside the alphabet", WithBody(body.substr(0, 10) + "+" + body.substr(11)), "αλλοιωθεί"},
      {"bytes after the end of the stream",
       WithBody(askisi::Base64UrlEncode(askisi::ZlibDeflate("{}") + "xyz")), "αλλοιωθεί"},
      {"a newer link form", WithBody(body, "2"), "νεότερη έκδοση"},
      {"a newer data version", deflated(R"({"v": 2, "kind": "text-text", "rows": []})"), "νεότερη έκδοση"},
      {"longer than any link", "#a1." + std::string(askisi::kMaxLinkChars, 'A'), "πολύ μεγάλος"},
      {"opens to more than the ceiling", bomb, "πολύ μεγάλη"},
      {"not JSON", deflated("<script>alert(1)</script>"), "δεν περιέχει άσκηση"},
      {"JSON but not an object", deflated(R"(["kind", "text-text"])"), "δεν περιέχει άσκηση"},
      {"an address with no fragment", "https://school.example/askisi/", "δεν περιέχει άσκηση"},
      {"another page's fragment", "#section-2", "δεν περιέχει άσκηση"},
      {"a version that is not a number", WithBody(body, "x"), "δεν περιέχει άσκηση"},
      {"version zero", WithBody(body, "0"), "δεν περιέχει άσκηση"},
  };
  for (const Case& c : cases) {
    const askisi::OpenedLink opened = DecodeExerciseLink(c.given);
    EXPECT_FALSE(opened.data) << c.what;
    EXPECT_NE(opened.error.find(c.message), std::string::npos) << c.what << ": «" << opened.error << "»";
  }
}

TEST(ExerciseLink, DataTooBigForALinkIsRefusedWhenSharedNotCut) {
  json data = Exercise();
  std::mt19937 random(3);
  // Text that does not compress: random Greek letters.
  const std::string letters = "αβγδεζηθικλμνξοπρστυφχψω";  // two bytes each
  std::string noise;
  // Picks whole letters: 5 gives bytes 10 and 11, "ζ"; an odd offset would split a letter into
  // invalid UTF-8. One of 24 letters holds about 4.6 bits, so 6000 need some 3,400 bytes however
  // well packed, or about 4,600 letters of base64.
  for (int i = 0; i < 6000; ++i)
    noise += letters.substr(2 * (random() % 24), 2);
  data["title"] = noise;
  try {
    const std::string link = EncodeExerciseLink(data);
    // Reached only if no exception came; an exception of another type passes the catch below and
    // fails the test too.
    FAIL() << "a link of " << link.size() << " letters was made";
  } catch (const std::invalid_argument& e) {
    // The message must mention a file ("αρχείο"), not just say that the data is too big.
    EXPECT_NE(std::string(e.what()).find("αρχείο"), std::string::npos) << e.what();
  }
}

}  // namespace
