// `askisi new`: pair lists in, a scene file out.
#include "app/commands/NewExercise.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/core/TextForms.h"
#include "engine/reflect/Value.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/storage/TextFile.h"
#include "game/authoring/ExerciseData.h"

namespace askisi {
namespace fs = std::filesystem;
namespace {

constexpr size_t kMaxPairFileBytes = 4 << 20;

// Why a text for the scene is not UTF-8 ("" when it is): the byte found and where in the text.
std::string NotUtf8(std::string_view s) {
  const size_t at = FindInvalidUtf8(s);
  if (at == std::string::npos) return "";
  static const char* hex = "0123456789ABCDEF";
  const unsigned char c = static_cast<unsigned char>(s[at]);
  return std::string("is not UTF-8 text (byte ") + hex[c >> 4] + hex[c & 15] + " at byte " +
         std::to_string(at + 1) + ")";
}

// The separator of the header line: a tab when it has one, else the one of ';' and ',' found
// outside quotes. A header with both is refused: a spreadsheet saving with either quotes only the
// cells that hold it, so either could be the separator and the other part of a name.
char SeparatorOf(const std::string& text) {
  bool semicolon = false, comma = false, quoted = false;
  for (size_t i = 0; i < text.size() && (quoted || text[i] != '\n'); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\t') return '\t';
    semicolon = semicolon || c == ';';
    comma = comma || c == ',';
  }
  if (semicolon && comma)
    throw PairFileError{1,
                        "the header row holds both ';' and ',', so it is not clear which one separates the "
                        "columns: put the header cell that holds the other one in quotes, or save the sheet "
                        "as tab-separated text"};
  return semicolon ? ';' : ',';
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The end of the JSON value that starts at `at` (an array or object), strings skipped.
size_t ValueEnd(const std::string& s, size_t at) {
  int depth = 0;
  for (size_t i = at; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (--depth == 0) return i + 1;
    }
  }
  return std::string::npos;
}

// Where the value of `"key":` starts (after the colon and spaces), or npos.
size_t ValueStart(const std::string& s, const std::string& key, size_t from = 0) {
  size_t k = s.find("\"" + key + "\"", from);
  if (k == std::string::npos) return k;
  size_t colon = s.find(':', k);
  return colon == std::string::npos ? colon : s.find_first_not_of(" \t\r\n", colon + 1);
}

std::string IndentAt(const std::string& s, size_t at) {
  size_t lineStart = s.rfind('\n', at);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  size_t e = s.find_first_not_of(" ", lineStart);
  return s.substr(lineStart, e - lineStart);
}

bool ValidSceneName(const std::string& n) {
  if (n.empty() || n.size() > 64) return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

using Ordered = nlohmann::ordered_json;

// The object of the document that has a child named `name`, or null.
const Ordered* ParentOf(const Ordered& j, const std::string& name) {
  if (j.is_object() && j.contains("children") && j["children"].is_array())
    for (auto& c : j["children"])
      if (c.is_object() && c.value("name", "") == name) return &j;
  if (j.is_object() || j.is_array())
    for (auto& v : j)
      if (const Ordered* found = ParentOf(v, name)) return found;
  return nullptr;
}

// Whether the scene a menu button loads is one a child plays from: an exercise (a scene of
// `exercises`) or a topic screen (TP_), which lists exercises.
bool LeadsToExercises(const std::string& scene, const std::vector<std::string>& exercises) {
  return scene.rfind("TP_", 0) == 0 ||
         std::find(exercises.begin(), exercises.end(), scene) != exercises.end();
}

// The name of the last button of the group that holds `templateScene`'s button which loads an
// exercise or a topic screen: the new button goes after it, so that buttons that are no exercise
// (the learner's name, the reviews, the high scores) stay where they were. The copied button itself
// when the group has none.
std::string LastExerciseButton(const Ordered& menu, const std::string& templateScene,
                               const std::vector<std::string>& exercises) {
  std::string last = templateScene;
  const Ordered* group = ParentOf(menu, templateScene);
  if (!group) return last;
  for (auto& button : (*group)["children"]) {
    if (!button.is_object() || !button.contains("components") || !button["components"].is_array()) continue;
    for (auto& c : button["components"])
      if (c.is_object() && c.value("type", "") == "Zorbel.ZRBLoadLevel" && c.contains("levelName") &&
          c["levelName"].is_string() && LeadsToExercises(c["levelName"].get<std::string>(), exercises))
        last = button.value("name", last);
  }
  return last;
}

// The name of the last button of the menu's group of topic tiles (the buttons that load a TP_ scene),
// or empty when the menu has none.
std::string LastTopicTile(const Ordered& j) {
  if (j.is_object() && j.contains("children") && j["children"].is_array()) {
    std::string last;
    for (auto& button : j["children"])
      if (button.is_object() && button.contains("components") && button["components"].is_array())
        for (auto& c : button["components"])
          if (c.is_object() && c.value("type", "") == "Zorbel.ZRBLoadLevel" && c.contains("levelName") &&
              c["levelName"].is_string() && c["levelName"].get<std::string>().rfind("TP_", 0) == 0)
            last = button.value("name", last);
    if (!last.empty()) return last;
  }
  if (j.is_object() || j.is_array())
    for (auto& v : j)
      if (std::string found = LastTopicTile(v); !found.empty()) return found;
  return "";
}

// The menu's text with a copy of the menu button of `templateScene` for the new scene, put in as
// text after the last exercise button, so that the rest of the menu file stays as it was. A button
// the menu already has for the scene (from an earlier run) is kept as it is: `existed`, and `text`
// is the menu as it was. Empty on success, else why not.
std::string MenuWithButton(const std::string& menuFile, const std::string& templateScene,
                           const std::vector<std::string>& exercises, const std::string& scene,
                           const std::string& label, std::string& text, bool& existed) {
  existed = false;
  Ordered parsed;
  try {
    text = ReadAllText(menuFile, 16 << 20);
    parsed = Ordered::parse(text);
  } catch (const TextFileError& e) {
    return "cannot read the menu " + menuFile + ": " + e.reason();
  } catch (const Ordered::parse_error& e) {
    return menuFile + " is not valid JSON (" + e.what() + ")";
  }
  // A menu of topics lists the shipped exercises on the topic screens, not itself: the new button is
  // then a copy of the last topic tile, after which it goes, so that it is on the menu all the same.
  std::string source = templateScene;
  size_t nameAt = text.find("\"name\": \"" + source + "\"");
  if (nameAt == std::string::npos) {
    source = LastTopicTile(parsed);
    nameAt = source.empty() ? std::string::npos : text.find("\"name\": \"" + source + "\"");
  }
  if (nameAt == std::string::npos) return menuFile + ": no menu button named " + templateScene + " to copy";
  if (text.find("\"name\": \"" + scene + "\"") != std::string::npos) {
    existed = true;
    return "";
  }
  size_t open = text.rfind('{', nameAt);
  size_t end = ValueEnd(text, open);
  if (open == std::string::npos || end == std::string::npos)
    return menuFile + ": cannot find the end of " + source;
  std::string button = text.substr(open, end - open);
  const std::string after = LastExerciseButton(parsed, source, exercises);
  if (after != source) {
    const size_t afterAt = text.find("\"name\": \"" + after + "\"");
    const size_t afterOpen = afterAt == std::string::npos ? afterAt : text.rfind('{', afterAt);
    const size_t afterEnd = afterOpen == std::string::npos ? afterOpen : ValueEnd(text, afterOpen);
    if (afterEnd == std::string::npos) return menuFile + ": cannot find the end of " + after;
    open = afterOpen;
    end = afterEnd;
  }
  auto replaceAll = [&](const std::string& from, const std::string& to) {
    for (size_t p = button.find(from); p != std::string::npos; p = button.find(from, p + to.size()))
      button.replace(p, from.size(), to);
  };
  // Every mention of the copied scene in the button (its name, paths, the scene it loads, keys
  // named after it) names the new scene; then the label's text is the title.
  replaceAll(source, scene);
  // A topic tile's picture is its topic's: the exercise's button goes without it.
  if (source != templateScene)
    if (size_t pictureAt = button.find("\"name\": \"Picture\""); pictureAt != std::string::npos) {
      const size_t pictureOpen = button.rfind('{', pictureAt);
      const size_t pictureEnd = ValueEnd(button, pictureOpen);
      const size_t comma =
          pictureEnd == std::string::npos ? pictureEnd : button.find_first_not_of(" \n", pictureEnd);
      if (comma != std::string::npos && button[comma] == ',') {
        const size_t next = button.find_first_not_of(" \n", comma + 1);
        button.erase(pictureOpen, next - pictureOpen);
      }
    }
  size_t labelAt = button.find("\"name\": \"Text\"");
  size_t textAt = labelAt == std::string::npos ? labelAt : ValueStart(button, "text", labelAt);
  if (textAt != std::string::npos && button[textAt] == '"') {
    size_t close = button.find('"', textAt + 1);
    while (close != std::string::npos && button[close - 1] == '\\')
      close = button.find('"', close + 1);
    button.replace(textAt, close + 1 - textAt, Json(label).dump());
  }
  text.insert(end, ",\n" + IndentAt(text, open) + button);
  try {
    Json again = Json::parse(text);
    (void)again;
  } catch (const Json::parse_error& e) {
    return menuFile + ": the menu with the new button is not valid JSON (" + e.what() + ")";
  }
  return "";
}

// The index of the quote that closes the JSON string opening at `at`, or npos.
size_t StringEnd(const std::string& s, size_t at) {
  for (size_t i = at + 1; i < s.size(); ++i) {
    if (s[i] == '\\')
      ++i;
    else if (s[i] == '"')
      return i;
  }
  return std::string::npos;
}

// Where the value of the member `key` of the object opening at `open` starts, or npos; the
// members of objects inside it do not count.
size_t MemberValue(const std::string& s, size_t open, const std::string& key) {
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      size_t e = StringEnd(s, i);
      if (e == std::string::npos) return e;
      if (depth == 1 && e - i - 1 == key.size() && s.compare(i + 1, key.size(), key) == 0) {
        size_t colon = s.find_first_not_of(" \t\r\n", e + 1);
        if (colon != std::string::npos && s[colon] == ':') return s.find_first_not_of(" \t\r\n", colon + 1);
      }
      i = e;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return std::string::npos;
    }
  }
  return std::string::npos;
}

// The opening brace of the first object in the text with "type": `type`, or npos.
size_t ObjectOfType(const std::string& s, const std::string& type) {
  const std::string value = "\"" + type + "\"";
  std::vector<size_t> open;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      size_t e = StringEnd(s, i);
      if (e == std::string::npos) return e;
      if (!open.empty() && s[open.back()] == '{' && s.compare(i, e + 1 - i, value) == 0) {
        size_t colon = s.find_last_not_of(" \t\r\n", i - 1);
        size_t key = colon == std::string::npos || s[colon] != ':' ? std::string::npos
                                                                   : s.find_last_not_of(" \t\r\n", colon - 1);
        if (key != std::string::npos && key >= 5 && s.compare(key - 5, 6, "\"type\"") == 0)
          return open.back();
      }
      i = e;
    } else if (c == '{' || c == '[') {
      open.push_back(i);
    } else if ((c == '}' || c == ']') && !open.empty()) {
      open.pop_back();
    }
  }
  return std::string::npos;
}

