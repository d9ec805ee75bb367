// The engine log: three levels, kept in memory for tests and dumps, echoed to stderr when asked.
#pragma once
#include <string>
#include <vector>

namespace askisi {

enum class LogLevel { Information, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

const char* LogLevelName(LogLevel level);  // "information", "warning", "error"

class Log {
 public:
  static void Info(const std::string& text);
  static void Warning(const std::string& text);
  static void Error(const std::string& text);
  static void Write(LogLevel level, const std::string& text);

  // Every entry since the last Clear, oldest first.
  static const std::vector<LogEntry>& Entries();
  static void Clear();
  // True when some entry of that level contains text.
  static bool Contains(LogLevel level, const std::string& text);
  static int Count(LogLevel level);
  // Echo each entry to stderr as it is written (the player and runner turn this on).
  static void SetEcho(bool echo);
};

}  // namespace askisi
