// The one maker of a new exercise's scene, and its reading back.
#include "game/authoring/ExerciseScene.h"

#include <algorithm>
#include <map>

#include "engine/storage/TextFile.h"

namespace askisi {
namespace {

using Ordered = OrderedJson;

// Makes an exercise's scene by copying the shipped scene of its kind and overwriting what the rows
// decide, and reads such a scene back into rows. MakeExerciseScene replaces the pair list of a
// matching kind, or calls BuildSorting or BuildWordsUnderPictures, and then sets the instruction;
// failures travel as a RowProblem, worded in English or Greek. ExerciseDataFromScene goes the
// other way, with CellsOfItem undoing a matching element. The finders return pointers into the
// document, or null where its shape differs, so a list must not grow or shrink while a pointer
// into it is in use.
Ordered* ChildIn(Ordered& list, const std::string& name) {
  if (!list.is_array()) return nullptr;
  for (auto& c : list)
    if (c.is_object() && c.value("name", "") == name) return &c;
  return nullptr;
}

// The contains test must come first: operator[] on a changeable JSON object would add a missing
// "children" as null.
Ordered* Child(Ordered& o, const std::string& name) {
  return o.is_object() && o.contains("children") ? ChildIn(o["children"], name) : nullptr;
}

// Returns the first component of the type. Here "components" is a list of objects with a "type";
// in a template's overrides it is an object keyed by type, which OverriddenComponent reads.
Ordered* ComponentOf(Ordered& o, const std::string& type) {
  if (!o.is_object() || !o.contains("components") || !o["components"].is_array()) return nullptr;
  for (auto& c : o["components"])
    if (c.is_object() && c.value("type", "") == type) return &c;
  return nullptr;
}

// What an exercise changes of its shared screen: the template entry's overrides of `path`.
Ordered* OverrideOf(Ordered& doc, const std::string& path) {
  // The first template entry that overrides exactly this path wins; paths are compared as whole
  // keys, so "Canvas" does not find "Canvas/Title".
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return nullptr;
  for (auto& o : doc["objects"])
    if (o.is_object() && o.contains("template") && o.contains("overrides") && o["overrides"].is_object() &&
        o["overrides"].contains(path))
      return &o["overrides"][path];
  return nullptr;
}

// Null if any link is absent: the override, its components or the type. Callers treat that as a
// template without the expected shape.
Ordered* OverriddenComponent(Ordered& doc, const std::string& path, const std::string& type) {
  Ordered* o = OverrideOf(doc, path);
  if (!o || !o->is_object() || !o->contains("components") || !(*o)["components"].is_object() ||
      !(*o)["components"].contains(type))
    return nullptr;
  return &(*o)["components"][type];
}

// The reason goes into `word`, the same field that holds the repeated word of a WordTwice problem;
// `what` tells which meaning applies.
RowProblem TemplateProblem(std::string why) {
  RowProblem p;
  p.what = RowProblem::What::Template;
  p.word = std::move(why);
  return p;
}

// The sorting screen from its shipped scene: its group panels named after the rows' groups,
// its pieces (as many as the rows, at most as many as the screen has places) showing the rows'
// pictures and words, each allowed only on its group's panel.
RowProblem BuildSorting(Ordered& doc, const std::vector<ExerciseRow>& rows) {
  // The panels and pieces are what the shipped scene adds to the shared screen, so they are looked
  // up in the overrides of Canvas and not among the document's own objects.
  Ordered* manager = OverriddenComponent(doc, "DDM", "DragDropManager");
  Ordered* canvas = OverrideOf(doc, "Canvas");
  Ordered* added = canvas && canvas->contains("addChildren") ? &(*canvas)["addChildren"] : nullptr;
  Ordered* pieces = added ? ChildIn(*added, "Pieces") : nullptr;
  if (!manager || !pieces || !manager->contains("AllPanels"))
    return TemplateProblem("no DragDropManager of DDM, or no Canvas/Pieces among what it adds to the screen");
  // Groups are collected in the order they first appear, and the k-th group takes the k-th panel:
  // rows of B, A, B give B to the first panel and A to the second. Indexing cells[2] needs rows
  // padded to the kind's three columns.
  std::vector<std::string> groups;
  for (auto& row : rows)
    if (std::find(groups.begin(), groups.end(), row.cells[2]) == groups.end()) groups.push_back(row.cells[2]);
  const auto& panels = (*manager)["AllPanels"];
  // The counts must be equal. With fewer groups a panel would keep its shipped name, and with more
  // a group would have no panel.
  if (groups.size() != panels.size()) {
    RowProblem p;
    p.what = RowProblem::What::Groups;
    p.count = groups.size();
    p.limit = panels.size();
    return p;
  }
  const size_t places = (*pieces)["children"].size();
  // Fewer rows than places is fine: only the pieces that get a row are kept, and the others go
  // when the children are replaced below.
  if (rows.size() > places) {
    RowProblem p;
    p.what = RowProblem::What::TooManyPieces;
    p.count = rows.size();
    p.limit = places;
    return p;
  }
  for (size_t k = 0; k < panels.size(); ++k) {
    std::string path = panels[k].get<std::string>();
    // Takes the name after the last slash. Without a slash, rfind gives npos, and npos + 1 wraps
    // to 0, so the whole text is the name. Only the panel's Id and label change, not its object
    // name, so the paths in AllPanels stay right.
    Ordered* panel = ChildIn(*added, path.substr(path.rfind('/') + 1));
    Ordered* settings = panel ? ComponentOf(*panel, "PanelSettings") : nullptr;
    Ordered* label = panel ? Child(*panel, "Label") : nullptr;
    if (!settings) return TemplateProblem("the panel " + path + " has no PanelSettings");
    (*settings)["Id"] = groups[k];
    // The label is optional, unlike PanelSettings; a panel without one is still used.
    if (label && ComponentOf(*label, "TextLabel")) (*ComponentOf(*label, "TextLabel"))["text"] = groups[k];
  }
  // The two lists grow together: the i-th path in `all` must name the i-th piece in `kept`, or the
  // manager would list an object that is not there.
  Ordered kept = Ordered::array(), all = Ordered::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    // Pieces are found by a path made of their word, so two with the same word could not be told
    // apart. The line reported is that of the later row.
    for (auto& k : kept)
      if (k["name"] == row.cells[1]) {
        RowProblem p;
        p.what = RowProblem::What::WordTwice;
        p.line = row.line;
        p.word = row.cells[1];
        return p;
      }
    // Copies the i-th shipped piece, so whatever is not overwritten below, such as its place on
    // the screen, stays as shipped.
    Ordered piece = (*pieces)["children"][i];
    piece["name"] = row.cells[1];
    if (Ordered* image = ComponentOf(piece, "Image")) (*image)["picture"] = row.cells[0];
    // The group written to AllowedPanels must be the same text as the panel's Id set above, since
    // that ties the piece to its panel.
    if (Ordered* settings = ComponentOf(piece, "ObjectSettings")) {
      (*settings)["Id"] = row.cells[1];
      (*settings)["AllowedPanels"] = Ordered::array({row.cells[2]});
    }
    if (Ordered* word = Child(piece, "Word"))
      if (Ordered* text = ComponentOf(*word, "TextLabel")) (*text)["text"] = row.cells[1];
    kept.push_back(piece);
    all.push_back("Canvas/Pieces/" + row.cells[1]);
  }
  (*pieces)["children"] = kept;
  (*manager)["AllObjects"] = all;
  return {};
}

// The words-under-pictures screen from its shipped scene, in the same shape: as many picture rows
// as it has pictures (the first one's word is the example, already in place) and as many rows
// without a picture as it has words that fit no picture.
RowProblem BuildWordsUnderPictures(Ordered& doc, const std::vector<ExerciseRow>& rows) {
  Ordered* manager = OverriddenComponent(doc, "DDM", "DragDropManager");
  Ordered* canvas = OverrideOf(doc, "Canvas");
  Ordered* added = canvas && canvas->contains("addChildren") ? &(*canvas)["addChildren"] : nullptr;
  Ordered* words = added ? ChildIn(*added, "Words") : nullptr;
  if (!manager || !words)
    return TemplateProblem("no DragDropManager of DDM, or no Canvas/Words among what it adds to the screen");
  // The shipped pictures are recognised by their names, and substr(8) removes the eight characters
  // of "Picture_": "Picture_cat" gives "cat".
  std::vector<std::string> oldPictures;
  for (auto& c : *added) {
    std::string n = c.value("name", "");
    if (n.rfind("Picture_", 0) == 0) oldPictures.push_back(n.substr(8));
  }
  // Pointers to the pieces inside Words. They stay usable because no child is added to or removed
  // from that list afterwards.
  std::vector<Ordered*> pieces;
  size_t extraPieces = 0;
  std::string extraPanel;
  for (auto& w : (*words)["children"])
    if (Ordered* settings = ComponentOf(w, "ObjectSettings")) {
      // Only children with ObjectSettings count as pieces; other children of Words are passed
      // over.
      pieces.push_back(&w);
      std::string allowed;
      if (settings->contains("AllowedPanels") && !(*settings)["AllowedPanels"].empty())
        allowed = (*settings)["AllowedPanels"][0].get<std::string>();
      // A piece whose first allowed panel is not one of the pictures is a word that fits none. Its
      // panel name is remembered, and if several differ, the last one serves for all such words.
      if (std::find(oldPictures.begin(), oldPictures.end(), allowed) == oldPictures.end()) {
        ++extraPieces;
        extraPanel = allowed;
      }
    }
  std::vector<std::string> pictureWords, pictureFiles, extras;
  for (auto& row : rows) {
    // An empty picture cell is what marks a word that fits no picture. Both groups keep the order
    // of the rows.
    if (row.cells[0].empty()) {
      extras.push_back(row.cells[1]);
    } else {
      pictureFiles.push_back(row.cells[0]);
      pictureWords.push_back(row.cells[1]);
    }
  }
  // Both counts must match exactly, as this builder neither adds nor removes objects. A screen
  // with 4 pictures and 2 extra words needs 4 rows with a picture and 2 without.
  if (oldPictures.empty() || pictureWords.size() != oldPictures.size() || extras.size() != extraPieces) {
    RowProblem p;
    p.what = RowProblem::What::PictureCounts;
    p.count = pictureWords.size();
    p.limit = oldPictures.size();
    p.extra = extras.size();
    p.extraLimit = extraPieces;
    return p;
  }
  // Filled while objects are renamed and used at the end to correct the manager's lists.
  std::map<std::string, std::string> paths;  // old object path -> new
  for (size_t i = 0; i < oldPictures.size(); ++i) {
    Ordered* picture = ChildIn(*added, "Picture_" + oldPictures[i]);
    Ordered* slot = ChildIn(*added, "Slot_" + oldPictures[i]);
    if (!picture || !slot) return TemplateProblem("no Slot_" + oldPictures[i] + " under Canvas");
    (*picture)["name"] = "Picture_" + pictureWords[i];
    if (Ordered* image = ComponentOf(*picture, "Image")) (*image)["picture"] = pictureFiles[i];
    paths["Canvas/Slot_" + oldPictures[i]] = "Canvas/Slot_" + pictureWords[i];
    (*slot)["name"] = "Slot_" + pictureWords[i];
    // The slot's Id is the bare word, the text that AllowedPanels of the fitting piece receives
    // below.
    if (Ordered* panel = ComponentOf(*slot, "PanelSettings")) (*panel)["Id"] = pictureWords[i];
  }
  // The first picture's word is shown as the example, so it gets no piece and is left out of
  // `movable`.
  if (Ordered* example = Child(*words, "Example"))
    if (Ordered* text = Child(*example, "Text"))
      if (Ordered* label = ComponentOf(*text, "TextLabel")) (*label)["text"] = pictureWords[0];
  // begin() + 1 is valid because the count check has ruled out an empty list of pictures.
  std::vector<std::string> movable(pictureWords.begin() + 1, pictureWords.end());
  movable.insert(movable.end(), extras.begin(), extras.end());
  // Sorting puts equal words side by side for the check below. It also means the words take their
  // places in byte order, not in the order of the pictures.
  std::sort(movable.begin(), movable.end());
  for (size_t i = 1; i < movable.size(); ++i)
    if (movable[i] == movable[i - 1]) {
      RowProblem p;
      p.what = RowProblem::What::WordTwice;
      p.word = movable[i];
      // The loop does not stop at the first match, so the line reported is that of the last row
      // with the word.
      for (auto& row : rows)
        if (row.cells[1] == movable[i]) p.line = row.line;
      return p;
    }
  // Stops at the shorter list: the check above compared pictures and extra words, not the total
  // number of pieces.
  for (size_t j = 0; j < pieces.size() && j < movable.size(); ++j) {
    Ordered& piece = *pieces[j];
    const std::string& w = movable[j];
    // Must run before the rename on the next line, as the key is built from the piece's old name.
    paths["Canvas/Words/" + piece["name"].get<std::string>()] = "Canvas/Words/" + w;
    piece["name"] = w;
    Ordered& settings = *ComponentOf(piece, "ObjectSettings");
    settings["Id"] = w;
    // The search skips the first picture, whose place is already taken by the example.
    bool fits = std::find(pictureWords.begin() + 1, pictureWords.end(), w) != pictureWords.end();
    // A word that fits goes to the slot whose Id is the same word; another word gets the panel
    // that the shipped extra words had.
    settings["AllowedPanels"] = Ordered::array({fits ? w : extraPanel});
    if (Ordered* text = Child(piece, "Text"))
      if (Ordered* label = ComponentOf(*text, "TextLabel")) (*label)["text"] = w;
  }
  // Each entry is looked up once, by its old path, and replaced in place. If "cat" becomes "dog"
  // and "dog" becomes "cat", neither word's path is renamed twice. Paths without an entry stay as
  // they are, and the order of the lists is kept.
  for (const char* list : {"AllPanels", "AllObjects"})
    for (auto& p : (*manager)[list])
      if (auto it = paths.find(p.get<std::string>()); it != paths.end()) p = it->second;
  return {};
}

// Characters on screen, not bytes: UTF-8 continuation bytes do not count.
size_t Width(const std::string& s) {
  // Continuation bytes have the form 10xxxxxx: 0xB1 & 0xC0 is 0x80 and is skipped. A Greek word of
  // 5 letters and 10 bytes counts as 5.
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// JSON as a person would lay it out: a value that fits in the line stays on it (a pair, a rect, a
// component's few fields), a longer one opens one line per member, `step` spaces deeper.
void Fit(const Ordered& j, int depth, size_t column, int step, std::string& out) {
  // The limit covers the text before the value and the value itself, but not a comma after it, so
  // a full line can be 101 characters long.
  constexpr size_t kLine = 100;
  std::string flat = OneLineJson(j);
  // A plain value or an empty list or object cannot be broken up, so it stays on its line however
  // long it is.
  if ((!j.is_object() && !j.is_array()) || j.empty() || column + Width(flat) <= kLine) {
    out += flat;
    return;
  }
  const std::string pad(static_cast<size_t>((depth + 1) * step), ' ');
  out += j.is_object() ? "{\n" : "[\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += pad;
    size_t at = pad.size();
    if (j.is_object()) {
      // The key goes through dump to get its quotes and escapes.
      std::string key = Ordered(it.key()).dump(-1, ' ', false) + ": ";
      out += key;
      // The member starts after its key, so the key uses up part of the line: with two spaces of
      // padding, "name": and its space bring the column to 10.
      at += Width(key);
    }
    Fit(it.value(), depth + 1, at, step, out);
    out += i + 1 < j.size() ? ",\n" : "\n";
  }
  // The closing bracket goes back to the indentation of the line that opened it. No line break
  // follows, since the caller adds the comma or the final newline.
  out += std::string(static_cast<size_t>(depth * step), ' ') + (j.is_object() ? "}" : "]");
}

std::string Count(size_t n) {
  return std::to_string(n);
}

}  // namespace

