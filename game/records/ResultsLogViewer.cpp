// ResultsLogViewer: reads the whole log file, then makes one row per line.
#include "game/records/ResultsLogViewer.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/TextFile.h"
#include "engine/ui/TextLabel.h"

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
  const std::vector<std::string> lines = askisi::ReadAllLines(path);
  if (!recallTextObject) throw std::runtime_error("recallTextObject is not set");
  if (!contentWindow) throw std::runtime_error("contentWindow is not set");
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
