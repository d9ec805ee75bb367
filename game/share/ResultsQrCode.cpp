// ResultsQrCode: the modules are children "Code/Module" anchored by their fraction of the code's
// side (quiet zone included), so the code follows its rectangle at any screen size; pieces beyond
// the shown code are hidden rather than destroyed, as the bar chart does.
#include "game/share/ResultsQrCode.h"

#include "engine/core/Engine.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/records/ResultsTable.h"
#include "game/share/ResultsCode.h"

namespace {

// The QR standard asks for a light margin four modules wide round the symbol so that a reader can
// find its edge. Show counts it on both sides: a 21-module code is laid out on 21 + 2 * 4 = 29.
constexpr int kQuietModules = 4;

// Finding the child by name lets Show run again and again on the same "Code" and "Caption"
// objects. One already marked for destruction is passed over, since it would vanish from under the
// new code, and a fresh one is created instead.
askisi::SceneObject* Child(askisi::SceneObject& parent, const std::string& name) {
  for (askisi::SceneObject* c : parent.Children())
    if (c->name == name && !c->MarkedForDestruction()) return c;
  return askisi::Engine::Current().CreateUiObject(name, &parent);
}

askisi::Image* PlainImage(askisi::SceneObject& o, askisi::Color color) {
  askisi::Image* image = o.GetComponent<askisi::Image>();
  if (!image) image = o.AddComponent<askisi::Image>();
  // The pieces just cover an area of the screen, so they stay out of pointer hits.
  image->raycastTarget = false;
  image->animationTint = false;
  image->color = color;
  return image;
}

std::string Replace(std::string s, const std::string& key, const std::string& value) {
  // The search resumes after the inserted value, so a value that contains the key is not replaced
  // again. The key must not be empty: an empty one is found at once everywhere and the loop would
  // not end.
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
    s.replace(at, key.size(), value);
  return s;
}

}  // namespace

// An end panel is shown before the exercise's row is written: the rows are read at the next frame.
void ResultsQrCode::OnEnable() {
  pending_ = true;
}

// Zero while a read is pending, so that OnUpdate gets its turn at once. With several codes it is
// the time left: shown at 10 s with 4 s per part, at 11.5 s it gives 2.5; an overdue turn gives 0,
// not a negative wait.
double ResultsQrCode::QuietFor() const {
  if (pending_) return 0;
  if (codes_.size() < 2) return kQuiet;
  const double next = shownAt_ + secondsPerPart - askisi::Engine::Current().clock.unscaledTime;
  return next > 0 ? next : 0;
}

void ResultsQrCode::OnUpdate() {
  if (pending_) {
    pending_ = false;
    Refresh();
    return;
  }
  if (codes_.size() < 2) return;
  // Show resets shownAt_, so a turn made by calling NextPart directly also gives the new code its
  // full time.
  if (askisi::Engine::Current().clock.unscaledTime - shownAt_ >= secondsPerPart) NextPart();
}

void ResultsQrCode::Refresh() {
  const std::vector<askisi::ResultRow> mine =
      askisi::RowsToHandOver(askisi::ResultsTable::Current(), askisi::ResultsTable::LearnerName(),
                             askisi::PreferenceStore::Current().GetString(kHandedOverKey, ""),
                             static_cast<size_t>(std::max(maxRows, 1)));
  codes_ = askisi::EncodeResultsCodes(mine);
  rows = static_cast<int32_t>(mine.size());
  newest_.clear();
  for (const askisi::ResultRow& r : mine) {
    // Times are compared parsed, not as text, and a row whose start cannot be read never becomes
    // the mark. Of equal times the first met is kept.
    const auto at = askisi::ResultsTable::ParseIsoTime(r.started);
    const auto best = askisi::ResultsTable::ParseIsoTime(newest_);
    if (at && (!best || *at > *best)) newest_ = r.started;
  }
  parts = static_cast<int32_t>(codes_.size());
  part = parts ? 1 : 0;
  Show();
}

void ResultsQrCode::NextPart() {
  if (codes_.empty()) return;
  // part counts from 1, so of three codes 1 gives 2, 2 gives 3 and 3 gives 1. The check above also
  // keeps parts from being zero in the modulo.
  part = part % parts + 1;
  Show();
}

void ResultsQrCode::HandedOver() {
  // The mark is stored before Refresh, which reads it back to choose the rows. With no readable
  // start time the former mark stays.
  if (!newest_.empty()) askisi::PreferenceStore::Current().SetString(kHandedOverKey, newest_);
  Refresh();
}