// Any column with "picture" in its name counts, so "first picture" and "second picture" do too.
// The check on a cell hangs on this name; renaming a column can switch it off.
bool ExerciseKind::Picture(size_t column) const {
  if (column >= columns.size()) return false;
  return std::string(columns[column].name).find("picture") != std::string::npos;
}

// Unlike Picture, this needs the exact name "sound"; a column called "first sound" would not
// count.
bool ExerciseKind::Sound(size_t column) const {
  return column < columns.size() && std::string(columns[column].name) == "sound";
}

const std::vector<ExerciseKind>& ExerciseKinds() {
  // Built on the first call and never changed, so the pointers that FindExerciseKind gives out
  // stay valid.
  static const std::vector<ExerciseKind> kinds = [] {
    // The studio's names of the matching kinds, by `askisi new`'s.
    const std::map<std::string, const char*> greek = {{"picture-word", "Εικόνα και λέξη"},
                                                      {"text-text", "Λέξη και λέξη"},
                                                      {"picture-sound", "Εικόνα και ήχος"},
                                                      {"picture-picture", "Εικόνα και εικόνα"},
                                                      {"choices", "Ερωτήσεις με επιλογές"}};
    std::vector<ExerciseKind> all;
    // The matching kinds come from Zorbel::PairKinds, in its order. One without an entry in the
    // map above is shown by its short name.
    for (const Zorbel::PairKind& k : Zorbel::PairKinds()) {
      auto g = greek.find(k.newName);
      all.push_back({k.newName, "matching", k.shippedScene, k.field, k.newHelp, k.columns, k.moreColumns,
                     k.item, "Canvas/Instruction", k.instruction, g == greek.end() ? k.newName : g->second});
    }
    // The null item function is what sends MakeExerciseScene to a screen builder. The column order
    // is fixed by BuildSorting, which reads picture, word and group as cells 0, 1 and 2.
    all.push_back({"sorting",
                   "dragdrop",
                   "DD_Sorting",
                   "",
                   "a piece (its picture and word) and the group it is sorted into",
                   {{"picture", true}, {"word", true}, {"group", true}},
                   "",
                   nullptr,
                   "Canvas/Title",
                   "Σύρε κάθε εικόνα στη σωστή ομάδα",
                   "Ταξινόμηση σε ομάδες"});
    // The picture is not required, because an empty one marks a word that fits no picture.
    all.push_back({"words-under-pictures",
                   "dragdrop",
                   "DD_WordsUnderPictures",
                   "",
                   "a picture and the word under it (a word without a picture fits none)",
                   {{"picture", false}, {"word", true}},
                   "",
                   nullptr,
                   "Canvas/Title",
                   "Σύρε κάθε λέξη στην εικόνα της",
                   "Λέξεις κάτω από εικόνες"});
    return all;
  }();
  return kinds;
}

