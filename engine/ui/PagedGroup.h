// PagedGroup: shows its children a page at a time and hides the others, so that a menu can hold
// any number of buttons; a layout group on the same object arranges the page shown. Optional
// previous and next buttons and a "page of pages" label, placed outside the group, follow the page.
// Keys and pads cross from one page to the next at the group's left and right edges, as if the
// pages lay side by side, and a sideways swipe across the group (mouse or finger) turns the page.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class EventSystem;
class TextLabel;

class PagedGroup : public Component {
 public:
  int32_t pageSize = 8;
  int32_t portraitPageSize = 0;  // on a screen taller than wide; 0: as pageSize
  Ref<SceneObject> previousButton, nextButton;
  Ref<TextLabel> pageLabel;
  std::string pageText = "{page} / {pages}";
  bool hideControlsOnOnePage = true;
  bool wrap = false;
  // How far (in the group's own units) a press on the group must move sideways to be a swipe,
  // which turns the page and clicks nothing; a shorter move still clicks. 0: no swiping.
  float swipeDistance = 80;
  int32_t page = 1;  // from 1
  int32_t pageCount = 1;

  void NextPage();
  void PreviousPage();
  // Shows page `n` (from 1; clamped, or wrapped round when `wrap`).
  void ShowPage(int32_t n);

  // The group that pages `o` (one of its children or anything inside one), or nullptr.
  static PagedGroup* Holding(const SceneObject& o);
  // Asked by the UI before a key or pad moves the selection from `from` by `dir`: at the group's
  // edge, with a page beyond it, turns the page, selects the item across and returns true.
  bool CrossPage(SceneObject& from, Vec2 dir, EventSystem& es);

  // Whether a press moved by `screenMove` (screen pixels, from where it went down) is a swipe:
  // at least swipeDistance of the group's units sideways, and more sideways than up or down.
  bool IsSwipe(Vec2 screenMove) const;
  // A swipe that ended `screenMove` from where it began: to the left shows the next page, to the
  // right the previous one, never past the first or last (unless `wrap`). True when it turned.
  bool Swipe(Vec2 screenMove);

  // The children on pages, in order: active ones and those this group hid (a child hidden by
  // anything else is left out).
  std::vector<SceneObject*> Items() const;
  // The page size for the screen's shape now.
  int32_t PageSizeNow() const;

  void OnStart() override { Apply(); }
  // Children added, removed, shown or hidden, a screen that turned, or `page` set from outside: the
  // pages follow. A frame in which none of that happened costs a few comparisons.
  void OnUpdate() override;
  static void Describe(TypeDescriber<PagedGroup>& d);

 private:
  // The children this group hid, by object id (ids are never reused, so a destroyed child's id
  // can never stand for another). A copy of the group (a clone) starts with the clone's inactive
  // children as its own, since the original hid them.
  struct Hidden {
    std::unordered_set<uint64_t> ids;
    bool adoptInactive = false;
    Hidden() = default;
    Hidden(const Hidden&) : adoptInactive(true) {}
    Hidden& operator=(const Hidden&) {
      ids.clear();
      adoptInactive = true;
      return *this;
    }
    bool Has(const SceneObject* o) const;
  };
  // What the last Apply saw; when all of it is the same, the pages are as they should be.
  struct Applied {
    bool done = false;
    uint64_t tree = 0;  // SceneObject::TreeVersion() after the last Apply's own changes
    int32_t page = 0;
    int32_t size = 0;
    std::string pageText;
    bool operator==(const Applied&) const = default;
  };
  Applied Now() const;

  // Shows the current page's children, hides the rest, updates the controls and keeps the
  // selection on something shown.
  void Apply();
  void UpdateControls();
  // The columns of a row as the layout group beside this one places them.
  int32_t Columns(int32_t itemsOnPage) const;
  static void Select(EventSystem* es, SceneObject* o);

  Hidden hidden_;
  Applied applied_;
};

}  // namespace askisi
