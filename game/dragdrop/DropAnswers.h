// DropAnswers: the answers of a drag-and-drop exercise for the learning events. A piece that comes
// to lie on a panel is a right answer (the panel took it); a drop the exercise refused is a wrong
// one, given by the piece the learner was holding.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "game/dragdrop/ObjectSettings.h"

class DropAnswers {
 public:
  // Once a frame, with the exercise's pieces: tells the start (the first look at which a piece
  // is not yet placed, and again after an end) and every piece newly placed.
  void Watch(const std::vector<askisi::Ref<ObjectSettings>>& pieces);
  // A drop was refused.
  void Refused();

 private:
  std::vector<askisi::Ref<ObjectSettings>> pieces_;
  std::vector<bool> dropped_;
  askisi::Ref<ObjectSettings> held_;
  bool started_ = false;
};