// Names must match exactly, including case; null means there is no such kind, and callers have to
// test for it.
const ExerciseKind* FindExerciseKind(const std::string& name) {
  for (auto& k : ExerciseKinds())
    if (name == k.name) return &k;
  return nullptr;
}

// For words-under-pictures the list reads "picture (may be empty), word".
std::string ExerciseColumnList(const ExerciseKind& k) {
  std::string out;
  for (auto& c : k.columns)
    out += (out.empty() ? "" : ", ") + std::string(c.name) + (c.required ? "" : " (may be empty)");
  if (*k.moreColumns) out += std::string(", ") + k.moreColumns;
  return out;
}

// The sorting kind gives dragdrop/DD_Sorting.scene.json under the content folder.
std::filesystem::path ShippedSceneFile(const ExerciseKind& kind, const std::filesystem::path& content) {
  return content / kind.folder / (std::string(kind.shippedScene) + ".scene.json");
}

// Expects rows that are already checked and padded, as ParseExerciseData leaves them; it does not
// repeat those checks.
std::optional<OrderedJson> MakeExerciseScene(const ExerciseData& data, const std::string& scene,
                                             const OrderedJson& shipped, RowProblem& problem) {
  // Cleared first, so a caller may pass the same RowProblem again after a failure.
  problem = {};
  const ExerciseKind* kind = FindExerciseKind(data.kind);
  if (!kind) {
    problem = TemplateProblem("unknown kind '" + data.kind + "'");
    return std::nullopt;
  }
  // All edits are made on this copy. A builder that fails halfway leaves `shipped` untouched, and
  // the half-changed copy is dropped.
  Ordered doc = shipped;
  if (!doc.is_object() || !doc.contains("objects")) {
    problem = TemplateProblem("no \"objects\" list");
    return std::nullopt;
  }
  if (kind->item) {
    Ordered* controller = OverriddenComponent(doc, "GameController", "Zorbel.ZRBGameController");
    // The list must already be there although it is replaced as a whole; its absence means the
    // shipped scene does not belong to this kind.
    if (!controller || !controller->contains(kind->field)) {
      problem = TemplateProblem(std::string("its screen's GameController has no \"") + kind->field +
                                "\" list to replace");
      return std::nullopt;
    }
    Ordered items = Ordered::array();
    // Writing the element out and parsing it again turns what `item` returns into the JSON type
    // the document uses.
    for (size_t i = 0; i < data.rows.size(); ++i)
      items.push_back(Ordered::parse(kind->item(data.rows[i].cells, i).dump()));
    (*controller)[kind->field] = items;
    // Without a clock or levels in the data, the values of the shipped scene stay.
    if (data.clock) (*controller)["time"] = *data.clock;
    if (data.levels) {
      (*controller)["pairsCount"] = data.levels->first;
      (*controller)["pairsIncrease"] = data.levels->step;
      (*controller)["pairsMaximum"] = data.levels->most;
    }
  } else if (std::string(kind->name) == "sorting") {
    problem = BuildSorting(doc, data.rows);
  } else {
    // Every other kind without an item function ends up here, so a new drag-and-drop kind needs a
    // branch of its own before this one.
    problem = BuildWordsUnderPictures(doc, data.rows);
  }
  if (problem) return std::nullopt;
  Ordered* label = OverriddenComponent(doc, kind->instructionObject, "TextLabel");
  if (!label) {
    problem = TemplateProblem(std::string("no TextLabel of ") + kind->instructionObject +
                              " to give the instruction");
    return std::nullopt;
  }
  (*label)["text"] = data.instruction.empty() ? kind->instruction : data.instruction;
  // "$schema" and "scene" first, as in every scene file.
  Ordered out = Ordered::object();
  // These two go in first because the ordered JSON type keeps its keys in the order they were
  // added.
  out["$schema"] = doc.value("$schema", "../askisi.schema.json");
  out["scene"] = scene;
  // The rest follows in the shipped order. Both keys are skipped here, or the shipped scene's own
  // name would overwrite the new one.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "$schema" && it.key() != "scene") out[it.key()] = it.value();
  return out;
}

