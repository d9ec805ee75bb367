// ResultsLogWriter: builds one record and appends it to the log file.
#include "game/records/ResultsLogWriter.h"

#include "engine/core/TextForms.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/TextFile.h"
#include "game/records/SaveStuff.h"
#include "game/records/UIManager.h"

namespace {
// The whole record as it is appended: the bytes the review screens split into five lines.
std::string Record(const std::string& name, const std::string& dateTime, int counter) {
  return "\n" + name + "\n" + dateTime + "\nλανθασμένες απαντήσεις: " + askisi::FormatInt(counter) + "\n\n";
}
}  // namespace

void ResultsLogWriter::CreateText() {
  const std::string path = askisi::PersistentDataPath() + fileName_;
  if (!askisi::FileExists(path)) askisi::CreateText(path, "\n");
  const int counter = UIManager::counter;
  // One append for the whole record: a failed write is cut back by AppendText, so the file never
  // holds half a record that would shift every later record's lines for the review screens.
  askisi::AppendText(path, Record(SaveStuff::tutorialText, askisi::FormatDateTime(askisi::Now()), counter));
}
