// `askisi new`: a new exercise from a pair list saved by a spreadsheet. The list is CSV (commas, or
// semicolons as some spreadsheets save it) or tab-separated, UTF-8 with or without a byte-order
// mark, with a header row; each further row is one pair. The new scene file is short: like the
// shipped exercise of that kind, it places the kind's shared screen (matching/MatchingScreen or
// dragdrop/DragDropScreen) and says what differs: its name, texts, clock and pairs (for drag and
// drop, its panels and pieces).
#pragma once
#include <string>
#include <vector>

namespace askisi {

// The rows of a delimited text file, header first. Fields may be quoted ("a, b", "say ""hi""",
// line ends inside quotes); line ends are \n or \r\n. Throws PairFileError.
struct PairTable {
  std::vector<std::string> header;
  struct Row {
    int line = 0;  // where the row starts in the file, from 1
    std::vector<std::string> cells;
  };
  std::vector<Row> rows;
};

struct PairFileError {
  int line = 0;  // 0: the file as a whole
  std::string message;
};

PairTable ReadPairTable(const std::string& text);

struct NewExerciseOptions {
  std::string content = "content";
  std::string kind, name, pairsFile;
  // The menu button's text (default: the name without MP_ or DD_); with the menu button, also the
  // exercise's title on the progress screen.
  std::string title;
  // What the screen says to do (default: the kind's own neutral sentence).
  std::string instruction;
  bool menu = false;
};

struct NewExerciseResult {
  bool ok = false;
  std::string error;    // why nothing was written (names the file and the line); the folder is as it was
  std::string written;  // the new scene file
  int pairs = 0;
  bool menuChanged = false;
  // Lines for the teacher after the exercise is written: what was done to the menu and the
  // progress screen, or how to do it by hand.
  std::vector<std::string> notes;
  std::vector<std::string> warnings;  // the exercise is written all the same
};

// Gives `scene` the title `title` in the `titles` table of the first ProgressScreen in the scene
// file `file`, as text, so that the rest of the file stays as it was; a new entry is laid out
// like the table's first one. `changed` says whether the file was written (the title may already
// be there). Empty on success, else why not (the file is then left as it was).
std::string SetProgressTitle(const std::string& file, const std::string& scene, const std::string& title,
                             bool& changed);

NewExerciseResult MakeNewExercise(const NewExerciseOptions& o);

// The kinds `askisi new` knows, with their columns and what a row gives, one kind a line after
// `indent`, for the usage text and errors.
std::string NewExerciseKinds(const std::string& indent = "  ");
// Their names alone, in the same order.
std::vector<std::string> NewExerciseKindNames();

}  // namespace askisi