std::optional<OrderedJson> MakeExerciseScene(const ExerciseData& data, const std::string& scene,
                                             const std::filesystem::path& content, RowProblem& problem) {
  const ExerciseKind* kind = FindExerciseKind(data.kind);
  if (!kind) {
    problem = TemplateProblem("unknown kind '" + data.kind + "'");
    return std::nullopt;
  }
  const std::string file = ShippedSceneFile(*kind, content).string();
  Ordered shipped;
  // A file that cannot be read and one that is not JSON both become a Template problem, so callers
  // handle a single kind of failure.
  try {
    shipped = Ordered::parse(ReadAllText(file, 16 << 20));
  } catch (const TextFileError& e) {
    problem = TemplateProblem("cannot read the shipped scene " + file + ": " + e.reason());
    return std::nullopt;
  } catch (const Ordered::parse_error& e) {
    problem = TemplateProblem(file + " is not valid JSON (" + e.what() + ")");
    return std::nullopt;
  }
  auto made = MakeExerciseScene(data, scene, shipped, problem);
  // A Template problem is about the shipped file, so its name goes in front. The other problems
  // are about the exercise's rows and stay as they are.
  if (problem.what == RowProblem::What::Template) problem.word = file + ": " + problem.word;
  return made;
}

// `file` is the list the rows came from. A repeated word is reported as file:line: and the text; a
// Template problem is returned without `file`, since it does not concern that list.
std::string EnglishRowProblem(const RowProblem& p, const std::string& file) {
  switch (p.what) {
    case RowProblem::What::None:
      return "";
    case RowProblem::What::Groups:
      return file + ": " + Count(p.count) + " group(s) in the third column; this screen has " +
             Count(p.limit);
    case RowProblem::What::TooManyPieces:
      return file + ": " + Count(p.count) + " rows; this screen has places for " + Count(p.limit) + " pieces";
    case RowProblem::What::WordTwice:
      return file + ":" + std::to_string(p.line) + ": the word '" + p.word + "' is there twice";
    // count and limit are the picture rows given and wanted; extra and extraLimit are the same for
    // rows without a picture.
    case RowProblem::What::PictureCounts:
      return file + ": " + Count(p.count) + " row(s) with a picture and " + Count(p.extra) +
             " without; this screen has " + Count(p.limit) + " pictures (the first row is the example) and " +
             Count(p.extraLimit) + " word(s) that fit no picture (rows with an empty picture column)";
    case RowProblem::What::Template:
      return p.word;
  }
  return p.word;
}

