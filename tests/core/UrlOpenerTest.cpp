// UrlOpener: the URL rule, and what reaches a stand-in xdg-open put first on PATH.
#include "engine/core/UrlOpener.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/core/UrlOpenerReaper.h"
#include "tests/storage/ScopedEnv.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
namespace fs = std::filesystem;

// Refused by the rule: wrong scheme, no host, a space or control character, a leading '-'.
const std::string kRefused[] = {
    "javascript:alert(1)",
    "file:///etc/passwd",
    "-http://x",
    "http://a b",
    "http://x\n",
    "http://x;rm -rf ~",
    "ftp://example.com/",
    "",
    "https://",
    "http://",
    "http:/x",
    "http:x",
    "http://:80/",
    "http://user@/",
    "http://user@:80",
    "http:///path",
    "http://?q",
    "http://[::1",
    "http://x\t",
    "http://x\r",
    "http://x\x7F",
    std::string("http://x\0y", 10),
    " http://x",
    "\x01http://x",
    "mailto:a@b.c",
    "data:text/html,<script>alert(1)</script>",
    "httpx://x",
    "http://" + std::string(2041, 'a') + "/",  // 2049 bytes
    // Unicode controls, format characters and separators, which can hide or disguise a URL.
    "https://example.com/\u202Egpj.exe",  // RIGHT-TO-LEFT OVERRIDE
    "https://example.com/\u2066x\u2069",  // directional isolates
    "https://exa\u200Bmple.com/",         // ZERO WIDTH SPACE
    "https://example.com/\u2028x",        // LINE SEPARATOR
    "https://example.com/\u2029x",        // PARAGRAPH SEPARATOR
    "https://example.com/\u0085x",        // NEXT LINE (a C1 control)
    "https://example.com/\u0080x",
    "https://example.com/\u009Fx",
    "https://example.com/a\u00A0b",    // NO-BREAK SPACE
    "https://example.com/a\u3000b",    // IDEOGRAPHIC SPACE
    "https://example.com/a\u00ADb",    // SOFT HYPHEN
    "https://\uFEFFexample.com/",      // BYTE ORDER MARK
    "https://example.com/\U000E0041",  // a tag character
    "https://example.com/\U0001D173",  // a musical format character
    // Ill-formed UTF-8: a lone continuation byte, a truncated sequence, an overlong '/', a surrogate.
    "https://example.com/\x80",
    "https://example.com/\xCE",
    "https://example.com/\xC0\xAF",
    "https://example.com/\xED\xA0\x80",
};

// Allowed by the rule. Shell metacharacters are harmless here: the URL is one execvp argument.
const std::string kAllowed[] = {
    "http://example.com",
    "https://example.com/a/b?c=d&e=f#g",
    "HTTPS://Example.COM/",
    "HtTp://x",
    "http://user:pass@host:8080/p",
    "http://[::1]:8080/",
    "https://el.wikipedia.org/wiki/Ελλάδα",
    "https://example.com/\u00A1\u00AE\u2010x",  // just past the refused U+00A0 and U+00AD, and a hyphen
    "https://παράδειγμα.ελ/σελίδα?ε=ω#τέλος",
    "https://example.com/\U0001F600",  // an emoji
    "https://example.com/\uFFFD",      // the replacement character itself, well formed
    "http://x$(id)",
    "http://x;rm",
    "http://x'\"`id`|&<>",
    "http://x/--help",
    "http://" + std::string(2040, 'a') + "/",  // exactly 2048 bytes
};

TEST(UrlOpenerRuleTest, RefusesEverythingOutsideTheRule) {
  for (const std::string& url : kRefused)
    EXPECT_FALSE(IsAllowedUrl(url)) << "'" << url << "'";
}

TEST(UrlOpenerRuleTest, AllowsHttpAndHttpsWithAHost) {
  for (const std::string& url : kAllowed)
    EXPECT_TRUE(IsAllowedUrl(url)) << "'" << url << "'";
}

// A stand-in xdg-open that records its arguments, one per line, in calls/<pid>; the file appears
// complete (written aside, then renamed).
class UrlOpenerTest : public ::testing::Test {
 protected:
  UrlOpenerTest() : path_("PATH", (dir.path() / "bin").string() + ":" + OldPath()) {
    fs::create_directories(dir.path() / "bin");
    fs::create_directories(calls());
    WriteOpener(dir.path() / "bin", "");
    Log::Clear();
  }
  ~UrlOpenerTest() override { Log::Clear(); }

  static std::string OldPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
  }

  void WriteOpener(const fs::path& bin, const std::string& firstCommand) {
    const fs::path script = bin / "xdg-open";
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << firstCommand << "\n"
        << "tmp=\"" << calls().string() << "/.part.$$\"\n"
        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$tmp\"\n"
        << "mv \"$tmp\" \"" << calls().string() << "/call.$$\"\n";
    out.close();
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }

  fs::path calls() const { return dir.path() / "calls"; }

  std::vector<fs::path> Calls() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(calls()))
      if (entry.path().filename().string().rfind("call.", 0) == 0) found.push_back(entry.path());
    return found;
  }

  // Waits until the opener has recorded `count` calls, for at most five seconds.
  std::vector<fs::path> WaitForCalls(size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto found = Calls();
    while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      found = Calls();
    }
    return found;
  }

  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void ClearCalls() {
    for (const auto& file : Calls())
      fs::remove(file);
  }

  TempDir dir;
  ScopedEnv path_;
};

TEST_F(UrlOpenerTest, AnAllowedUrlReachesTheOpenerAsItsOnlyArgument) {
  for (const std::string& url : kAllowed) {
    ClearCalls();
    ASSERT_TRUE(OpenUrl(url)) << url;
    const auto found = WaitForCalls(1);
    ASSERT_EQ(found.size(), 1u) << url;
    EXPECT_EQ(Contents(found[0]), url + "\n");
  }
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(UrlOpenerTest, ARefusedUrlNeverStartsTheOpenerAndIsLogged) {
  askisi::testing::ReapOpeners reaper;
  for (const std::string& url : kRefused) {
    Log::Clear();
    EXPECT_FALSE(OpenUrl(url)) << url;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Refused to open URL: ")) << url;
  }
  // A last, allowed call shows that the opener works; after it, its call must be the only one.
  const std::string sentinel = "https://example.com/sentinel";
  ASSERT_TRUE(OpenUrl(sentinel));
  // Every opener started, rightly or wrongly, has ended and written its call.
  reaper.AllEnded();
  const auto found = Calls();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(Contents(found[0]), sentinel + "\n");
}

TEST_F(UrlOpenerTest, TheLogShowsControlCharactersEscaped) {
  EXPECT_FALSE(OpenUrl("http://x\n\x01\\"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Refused to open URL: http://x\\n\\x01\\\\"));
  EXPECT_FALSE(OpenUrl(std::string(5000, 'h')));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "(5000 bytes)"));
}

TEST_F(UrlOpenerTest, DoesNotWaitForTheBrowser) {
  TempDir slowBin;
  WriteOpener(slowBin.path(), "sleep 3");
  ScopedEnv slowPath("PATH", slowBin.path().string() + ":" + OldPath());
  ASSERT_TRUE(OpenUrl("https://example.com/slow"));
  // The opener records its call only after its sleep: none recorded means nobody waited for it.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(UrlOpenerTest, AMissingOpenerIsAnErrorNotACrash) {
  TempDir emptyBin;
  ScopedEnv onlyEmpty("PATH", emptyBin.path().string());
  EXPECT_FALSE(OpenUrl("https://example.com/"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "xdg-open"));
}

}  // namespace
}  // namespace askisi
