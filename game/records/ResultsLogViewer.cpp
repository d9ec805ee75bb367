// ResultsLogViewer: reads the whole log file, then makes one row per line.
#include "game/records/ResultsLogViewer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TextForms.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/TextFile.h"
#include "engine/ui/TextLabel.h"
#include "game/records/ProgressScreen.h"

namespace {

std::string Fill(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// A record's last line: a label ending in ": " and the count.
bool IsCountLine(const std::string& line, std::string& count) {
  const size_t colon = line.rfind(": ");
  if (colon == std::string::npos || colon + 2 >= line.size()) return false;
  count = line.substr(colon + 2);
  return std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The titles the progress screen of `scene` gives, read from the scene built but not started.
std::vector<ExerciseTitle> TitlesIn(const std::string& scene) {
  askisi::SceneSource* source = askisi::Engine::Current().GetSceneSource();
  if (scene.empty() || !source || !source->Has(scene)) return {};
  std::string error;
  std::unique_ptr<askisi::Scene> built = source->Build(scene, error);
  std::vector<ExerciseTitle> titles;
  if (built)
    built->Visit([&](askisi::SceneObject* o) {
      if (auto* p = o->GetComponent<ProgressScreen>(); p && titles.empty()) titles = p->titles;
      return titles.empty();
    });
  return titles;
}

}  // namespace

std::vector<std::string> ResultsLogViewer::RecordRows(
    const std::vector<std::string>& lines,
    const std::function<const askisi::ResultRow*(const std::string&, const std::string&)>& exerciseOf,
    const std::function<std::string(const std::string&)>& titleOf) const {
  std::vector<std::string> rows;
  std::string count;
  for (size_t j = 2; j < lines.size(); ++j) {
    if (!IsCountLine(lines[j], count)) continue;
    const std::string& name = lines[j - 2];
    const std::string& when = lines[j - 1];
    const askisi::ResultRow* row = exerciseOf ? exerciseOf(name, when) : nullptr;
    if (!rows.empty()) rows.emplace_back();  // a blank row between records
    if (!name.empty()) rows.push_back(name);
    std::string title = row && titleOf ? titleOf(row->exercise) : std::string();
    if (row && title.empty()) title = row->exercise;
    rows.push_back(title.empty() ? when : when + " · " + title);
    if (row) rows.push_back(Fill(exerciseMistakesText, "{n}", std::to_string(row->mistakes)));
    rows.push_back(Fill(runMistakesText, "{n}", count));
  }
  return rows;
}

std::vector<std::string> ResultsLogViewer::ShownRecords(const std::vector<std::string>& lines) const {
  // The writer stamps a record when the exercise's scene starts and the exercise marks its start
  // in the same moment or a few seconds on: a row matches a record whose date-time text is that of
  // its start or of up to three seconds before, for the same learner. The newest rows are enough.
  constexpr size_t kRowsLooked = 20000;
  const std::vector<askisi::ResultRow> results = askisi::ResultsTable::Current();
  std::unordered_map<std::string, const askisi::ResultRow*> byStart;
  const size_t from = results.size() > kRowsLooked ? results.size() - kRowsLooked : 0;
  for (size_t i = from; i < results.size(); ++i) {
    const auto at = askisi::ResultsTable::ParseIsoTime(results[i].started);
    if (!at) continue;
    for (int back = 0; back <= 3; ++back)
      byStart.try_emplace(
          results[i].learner + '\n' + askisi::FormatDateTime(*at - std::chrono::seconds(back)), &results[i]);
  }
  const std::vector<ExerciseTitle> titles = TitlesIn(titlesScene);
  return RecordRows(
      lines,
      [&](const std::string& learner, const std::string& when) -> const askisi::ResultRow* {
        auto it = byStart.find(learner + '\n' + when);
        return it == byStart.end() ? nullptr : it->second;
      },
      [&](const std::string& scene) {
        for (const ExerciseTitle& t : titles)
          if (t.scene == scene) return t.title;
        return std::string();
      });
}

void ResultsLogViewer::OnStart() {
  if (checkSettings_) {
    if (!recallTextObject) {
      askisi::Log::Error("recallTextObject is not assigned in the inspector.");
      return;
    }
    if (!contentWindow) {
      askisi::Log::Error("ContentWindow is not assigned in the inspector.");
      return;
    }
  }
  const std::string path = askisi::PersistentDataPath() + fileName_;
  // Every viewer treats a log that has not been written yet the same way: a warning, an empty list.
  if (!askisi::FileExists(path)) {
    askisi::Log::Warning("File not found: " + path);
    return;
  }
  std::vector<std::string> lines = askisi::ReadAllLines(path);
  if (!recallTextObject) throw std::runtime_error("recallTextObject is not set");
  if (!contentWindow) throw std::runtime_error("contentWindow is not set");
  if (byRecord) lines = ShownRecords(lines);
  for (const std::string& line : lines) {
    askisi::SceneObject* row =
        askisi::Engine::Current().Instantiate(*recallTextObject, &contentWindow->Owner());
    auto* label = row->GetComponent<askisi::TextLabel>();
    if (!label)
      throw std::runtime_error("the row template '" + recallTextObject->name + "' has no text label");
    // A line is the learner's own text (a name): markup in it shows as typed.
    label->text = label->richText ? askisi::RichText::Escape(line) : line;
  }
}