std::string GreekRowProblem(const RowProblem& p) {
  switch (p.what) {
    case RowProblem::What::None:
      return "";
    case RowProblem::What::Groups:
      return "Οι ομάδες (τρίτη στήλη) είναι " + Count(p.count) + "· η οθόνη έχει θέση για " + Count(p.limit) +
             " ομάδες ακριβώς.";
    case RowProblem::What::TooManyPieces:
      return "Οι γραμμές είναι " + Count(p.count) + "· η οθόνη έχει θέση για " + Count(p.limit) +
             " κομμάτια το πολύ.";
    case RowProblem::What::WordTwice:
      return "Γραμμή " + std::to_string(p.line) + ": η λέξη «" + p.word + "» υπάρχει δύο φορές.";
    case RowProblem::What::PictureCounts:
      return "Γραμμές με εικόνα: " + Count(p.count) + ", χωρίς εικόνα: " + Count(p.extra) +
             "· η οθόνη θέλει ακριβώς " + Count(p.limit) + " με εικόνα (η πρώτη είναι το παράδειγμα) και " +
             Count(p.extraLimit) + " χωρίς εικόνα (λέξεις που δεν ταιριάζουν σε καμία).";
    case RowProblem::What::Template:
      return "Η άσκηση δεν φτιάχτηκε: το πρότυπο του είδους της λείπει ή είναι χαλασμένο (" + p.word + ").";
  }
  return p.word;
}

