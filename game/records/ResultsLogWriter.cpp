// ResultsLogWriter: builds one record and writes the log file again with it at the end.
#include "game/records/ResultsLogWriter.h"

#include <algorithm>

#include "engine/core/TextForms.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/TextFile.h"
#include "game/records/SaveStuff.h"
#include "game/records/UIManager.h"

namespace {
// The whole record as it is appended: the bytes the review screens split into five lines.
std::string Record(const std::string& name, const std::string& dateTime, const std::string& label,
                   int counter) {
  return "\n" + name + "\n" + dateTime + "\n" + label + askisi::FormatInt(counter) + "\n\n";
}

bool AllDigits(const std::string& s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Where the last complete record ends: just after the two line feeds that follow "\n" label digits.
// 1 for a file that holds only the new file's line feed (and whatever follows it), 0 when there is
// neither.
size_t EndOfLastRecord(const std::string& log, const std::string& label) {
  const std::string marker = "\n" + label;
  size_t from = log.size();
  while (from > 0) {
    const size_t at = log.rfind(marker, from - 1);
    if (at == std::string::npos) break;
    const size_t digits = at + marker.size();
    const size_t end = log.find('\n', digits);
    if (end != std::string::npos && end > digits && AllDigits(log, digits, end) && end + 1 < log.size() &&
        log[end + 1] == '\n')
      return end + 2;
    if (at == 0) break;
    from = at;
  }
  return !log.empty() && log[0] == '\n' ? 1 : 0;
}

// True when tail is a proper beginning of a record: "\n" name ["\n" date-time ["\n" label-start
// [digits ["\n"]]]], no line holding a line feed of its own.
bool IsStartOfRecord(const std::string& tail, const std::string& label) {
  if (tail.empty() || tail[0] != '\n') return false;
  const size_t nameEnd = tail.find('\n', 1);
  if (nameEnd == std::string::npos) return true;  // cut inside the name
  const size_t dateEnd = tail.find('\n', nameEnd + 1);
  if (dateEnd == std::string::npos) return true;  // cut inside the date and time
  const size_t countLine = dateEnd + 1;
  const size_t countEnd = tail.find('\n', countLine);
  const size_t lineEnd = countEnd == std::string::npos ? tail.size() : countEnd;
  const size_t labelPart = std::min(lineEnd - countLine, label.size());
  if (tail.compare(countLine, labelPart, label, 0, labelPart) != 0) return false;
  if (lineEnd - countLine <= label.size()) return countEnd == std::string::npos;  // cut inside the label
  if (!AllDigits(tail, countLine + label.size(), lineEnd)) return false;
  // Cut after the count, or after the first of the two closing line feeds.
  return countEnd == std::string::npos || countEnd + 1 == tail.size();
}
}  // namespace

size_t ResultsLogWriter::KeptLength(const std::string& log, const std::string& label) {
  // A log may hold records written under the default label and under a scene's own label.
  const size_t end = std::max(EndOfLastRecord(log, kDefaultLabel), EndOfLastRecord(log, label));
  const std::string tail = log.substr(end);
  return IsStartOfRecord(tail, kDefaultLabel) || IsStartOfRecord(tail, label) ? end : log.size();
}

std::string ResultsLogWriter::WithRecord(const std::string* log, const std::string& record,
                                         const std::string& label) {
  // No file, or one left empty by a creation that failed before this version wrote files whole.
  if (!log || log->empty()) return "\n" + record;
  return log->substr(0, KeptLength(*log, label)) + record;
}

void ResultsLogWriter::CreateText() {
  const std::string path = askisi::PersistentDataPath() + fileName_;
  const int counter = UIManager::counter;
  const std::string label =
      wrongAnswersLabel.find('\n') == std::string::npos ? wrongAnswersLabel : kDefaultLabel;
  const std::string record =
      Record(SaveStuff::tutorialText, askisi::FormatDateTime(askisi::Now()), label, counter);
  // The file is written whole and renamed into place (see UpdateText), so whoever reads it, now or
  // after a kill or a full disk, finds the new file's line feed and complete records only.
  askisi::UpdateText(path, [&](const std::string* log) { return WithRecord(log, record, label); });
}
