// ResultsLogWriter: what Main..Main4 share. When the component starts it appends one dated record
// (name, date and time, wrong-answer count) to its results log file.
//   record layout: "\n" name "\n" date-time "\nλανθασμένες απαντήσεις: " count "\n\n"
#pragma once
#include <string>

#include "engine/core/Component.h"

class ResultsLogWriter : public askisi::Component {
 public:
  void OnStart() override { CreateText(); }

 protected:
  // fileName is the literal appended to the data directory path, with its own leading "/".
  explicit ResultsLogWriter(const char* fileName) : fileName_(fileName) {}
  ResultsLogWriter(const ResultsLogWriter&) = default;

 private:
  void CreateText();
  const char* fileName_;
};
