// HighscoreTable: reading and writing the stored list, the display sort and the rows.
#include "game/highscore/HighscoreTable.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace {
// Keeps the high-score list as JSON text in the preference store and shows it as rows cloned from
// a template. The stored text is the source for both adding and drawing: an add reads the list,
// appends, writes it back and redraws, while a redraw reads it again and sorts its own copy, so
// the stored order is left alone. OnCreate finds the container and template that the rows need and
// fills an empty store from the built-in entries. Text that fails to parse is copied to a second
// key and replaced by those entries.
const char* const kTableKey = "highscoreTable";
const char* const kCorruptKey = "highscoreTable.corrupt";
const float kRowStep = 31.0f;

// Reads the stored text as a Highscores record: an object whose "highscoreEntryList" holds objects
// with an integer "score" and a text "name". Absent fields keep their defaults and other keys are
// ignored; anything else is unreadable and throws.
HighscoreTable::Highscores Parse(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text);
  if (!j.is_object()) throw std::runtime_error("the top level is not an object");
  HighscoreTable::Highscores out;
  auto list = j.find("highscoreEntryList");
  // A missing or null list gives a table without entries, which is still a table: OnCreate does
  // not fill it with the built-in ones.
  if (list == j.end() || list->is_null()) return out;
  if (!list->is_array()) throw std::runtime_error("\"highscoreEntryList\" is not a list");
  for (const nlohmann::json& e : *list) {
    if (!e.is_object()) throw std::runtime_error("an entry is not an object");
    HighscoreTable::HighscoreEntry entry;
    if (auto s = e.find("score"); s != e.end()) {
      // The range is tested before the conversion, which would narrow without complaint:
      // 3000000000 is refused instead of wrapping to a negative score. A score written as 5.0 is
      // refused as well, being a float in JSON.
      if (!s->is_number_integer() || *s < INT32_MIN || *s > INT32_MAX)
        throw std::runtime_error("a score is not a 32-bit integer");
      entry.score = s->get<int32_t>();
    }
    // A null name counts as absent and keeps the default, whereas a null score is refused above.
    if (auto n = e.find("name"); n != e.end() && !n->is_null()) {
      if (!n->is_string()) throw std::runtime_error("a name is not a text");
      entry.name = n->get<std::string>();
    }
    out.highscoreEntryList.push_back(std::move(entry));
  }
  return out;
}

void StoreTable(const HighscoreTable::Highscores& highscores) {
  askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
  store.SetString(kTableKey, HighscoreTable::ToJson(highscores));
  store.Save();
}

// A missing child and a child without the wanted component end in the same exception, so callers
// can use the reference without a null test.
template <class C>
C& ChildComponent(askisi::Placement& row, const char* child) {
  askisi::Placement* p = row.FindChild(child);
  C* c = p ? p->Owner().GetComponent<C>() : nullptr;
  if (!c)
    throw std::runtime_error(std::string("the high-score row template has no usable child \"") + child +
                             "\"");
  return *c;
}
}  // namespace

void HighscoreTable::HighscoreEntry::Describe(askisi::RecordDescriber<HighscoreEntry>& d) {
  d.Name("HighscoreTable.HighscoreEntry")
      .Field("score", &HighscoreEntry::score)
      .Field("name", &HighscoreEntry::name);
}

void HighscoreTable::Highscores::Describe(askisi::RecordDescriber<Highscores>& d) {
  d.Name("HighscoreTable.Highscores").Field("highscoreEntryList", &Highscores::highscoreEntryList);
}

std::vector<HighscoreTable::HighscoreEntry> HighscoreTable::DefaultBuiltInEntries() {
  return {{1000000, "KOV"}, {897621, "JOE"}, {872931, "DAV"},
          {785123, "CAT"},  {542024, "MAX"}, {68245, "AAA"}};
}

std::string HighscoreTable::RankText(int rank) const {
  // Rank 1 takes rankNames[0]; with three names, rank 4 falls through to the number and suffix.
  // The lower bound matters because rank 0 would pass the size test and then index with -1.
  if (rank >= 1 && static_cast<size_t>(rank) <= rankNames.size())
    return rankNames[static_cast<size_t>(rank - 1)];
  return askisi::FormatInt(rank) + rankSuffix;
}

