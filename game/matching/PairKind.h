// PairKind: one kind of pair content, as one row: its pair-type key and list field, how its levels
// are built, its pairs named in the feedback and its answers in the learning events, and how
// `askisi new` reads it from a spreadsheet. The rows are in the order the start-up tests the lists;
// a new kind is a row in PairKinds.cpp, its steps in a file of its own (<Key>Level.cpp) and a list
// field on the controller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/Value.h"

namespace Zorbel {

class ZRBGameController;

// A column of the spreadsheet `askisi new` reads; an optional one may be left empty.
struct PairColumn {
  const char* name;
  bool required;
};

// What a kind does in play: the steps its own file (<Key>Level.cpp) gives.
struct PairSteps {
  // Builds the next level from `currentPair` on (LevelBuilder.h has the common procedure).
  void (*build)(ZRBGameController&);
  // What the feedback calls the pair at a position of the list (below the list's length).
  std::string (*title)(const ZRBGameController&, size_t pair);
  // What the right partner of the first card of that pair shows (its word, picture or sound).
  std::string (*answer)(const ZRBGameController&, size_t pair);
  // Whether that pair can be built; nullptr: every pair can.
  bool (*usable)(const ZRBGameController&, size_t pair) = nullptr;
};

struct PairKind {
  // ---- in play
  const char* key;        // the pair-type key (`pairsType`)
  const char* field;      // the controller's list field, as scene files name it
  const char* fieldHelp;  // that field's help in `askisi describe` and the schema
  // The list field's place among the lists in the controller's Describe (the fields are listed
  // in the order they were declared, which is not the order the lists are tested in).
  int declared;
  // The first group's cards (the pictures) open only once a card of the second group is picked.
  bool firstGroupWaitsForSecondPick;
  // The second group holds answers to the first group's questions (several to each): with
  // `answerPicksTheOnlyPrompt`, a tap on an answer while one question is left answers it.
  bool secondGroupAnswers = false;
  // How an answer of the kind is recorded for the learning events: "matching" or "choice".
  const char* answerType;
  PairSteps steps;

  // ---- `askisi new`
  const char* newName;       // KIND on the command line
  const char* shippedScene;  // the shipped exercise of the kind that a new one is copied from
  const char* newHelp;       // one line on what a row of the list gives
  const char* instruction;   // the new exercise's instruction, unless the teacher gives one
  std::vector<PairColumn> columns;
  const char* moreColumns;  // what may follow the columns ("" when nothing may)
  // The list element (scene-file JSON) made from a row's cells (as many as `columns`, trimmed,
  // required ones filled); `row` counts from 0.
  askisi::Json (*item)(const std::vector<std::string>& cells, size_t row);

  // ---- made by the table from the list field
  size_t (*listLength)(const ZRBGameController&) = nullptr;
  void (*shuffle)(ZRBGameController&) = nullptr;
  void (*describe)(askisi::TypeDescriber<ZRBGameController>&, const PairKind&) = nullptr;
};

// Every kind, in the order the start-up tests their lists.
const std::vector<PairKind>& PairKinds();
// The kind of a pair-type key, or nullptr.
const PairKind* FindPairKind(const std::string& key);
// The pairs of the kind's list in `c` that can be built (the most points a game can give).
int32_t UsablePairs(const PairKind& kind, const ZRBGameController& c);

}  // namespace Zorbel
