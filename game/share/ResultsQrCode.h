// ResultsQrCode: on a results screen, the learner's results not yet handed over as QR codes for
// the teacher's page to read. Drawn with the UI kit's own pieces (a white square, one black image
// a run of modules, a caption under it), so it needs no texture of its own; when the rows need
// several codes they take turns ("1/3", "2/3"…), each shown a few seconds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeRegistry.h"

class ResultsQrCode : public askisi::Component {
 public:
  float secondsPerPart = 4;  // how long each code of several shows
  int32_t maxRows = 40;      // the newest rows shown, at most
  std::string caption = "Κωδικός αποτελεσμάτων για τον δάσκαλο";
  // {part} and {parts}: which code of how many (added only when there are several).
  std::string partCaption = " {part}/{parts}";
  std::string emptyText;  // the caption when there is nothing to hand over
  askisi::Color captionColor{1, 1, 1, 1};

  int32_t rows = 0;   // rows in the codes
  int32_t parts = 0;  // codes; 0: nothing to hand over, nothing drawn
  int32_t part = 0;   // the code shown, from 1
  std::string text;   // what the shown code says

  void OnEnable() override;
  void OnUpdate() override;
  // Codes of several parts turn by themselves: quiet until the next turn.
  double QuietFor() const override;
  // Reads the learner's rows again and shows the first code.
  void Refresh();
  // Shows the next code (after the last, the first).
  void NextPart();
  // The rows shown are marked as handed over: the next results screen shows only newer ones.
  void HandedOver();

  // The preference holding the start time of the newest row handed over.
  static constexpr const char* kHandedOverKey = "Results.HandedOverUpTo";

  static void Describe(askisi::TypeDescriber<ResultsQrCode>& d);

 private:
  void Show();
  std::vector<std::string> codes_;
  std::string newest_;  // the start of the newest row in the codes
  double shownAt_ = 0;
  bool pending_ = false;
};

void RegisterShareTypes(askisi::TypeRegistry& r);