// The spans [begin, end) of the elements of the JSON array opening at `at`.
std::vector<std::pair<size_t, size_t>> Elements(const std::string& s, size_t at) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t i = at + 1;
  while (i < s.size()) {
    i = s.find_first_not_of(" \t\r\n,", i);
    if (i == std::string::npos || s[i] == ']') break;
    size_t end = s[i] == '{' || s[i] == '[' ? ValueEnd(s, i)
                 : s[i] == '"'              ? StringEnd(s, i) + 1
                                            : s.find_first_of(",]", i);
    if (end == std::string::npos || end == 0) break;
    if (s[i] != '{' && s[i] != '[' && s[i] != '"') end = s.find_last_not_of(" \t\r\n", end - 1) + 1;
    out.push_back({i, end});
    i = end;
  }
  return out;
}

// The first object of the document, in the order of its text, whose "type" is `type`.
Ordered* FirstOfType(Ordered& j, const std::string& type) {
  if (j.is_object() && j.contains("type") && j["type"] == type) return &j;
  if (j.is_object() || j.is_array())
    for (auto& v : j)
      if (Ordered* found = FirstOfType(v, type)) return found;
  return nullptr;
}

// A title entry laid out like `model` (an entry of the same table): its "scene" and "title"
// strings replaced, the rest (spacing, line ends, member order) as it was.
std::string EntryLike(const std::string& model, const std::string& scene, const std::string& title) {
  std::string out = model;
  for (auto [key, value] : {std::pair{"title", title}, std::pair{"scene", scene}}) {
    size_t at = MemberValue(out, 0, key);
    size_t end = at == std::string::npos || out[at] != '"' ? std::string::npos : StringEnd(out, at);
    if (end == std::string::npos)
      return "{\"scene\": " + Ordered(scene).dump() + ", \"title\": " + Ordered(title).dump() + "}";
    out.replace(at, end + 1 - at, Ordered(value).dump());
  }
  return out;
}

