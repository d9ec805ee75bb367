// LrsQueueLabel: a small text saying how many results wait for the learning record store, for a
// results screen or the menu to place. Empty while nothing waits or no store is set up; past the
// queue's bound it says so (nothing is ever dropped).
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/TextLabel.h"

class LrsQueueLabel : public askisi::Component {
 public:
  // The label written to; none: the text label on this object.
  askisi::Ref<askisi::TextLabel> label;
  // {count}: the statements waiting.
  std::string waitingText = "Περιμένουν να σταλούν: {count}";
  std::string overBoundText = "Περιμένουν να σταλούν πολλά αποτελέσματα ({count}). Ελέγξτε τη σύνδεση.";
  int32_t waiting = 0;  // as last read
  bool overBound = false;

  void OnStart() override;
  void OnUpdate() override;
  // The queue is read again twice a second.
  double QuietFor() const override;
  // Reads the count again now and writes the label.
  void Refresh();

  static void Describe(askisi::TypeDescriber<LrsQueueLabel>& d);

 private:
  double lastRead_ = -1;
};

void RegisterLrsTypes(askisi::TypeRegistry& r);
