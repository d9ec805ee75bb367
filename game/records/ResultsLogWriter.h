// ResultsLogWriter: what Main..Main4 share. When the component starts it appends one dated record
// (name, date and time, wrong-answer count) to its results log file.
//   new file:      "\n"
//   record layout: "\n" name "\n" date-time "\n" wrongAnswersLabel count "\n\n"
//   (wrongAnswersLabel is "λανθασμένες απαντήσεις: " unless the scene sets it)
#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Component.h"

class ResultsLogWriter : public askisi::Component {
 public:
  void OnStart() override { CreateText(); }

  // The length of the part of a log's bytes worth keeping before the next record: everything, unless
  // the bytes end in the start of a record that was never finished (a writer killed while writing,
  // by an older version of the game), which is cut off. Bytes after the last complete record that
  // are no start of a record are somebody else's text and are kept.
  static size_t KeptLength(const std::string& log, const std::string& label = kDefaultLabel);
  // The file's bytes with the next record added: a new file's line feed first when there is no
  // text yet, an unfinished record at the end dropped.
  static std::string WithRecord(const std::string* log, const std::string& record,
                                const std::string& label = kDefaultLabel);

  static inline const std::string kDefaultLabel = "λανθασμένες απαντήσεις: ";
  // The text before the wrong-answer count; a label holding a line feed would split the record's
  // lines, so the default is written instead.
  std::string wrongAnswersLabel = kDefaultLabel;

 protected:
  // fileName is the literal appended to the data directory path, with its own leading "/".
  explicit ResultsLogWriter(const char* fileName) : fileName_(fileName) {}
  ResultsLogWriter(const ResultsLogWriter&) = default;

 private:
  void CreateText();
  const char* fileName_;
};