// Checks every row of the table for the kind's required columns and keeps it as a Pair. Empty on
// success, else why not (the file, the row's line, the pair's number and the column).
std::string ReadPairs(const ExerciseKind& kind, const PairTable& table, const std::string& pairsFile,
                      std::vector<ExerciseRow>& rows) {
  size_t required = 0;
  for (auto& c : kind.columns)
    if (c.required) ++required;
  if (table.header.size() < required)
    return pairsFile + ":1: the header row has " + std::to_string(table.header.size()) + " column(s); a " +
           kind.name + " list needs " + std::to_string(required) + ": " + ExerciseColumnList(kind);
  if (table.rows.empty()) return pairsFile + ": only a header row; add one row per pair under it";
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const auto& row = table.rows[i];
    ExerciseRow p{row.line, row.cells};
    if (p.cells.size() < kind.columns.size()) p.cells.resize(kind.columns.size());
    for (size_t c = 0; c < kind.columns.size(); ++c)
      if (kind.columns[c].required && p.cells[c].empty())
        return pairsFile + ":" + std::to_string(row.line) + ": pair " + std::to_string(i + 1) + " has no " +
               kind.columns[c].name + " (column " + std::to_string(c + 1) +
               " of: " + ExerciseColumnList(kind) + ")";
    // Drag-and-drop pieces and panels are named after their words, and object paths split at '/'.
    for (size_t c = 0; c < kind.columns.size(); ++c)
      if (!kind.Matching() && !kind.Picture(c) && !UsableAsObjectName(p.cells[c]))
        return pairsFile + ":" + std::to_string(row.line) + ": pair " + std::to_string(i + 1) + ": the " +
               kind.columns[c].name + " '" + p.cells[c] +
               "' names a piece or a group on the screen, so it cannot hold '/', '[' or ']'";
    rows.push_back(std::move(p));
  }
  return "";
}

}  // namespace

