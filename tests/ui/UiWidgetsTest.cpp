// Plain widget behaviour: rich-text escaping and stripping, animators' clocks, click buttons,
// and the names the registry gives the UI kit (the names scene files and scripts use).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Animator.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextLabel.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

// Strip must undo Escape exactly, including for text that already looks escaped. Strip turns
// "&lt;" into "<", so for "&lt; is not <" to come back unchanged, Escape has to protect the
// ampersand as well as the angle bracket.
TEST(RichTextTest, EscapedLearnerTextShowsAsTyped) {
  for (std::string typed : {"Ελένη", "a<b>c</b>", "1 < 2 & 3 > 2", "&lt; is not <", "<color=#FF0000>x",
                            "&amp;&", "<size=40>", "<", "&", ""}) {
    EXPECT_EQ(RichText::Strip(RichText::Escape(typed)), typed);
    // Matching text is not enough, since a tag that took effect would also vanish from the
    // stripped result. Checking the runs shows that "<size=40>" or "<color=#FF0000>x" sets no
    // style.
    std::vector<RichText::Run> runs = RichText::Parse(RichText::Escape(typed));
    for (const auto& r : runs)
      EXPECT_FALSE(r.bold || r.italic || r.hasColor || r.size > 0) << typed;
  }
}

TEST(RichTextTest, TagsStyleRunsAndUnknownMarkupStays) {
  EXPECT_EQ(RichText::Strip("<b>Σωστό!</b> <color=#00FF00>3</color>/<size=20>5</size>"), "Σωστό! 3/5");
  // A colour given by name is not a recognised tag, so "<color=red>" stays in the text, yet its
  // "</color>" is still removed. "&lt;" and "&amp;" are decoded, while "&gt;" stays as written.
  EXPECT_EQ(RichText::Strip("<u>x</u> <color=red>y</color> a &gt; b &lt;&amp;"),
            "<u>x</u> <color=red>y a &gt; b <&");
  // Each tag starts a new run: "a" plain, "b" bold, "c" bold and italic, "d" italic only, "e"
  // coloured. Closing bold while italic is still open must leave italic on.
  auto runs = RichText::Parse("a<b>b<i>c</b>d</i><color=#FF000080>e</color>");
  // Fatal on a wrong count, because the lines below index runs 0 to 4.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_FALSE(runs[0].bold);
  EXPECT_TRUE(runs[1].bold && !runs[1].italic);
  EXPECT_TRUE(runs[2].bold && runs[2].italic);
  EXPECT_TRUE(!runs[3].bold && runs[3].italic) << "tags may close out of order";
  EXPECT_TRUE(runs[4].hasColor);
  // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, so about 0.502.
  EXPECT_NEAR(runs[4].color.a, 128.0f / 255, 1e-4);
}

using WidgetTest = ui_test::UiTest;

TEST_F(WidgetTest, AnimatorsKeepScaledTime) {
  SceneObject* o = engine.CreateObject("Pair");
  auto* anim = o->AddComponent<Animator>();
  auto* legacy = o->AddComponent<LegacyAnimation>();
  anim->states = {"PairIdle"};
  legacy->length = 0.5f;
  engine.RunPendingStarts();
  EXPECT_EQ(anim->state, "");
  anim->Play("PairCorrect");  // not a defined state: still recorded
  legacy->Play();
  engine.clock.timeScale = 0.5f;
  // Six frames of 0.1 s at time scale 0.5 make 0.3 scaled seconds, which is short of the legacy
  // clip's 0.5.
  for (int i = 0; i < 6; ++i)
    Frame(0.1f);
  EXPECT_EQ(anim->state, "PairCorrect");
  EXPECT_FALSE(anim->HasState(anim->state));
  EXPECT_EQ(anim->playCount, 1);
  EXPECT_NEAR(anim->stateTime, 0.3f, 1e-4);
  EXPECT_TRUE(legacy->playing) << "0.3 scaled seconds of 0.5";
  // Five more frames bring the scaled total to 0.55, past the length, so the time must be held at
  // 0.5 rather than run over.
  for (int i = 0; i < 5; ++i)
    Frame(0.1f);
  EXPECT_FALSE(legacy->playing);
  EXPECT_FLOAT_EQ(legacy->time, 0.5f) << "stops at its length";
  // Play starts over: the state time returns to 0 before another frame runs, and a finished legacy
  // animation plays again. Both counts go up per call.
  anim->Play("PairIdle");
  legacy->Play();
  EXPECT_EQ(anim->playCount, 2);
  EXPECT_EQ(anim->stateTime, 0);
  EXPECT_EQ(legacy->playCount, 2);
  EXPECT_TRUE(legacy->playing);
}