void ResultsQrCode::Show() {
  shownAt_ = askisi::Engine::Current().clock.unscaledTime;
  askisi::SceneObject& owner = Owner();
  askisi::SceneObject& code = *Child(owner, "Code");
  askisi::SceneObject& label = *Child(owner, "Caption");
  text = part ? codes_[static_cast<size_t>(part - 1)] : std::string();
  const auto matrix = text.empty() ? std::nullopt : askisi::MakeQrCode(text, askisi::QrLevel::medium, 40);
  // Hiding "Code" hides its modules with it, so an earlier code does not linger beside the empty
  // caption.
  code.SetActive(matrix.has_value());
  askisi::UiRect* lr = label.GetUiRect();
  // Anchored along the owner's bottom edge with its pivot at its own top, the caption hangs 4
  // units below the code and takes no room from it.
  lr->SetAnchors({0, 0, 1, 0});
  lr->pivot = {0.5f, 1};
  lr->anchoredPosition = {0, -4};
  lr->sizeDelta = {0, 48};
  askisi::TextLabel* t = label.GetComponent<askisi::TextLabel>();
  if (!t) t = label.AddComponent<askisi::TextLabel>();
  t->fontSize = 20;
  t->bestFit = true;
  t->minFontSize = 12;
  t->alignment = askisi::TextAlignment::Top;
  t->color = captionColor;
  if (!matrix) {
    t->text = emptyText;
    return;
  }

  askisi::UiRect* whole = code.GetUiRect();
  whole->SetAnchors({0, 0, 1, 1});
  whole->pivot = {0.5f, 0.5f};
  whole->anchoredPosition = {0, 0};
  whole->sizeDelta = {0, 0};
  PlainImage(code, {1, 1, 1, 1});

  const std::vector<askisi::QrRect> rects = askisi::QrRectangles(*matrix);
  const float side = static_cast<float>(matrix->size + 2 * kQuietModules);
  auto place = [side](askisi::SceneObject& c, const askisi::QrRect& r) {
    askisi::UiRect* m = c.GetUiRect();
    // Code rows count down from the top while anchors count up from the bottom, hence the 1 - ….
    // On a side of 29, a run at x 0, y 0, 7 wide and 1 high spans 4/29 to 11/29 across and 24/29
    // to 25/29 up.
    m->SetAnchors({(kQuietModules + r.x) / side, 1 - (kQuietModules + r.y + r.h) / side,
                   (kQuietModules + r.x + r.w) / side, 1 - (kQuietModules + r.y) / side});
    m->pivot = {0.5f, 0.5f};
    m->anchoredPosition = {0, 0};
    m->sizeDelta = {0, 0};
    PlainImage(c, {0, 0, 0, 1});
  };
  size_t i = 0;
  for (askisi::SceneObject* c : code.Children()) {
    if (c->MarkedForDestruction() || c->name != "Module") continue;
    // Set both ways, so a piece hidden for a smaller code comes back for a larger one. With 120
    // pieces, a code of 100 hides 20 and a later one of 130 creates 10 in the loop below, after
    // the walk over the children has ended.
    c->SetActive(i < rects.size());
    if (i < rects.size()) place(*c, rects[i]);
    ++i;
  }
  for (; i < rects.size(); ++i)
    place(*askisi::Engine::Current().CreateUiObject("Module", &code), rects[i]);

  // The closing brace keeps "{part}" from matching inside "{parts}", so the order of the two
  // replacements does not matter. Code 2 of 3 adds " 2/3" with the default partCaption.
  t->text = caption + (parts > 1 ? Replace(Replace(partCaption, "{part}", std::to_string(part)), "{parts}",
                                           std::to_string(parts))
                                 : std::string());
}

void ResultsQrCode::Describe(askisi::TypeDescriber<ResultsQrCode>& d) {
  d.Help("the learner's results not yet handed over, as QR codes for the teacher's page to read")
      .Field("secondsPerPart", &ResultsQrCode::secondsPerPart)
      .Help("how long each of several codes shows")
      .Range(0.5, 60)
      .Field("maxRows", &ResultsQrCode::maxRows)
      .Help("the newest rows put in the codes, at most")
      .Range(1, 500)
      .Field("caption", &ResultsQrCode::caption)
      .Help("the text under the code")
      .Field("partCaption", &ResultsQrCode::partCaption)
      .Help("added to the caption when there are several codes; {part} and {parts} say which of how many")
      .Field("emptyText", &ResultsQrCode::emptyText)
      .Help("the caption when there is nothing to hand over")
      .Field("captionColor", &ResultsQrCode::captionColor)
      .Help("the colour of the caption")
      .State("rows", &ResultsQrCode::rows)
      .State("parts", &ResultsQrCode::parts)
      .State("part", &ResultsQrCode::part)
      .State("text", &ResultsQrCode::text)
      .Operation("Refresh", &ResultsQrCode::Refresh)
      .Operation("NextPart", &ResultsQrCode::NextPart)
      .Operation("HandedOver", &ResultsQrCode::HandedOver);
}

void RegisterShareTypes(askisi::TypeRegistry& r) {
  r.Add<ResultsQrCode>("ResultsQrCode");
}