PairTable ReadPairTable(const std::string& input) {
  std::string text = input;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (Trim(text).empty())
    throw PairFileError{0, "the file is empty (expected a header row, then one row per pair)"};
  const char sep = SeparatorOf(text);
  std::vector<PairTable::Row> rows;
  PairTable::Row row;
  std::string cell;
  int line = 1;
  row.line = 1;
  bool quoted = false, wasQuoted = false;
  int quoteLine = 0;
  auto endCell = [&] {
    row.cells.push_back(wasQuoted ? cell : Trim(cell));
    cell.clear();
    wasQuoted = false;
  };
  auto endRow = [&] {
    endCell();
    bool blank = true;
    for (auto& c : row.cells)
      if (!c.empty()) blank = false;
    if (!blank) rows.push_back(std::move(row));
    row = {};
    row.line = line;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        if (!(c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) cell += c;
      }
    } else if (c == '"' && Trim(cell).empty()) {
      quoted = wasQuoted = true;
      quoteLine = line;
      cell.clear();
    } else if (c == sep) {
      endCell();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    } else if (c == '\n') {
      ++line;
      endRow();
    } else {
      cell += c;
    }
  }
  if (quoted) throw PairFileError{quoteLine, "a quoted field is not closed (a \" is missing)"};
  endRow();
  PairTable t;
  if (rows.empty())
    throw PairFileError{0, "the file is empty (expected a header row, then one row per pair)"};
  // Every cell becomes text of the scene: each is checked here, before anything is made of it.
  for (const PairTable::Row& r : rows)
    for (size_t c = 0; c < r.cells.size(); ++c)
      if (std::string why = NotUtf8(r.cells[c]); !why.empty()) {
        const std::vector<std::string>& names = rows.front().cells;
        std::string column = "column " + std::to_string(c + 1);
        if (&r != &rows.front() && c < names.size() && NotUtf8(names[c]).empty() && !names[c].empty())
          column += " (" + names[c] + ")";
        throw PairFileError{r.line,
                            column + " " + why + ": save the sheet as \"CSV UTF-8\" or as UTF-8 text"};
      }
  t.header = rows.front().cells;
  t.rows.assign(rows.begin() + 1, rows.end());
  return t;
}

