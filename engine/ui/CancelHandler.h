// CancelHandler: runs an event list when the Cancel button (Escape, a pad's B) goes down while its
// object is shown: how a pause menu resumes, or a dialog closes, without code of its own.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class CancelHandler : public Component {
 public:
  EventList onCancel;
  // The input button that cancels (a name of the input's button table).
  std::string button = "Cancel";

  void OnEnable() override;
  void OnUpdate() override;
  static void Describe(TypeDescriber<CancelHandler>& d);

 private:
  // The press that showed the object (Escape opening the pause menu) does not also close it.
  int64_t shownInFrame_ = -1;
};

}  // namespace askisi