TEST_F(WidgetTest, ClickButtonRunsItsCallbackThenItsList) {
  SceneObject* o = Element("Ok", {300, 300}, {100, 60});
  o->AddComponent<Image>();
  auto* b = o->AddComponent<ClickButton>();
  std::string order;
  b->callback = [&] { order += "callback;"; };
  b->onClick.AddListener([&] { order += "list;"; });
  engine.RunPendingStarts();
  Click({300, 300});
  EXPECT_EQ(order, "callback;list;");
  // Calling Click directly skips the pointer path, so this shows that the method itself checks
  // interactable.
  b->interactable = false;
  b->Click();
  EXPECT_EQ(order, "callback;list;");
  // Through the registry, as a designer's event list would call it.
  b->interactable = true;
  ASSERT_TRUE(CallOperation(*b, "Click"));
  EXPECT_EQ(order, "callback;list;callback;list;");
}

TEST(UiRegistrationTest, NamesMatchTheSceneVocabulary) {
  // There is no fixture here, so the types are registered before the first lookup.
  RegisterEngineTypes(TypeRegistry::Get());
  // Each entry lists names that must exist, not the full set: a type may have further fields or
  // operations and still pass.
  struct Entry {
    const char* type;
    bool abstract;
    std::vector<const char*> fields, operations;
  };
  const std::vector<Entry> table = {
      {"Canvas",
       false,
       {"renderMode", "planeDistance", "referenceSize", "sortOrder", "screenMatchMode", "matchWidthOrHeight"},
       {}},
      {"Graphic", true, {"color", "enabled", "raycastTarget"}, {}},
      {"TextLabel",
       false,
       {"text", "color", "enabled", "richText", "fontSize", "alignment", "bestFit", "minFontSize"},
       {}},
      {"Image", false, {"picture", "enabled", "color", "fillAmount", "materialColor"}, {}},
      {"Selectable", true, {"interactable"}, {}},
      {"Button", false, {"interactable", "onClick"}, {"Click"}},
      {"ClickButton", false, {"interactable", "onClick"}, {"Click"}},
      {"TextInputField", false, {"text", "characterLimit", "focused", "interactable"}, {}},
      {"EventSystem", false, {"selected"}, {}},
      {"PointerEvents", false, {"onPointerDown", "onPointerUp", "onPointerClick"}, {}},
      {"Animator", false, {"states", "state", "playCount"}, {"Play"}},
      {"LegacyAnimation", false, {"clip", "playing", "playCount"}, {"Play"}},
      {"LayoutGroup", true, {"cellSize", "spacing", "padding", "columns"}, {}},
      {"GridLayout",
       false,
       {"cellSize", "spacing", "padding", "columns", "portraitColumns", "portraitCellSize"},
       {}},
      {"PortraitRect", false, {"anchors", "pivot", "position", "size"}, {}},
      {"CancelHandler", false, {"onCancel", "button"}, {}},
      {"MessageOverlay", false, {"title", "text", "waiting"}, {"Close"}},
      {"VerticalLayout", false, {"cellSize", "spacing", "padding", "columns", "fitContent"}, {}},
      {"ScrollView", false, {"content", "scrollPosition"}, {"ScrollBy"}},
      {"AudioSource",
       false,
       {"clip", "volume", "loop", "playOnAwake", "playing", "lastPlayed", "playCount"},
       {"Play", "Stop"}},
  };
  for (const Entry& e : table) {
    const TypeDesc* t = TypeRegistry::Get().Find(e.type);
    ASSERT_NE(t, nullptr) << e.type;
    // An abstract type is registered without a create function, so the registry cannot make one by
    // name.
    EXPECT_EQ(t->create == nullptr, e.abstract) << e.type;
    for (const char* f : e.fields)
      EXPECT_NE(t->FindField(f), nullptr) << e.type << "." << f;
    for (const char* op : e.operations)
      EXPECT_NE(t->FindOperation(op), nullptr) << e.type << "." << op;
  }
  // Animator.Play takes the state's name; the enums read by member name.
  const TypeDesc* animator = TypeRegistry::Get().Find("Animator");
  // Fatal, because the next line dereferences the optional argument kind.
  ASSERT_TRUE(animator->FindOperation("Play")->arg.has_value());
  EXPECT_EQ(*animator->FindOperation("Play")->arg, FieldKind::String);
  Canvas c;
  TypeRegistry::Get().Find("Canvas")->FindField("renderMode")->set(c, "camera", DefaultValueContext());
  EXPECT_EQ(c.renderMode, RenderMode::camera);
  TextLabel label;
  TypeRegistry::Get().Find("TextLabel")->FindField("alignment")->set(label, "TopLeft", DefaultValueContext());
  EXPECT_EQ(label.alignment, TextAlignment::TopLeft);
  // Reading gives back the member name, so an enum's text survives a set followed by a get.
  EXPECT_EQ(TypeRegistry::Get().Find("TextLabel")->FindField("alignment")->get(label, DefaultValueContext()),
            "TopLeft");
}

}  // namespace