std::string NewExerciseKinds(const std::string& indent) {
  std::string out;
  for (auto& k : ExerciseKinds())
    out += indent + k.name + " (like " + k.shippedScene + "): " + ExerciseColumnList(k) + "\n" + indent +
           "    " + k.help + "\n";
  return out;
}

// The text of the progress scene `file` with the title, as SetProgressTitle makes it; `changed`
// false and the text as it was when the title is there already. Empty on success, else why not.
static std::string ProgressTextWithTitle(const std::string& file, const std::string& scene,
                                         const std::string& title, std::string& text, bool& changed) {
  changed = false;
  Ordered doc;
  try {
    text = ReadAllText(file, 16 << 20);
    doc = Ordered::parse(text);
  } catch (const TextFileError& e) {
    return "cannot read " + file + ": " + e.reason();
  } catch (const Ordered::parse_error& e) {
    return file + " is not valid JSON (" + e.what() + ")";
  }
  // The change made to the parsed file, for comparing with the text's once that is made.
  Ordered expected = doc;
  Ordered* screen = FirstOfType(expected, "ProgressScreen");
  const size_t open = ObjectOfType(text, "ProgressScreen");
  if (!screen || open == std::string::npos)
    return file + ": no ProgressScreen component with a \"titles\" table";
  if (screen->contains("titles") && !(*screen)["titles"].is_array())
    return file + ": the ProgressScreen's \"titles\" is not a list";
  Ordered entry = {{"scene", scene}, {"title", title}};
  // The file's indent step: how much deeper the component's members are than its brace.
  const size_t inner = IndentAt(text, MemberValue(text, open, "type")).size(),
               outer = IndentAt(text, open).size();
  const std::string step(inner > outer ? inner - outer : 2, ' ');
  const size_t list = MemberValue(text, open, "titles");
  if (list == std::string::npos) {
    // No table yet: one after the component's last member, on its own line if members are.
    size_t close = ValueEnd(text, open) - 1;
    size_t last = text.find_last_not_of(" \t\r\n", close - 1);
    size_t first = text.find_first_not_of(" \t\r\n", open + 1);
    bool lines = text.find('\n', open) < first;
    std::string key = IndentAt(text, first);
    std::string table =
        lines ? ",\n" + key + "\"titles\": [\n" + key + step + OneLineJson(entry) + "\n" + key + "]"
              : ", \"titles\": [" + OneLineJson(entry) + "]";
    text.insert(last + 1, table);
    (*screen)["titles"] = Ordered::array({entry});
  } else {
    auto items = Elements(text, list);
    Ordered& titles = (*screen)["titles"];
    size_t k = 0;
    while (k < titles.size() && !(titles[k].is_object() && titles[k].value("scene", "") == scene))
      ++k;
    if (k < titles.size()) {
      if (titles[k].value("title", "") == title) return "";
      if (k >= items.size()) return file + ": cannot find the title of " + scene + " in the text";
      auto [b, e] = items[k];
      text.replace(b, e - b, EntryLike(text.substr(b, e - b), scene, title));
      titles[k]["title"] = title;
    } else if (items.empty()) {
      std::string key = IndentAt(text, list);
      size_t close = text.find(']', list);
      text.replace(list, close + 1 - list, "[\n" + key + step + OneLineJson(entry) + "\n" + key + "]");
      titles.push_back(entry);
    } else {
      // After the last entry, laid out like the first and as far from it as the first two are.
      auto [b, e] = items.front();
      std::string gap = items.size() > 1            ? text.substr(e, items[1].first - e)
                        : text.find('\n', list) < b ? ",\n" + IndentAt(text, b)
                                                    : std::string(", ");
      text.insert(items.back().second, gap + EntryLike(text.substr(b, e - b), scene, title));
      titles.push_back(entry);
    }
  }
  try {
    if (Ordered::parse(text) != expected)
      return file + ": the table with the new title does not read back as it should";
  } catch (const Ordered::parse_error& e) {
    return file + ": the table with the new title is not valid JSON (" + e.what() + ")";
  }
  changed = true;
  return "";
}

