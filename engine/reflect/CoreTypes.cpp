// Registration of Placement, UiRect and Camera.
#include "engine/reflect/CoreTypes.h"

#include "engine/core/Camera.h"
#include "engine/core/Placement.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

void Placement::Describe(TypeDescriber<Placement>& d) {
  d.Property("position", &Placement::LocalPosition, &Placement::SetLocalPosition)
      .Field("scale", &Placement::localScale);
}

// The length is checked before either member is written, so a refused list leaves the anchors as
// they were. [0, 0.5, 1, 1] gives anchorMin (0, 0.5) and anchorMax (1, 1).
void UiRect::SetAnchors(std::vector<float> a) {
  if (a.size() != 4) throw ValueError("expected anchors [minX, minY, maxX, maxY]");
  anchorMin = {a[0], a[1]};
  anchorMax = {a[2], a[3]};
}

void UiRect::Describe(TypeDescriber<UiRect>& d) {
  d.Base<Placement>()
      .Property("anchors", &UiRect::Anchors, &UiRect::SetAnchors)
      .Field("pivot", &UiRect::pivot)
      .Field("position", &UiRect::anchoredPosition)
      .Field("size", &UiRect::sizeDelta)
      .Field("z", &UiRect::z);
}

// Placement goes first: UiRect's Describe looks it up in the registry as its base, and would store
// nullptr if it were added later.
void RegisterCoreTypes(TypeRegistry& r) {
  r.Add<Placement>("Placement");
  r.Add<UiRect>("UiRect");
  r.Add<Camera>("Camera");
}

}  // namespace askisi
