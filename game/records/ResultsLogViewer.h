// ResultsLogViewer: what GetText..GetText4 share. When the component starts it fills a review list
// with the lines of its results log file, one clone of the row template per line, in file order.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

class ResultsLogViewer : public askisi::Component {
 public:
  askisi::Ref<askisi::Placement> contentWindow;
  askisi::Ref<askisi::SceneObject> recallTextObject;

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
               static_cast<askisi::Ref<askisi::SceneObject> T::*>(&ResultsLogViewer::recallTextObject));
  }

 private:
  const char* fileName_;
  bool checkSettings_;
};
