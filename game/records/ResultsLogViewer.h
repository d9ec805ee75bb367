// ResultsLogViewer: what GetText..GetText4 share. When the component starts it fills a review list
// with the lines of its results log file, one clone of the row template per line, in file order.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsTable.h"

class ResultsLogViewer : public askisi::Component {
 public:
  askisi::Ref<askisi::Placement> contentWindow;
  askisi::Ref<askisi::SceneObject> recallTextObject;
  // With byRecord the list shows each record of the log rather than each line: the learner's
  // name (left out when none was given), the date with the exercise that began then (found in the
  // results table by learner and start time, titled by the progress screen of titlesScene), that
  // exercise's own mistakes where the table has its row, and the record's count said for what it
  // is: the wrong answers of the whole run until the exercise began.
  bool byRecord = false;
  std::string titlesScene;
  std::string exerciseMistakesText = "Λάθη στην άσκηση: {n}";
  std::string runMistakesText = "Λάθη όλου του παιχνιδιού ως την έναρξη: {n}";

  // The rows byRecord shows for `lines` of a log: `exerciseOf` names the results row that began
  // at a record's date-time text for its learner (nullptr: none), `titleOf` an exercise's title.
  std::vector<std::string> RecordRows(
      const std::vector<std::string>& lines,
      const std::function<const askisi::ResultRow*(const std::string& learner, const std::string& when)>&
          exerciseOf,
      const std::function<std::string(const std::string& scene)>& titleOf) const;

  void OnStart() override;

 protected:
  // fileName is the literal appended to the data directory path; checkSettings makes the viewer
  // report unset settings before it touches the file.
  ResultsLogViewer(const char* fileName, bool checkSettings)
      : fileName_(fileName), checkSettings_(checkSettings) {}
  ResultsLogViewer(const ResultsLogViewer&) = default;

  template <class T>
  static void DescribeSettings(askisi::TypeDescriber<T>& d) {
    d.Field("contentWindow",
            static_cast<askisi::Ref<askisi::Placement> T::*>(&ResultsLogViewer::contentWindow))
        .Field("recallTextObject",
               static_cast<askisi::Ref<askisi::SceneObject> T::*>(&ResultsLogViewer::recallTextObject))
        .Field("byRecord", static_cast<bool T::*>(&ResultsLogViewer::byRecord))
        .Help(
            "a record's rows instead of the file's lines: the name (none when empty), the date with the "
            "exercise, its own mistakes and the run's count until it began, each said for what it is")
        .Field("titlesScene", static_cast<std::string T::*>(&ResultsLogViewer::titlesScene))
        .Help("with byRecord: the scene whose progress screen gives the exercises' titles")
        .Field("exerciseMistakesText", static_cast<std::string T::*>(&ResultsLogViewer::exerciseMistakesText))
        .Help("with byRecord: the exercise's own mistakes; {n} is the number")
        .Field("runMistakesText", static_cast<std::string T::*>(&ResultsLogViewer::runMistakesText))
        .Help("with byRecord: the record's count, the run's wrong answers until the exercise began");
  }

 private:
  std::vector<std::string> ShownRecords(const std::vector<std::string>& lines) const;
  const char* fileName_;
  bool checkSettings_;
};
