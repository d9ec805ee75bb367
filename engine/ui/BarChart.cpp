// BarChart: bars, values and labels are children of one "Plot" rectangle (the chart less the rooms
// for values and labels), each anchored to its slot: x from i/n to (i+1)/n (less the gap for a
// bar), y from 0 to the bar's share of maxValue, so the chart follows any size without a layout
// pass of its own. Pieces beyond the values are hidden rather than destroyed, so a path to a shown
// one (Plot/Bar[2]) never meets a dying copy.
#include "engine/ui/BarChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace askisi {
namespace {

constexpr const char* kPlot = "Plot";
constexpr const char* kBar = "Bar";
constexpr const char* kValue = "Value";
constexpr const char* kLabel = "Label";

SceneObject* ChildNamed(const SceneObject& parent, const std::string& name) {
  for (SceneObject* c : parent.Children())
    if (c->name == name && !c->MarkedForDestruction()) return c;
  return nullptr;
}

SceneObject* UiChild(SceneObject& parent, const std::string& name) {
  if (SceneObject* c = ChildNamed(parent, name)) return c;
  return Engine::Current().CreateUiObject(name, &parent);
}

TextLabel* LabelOn(SceneObject& o) {
  TextLabel* t = o.GetComponent<TextLabel>();
  if (!t) {
    t = o.AddComponent<TextLabel>();
    t->bestFit = true;
    t->minFontSize = 10;
    t->wrap = false;
  }
  return t;
}

}  // namespace

void BarChart::OnStart() {
  Refresh();
}

void BarChart::OnUpdate() {
  // Compared in place: no copy of the lists every frame.
  if (!built_ || Settings() != *built_) Refresh();
}

std::string BarChart::ValueText(float value) const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 6),
                static_cast<double>(std::max(value, 0.0f)));
  return buf;
}

void BarChart::Refresh() {
  built_ = Settings();
  SceneObject& plot = *UiChild(Owner(), kPlot);
  UiRect* plotRect = plot.GetUiRect();
  plotRect->SetAnchors({0, 0, 1, 1});
  plotRect->pivot = {0.5f, 0.5f};
  plotRect->sizeDelta = {0, -(labelHeight + valueHeight)};
  plotRect->anchoredPosition = {0, (labelHeight - valueHeight) / 2};

  float top = maxValue;
  if (top <= 0)
    for (float v : values)
      top = std::max(top, v);
  if (!(top > 0) || !std::isfinite(top)) top = 1;

  // The n-th child of that name under the plot, made when missing.
  auto nth = [&plot](const char* name, size_t index) {
    size_t seen = 0;
    for (SceneObject* c : plot.Children())
      if (c->name == name && !c->MarkedForDestruction() && seen++ == index) return c;
    return Engine::Current().CreateUiObject(name, &plot);
  };
  auto countOf = [&plot](const char* name) {
    size_t k = 0;
    for (SceneObject* c : plot.Children())
      if (c->name == name && !c->MarkedForDestruction()) ++k;
    return k;
  };
  const size_t n = values.size();
  const float gap = std::clamp(barGap, 0.0f, 0.95f);
  const size_t slots = std::max(n, static_cast<size_t>(std::clamp(minSlots, 0, 1000)));
  const float slot = slots ? 1.0f / static_cast<float>(slots) : 1.0f;
  for (size_t i = 0; i < n; ++i) {
    const float v = std::isfinite(values[i]) ? values[i] : 0.0f;
    const float share = std::clamp(v / top, 0.0f, 1.0f);
    const float x0 = slot * static_cast<float>(i), x1 = slot * static_cast<float>(i + 1);

    SceneObject* bar = nth(kBar, i);
    bar->SetActive(true);
    UiRect* r = bar->GetUiRect();
    r->SetAnchors({x0 + slot * gap / 2, 0, x1 - slot * gap / 2, share});
    r->pivot = {0.5f, 0};
    r->anchoredPosition = {0, 0};
    r->sizeDelta = {0, share > 0 ? 0.0f : 2.0f};  // a zero still shows, as a line on the axis
    Image* image = bar->GetComponent<Image>();
    if (!image) image = bar->AddComponent<Image>();
    image->raycastTarget = false;
    image->color = colors.empty() ? Color{0.18f, 0.43f, 0.71f, 1} : colors[i % colors.size()];

    // The value and the label take the bar's whole slot: they may be wider than the bar.
    SceneObject* value = nth(kValue, i);
    value->SetActive(showValues);
    UiRect* vr = value->GetUiRect();
    vr->SetAnchors({x0, share, x1, share});
    vr->pivot = {0.5f, 0};
    vr->anchoredPosition = {0, 2};
    vr->sizeDelta = {0, valueHeight - 2};
    TextLabel* vt = LabelOn(*value);
    vt->text = ValueText(v);
    vt->fontSize = valueFontSize;
    vt->color = textColor;
    vt->bold = true;
    vt->alignment = TextAlignment::Bottom;

    const std::string labelText = i < labels.size() ? labels[i] : std::string();
    SceneObject* label = nth(kLabel, i);
    label->SetActive(!labelText.empty());
    UiRect* lr = label->GetUiRect();
    lr->SetAnchors({x0, 0, x1, 0});
    lr->pivot = {0.5f, 1};
    lr->anchoredPosition = {0, -2};
    lr->sizeDelta = {0, labelHeight - 2};
    TextLabel* lt = LabelOn(*label);
    lt->text = labelText;
    lt->fontSize = labelFontSize;
    lt->color = textColor;
    lt->alignment = TextAlignment::Top;
  }
  for (const char* name : {kBar, kValue, kLabel})
    for (size_t i = n, k = countOf(name); i < k; ++i)
      nth(name, i)->SetActive(false);
  bars = static_cast<int32_t>(n);
}

void BarChart::Describe(TypeDescriber<BarChart>& d) {
  d.Help("a bar chart: one bar a value, its value above it and a label under it, in plain colours")
      .Field("values", &BarChart::values)
      .Help("the bars, left to right; a negative value shows as 0")
      .Field("labels", &BarChart::labels)
      .Help("the text under each bar, by index")
      .Field("colors", &BarChart::colors)
      .Help("the bars' colours, repeated when there are fewer colours than bars")
      .Field("maxValue", &BarChart::maxValue)
      .Help("the value of a bar as high as the chart; 0: the largest value")
      .Field("barGap", &BarChart::barGap)
      .Help("the part of each bar's slot left empty, from 0 to 0.95")
      .Range(0, 0.95)
      .Field("minSlots", &BarChart::minSlots)
      .Help("room for at least this many bars, filled from the left (0: the bars share the width)")
      .Range(0, 1000)
      .Field("showValues", &BarChart::showValues)
      .Help("write each bar's value above it")
      .Field("decimals", &BarChart::decimals)
      .Help("digits after the point in the values")
      .Range(0, 6)
      .Field("textColor", &BarChart::textColor)
      .Help("the colour of the values and labels")
      .Field("valueFontSize", &BarChart::valueFontSize)
      .Field("labelFontSize", &BarChart::labelFontSize)
      .Field("valueHeight", &BarChart::valueHeight)
      .Help("room above the tallest bar for its value")
      .Field("labelHeight", &BarChart::labelHeight)
      .Help("room under the bars for their labels")
      .State("bars", &BarChart::bars)
      .Help("how many bars are shown");
}

}  // namespace askisi
