// The engine log's store and echo.
#include "engine/core/Log.h"

#include <cstdio>

namespace askisi {
namespace {
// Keeps log entries in one process-wide list and answers queries by scanning it. The level helpers
// all go through Write, which stores first and then echoes if the flag is on. List and flag are
// function-local statics, built on first use, so logging works even during static initialization
// elsewhere.
std::vector<LogEntry>& Store() {
  static std::vector<LogEntry> entries;
  return entries;
}
bool& Echo() {
  static bool echo = false;
  return echo;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Information:
      return "information";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "?";
}

void Log::Info(const std::string& text) {
  Write(LogLevel::Information, text);
}
void Log::Warning(const std::string& text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(const std::string& text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, const std::string& text) {
  Store().push_back({level, text});
  if (Echo()) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
}

const std::vector<LogEntry>& Log::Entries() {
  return Store();
}
void Log::Clear() {
  Store().clear();
}

bool Log::Contains(LogLevel level, const std::string& text) {
  // Case-sensitive substring match; an empty text matches the first entry of the level.
  for (const auto& e : Store())
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

int Log::Count(LogLevel level) {
  int n = 0;
  for (const auto& e : Store())
    if (e.level == level) ++n;
  return n;
}

void Log::SetEcho(bool echo) {
  Echo() = echo;
}

}  // namespace askisi
