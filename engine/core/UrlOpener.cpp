// The URL rule and the detached `xdg-open` launch. The URL goes to the opener as one argument of
// execvp, never through a shell, so shell metacharacters in it are plain data.
#include "engine/core/UrlOpener.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/TextForms.h"

namespace askisi {
namespace {

constexpr size_t kMaxUrlBytes = 2048;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Refused URLs are logged; control characters and non-ASCII bytes are written as escapes so that
// the log line shows what was refused and stays one valid UTF-8 line whatever the input held.
std::string EscapeForLog(std::string_view s) {
  constexpr size_t kShown = 300;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::min(s.size(), kShown) + 16);
  for (size_t i = 0; i < s.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  if (s.size() > kShown) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

// Code points that are invisible, reorder what is shown or break a line: the Unicode controls
// (Cc), format characters (Cf, such as U+202E RIGHT-TO-LEFT OVERRIDE) and separators (Zs, Zl, Zp),
// as of Unicode 15. A URL holding one can be made to read as another.
struct CodeRange {
  char32_t first, last;
};
constexpr CodeRange kHiddenOrSeparating[] = {
    {0x0000, 0x0020},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x1680, 0x1680},
    {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},
    {0x3000, 0x3000},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool IsHiddenOrSeparating(char32_t c) {
  for (const CodeRange& r : kHiddenOrSeparating)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

// Well-formed UTF-8 without any of the characters above.
bool HasOnlyVisibleCharacters(std::string_view url) {
  std::string reencoded;
  reencoded.reserve(url.size());
  for (char32_t c : DecodeUtf8(url)) {
    if (IsHiddenOrSeparating(c)) return false;
    reencoded += EncodeUtf8(c);
  }
  return reencoded == url;  // an ill-formed sequence came back as U+FFFD
}

void WriteErrno(int fd, int err) {
  [[maybe_unused]] ssize_t n = write(fd, &err, sizeof err);
}

}  // namespace

bool IsAllowedUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlBytes || url.front() == '-') return false;
  if (!HasOnlyVisibleCharacters(url)) return false;
  size_t schemeLength;
  if (StartsWithNoCase(url, "http://"))
    schemeLength = 7;
  else if (StartsWithNoCase(url, "https://"))
    schemeLength = 8;
  else
    return false;
  std::string_view authority = url.substr(schemeLength);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return !host.empty();
}

bool OpenUrl(const std::string& url) {
  if (!IsAllowedUrl(url)) {
    Log::Error("Refused to open URL: " + EscapeForLog(url));
    return false;
  }
#if defined(__EMSCRIPTEN__)
  // In a browser there is no process to start: the page opens the link in a new tab.
  const int opened = EM_ASM_INT(
      {
        if (typeof window == 'undefined' || !window.open) return 0;
        window.open(UTF8ToString($0), '_blank', 'noopener');
        return 1;
      },
      url.c_str());
  if (!opened) Log::Error("Could not open URL: there is no browser window here");
  return opened != 0;
#endif

  // Everything the children use is made here: between fork and exec only async-signal-safe calls.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // The grandchild reports a failed exec through this pipe; a successful exec closes it (CLOEXEC),
  // so end-of-file without data means the opener is running.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    const int err = errno;
    if (devNull >= 0) close(devNull);
    Log::Error("Could not start xdg-open: " + std::system_category().message(err));
    return false;
  }

  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // Double fork: the grandchild is adopted by init, which reaps it, so the game never waits for
    // the browser and never leaves a zombie, whatever it does with SIGCHLD.
    const pid_t grandchild = fork();
    if (grandchild < 0) {
      WriteErrno(report[1], errno);
      _exit(127);
    }
    if (grandchild > 0) _exit(0);
    setsid();  // a Ctrl+C meant for the game must not close the browser
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    // Ignored signals stay ignored across exec; the opener expects the defaults.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGCHLD, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(argv[0], argv);
    WriteErrno(report[1], errno);
    _exit(127);
  }
  const int forkErr = errno;
  close(report[1]);
  if (devNull >= 0) close(devNull);
  if (child < 0) {
    close(report[0]);
    Log::Error("Could not start xdg-open: " + std::system_category().message(forkErr));
    return false;
  }

  // The middle child exits right after its fork, so this wait is short.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n > 0) {
    Log::Error("Could not start xdg-open for URL " + EscapeForLog(url) + ": " +
               std::system_category().message(err));
    return false;
  }
  return true;
}

}  // namespace askisi