// Differs from dump in the space after each comma and colon: [1,2] becomes [1, 2]. Fit measures
// this text to decide whether a value stays on one line.
std::string OneLineJson(const Ordered& j) {
  if (j.is_object()) {
    std::string out = "{";
    for (auto it = j.begin(); it != j.end(); ++it)
      out += (it == j.begin() ? "" : ", ") + Ordered(it.key()).dump(-1, ' ', false) + ": " +
             OneLineJson(it.value());
    return out + "}";
  }
  if (j.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < j.size(); ++i)
      out += (i ? ", " : "") + OneLineJson(j[i]);
    return out + "]";
  }
  return j.dump(-1, ' ', false);
}

// Scenes in the matching folder are indented by one space per level and the others by two.
std::string SceneFileText(const OrderedJson& scene, const ExerciseKind& kind) {
  std::string text;
  Fit(scene, 0, 0, std::string(kind.folder) == "matching" ? 1 : 2, text);
  return text + "\n";
}

namespace {

// The cells of a matching list element, as the kind's `item` made it from a row.
std::optional<std::vector<std::string>> CellsOfItem(const ExerciseKind& kind, const Ordered& item) {
  // The item is const, where operator[] must not be used with an absent key, so contains is asked
  // first.
  auto text = [&](const char* key) -> std::optional<std::string> {
    if (!item.is_object() || !item.contains(key) || !item[key].is_string()) return std::nullopt;
    return item[key].get<std::string>();
  };
  // One branch per matching kind. A kind added to Zorbel::PairKinds needs one here too, or its
  // elements cannot be read back.
  const std::string name = kind.name;
  if (name == "picture-word") {
    // An element that is a bare text holds only the picture, so its word cell is left empty.
    if (item.is_string()) return std::vector<std::string>{item.get<std::string>(), ""};
    auto file = text("file"), word = text("name");
    if (file && word) return std::vector<std::string>{*file, *word};
  } else if (name == "text-text") {
    auto a = text("firstText"), b = text("secondText");
    if (a && b) return std::vector<std::string>{*a, *b};
  } else if (name == "picture-sound") {
    auto a = text("image"), b = text("sound");
    if (a && b) return std::vector<std::string>{*a, *b};
  } else if (name == "picture-picture") {
    auto a = text("firstImage"), b = text("secondImage");
    if (a && b) return std::vector<std::string>{*a, *b};
  } else if (name == "choices") {
    auto q = text("firstText");
    if (!q || !item.contains("multiText") || !item["multiText"].is_array() ||
        !item.contains("correctAnswer") || !item["correctAnswer"].is_number_integer())
      return std::nullopt;
    const auto& choices = item["multiText"];
    const long right = item["correctAnswer"].get<long>();
    // The index must point into the choices; otherwise there would be no right answer to put in
    // cell 1.
    if (right < 0 || static_cast<size_t>(right) >= choices.size()) return std::nullopt;
    // Cell 1 is held open for the right answer, and the wrong ones follow in order. Choices a, b,
    // c with correctAnswer 1 give question, b, a, c; where the right answer stood is not kept.
    std::vector<std::string> cells{*q, ""};
    for (size_t i = 0; i < choices.size(); ++i) {
      if (!choices[i].is_string()) return std::nullopt;
      if (static_cast<long>(i) == right)
        cells[1] = choices[i].get<std::string>();
      else
        cells.push_back(choices[i].get<std::string>());
    }
    // Fewer than three cells means there is no wrong answer, which is not taken for a row of this
    // kind.
    if (cells.size() < 3) return std::nullopt;
    return cells;
  }
  return std::nullopt;
}

// An absent component, an absent field and a value that is not text all give an empty text, which
// ends up as an empty picture cell.
std::string PictureOf(Ordered& object) {
  Ordered* image = ComponentOf(object, "Image");
  return image && image->contains("picture") && (*image)["picture"].is_string()
             ? (*image)["picture"].get<std::string>()
             : "";
}

// Only the first allowed panel is read, as the builders above write just one; further ones in a
// scene edited by hand are not carried into the row.
std::string FirstAllowed(Ordered& object) {
  Ordered* settings = ComponentOf(object, "ObjectSettings");
  if (!settings || !settings->contains("AllowedPanels") || !(*settings)["AllowedPanels"].is_array() ||
      (*settings)["AllowedPanels"].empty() || !(*settings)["AllowedPanels"][0].is_string())
    return "";
  return (*settings)["AllowedPanels"][0].get<std::string>();
}

}  // namespace