std::vector<std::string> NewExerciseKindNames() {
  std::vector<std::string> names;
  for (auto& k : ExerciseKinds())
    names.push_back(k.name);
  return names;
}

std::string SetProgressTitle(const std::string& file, const std::string& scene, const std::string& title,
                             bool& changed) {
  std::string text;
  if (std::string why = ProgressTextWithTitle(file, scene, title, text, changed); !why.empty() || !changed)
    return why;
  try {
    WriteUserFile(file, text);
  } catch (const std::exception& e) {
    changed = false;
    return e.what();
  }
  return "";
}

namespace {

// A result that wrote nothing: what it meant to tell the teacher is gone with it.
NewExerciseResult Failed(NewExerciseResult r) {
  r.menuChanged = false;
  r.notes.clear();
  r.warnings.clear();
  return r;
}

// The menu button's text: --title, else the name without MP_ or DD_, its _ as spaces.
std::string LabelOf(const NewExerciseOptions& o) {
  if (!o.title.empty()) return o.title;
  std::string label = o.name.rfind("MP_", 0) == 0 || o.name.rfind("DD_", 0) == 0 ? o.name.substr(3) : o.name;
  std::replace(label.begin(), label.end(), '_', ' ');
  return label;
}

// The kind, the name and the texts given on the command line, before anything is read or written.
std::string CheckOptions(const NewExerciseOptions& o, const ExerciseKind*& kind) {
  kind = FindExerciseKind(o.kind);
  if (!kind) return "unknown kind '" + o.kind + "'; the kinds and their columns:\n" + NewExerciseKinds();
  if (!ValidSceneName(o.name))
    return "the name '" + o.name +
           "' is not a scene name: use Latin letters, digits, _ and - (such as MP_Numbers)";
  for (auto [option, value] : {std::pair{"--title", &o.title}, std::pair{"--instruction", &o.instruction}})
    if (std::string why = NotUtf8(*value); !why.empty())
      return std::string("the text of ") + option + " " + why + " (the terminal's encoding should be UTF-8)";
  return "";
}

// The pair list read and checked for the kind: every cell UTF-8, every required column filled.
std::string ReadPairList(const NewExerciseOptions& o, const ExerciseKind& kind,
                         std::vector<ExerciseRow>& rows) {
  std::string pairText;
  try {
    pairText = ReadAllText(o.pairsFile, kMaxPairFileBytes);
  } catch (const TextFileError& e) {
    return "cannot read the pair list '" + o.pairsFile + "': " + e.reason();
  }
  PairTable table;
  try {
    table = ReadPairTable(pairText);
  } catch (const PairFileError& e) {
    return o.pairsFile + (e.line ? ":" + std::to_string(e.line) : "") + ": " + e.message;
  }
  return ReadPairs(kind, table, o.pairsFile, rows);
}

// The scenes of the content folder that are exercises (in a kind's folder), for the menu.
std::vector<std::string> ExerciseScenes(const ContentFolder& folder, const fs::path& content) {
  std::vector<std::string> out;
  for (const std::string& name : folder.SceneNames()) {
    const fs::path rel = folder.SceneFile(name).lexically_relative(content);
    const std::string top = rel.empty() ? "" : rel.begin()->string();
    for (const ExerciseKind& k : ExerciseKinds())
      if (top == k.folder) {
        out.push_back(name);
        break;
      }
  }
  return out;
}

// A name no scene of the content folder has (by its "scene" or by its file name): two scenes of one
// name keep either from loading.
std::string CheckNameFree(const ContentFolder& folder, const std::string& name, const fs::path& target) {
  if (fs::exists(target) || fs::is_symlink(target))
    return target.string() + " already exists; choose another name or remove it first";
  if (fs::path used = folder.SceneFile(name); !used.empty())
    return "the scene name '" + name + "' is taken by " + used.string() + "; choose another name";
  for (const fs::path& file : folder.SceneFiles())
    if (file.filename() == target.filename())
      return "the scene name '" + name + "' is taken by the file " + file.string() + "; choose another name";
  return "";
}

// The shipped exercise of the kind with the new name, pairs and instruction, as the file's text.
std::string SceneText(const NewExerciseOptions& o, const ExerciseKind& kind,
                      const std::vector<ExerciseRow>& rows, std::string& text) {
  ExerciseData data;
  data.kind = kind.name;
  data.instruction = o.instruction;
  data.rows = rows;
  RowProblem problem;
  const std::optional<OrderedJson> scene = MakeExerciseScene(data, o.name, fs::path(o.content), problem);
  if (!scene) return EnglishRowProblem(problem, o.pairsFile);
  text = SceneFileText(*scene, kind);
  return "";
}

// The menu button and the progress screen's title staged beside their files, with what to tell the
// teacher. Empty on success, else why not.
std::string StageMenuAndTitle(const NewExerciseOptions& o, const ExerciseKind& kind,
                              const ContentFolder& folder, UserFiles& files, NewExerciseResult& r) {
  const std::string progress = (fs::path(o.content) / "records" / "RC_Progress.scene.json").string();
  if (!o.menu) {
    r.notes.push_back("the progress screen shows it as " + o.name + "; for a title, add {\"scene\": \"" +
                      o.name + "\", \"title\": \"...\"} to \"titles\" in " + progress);
    return "";
  }
  const std::string menuFile = (fs::path(o.content) / "menu" / "CS_StartMenu.scene.json").string();
  std::string menu;
  bool existed = false;
  if (std::string why = MenuWithButton(menuFile, kind.shippedScene, ExerciseScenes(folder, o.content), o.name,
                                       LabelOf(o), menu, existed);
      !why.empty())
    return why;
  if (!existed) files.Stage(menuFile, menu);
  r.menuChanged = !existed;
  if (existed)
    r.notes.push_back("the start menu already has a button for " + o.name + "; it is left as it is");
  if (o.title.empty()) return "";
  std::string titled;
  bool changed = false;
  if (std::string why = ProgressTextWithTitle(progress, o.name, o.title, titled, changed); !why.empty()) {
    r.warnings.push_back(why + "; the progress screen will show the exercise as " + o.name);
  } else if (changed) {
    files.Stage(progress, titled);
    r.notes.push_back("the progress screen shows " + o.name + " as «" + o.title + "» (" + progress + ")");
  } else {
    r.notes.push_back("the progress screen already shows " + o.name + " as «" + o.title + "»");
  }
  return "";
}

}  // namespace