std::string HighscoreTable::ToJson(const Highscores& highscores) {
  // An ordered_json keeps keys as inserted, so "score" is written before "name"; the plain json
  // type would sort them alphabetically.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const HighscoreEntry& e : highscores.highscoreEntryList) {
    nlohmann::ordered_json entry;
    entry["score"] = e.score;
    entry["name"] = e.name;
    list.push_back(std::move(entry));
  }
  nlohmann::ordered_json top;
  top["highscoreEntryList"] = std::move(list);
  // The indent of -1 gives a single line of text. With the replace handler, invalid UTF-8 in a
  // name becomes the replacement character, where the default handler would throw and the add
  // would fail.
  return top.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<HighscoreTable::Highscores> HighscoreTable::ReadStoredTable() {
  askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
  const std::string text = store.GetString(kTableKey, "");
  // No value means that nothing is stored, unlike a stored table with an empty list, which is
  // returned as such.
  if (text.empty()) return std::nullopt;
  try {
    return Parse(text);
  } catch (const std::exception& e) {
    // Unreadable text would make every later add fail and lose its score: keep the text for
    // whoever wants to look into it, and carry on from the built-in entries.
    store.SetString(kCorruptKey, text);
    askisi::Log::Error(std::string("The stored high-score table cannot be read (") + e.what() +
                       "); it is kept under \"" + kCorruptKey +
                       "\" and the table starts again from the built-in entries.");
    Highscores builtIn;
    builtIn.highscoreEntryList = builtInEntries;
    // Overwriting the unreadable text lets the next read use the built-in entries instead of
    // coming through this branch again.
    StoreTable(builtIn);
    return builtIn;
  }
}

void HighscoreTable::OnCreate() {
  askisi::Placement* container = GetPlacement().FindChild("highscoreEntryContainer");
  entryContainer = container;
  entryTemplate = container ? container->FindChild("highscoreEntryTemplate") : nullptr;
  if (!entryTemplate)
    throw std::runtime_error("HighscoreTable needs highscoreEntryContainer/highscoreEntryTemplate");
  // The template serves only as a pattern for cloning, so it is hidden and each clone is activated
  // once it has its position.
  entryTemplate->Owner().SetActive(false);

  if (!ReadStoredTable()) {
    askisi::Log::Info("Initializing table with default values...");
    // Copied first: an add reads the settings again only for the rows.
    const std::vector<HighscoreEntry> entries = builtInEntries;
    for (const HighscoreEntry& entry : entries)
      AddHighscoreEntry(entry.score, entry.name);
  }
  // Draws a table that was already stored, and also covers an empty builtInEntries, where no add
  // has drawn anything.
  RefreshHighscoreTable();
}

void HighscoreTable::AddHighscoreEntry(int32_t score, std::string name) {
  HighscoreEntry highscoreEntry{score, std::move(name)};
  // With nothing stored, the add starts from an empty list. After unreadable text it appends to
  // the built-in entries, which the read has just put in place.
  Highscores highscores = ReadStoredTable().value_or(Highscores{});
  highscores.highscoreEntryList.push_back(std::move(highscoreEntry));
  StoreTable(highscores);
  RefreshHighscoreTable();
}

void HighscoreTable::RefreshHighscoreTable() {
  Highscores highscores = ReadStoredTable().value_or(Highscores{});
  // Equal scores can change their order here: for A 5, B 5, C 9 the first pass swaps A with C,
  // giving C, B, A, and the later comparison of B with A leaves them so.
  std::vector<HighscoreEntry>& list = highscores.highscoreEntryList;
  // This exact exchange sort decides the order of equal scores (see the tests); keep it.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (list[j].score > list[i].score) std::swap(list[i], list[j]);

  for (const askisi::Ref<askisi::Placement>& row : highscoreEntryTransformList)
    if (row) askisi::Engine::Current().Destroy(&row->Owner());
  // Has to be empty before rows are made, because its size gives each new row its offset and rank;
  // with six old rows left in it, the best score would be shown as rank 7.
  highscoreEntryTransformList.clear();

  if (!entryContainer) throw std::runtime_error("HighscoreTable has no highscoreEntryContainer");
  for (const HighscoreEntry& entry : list)
    CreateHighscoreEntryTransform(entry, *entryContainer, highscoreEntryTransformList);
  if (emptyState) emptyState->SetActive(list.empty());
}

