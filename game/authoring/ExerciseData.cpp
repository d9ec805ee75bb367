// Exercise data from a link or a file: read, checked and written back.
#include "game/authoring/ExerciseData.h"

#include <algorithm>
#include <map>

#include "engine/core/TextForms.h"

namespace askisi {
namespace {

// Checks an exercise's JSON field by field and either fills an ExerciseData or stops at the first
// problem with a Greek sentence. ParseExerciseData tests the header fields, then gives the levels
// to ReadLevels and the rows to ReadRows, which measures cells against the kind's columns, the
// built-in folders and the caller's own file names. MakeExerciseFromJson passes accepted data on
// to MakeExerciseScene, and ExerciseDataJson writes data back in the form the parser reads. The
// checking helpers return their complaint as text, and an empty text means no complaint.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The code points of a valid UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xCE is below 0xE0, so it opens two bytes. The text must
    // have passed IsValidUtf8 first, since a stray continuation byte would be taken for a lead
    // byte here.
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte; the loop adds six more per following byte.
    // For 0xCE 0xB1 that is 0x0E, then 0x0E << 6 | 0x31 = 0x3B1, the letter α.
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

// Characters that would change how the text reads rather than show in it: control characters and
// the marks that reorder text around them.
bool Hidden(char32_t c) {
  // Tab and line feed lie below 0x20, so they are refused inside a text; at its ends the parser
  // has already trimmed them away.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0xFEFF;
}

// Why a text cannot be used ("" when it can): not UTF-8, too long, a hidden character.
std::string TextProblem(const std::string& s) {
  // This test comes first because CodePoints relies on it. The messages start in lower case and
  // have no full stop, as the callers put the place before them and the stop after.
  if (!IsValidUtf8(s)) return "δεν είναι κείμενο UTF-8";
  const std::vector<char32_t> cps = CodePoints(s);
  // The limit counts characters, not bytes: 80 Greek letters take 160 bytes and still pass.
  if (cps.size() > kMaxExerciseText)
    return "έχει " + std::to_string(cps.size()) + " χαρακτήρες· το πολύ " + std::to_string(kMaxExerciseText);
  for (char32_t c : cps)
    if (Hidden(c)) return "έχει χαρακτήρα ελέγχου ή αόρατο σημάδι (όπως αλλαγή γραμμής ή στηλοθέτη)";
  return "";
}

// Checks the part of a path below its fixed folder, one step between slashes at a time.
// "animals/cat.png" passes; "../cat.png", "a//cat.png", "c:cat.png" and a step with a space at
// either end do not.
bool SafeSteps(const std::string& rest) {
  if (rest.empty() || rest.back() == '/') return false;
  size_t from = 0;
  // The last step sets slash to the size, so from becomes size + 1 and ends the loop.
  while (from <= rest.size()) {
    size_t slash = rest.find('/', from);
    if (slash == std::string::npos) slash = rest.size();
    const std::string step = rest.substr(from, slash - from);
    // The empty test must stay in front: front() and back() need at least one character.
    if (step.empty() || step == "." || step == ".." || step.find('\\') != std::string::npos ||
        step.find(':') != std::string::npos || step.front() == ' ' || step.back() == ' ')
      return false;
    from = slash + 1;
  }
  return TextProblem(rest).empty();
}

// The text must be longer than the ending, so ".png" alone does not count as ending in ".png".
bool EndsWith(const std::string& s, const char* end) {
  const std::string e = end;
  return s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// rfind with position 0 tries only the start of the path, so the folder must be its prefix.
// Endings are compared byte by byte: ".PNG" is not ".png".
bool Under(const std::string& path, const char* folder, std::initializer_list<const char*> ends) {
  const std::string f = folder;
  if (path.rfind(f, 0) != 0) return false;
  bool ending = false;
  for (const char* e : ends)
    ending = ending || EndsWith(path, e);
  return ending && SafeSteps(path.substr(f.size()));
}

// Keyed by the column names that ExerciseKind carries. A column renamed there without a change
// here shows its English name in the messages.
const std::map<std::string, const char*>& GreekColumns() {
  static const std::map<std::string, const char*> names = {{"picture", "εικόνα"},
                                                           {"word", "λέξη"},
                                                           {"first", "πρώτη λέξη"},
                                                           {"second", "δεύτερη λέξη"},
                                                           {"sound", "ήχος"},
                                                           {"first picture", "πρώτη εικόνα"},
                                                           {"second picture", "δεύτερη εικόνα"},
                                                           {"question", "ερώτηση"},
                                                           {"right answer", "σωστή απάντηση"},
                                                           {"wrong answer", "λάθος απάντηση"},
                                                           {"group", "ομάδα"}};
  return names;
}

// Built from ExerciseKinds, so a kind added there also appears in the unknown-kind message.
std::string KindList() {
  std::string out;
  for (const ExerciseKind& k : ExerciseKinds())
    out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

// The place of a row's cell in a message: «γραμμή 3, στήλη 2 (λέξη)».
std::string CellPlace(const ExerciseKind& kind, size_t row, size_t column) {
  // Rows and columns count from 0 in the code and from 1 in the message.
  return "Γραμμή " + std::to_string(row + 1) + ", στήλη " + std::to_string(column + 1) + " (" +
         GreekColumnName(kind, column) + ")";
}

// Takes each row through its shape, then the text of its cells, then what each column demands.
// Accepted rows go to `out` as it proceeds, so after a complaint `out` may hold the earlier rows
// and the caller must drop them.
std::string ReadRows(const ExerciseKind& kind, const Json& rows, const std::set<std::string>& own,
                     std::vector<ExerciseRow>& out) {
  if (!rows.is_array()) return "Το «rows» πρέπει να είναι λίστα γραμμών.";
  if (rows.empty()) return "Η άσκηση δεν έχει γραμμές: χρειάζεται μία τουλάχιστον.";
  if (rows.size() > kMaxExerciseRows)
    return "Η άσκηση έχει " + std::to_string(rows.size()) + " γραμμές· το πολύ " +
           std::to_string(kMaxExerciseRows) + ".";
  const size_t columns = kind.columns.size();
  for (size_t r = 0; r < rows.size(); ++r) {
    const Json& row = rows[r];
    const std::string place = "Γραμμή " + std::to_string(r + 1);
    if (!row.is_array()) return place + ": πρέπει να είναι λίστα κειμένων.";
    // More cells than fixed columns are accepted only when the kind names moreColumns; fewer are
    // fine at this point.
    if (row.size() > columns && !*kind.moreColumns)
      return place + ": έχει " + std::to_string(row.size()) + " στήλες· το είδος «" + kind.greekName +
             "» έχει " + std::to_string(columns) + ".";
    // The row limit also serves as the limit on cells in a row, for kinds with open-ended columns.
    if (row.size() > kMaxExerciseRows) return place + ": έχει πάρα πολλές στήλες.";
    ExerciseRow kept;
    kept.line = static_cast<int>(r + 1);
    for (size_t c = 0; c < row.size(); ++c) {
      if (!row[c].is_string()) return CellPlace(kind, r, c) + ": πρέπει να είναι κείμενο.";
      // Trimming before the check means a line break at the end of a cell is dropped, while one in
      // the middle is reported.
      const std::string cell = Trim(row[c].get<std::string>());
      if (std::string why = TextProblem(cell); !why.empty()) return CellPlace(kind, r, c) + ": " + why + ".";
      kept.cells.push_back(cell);
    }
    // Short rows are padded with empty cells. A missing required cell is then reported as empty,
    // and the scene builders can index the fixed columns without checking the size.
    if (kept.cells.size() < columns) kept.cells.resize(columns);
    for (size_t c = 0; c < kept.cells.size(); ++c) {
      const std::string& cell = kept.cells[c];
      // Cells past the fixed columns are never required, so an empty extra cell is kept as it is.
      const bool required = c < columns ? kind.columns[c].required : false;
      if (cell.empty()) {
        if (required) return CellPlace(kind, r, c) + ": είναι κενή.";
        continue;
      }
      // An own file must match the trimmed cell exactly; it is the only way past the built-in
      // folder rules below.
      const bool ownFile = own.count(cell) > 0;
      if (kind.Picture(c) && !IsBuiltInPicture(cell) && !ownFile)
        return CellPlace(kind, r, c) + ": «" + cell +
               "» δεν είναι εικόνα της βιβλιοθήκης (common/pictures/…/ΟΝΟΜΑ.png) ούτε δική σου εικόνα.";
      if (kind.Sound(c) && !IsBuiltInSound(cell) && !ownFile)
        return CellPlace(kind, r, c) + ": «" + cell +
               "» δεν είναι ήχος της βιβλιοθήκης (common/sounds/…/ΟΝΟΜΑ.wav) ούτε δική σου ηχογράφηση.";
      // Picture cells are exempt because paths contain slashes. The other cells of these kinds
      // become object names or panel ids, and a "/" in a word would split its path
      // "Canvas/Pieces/WORD" in the wrong place.
      if (!kind.Matching() && !kind.Picture(c) && !UsableAsObjectName(cell))
        return CellPlace(kind, r, c) + ": «" + cell + "»: δεν μπορεί να έχει «/» ούτε αγκύλες «[ ]».";
    }
    out.push_back(std::move(kept));
  }
  return "";
}

// The complete set of fields the data may have. A new field must be added here as well as read, or
// ParseExerciseData refuses it as unknown.
const std::set<std::string>& Keys() {
  static const std::set<std::string> keys = {"v", "kind", "title", "instruction", "clock", "levels", "rows"};
  return keys;
}

// Reads the three numbers in the order first, step, most, and stops at the first problem; `levels`
// may then be partly filled, so it counts only when no complaint comes back.
std::string ReadLevels(const Json& j, ExerciseLevels& levels) {
  if (!j.is_object()) return "Το «levels» πρέπει να είναι {\"first\", \"step\", \"most\"}.";
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "first" && it.key() != "step" && it.key() != "most")
      return "Το «levels» δεν ξέρει το «" + it.key() + "» (ξέρει first, step, most).";
  // The two arrays run in parallel: fields[k] receives the value called names[k].
  int* fields[] = {&levels.first, &levels.step, &levels.most};
  const char* names[] = {"first", "step", "most"};
  for (int k = 0; k < 3; ++k) {
    if (!j.contains(names[k]) || !j[names[k]].is_number_integer())
      return std::string("Το «levels» θέλει ακέραιο «") + names[k] + "».";
    const long v = j[names[k]].get<long>();
    // Only the step may be 0, which keeps the number of pairs the same from level to level.
    const long low = k == 1 ? 0 : 1;
    // The range is tested on the long value, before it is narrowed to int.
    if (v < low || v > kMaxLevelPairs)
      return std::string("Το «levels.") + names[k] + "» πρέπει να είναι από " + std::to_string(low) + " ως " +
             std::to_string(kMaxLevelPairs) + ".";
    *fields[k] = static_cast<int>(v);
  }
  // First 4 with most 3 is refused; first 4 with most 4 is accepted.
  if (levels.most < levels.first)
    return "Το «levels.most» δεν μπορεί να είναι μικρότερο από το «levels.first».";
  return "";
}

}  // namespace

// An empty cell counts as usable here; ReadRows deals with empty cells before it asks.
bool UsableAsObjectName(const std::string& cell) {
  return cell.find_first_of("/[]") == std::string::npos;
}

// Judges the form of the path only and does not look for the file on disk.
bool IsBuiltInPicture(const std::string& path) {
  return Under(path, "common/pictures/", {".png"});
}

bool IsBuiltInSound(const std::string& path) {
  return Under(path, "common/sounds/", {".wav", ".ogg"});
}

// Columns past the fixed ones have no entry of their own, so they share one name, that of the
// wrong answers in a "choices" row.
std::string GreekColumnName(const ExerciseKind& kind, size_t column) {
  if (column >= kind.columns.size()) return "λάθος απάντηση";
  auto it = GreekColumns().find(kind.columns[column].name);
  return it == GreekColumns().end() ? kind.columns[column].name : it->second;
}

// The order of the checks decides which message appears. The version is tested before unknown
// fields, so data from a newer game is reported as newer rather than as having a strange field.
ParsedExercise ParseExerciseData(const Json& j, const std::set<std::string>& ownFiles) {
  ParsedExercise out;
  // Returns a copy of `out` whose data is still unset, because out.data is assigned only after the
  // last check.
  auto fail = [&](std::string why) {
    out.error = std::move(why);
    return out;
  };
  if (!j.is_object()) return fail("Τα δεδομένα της άσκησης πρέπει να είναι αντικείμενο JSON.");
  // A scene names objects, components and operations: it is never taken in place of the data.
  if (j.contains("objects") || j.contains("scene") || j.contains("$schema") || j.contains("template"))
    return fail(
        "Αυτό είναι αρχείο σκηνής, όχι δεδομένα άσκησης: ένας σύνδεσμος ή ένα αρχείο .askisi "
        "φέρνει μόνο το είδος, τα κείμενα και τις εικόνες μιας άσκησης.");
  if (!j.contains("v") || !j["v"].is_number_integer())
    return fail("Λείπει η έκδοση («v») των δεδομένων της άσκησης.");
  if (j["v"].get<long>() > kExerciseDataVersion)
    return fail("Η άσκηση φτιάχτηκε με νεότερη έκδοση (" + std::to_string(j["v"].get<long>()) +
                ")· άνοιξέ τη με νεότερη έκδοση του παιχνιδιού.");
  // Newer versions were answered above, so this catches 0 and negative numbers while the current
  // version is 1.
  if (j["v"].get<long>() != kExerciseDataVersion)
    return fail("Άγνωστη έκδοση δεδομένων («v»: " + j["v"].dump() + ").");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!Keys().count(it.key()))
      return fail("Τα δεδομένα της άσκησης έχουν άγνωστο πεδίο «" +
                  (IsValidUtf8(it.key()) ? it.key().substr(0, kMaxExerciseText) : std::string("?")) + "».");
  ExerciseData data;
  if (!j.contains("kind") || !j["kind"].is_string()) return fail("Λείπει το είδος της άσκησης («kind»).");
  const ExerciseKind* kind = FindExerciseKind(j["kind"].get<std::string>());
  if (!kind) {
    // The unknown name is quoted back only if it passes TextProblem; otherwise the message shows
    // "?", so hidden characters do not reach the screen.
    const std::string k = j["kind"].get<std::string>();
    return fail("Άγνωστο είδος άσκησης «" + (TextProblem(k).empty() ? k : std::string("?")) +
                "»· τα είδη είναι: " + KindList() + ".");
  }
  data.kind = kind->name;
  if (!j.contains("title") || !j["title"].is_string()) return fail("Λείπει ο τίτλος της άσκησης («title»).");
  data.title = Trim(j["title"].get<std::string>());
  if (data.title.empty()) return fail("Ο τίτλος της άσκησης είναι κενός.");
  if (std::string why = TextProblem(data.title); !why.empty()) return fail("Ο τίτλος " + why + ".");
  if (j.contains("instruction")) {
    if (!j["instruction"].is_string()) return fail("Η οδηγία («instruction») πρέπει να είναι κείμενο.");
    data.instruction = Trim(j["instruction"].get<std::string>());
    if (std::string why = TextProblem(data.instruction); !why.empty()) return fail("Η οδηγία " + why + ".");
  }
  if (j.contains("clock")) {
    // A clock on a kind without one is an error rather than being ignored; levels below follow the
    // same rule.
    if (!kind->Matching()) return fail("Το είδος «" + std::string(kind->greekName) + "» δεν έχει ρολόι.");
    // The integer test must come first, as the comparisons convert the value. Both limits are
    // allowed: 10 and 600 pass, 9 and 601 do not.
    if (!j["clock"].is_number_integer() || j["clock"].get<long>() < kMinClockSeconds ||
        j["clock"].get<long>() > kMaxClockSeconds)
      return fail("Το ρολόι («clock») πρέπει να είναι δευτερόλεπτα από " + std::to_string(kMinClockSeconds) +
                  " ως " + std::to_string(kMaxClockSeconds) + ".");
    data.clock = static_cast<int>(j["clock"].get<long>());
  }
  if (j.contains("levels")) {
    if (!kind->Matching()) return fail("Το είδος «" + std::string(kind->greekName) + "» δεν έχει επίπεδα.");
    ExerciseLevels levels;
    if (std::string why = ReadLevels(j["levels"], levels); !why.empty()) return fail(why);
    data.levels = levels;
  }
  if (!j.contains("rows")) return fail("Λείπουν οι γραμμές της άσκησης («rows»).");
  // The rows need the kind, whose columns say how each cell is judged.
  if (std::string why = ReadRows(*kind, j["rows"], ownFiles, data.rows); !why.empty()) return fail(why);
  out.data = std::move(data);
  return out;
}

// Optional parts are written only when set, and the parser accepts their absence, so leaving them
// out loses nothing.
Json ExerciseDataJson(const ExerciseData& data) {
  Json j = {{"v", kExerciseDataVersion}, {"kind", data.kind}, {"title", data.title}};
  if (!data.instruction.empty()) j["instruction"] = data.instruction;
  if (data.clock) j["clock"] = *data.clock;
  if (data.levels)
    j["levels"] = {{"first", data.levels->first}, {"step", data.levels->step}, {"most", data.levels->most}};
  Json rows = Json::array();
  for (const ExerciseRow& r : data.rows) {
    std::vector<std::string> cells = r.cells;
    // Only empty cells at the end are dropped, as ReadRows pads them back: {"a", "b", ""} is
    // written as ["a", "b"], while {"", "b"} keeps its empty first cell.
    while (!cells.empty() && cells.back().empty())
      cells.pop_back();
    rows.push_back(cells);
  }
  j["rows"] = rows;
  return j;
}

MadeExercise MakeExerciseFromJson(const Json& j, const std::string& scene,
                                  const std::filesystem::path& content,
                                  const std::set<std::string>& ownFiles) {
  MadeExercise out;
  ParsedExercise parsed = ParseExerciseData(j, ownFiles);
  if (!parsed.data) {
    out.error = parsed.error;
    return out;
  }
  RowProblem problem;
  out.scene = MakeExerciseScene(*parsed.data, scene, content, problem);
  if (!out.scene) out.error = GreekRowProblem(problem);
  // Moved only after MakeExerciseScene has read it. The data is returned even when the scene
  // failed, so `data` and `error` can both be set; `scene` tells whether it worked.
  out.data = std::move(parsed.data);
  return out;
}

}  // namespace askisi