NewExerciseResult MakeNewExercise(const NewExerciseOptions& o) {
  NewExerciseResult r;
  const ExerciseKind* kind = nullptr;
  std::vector<ExerciseRow> rows;
  if (r.error = CheckOptions(o, kind); !r.error.empty()) return r;
  if (r.error = ReadPairList(o, *kind, rows); !r.error.empty()) return r;
  const fs::path dir = fs::path(o.content) / kind->folder;
  const fs::path target = dir / (o.name + ".scene.json");
  const ContentFolder folder(o.content);
  if (r.error = CheckNameFree(folder, o.name, target); !r.error.empty()) return r;
  std::string scene;
  if (r.error = SceneText(o, *kind, rows, scene); !r.error.empty()) return r;
  // Every file is written beside its place first, then all are moved into place, the new scene
  // first: a full disk or a refused file leaves the content folder as it was, and a retry starts
  // from there.
  try {
    UserFiles files;
    UserFileRules newFile;
    newFile.replace = false;
    files.Stage(target.string(), scene, newFile);
    if (r.error = StageMenuAndTitle(o, *kind, folder, files, r); !r.error.empty()) return Failed(r);
    files.Commit();
  } catch (const std::exception& e) {
    r.error = e.what();
    return Failed(r);
  }
  r.written = target.string();
  r.pairs = static_cast<int>(rows.size());
  r.ok = true;
  return r;
}

}  // namespace askisi
