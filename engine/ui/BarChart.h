// BarChart: a small bar chart drawn with the UI kit's own pieces: one plain-colour Image a bar,
// its value above it and its label below, as child objects it builds and keeps up to date
// (Plot/Bar[i], Plot/Value[i], Plot/Label[i]). It knows nothing of what the numbers mean.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class BarChart : public Component {
 public:
  std::vector<float> values;        // one bar each, left to right; a negative value shows as 0
  std::vector<std::string> labels;  // under the bars, by index ("" or missing: none)
  // Bar i has colors[i % count]; a list of one colours every bar alike.
  std::vector<Color> colors{{0.18f, 0.43f, 0.71f, 1}};
  float maxValue = 0;   // the value of a full-height bar; 0: the largest value shown
  float barGap = 0.3f;  // the part of each bar's slot left empty beside it
  // Room for at least this many bars, filled from the left, so a few bars keep the width they
  // have among many (0: the bars share the whole width).
  int32_t minSlots = 0;
  bool showValues = true;
  int32_t decimals = 0;  // digits after the point in the value texts
  Color textColor{0.13f, 0.13f, 0.13f, 1};
  float valueFontSize = 20;
  float labelFontSize = 16;
  float valueHeight = 26;  // room kept above the tallest bar for its value
  float labelHeight = 24;  // room kept under the bars for the labels

  int32_t bars = 0;  // bars shown now

  void OnStart() override;
  // Picks up changed settings (a script's `set`, a game component's new values).
  void OnUpdate() override;
  // Builds or updates the bars now, so the next drawing shows them.
  void Refresh();
  // The value text of a bar as shown.
  std::string ValueText(float value) const;
  static void Describe(TypeDescriber<BarChart>& d);

 private:
  // Every setting the bars are built from, in one place: what a refresh is compared against.
  auto Settings() const {
    return std::tie(values, labels, colors, minSlots, maxValue, barGap, valueFontSize, labelFontSize,
                    valueHeight, labelHeight, showValues, decimals, textColor);
  }
  using SettingsCopy = std::tuple<std::vector<float>, std::vector<std::string>, std::vector<Color>, int32_t,
                                  float, float, float, float, float, float, bool, int32_t, Color>;
  std::optional<SettingsCopy> built_;  // the settings of the last refresh; none before the first
};

}  // namespace askisi