void HighscoreTable::CreateHighscoreEntryTransform(
    const HighscoreEntry& highscoreEntry, askisi::Placement& container,
    std::vector<askisi::Ref<askisi::Placement>>& transformList) {
  if (!entryTemplate) throw std::runtime_error("HighscoreTable has no highscoreEntryTemplate");
  askisi::SceneObject* clone =
      askisi::Engine::Current().Instantiate(entryTemplate->Owner(), &container.Owner());
  askisi::Placement& entryTransform = clone->GetPlacement();
  // The list does not hold this row yet, so its size is the row's index from 0: the first row sits
  // at 0, the second at -31, the third at -62.
  const float y = -kRowStep * static_cast<float>(transformList.size());
  if (askisi::UiRect* rect = clone->GetUiRect())
    rect->anchoredPosition = {0, y};
  else
    entryTransform.SetLocalPosition({0, y, 0});
  clone->SetActive(true);

  const int rank = static_cast<int>(transformList.size()) + 1;
  const std::string rankString = RankText(rank);
  auto& posText = ChildComponent<askisi::TextLabel>(entryTransform, "posText");
  auto& scoreText = ChildComponent<askisi::TextLabel>(entryTransform, "scoreText");
  auto& nameText = ChildComponent<askisi::TextLabel>(entryTransform, "nameText");
  posText.text = rankString;
  scoreText.text = askisi::FormatInt(highscoreEntry.score);
  // A name is whatever the player typed: markup in it shows as typed.
  nameText.text = nameText.richText ? askisi::RichText::Escape(highscoreEntry.name) : highscoreEntry.name;

  askisi::Placement* background = entryTransform.FindChild("background");
  if (!background) throw std::runtime_error("the high-score row template has no child \"background\"");
  // Odd ranks show the background and even ranks hide it, which makes the stripes.
  background->Owner().SetActive(rank % 2 == 1);

  // Later rows keep the text colours they were cloned with.
  if (rank == 1) {
    posText.color = firstRowColor;
    scoreText.color = firstRowColor;
    nameText.color = firstRowColor;
  }
  auto& trophy = ChildComponent<askisi::Image>(entryTransform, "trophy");
  switch (rank) {
    case 1:
      trophy.color = *askisi::ParseHexColor("FFD200");
      break;
    case 2:
      trophy.color = *askisi::ParseHexColor("C6C6C6");
      break;
    case 3:
      trophy.color = *askisi::ParseHexColor("B76F56");
      break;
    // Each row is cloned with the template's trophy, so from rank 4 on it has to be switched off.
    default:
      trophy.Owner().SetActive(false);
      break;
  }
  // Appended last, since both the offset and the rank above rely on the size without this row.
  transformList.emplace_back(&entryTransform);
}

// AddHighscoreEntry is overloaded, so the cast selects the form that takes a whole HighscoreEntry
// as the registered operation.
void HighscoreTable::Describe(askisi::TypeDescriber<HighscoreTable>& d) {
  d.Field("entryContainer", &HighscoreTable::entryContainer)
      .Field("entryTemplate", &HighscoreTable::entryTemplate)
      .State("highscoreEntryTransformList", &HighscoreTable::highscoreEntryTransformList)
      .Field("builtInEntries", &HighscoreTable::builtInEntries)
      .Field("rankNames", &HighscoreTable::rankNames)
      .Field("rankSuffix", &HighscoreTable::rankSuffix)
      .Field("firstRowColor", &HighscoreTable::firstRowColor)
      .Help("the colour of the best entry's rank, score and name")
      .Field("emptyState", &HighscoreTable::emptyState)
      .Help("an object shown while the table holds no entry")
      .Operation("AddHighscoreEntry",
                 static_cast<void (HighscoreTable::*)(HighscoreEntry)>(&HighscoreTable::AddHighscoreEntry));
}