std::optional<ExerciseData> ExerciseDataFromScene(const OrderedJson& scene, std::string& error) {
  // The finders take a changeable document, so they work on a copy.
  Ordered doc = scene;
  std::string screen;
  // If several objects have a template, the last one decides, as the loop does not stop.
  if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array())
    for (auto& o : doc["objects"])
      if (o.is_object() && o.contains("template") && o["template"].is_string())
        screen = o["template"].get<std::string>();
  // The title is not set here, so the caller has to give one before ParseExerciseData would accept
  // the data.
  ExerciseData data;
  int line = 0;
  if (screen == "matching/MatchingScreen.scene.json") {
    Ordered* controller = OverriddenComponent(doc, "GameController", "Zorbel.ZRBGameController");
    const ExerciseKind* kind = nullptr;
    // Looks for the one matching kind whose list holds something; empty lists do not count. Two
    // filled lists are refused because the data can name only one kind.
    for (const ExerciseKind& k : ExerciseKinds())
      if (k.item && controller && controller->contains(k.field) && (*controller)[k.field].is_array() &&
          !(*controller)[k.field].empty()) {
        if (kind) {
          error =
              "the controller has pairs of two kinds (" + std::string(kind->field) + " and " + k.field + ")";
          return std::nullopt;
        }
        kind = &k;
      }
    if (!kind) {
      error = "no list of pairs on the matching screen's GameController";
      return std::nullopt;
    }
    data.kind = kind->name;
    // The controller cannot be null here, since a kind was found only by looking into it.
    for (const Ordered& item : (*controller)[kind->field]) {
      auto cells = CellsOfItem(*kind, item);
      if (!cells) {
        error = std::string("an element of ") + kind->field + " is not one that a row of a " + kind->name +
                " list makes: " + item.dump();
        return std::nullopt;
      }
      data.rows.push_back({++line, *cells});
    }
    // Accepts any JSON number and drops the fraction: 90.0 and 90.5 both give 90.
    auto number = [&](const char* key) -> std::optional<int> {
      if (!controller->contains(key) || !(*controller)[key].is_number()) return std::nullopt;
      return static_cast<int>((*controller)[key].get<double>());
    };
    data.clock = number("time");
    auto first = number("pairsCount"), step = number("pairsIncrease"), most = number("pairsMaximum");
    // Levels are kept only when all three numbers are there; otherwise a scene made from this data
    // takes those of the shipped one.
    if (first && step && most) data.levels = ExerciseLevels{*first, *step, *most};
  } else if (screen == "dragdrop/DragDropScreen.scene.json") {
    Ordered* canvas = OverrideOf(doc, "Canvas");
    Ordered* added = canvas && canvas->contains("addChildren") ? &(*canvas)["addChildren"] : nullptr;
    Ordered* pieces = added ? ChildIn(*added, "Pieces") : nullptr;
    Ordered* words = added ? ChildIn(*added, "Words") : nullptr;
    // Pieces is tried before Words, so a screen that has both is read as sorting.
    if (pieces && pieces->contains("children") && (*pieces)["children"].is_array()) {
      data.kind = "sorting";
      // Reverses BuildSorting: a piece's name is its word, and its first allowed panel is its
      // group.
      for (auto& piece : (*pieces)["children"])
        data.rows.push_back({++line, {PictureOf(piece), piece.value("name", ""), FirstAllowed(piece)}});
    } else if (words && words->contains("children") && (*words)["children"].is_array()) {
      data.kind = "words-under-pictures";
      // The picture rows come first, in scene order, so the example's row is the first again. Rows
      // without a picture follow, even if they were mixed in originally.
      std::vector<std::string> pictureWords;
      for (auto& c : *added)
        if (std::string n = c.value("name", ""); n.rfind("Picture_", 0) == 0) {
          pictureWords.push_back(n.substr(8));
          data.rows.push_back({++line, {PictureOf(c), n.substr(8)}});
        }
      // A piece allowed on one of the pictures already has its row from that picture; only the
      // remaining pieces add a row with an empty picture cell.
      for (auto& w : (*words)["children"])
        if (ComponentOf(w, "ObjectSettings") &&
            std::find(pictureWords.begin(), pictureWords.end(), FirstAllowed(w)) == pictureWords.end())
          data.rows.push_back({++line, {"", w.value("name", "")}});
    } else {
      error = "a drag-and-drop screen with neither Canvas/Pieces nor Canvas/Words among what it adds";
      return std::nullopt;
    }
  } else {
    error =
        "the scene does not place a kind's shared screen (matching/MatchingScreen or "
        "dragdrop/DragDropScreen)";
    return std::nullopt;
  }
  // The kind comes from the table itself or is one of its two drag-and-drop names, so the lookup
  // finds it.
  const ExerciseKind& kind = *FindExerciseKind(data.kind);
  // The kind's own instruction is left out of the data, and MakeExerciseScene puts it back when
  // the instruction is empty.
  if (Ordered* label = OverriddenComponent(doc, kind.instructionObject, "TextLabel"))
    if (label->contains("text") && (*label)["text"].is_string() && (*label)["text"] != kind.instruction)
      data.instruction = (*label)["text"].get<std::string>();
  return data;
}

}  // namespace askisi
