// TextForms: number, date, colour and UTF-8 text forms.
#include "engine/core/TextForms.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "tests/storage/ScopedEnv.h"

namespace askisi {
namespace {

using testing::ScopedEnv;
// Pins down the exact results of the text helpers, mostly with tables of input and expected
// output. Some helpers are also run against their inverse: floats through strtof, colours and
// UTF-8 there and back. Refused input shows as nullopt, a replacement character, a byte offset or
// a length of zero. The date tests depend on process-wide state, the zone and locale variables,
// which are set for a scope and put back; the replacement clock is process-wide too, and its test
// removes it.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(TextFormsTest, FormatIntWritesPlainDecimal) {
  EXPECT_EQ(FormatInt(42), "42");
  EXPECT_EQ(FormatInt(-7), "-7");
  EXPECT_EQ(FormatInt(0), "0");
  // The smallest value has no positive counterpart in int32_t, so it cannot be formatted by
  // negating it first.
  EXPECT_EQ(FormatInt(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(FormatInt(std::numeric_limits<int32_t>::max()), "2147483647");
}

TEST(TextFormsTest, FormatFloatCases) {
  struct Case {
    float value;
    const char* text;
  };
  // The text has just enough digits to find the same float again: 1e14f is really 100000000376832,
  // but 1 and fourteen zeros lead back to it. Large values change to exponent form between 1e14
  // and 1e15. The exponent has a sign and at least two digits, and negative zero keeps its sign.
  const Case cases[] = {
      {3.0f, "3"},
      {2.5f, "2.5"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {-7.25f, "-7.25"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1e20f, "1E+20"},
      {1.5e-7f, "1.5E-07"},
      {1e-5f, "0.00001"},      // exponent -5 is still written out
      {1.25e-6f, "1.25E-06"},  // exponent -6 is not
      {1e14f, "100000000000000"},
      {1e15f, "1E+15"},
      {123456789.0f, "123456790"},  // the nearest float is 123456792; 9 digits are enough to find it
      {16777216.0f, "16777216"},
      {3.4028235e38f, "3.4028235E+38"},
      {1.17549435e-38f, "1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {-1e-10f, "-1E-10"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(c.value), c.text) << "for " << c.text;
}

TEST(TextFormsTest, FormatFloatReadsBackAsTheSameBits) {
  // A fixed seed makes a failing value come up again on the next run.
  std::mt19937 random(20261222);
  for (int k = 0; k < 200000; ++k) {
    // Random bits, not random values, spread the samples over all exponents, both signs and the
    // subnormal numbers.
    const float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
    // The text "NaN" cannot carry the payload bits, so these values would not read back the same.
    if (std::isnan(v)) continue;
    const std::string text = FormatFloat(v);
    const float back = std::strtof(text.c_str(), nullptr);
    // Comparing bits tells -0 from 0, which == on floats would not.
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << text;
  }
}

TEST(TextFormsTest, ParseIntCases) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // Whitespace may stand around the number but not inside it, and at most one sign is taken. The
  // whole text must be used up, so "4a" and "1.0" give nothing instead of 4 and 1. Both limits of
  // int32_t are accepted, and one step past either is refused, not wrapped.
  const Case cases[] = {
      {"42", 42},
      {"-7", -7},
      {"+5", 5},
      {" 12 ", 12},
      {"\t-12\r\n", -12},
      {"00042", 42},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-5", std::nullopt},
      {"4a", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"\xC2\xA0"
       "5",
       std::nullopt},              // a no-break space is not ASCII whitespace
      {"\xD9\xA3", std::nullopt},  // Arabic-Indic digit three
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseInt(c.text), c.value) << "for '" << c.text << "'";
}

class TextFormsDateTimeTest : public ::testing::Test {
 protected:
  // The members are built before SetUp runs, so TZ is already UTC when the C library reads it
  // here.
  void SetUp() override { tzset(); }
  // Declared first so that it is destroyed last, after TZ has its old value again.
  struct ZoneReload {
    ~ZoneReload() { tzset(); }
  } reload;
  ScopedEnv tz{"TZ", "UTC"};
  // 2026-12-22 20:38:12 UTC
  std::chrono::system_clock::time_point when = std::chrono::sys_days{std::chrono::year{2026} / 12 / 22} +
                                               std::chrono::hours{20} + std::chrono::minutes{38} +
                                               std::chrono::seconds{12};
};

TEST_F(TextFormsDateTimeTest, FormatDateTimeInTheCLocale) {
  ScopedEnv all("LC_ALL", "C");
  EXPECT_EQ(FormatDateTime(when), "12/22/26 20:38:12");
}

TEST_F(TextFormsDateTimeTest, FormatDateTimeFallsBackWhenTheLocaleIsMissing) {
  // The name matches no known culture and no installed locale, so the form of the C locale is
  // used.
  ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(FormatDateTime(when), "12/22/26 20:38:12");
}

TEST_F(TextFormsDateTimeTest, FormatDateTimeUsesTheLocalTimeZone) {
  ScopedEnv all("LC_ALL", "C");
  // In a POSIX zone text the number is what must be added to local time to get UTC, so -2 lies
  // east of Greenwich and 20:38 becomes 22:38.
  ScopedEnv athens("TZ", "EET-2");  // a fixed UTC+2, so no zone database is needed
  // The C library need not notice a changed TZ by itself.
  tzset();
  EXPECT_EQ(FormatDateTime(when), "12/22/26 22:38:12");
}

// The culture's general form from the locale's name alone: none of these locales is installed
// on a build machine, and the C library's data is not needed for them.
TEST_F(TextFormsDateTimeTest, FormatDateTimeFollowsTheCultureOfTheLocaleName) {
  struct Row {
    const char* locale;
    const char* expected;
  };
  // The encoding and the modifier after @ do not change the result. The territory does: English is
  // month first for US, day first for GB and year first for CA. A language without a territory,
  // such as "el", has a form as well.
  const Row rows[] = {
      {"C", "12/22/26 20:38:12"},
      {"C.UTF-8", "12/22/26 20:38:12"},
      {"POSIX", "12/22/26 20:38:12"},
      {"en_US.UTF-8", "12/22/26 20:38:12"},
      {"en_US", "12/22/26 20:38:12"},
      {"el_GR.UTF-8", "22/12/2026 20:38:12"},
      {"el_GR", "22/12/2026 20:38:12"},
      {"el_CY.UTF-8", "22/12/2026 20:38:12"},
      {"el_GR.ISO-8859-7", "22/12/2026 20:38:12"},
      {"el_GR.UTF-8@euro", "22/12/2026 20:38:12"},
      {"el", "22/12/2026 20:38:12"},
      {"en_GB.UTF-8", "22/12/2026 20:38:12"},
      {"en_CA.UTF-8", "2026-12-22 20:38:12"},
      {"de_DE.UTF-8", "22.12.2026 20:38:12"},
      {"de_AT", "22.12.2026 20:38:12"},
      {"fr_FR.UTF-8", "22/12/2026 20:38:12"},
      {"fr_CA.UTF-8", "2026-12-22 20:38:12"},
      {"sv_SE.UTF-8", "2026-12-22 20:38:12"},
      {"nl_NL.UTF-8", "22-12-2026 20:38:12"},
      {"ru_RU.UTF-8", "22.12.2026 20:38:12"},
  };
  for (const Row& row : rows) {
    // Lives for one round of the loop, so no row sees the locale of the row before.
    ScopedEnv all("LC_ALL", row.locale);
    EXPECT_EQ(FormatDateTime(when), row.expected) << row.locale;
  }
}

// The C library's order: LC_ALL over LC_TIME over LANG, an empty variable counting as unset.
TEST_F(TextFormsDateTimeTest, FormatDateTimeReadsTheLocaleAsTheCLibraryDoes) {
  struct Row {
    std::optional<std::string> all, time, lang;
    const char* expected;
  };
  // In the third row LC_TIME wins over LANG, so the American form appears despite the Greek LANG.
  // In the fourth, "C" counts as a real choice and hides the two Greek values below it.
  const Row rows[] = {
      {std::nullopt, std::nullopt, "el_GR.UTF-8", "22/12/2026 20:38:12"},
      {std::nullopt, "el_GR.UTF-8", "en_US.UTF-8", "22/12/2026 20:38:12"},
      {std::nullopt, "en_US.UTF-8", "el_GR.UTF-8", "12/22/26 20:38:12"},
      {"C", "el_GR.UTF-8", "el_GR.UTF-8", "12/22/26 20:38:12"},
      {"", "de_DE.UTF-8", "el_GR.UTF-8", "22.12.2026 20:38:12"},
      {"", "", "el_GR.UTF-8", "22/12/2026 20:38:12"},
      {std::nullopt, std::nullopt, std::nullopt, "12/22/26 20:38:12"},
  };
  for (const Row& row : rows) {
    // All three variables are set in every row, nullopt standing for an unset one, so that the
    // machine's own locale cannot leak in.
    ScopedEnv all("LC_ALL", row.all);
    ScopedEnv time("LC_TIME", row.time);
    ScopedEnv lang("LANG", row.lang);
    EXPECT_EQ(FormatDateTime(when), row.expected)
        << row.all.value_or("-") << " " << row.time.value_or("-") << " " << row.lang.value_or("-");
  }
}

TEST(TextFormsTest, DateTimePatternKnowsCulturesByLanguageAndTerritory) {
  EXPECT_EQ(DateTimePattern("el_GR.UTF-8"), "%d/%m/%Y %H:%M:%S");
  EXPECT_EQ(DateTimePattern("en_US.UTF-8"), "%m/%d/%y %H:%M:%S");
  EXPECT_EQ(DateTimePattern("en_IE"), "%d/%m/%Y %H:%M:%S");  // another English territory
  // The language must match as a whole: "elx" is not taken for "el". The answer is nullopt and not
  // a default form, which leaves the fallback to the caller.
  for (const char* unknown : {"xx_NOWHERE.UTF-8", "", "elx_GR", "e"})
    EXPECT_EQ(DateTimePattern(unknown), std::nullopt) << unknown;
}

TEST(TextFormsTest, NowFollowsTheReplacementClockUntilItIsRemoved) {
  const auto fixed = std::chrono::sys_days{std::chrono::year{2030} / 1 / 2} + std::chrono::hours{3};
  // The replacement holds for the whole process, so it must be removed below or later callers of
  // Now would stay in 2030.
  SetNowFunction([fixed] { return fixed; });
  EXPECT_EQ(Now(), fixed);
  SetNowFunction({});
  // Read after the removal, so the real clock cannot give an earlier time unless it is set back.
  // The five seconds leave room for a slow machine.
  const auto before = std::chrono::system_clock::now();
  const auto now = Now();
  EXPECT_GE(now, before);
  EXPECT_LT(now - before, std::chrono::seconds(5));
}

TEST(TextFormsTest, ParseHexColorCases) {
  struct Case {
    const char* text;
    std::optional<Color> color;
  };
  // The # is optional, and six or eight hex digits must follow and end the text. Each pair is
  // divided by 255, so 80 gives 128 / 255, and a missing alpha reads as 1. "+1+2+3" and "0x123456"
  // have a fitting length and must fail on their characters, which a general number parser might
  // accept.
  const Case cases[] = {
      {"#FF0000", Color{1, 0, 0, 1}},
      {"00ff80", Color{0, 1, 128 / 255.0f, 1}},
      {"#11223344", Color{0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f}},
      {"FFFFFF00", Color{1, 1, 1, 0}},
      {"#aBcDeF", Color{0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#FFF", std::nullopt},
      {"FF00000", std::nullopt},
      {"#FF0000F", std::nullopt},
      {"#FF0000FF0", std::nullopt},
      {"##FF0000", std::nullopt},
      {"#GG0000", std::nullopt},
      {" FF0000", std::nullopt},
      {"#FF0000 ", std::nullopt},
      {"+1+2+3", std::nullopt},
      {"0x123456", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseHexColor(c.text), c.color) << "for '" << c.text << "'";
}

TEST(TextFormsTest, FormatHexColorWritesAlphaOnlyWhenItIsNotOne) {
  EXPECT_EQ(FormatHexColor({1, 0, 0, 1}), "#FF0000");
  // 0.5 * 255 is 127.5 and comes out as 80 hex, which is 128: channels are rounded, not cut off.
  EXPECT_EQ(FormatHexColor({0, 0.5f, 1, 0.5f}), "#0080FF80");
  EXPECT_EQ(FormatHexColor({0, 0, 0, 0}), "#00000000");
  // Values outside 0 to 1 go to the nearer end, and NaN becomes 0.
  EXPECT_EQ(FormatHexColor({2, -1, std::nanf(""), 1}), "#FF0000");  // clamped
  // Every byte value goes through each channel. Exact equality holds because the parser divides by
  // 255 just as these lines do. At v = 255 alpha is 1, so it is left out of the text and must come
  // back as 1.
  for (int v = 0; v < 256; ++v) {
    const float x = static_cast<float>(v) / 255.0f;
    const float y = static_cast<float>(255 - v) / 255.0f;
    const Color c{x, y, x, x};
    EXPECT_EQ(ParseHexColor(FormatHexColor(c)), c) << v;
  }
}

TEST(TextFormsTest, DecodeUtf8ReplacesEachIllFormedPart) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string chars;
  };
  // A sequence that starts well and is cut short gives one replacement, as E2 82 does. Where the
  // second byte cannot follow its lead byte, each byte gets its own: E0 80 80 gives three. Some
  // literals are split because a hex escape takes in all the hex digits after it, so the letter b
  // would join \x80.
  const Case cases[] = {
      {"greek", "Παίξε", U"Παίξε"},
      {"four bytes", "\xF0\x9F\x8D\x8E!", U"\U0001F34E!"},
      {"boundaries", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       U"\x7F\x80\x7FF\x800\xFFFF\U00010000\U0010FFFF"},
      {"stray continuation",
       "a\x80"
       "b",
       U"a\xFFFD"
       "b"},
      {"overlong two bytes", "\xC0\x80", U"\xFFFD\xFFFD"},
      {"overlong three bytes", "\xE0\x80\x80", U"\xFFFD\xFFFD\xFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\xFFFD\xFFFD\xFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"truncated then ascii",
       "\xE2\x82"
       "A",
       U"\xFFFD"
       "A"},
      {"truncated at the end", "\xCE", U"\xFFFD"},
      {"never a lead byte", "\xFF\xFE", U"\xFFFD\xFFFD"},
      {"a literal replacement is kept", "\xEF\xBF\xBD", U"\xFFFD"},
  };
  for (const Case& c : cases) {
    const auto decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.chars) << c.name;
    // The counter must treat bad bytes as the decoder does, or the two lengths would drift apart.
    EXPECT_EQ(CountUtf8Chars(c.bytes), c.chars.size()) << c.name;
  }
}

// What the one validating call says of each byte sequence: valid, or where the first ill-formed
// part starts. Text from files and the command line is refused on this answer.
TEST(TextFormsTest, InvalidUtf8IsFoundWhereItStarts) {
  // npos is also what FindInvalidUtf8 itself returns for valid text, so the table can be compared
  // directly.
  constexpr size_t kValid = std::string_view::npos;
  struct Case {
    const char* name;
    std::string bytes;
    size_t badAt;
  };
  // Offsets count bytes, not characters: the four Greek letters before the cut lead byte take two
  // bytes each, which puts it at 8. For a cut sequence the offset is that of its lead byte, not of
  // the byte that breaks it off. The text with a NUL is given its length, as a C string would end
  // there.
  const Case cases[] = {
      {"empty", "", kValid},
      {"ascii with a NUL", std::string("a\0b", 3), kValid},
      {"greek", "Όνομά σου", kValid},
      {"boundaries", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", kValid},
      {"last before the surrogates", "\xED\x9F\xBF", kValid},
      {"first after the surrogates", "\xEE\x80\x80", kValid},
      {"a literal replacement", "\xEF\xBF\xBD", kValid},
      {"overlong slash", "ab\xC0\xAF", 2},
      {"overlong NUL", "\xC0\x80", 0},
      {"overlong C1", "x\xC1\xBF", 1},
      {"overlong three bytes", "\xE0\x80\xAF", 0},
      {"overlong four bytes", "\xF0\x80\x80\xAF", 0},
      {"first surrogate", "ok\xED\xA0\x80", 2},
      {"last surrogate", "\xED\xBF\xBF", 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"F5", "\xF5\x80\x80\x80", 0},
      {"F8", "\xF8\x88\x80\x80\x80", 0},
      {"FE FF", "Α\xFE\xFF", 2},
      {"FF", "\xFF", 0},
      {"a stray continuation", "a\x80", 1},
      {"two bytes cut at the end", "Παίξ\xCE", 8},
      {"three bytes cut at the end", "\xE2\x82", 0},
      {"four bytes cut at the end", "\xF0\x9F\x8D", 0},
      {"cut then ascii",
       "\xE2\x82"
       "A",
       0},
      {"cut by another lead byte", "\xCE\xCE\xB1", 0},
      {"valid then bad", "\xCE\xB1\xCE\xB2\x80", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindInvalidUtf8(c.bytes), c.badAt);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.badAt == kValid);
    // The sequence at the bad place is refused by the length function too; a valid one is whole.
    if (c.badAt != kValid) {
      EXPECT_EQ(Utf8SequenceLength(c.bytes, c.badAt), 0u);
    }
    size_t at = 0;
    while (c.badAt == kValid && at < c.bytes.size()) {
      const size_t n = Utf8SequenceLength(c.bytes, at);
      // A length of zero would keep the loop in place for ever, so the test must stop here.
      ASSERT_GT(n, 0u) << at;
      at += n;
    }
  }
  EXPECT_EQ(Utf8SequenceLength("α", 2), 0u);  // past the end
  EXPECT_EQ(Utf8SequenceLength("α", 0), 2u);
  EXPECT_EQ(Utf8SequenceLength("α", 1), 0u);  // inside a sequence
}

// The validity check and the decoder agree on every text of one and two bytes and on a sample of
// longer ones: a text is valid exactly when decoding and encoding it again gives it back.
TEST(TextFormsTest, ValidityAgreesWithTheDecoder) {
  // Bad bytes come back as EF BF BD, the encoding of U+FFFD, so the result differs from the input.
  // A literal U+FFFD comes back unchanged and still counts as valid.
  auto reencoded = [](const std::string& s) {
    std::string out;
    for (char32_t c : DecodeUtf8(s))
      AppendUtf8(c, out);
    return out;
  };
  // 256 texts of one byte, 65536 of two, and 32 * 96 * 4 * 3 = 36864 longer ones. The second byte
  // of the longer ones runs from 70 to CF hex and so crosses both ends of the continuation range,
  // 80 to BF.
  std::vector<std::string> texts;
  for (int a = 0; a < 256; ++a) {
    texts.emplace_back(1, static_cast<char>(a));
    for (int b = 0; b < 256; ++b)
      texts.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  // Lead bytes from E0 up with every second byte and a few third and fourth ones.
  for (int a = 0xE0; a < 256; ++a)
    for (int b = 0x70; b < 0xD0; ++b)
      for (int c : {0x41, 0x80, 0xBF, 0xC0})
        for (int d : {-1, 0x80, 0xBF})
          texts.push_back(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)} +
                          (d < 0 ? std::string() : std::string(1, static_cast<char>(d))));
  for (const std::string& s : texts)
    ASSERT_EQ(IsValidUtf8(s), reencoded(s) == s) << ::testing::PrintToString(s);
}

TEST(TextFormsTest, EncodeUtf8RoundTripsAndReplacesNonCharacters) {
  // The values stand on both sides of each change in length: 7F and 80, 7FF and 800, FFFF and
  // 10000.
  for (char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'ά', U'\x7FF', U'\x800', U'\xFFFD', U'\xFFFF',
                     U'\U00010000', U'\U0001F34E', U'\U0010FFFF'}) {
    const auto back = DecodeUtf8(EncodeUtf8(c));
    ASSERT_EQ(back.size(), 1u) << static_cast<uint32_t>(c);
    EXPECT_EQ(back[0], c);
  }
  EXPECT_EQ(EncodeUtf8(U'ς'), "ς");
  // Surrogates and values past 10FFFF have no UTF-8 form; writing U+FFFD for them keeps the output
  // valid.
  EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(0xDFFF), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
  // Eight Greek letters and a space are 17 bytes but 9 characters.
  EXPECT_EQ(CountUtf8Chars("Όνομά σου"), 9u);  // what a character limit counts
}

}  // namespace
}  // namespace askisi

TEST(TextFormsTest, XmlTextEscapesMarkupAndLeavesOutControlCharacters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Αντίθετα", "Αντίθετα"},
      {"<b>Τίτλος</b>", "&lt;b&gt;Τίτλος&lt;/b&gt;"},
      {"A & B", "A &amp; B"},
      {"\"εισαγωγικά\" 'μονά'", "&quot;εισαγωγικά&quot; &apos;μονά&apos;"},
      {std::string("α\x01\x1f" "β\tγ\n"), "αβ\tγ\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(askisi::XmlText(c.in), c.out) << c.in;
}
