// HighscoreTable: the (score, name) list kept as JSON in the preference store under
// "highscoreTable", shown as ranked rows, highest score first, cloned from a row template.
//   HighscoreEntry, Highscores   the stored records (compact JSON, "score" before "name")
//   HighscoreTable               the store and the view
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/reflect/TypeRegistry.h"

class HighscoreTable : public askisi::Component {
 public:
  struct HighscoreEntry {
    int32_t score = 0;
    std::string name;
    static void Describe(askisi::RecordDescriber<HighscoreEntry>& d);
  };
  struct Highscores {
    std::vector<HighscoreEntry> highscoreEntryList;
    static void Describe(askisi::RecordDescriber<Highscores>& d);
  };

  askisi::Ref<askisi::Placement> entryContainer;
  askisi::Ref<askisi::Placement> entryTemplate;
  std::vector<askisi::Ref<askisi::Placement>> highscoreEntryTransformList;
  // The entries a fresh table starts with (and an unreadable stored one starts again from).
  std::vector<HighscoreEntry> builtInEntries = DefaultBuiltInEntries();
  // How a rank reads: the k-th name for rank k, beyond them the rank's digits and `rankSuffix`.
  std::vector<std::string> rankNames = {"1ST", "2ND", "3RD"};
  std::string rankSuffix = "TH";
  // The colour of the first row's texts.
  askisi::Color firstRowColor{0, 1, 0, 1};
  // When set, shown while the table holds no entry (a friendly word in place of an empty list)
  // and hidden while it holds some.
  askisi::Ref<askisi::SceneObject> emptyState;

  // Finds the container and template, writes the built-in entries when nothing is stored, shows the table.
  void OnCreate() override;
  // Appends the entry to the stored list, saves the store and shows the table again.
  void AddHighscoreEntry(int32_t score, std::string name);
  // The same, for scripts and event lists, which pass one value: an entry record.
  void AddHighscoreEntry(HighscoreEntry entry) { AddHighscoreEntry(entry.score, std::move(entry.name)); }

  // The stored JSON form of a list: {"highscoreEntryList":[{"score":..,"name":".."},..]}.
  static std::string ToJson(const Highscores& highscores);
  static std::vector<HighscoreEntry> DefaultBuiltInEntries();
  // The text of rank `rank` (from 1) in the first column.
  std::string RankText(int rank) const;

  static void Describe(askisi::TypeDescriber<HighscoreTable>& d);

 private:
  void RefreshHighscoreTable();
  void CreateHighscoreEntryTransform(const HighscoreEntry& highscoreEntry, askisi::Placement& container,
                                     std::vector<askisi::Ref<askisi::Placement>>& transformList);
  // The stored list; none when nothing (or the empty text) is stored.
  std::optional<Highscores> ReadStoredTable();
};
