// The accessible tree: the names it finds, what it leaves out, the changes it gives from one frame
// to the next, and what focusing and activating a node do.
#include "engine/ui/AccessibleTree.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/scenefile/ContentFolder.h"
#include "engine/storage/PreferenceStore.h"
#include "game/GameTypes.h"
#include "tests/ui/UiFixture.h"

namespace {

using askisi::AccessibleNode;
using askisi::AccessibleNodes;

class AccessibleTreeTest : public ui_test::UiTest {
 protected:
  AccessibleTreeTest() { askisi::TypeRegistry::Get().Add<askisi::AccessibleName>("AccessibleName"); }

  // Puts the text on a child of the given object, as a button's label usually is, and returns the
  // label so that a test can hide or reword it later.
  askisi::TextLabel* Label(askisi::SceneObject* on, const std::string& text,
                           const std::string& child = "Text") {
    askisi::SceneObject* o = Element(child, {0, 0}, {10, 10}, on);
    auto* label = o->AddComponent<askisi::TextLabel>();
    label->text = text;
    return label;
  }

  // The result points into the vector passed in, so that vector must outlive it. Null means the
  // tree left the object out, which several tests expect.
  const AccessibleNode* Node(const std::vector<AccessibleNode>& nodes, const askisi::SceneObject* o) {
    auto it =
        std::find_if(nodes.begin(), nodes.end(), [o](const AccessibleNode& n) { return n.id == o->Id(); });
    return it == nodes.end() ? nullptr : &*it;
  }
};

TEST_F(AccessibleTreeTest, NamesComeFromWhatTheButtonShows) {
  // make fills an empty button with content, and name is what the tree should then call it; an
  // empty name means nothing sayable was found.
  struct Case {
    const char* what;
    std::function<void(askisi::SceneObject&)> make;
    std::string name;
  };
  auto picture = [](const std::string& name) {
    auto p = std::make_shared<askisi::Picture>();
    p->name = name;
    return askisi::PictureRef(p);
  };
  const std::vector<Case> cases = {
      {"its label", [&](askisi::SceneObject& b) { Label(&b, "Παίξε"); }, "Παίξε"},
      {"two lines of a label and a second label, rich-text tags dropped",
       [&](askisi::SceneObject& b) {
         // The line break becomes a space, the <b> tags go, and the two labels are joined by a
         // space in child order: "Στη φάρμα" and "3 ασκήσεις".
         Label(&b, "Στη\nφάρμα");
         Label(&b, "<b>3</b> ασκήσεις", "Count")->richText = true;
       },
       "Στη φάρμα 3 ασκήσεις"},
      {"a label the canvas does not draw is not said",
       [&](askisi::SceneObject& b) {
         // Two ways of not being drawn: a disabled component and a fully transparent colour. Both
         // labels come before the visible one, so taking the first label found would fail here.
         Label(&b, "κρυφό")->enabled = false;
         Label(&b, "διάφανο", "Clear")->color.a = 0;
         Label(&b, "Μενού", "Shown");
       },
       "Μενού"},
      {"the label of a button inside it names that button, not this one",
       [&](askisi::SceneObject& b) {
         // The inner button comes before the outer label, so a search that went down into it would
         // say "Άκουσε" too.
         askisi::SceneObject* inner = Element("Speak", {0, 0}, {10, 10}, &b);
         inner->AddComponent<askisi::Button>();
         Label(inner, "Άκουσε");
         Label(&b, "Ζώα");
       },
       "Ζώα"},
      {"a picture named by its word",
       [&](askisi::SceneObject& b) {
         Element("Image", {0, 0}, {10, 10}, &b)->AddComponent<askisi::Image>()->picture = picture("κόκορας");
       },
       "κόκορας"},
      {"an icon's file name is not a word",
       [&](askisi::SceneObject& b) {
         // Built like the case above but for the names of the child and the picture, so it is the
         // picture's name that must be judged.
         Element("Icon", {0, 0}, {10, 10}, &b)->AddComponent<askisi::Image>()->picture = picture("back");
       },
       ""},
      {"the scene's own name goes before anything shown",
       [&](askisi::SceneObject& b) {
         // Picture, given name and label are all present here, so the result shows that the given
         // name replaces the label rather than being joined to it.
         Element("Icon", {0, 0}, {10, 10}, &b)->AddComponent<askisi::Image>()->picture = picture("back");
         b.AddComponent<askisi::AccessibleName>()->name = "Πίσω";
         Label(&b, "‹");
       },
       "Πίσω"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    askisi::Button* b = AddButton("B", {640, 360});
    c.make(b->Owner());
    Frame();
    // The name is asked for directly and then read from the tree, so the two ways must agree. A
    // button with an empty name must still have a node.
    EXPECT_EQ(askisi::FoundName(b->Owner()), c.name);
    std::vector<AccessibleNode> nodes = AccessibleNodes(engine);
    ASSERT_NE(Node(nodes, &b->Owner()), nullptr);
    EXPECT_EQ(Node(nodes, &b->Owner())->name, c.name);
    // The cases share one spot on the screen, so the old button is destroyed and a frame run
    // before the next is added; otherwise one could cover the other.
    engine.Destroy(&b->Owner());
    Frame();
  }
}

TEST_F(AccessibleTreeTest, WhatTheLearnerCannotReachIsLeftOut) {
  askisi::Button* shown = AddButton("Shown", {200, 360});
  askisi::Button* hidden = AddButton("Hidden", {400, 360});
  askisi::Button* off = AddButton("OffScreen", {-300, 360});
  // The blocker added below spans 750 to 1050 across and 260 to 460 up or down, well past this
  // button's centre, and being added later it lies on top.
  askisi::Button* under = AddButton("Under", {900, 360});
  // Centred at 1270 and 100 wide, it runs from 1220 to 1320. Cut at the screen's 1280 it keeps a
  // width of 60, and its 670 to 730 the other way is cut at 720.
  askisi::Button* partly = AddButton("Partly", {1270, 700}, {100, 60});
  hidden->Owner().SetActive(false);
  // A blocker over `under`, as a modal window's.
  Element("Blocker", {900, 360}, {300, 200})->AddComponent<askisi::Image>();
  Frame();
  std::vector<AccessibleNode> nodes = AccessibleNodes(engine);
  EXPECT_NE(Node(nodes, &shown->Owner()), nullptr);
  EXPECT_EQ(Node(nodes, &hidden->Owner()), nullptr);
  EXPECT_EQ(Node(nodes, &off->Owner()), nullptr);
  EXPECT_EQ(Node(nodes, &under->Owner()), nullptr);
  // Cut to the screen, so that the page never lays an element outside the canvas.
  const AccessibleNode* cut = Node(nodes, &partly->Owner());
  ASSERT_NE(cut, nullptr);
  EXPECT_FLOAT_EQ(cut->rect.x + cut->rect.width, 1280);
  EXPECT_FLOAT_EQ(cut->rect.y + cut->rect.height, 720);
  EXPECT_FLOAT_EQ(cut->rect.width, 60);
}

TEST_F(AccessibleTreeTest, MirrorGivesOnlyWhatChanged) {
  askisi::Button* a = AddButton("A", {200, 360});
  askisi::Button* b = AddButton("B", {400, 360});
  Label(&a->Owner(), "Παίξε");
  askisi::TextLabel* bText = Label(&b->Owner(), "Μενού");
  askisi::AccessibleMirror mirror;
  const uint64_t ida = a->Owner().Id(), idb = b->Owner().Id();
  // Runs a frame before reading the tree, so edits made since the last call are laid out. An id of
  // 0 stands for no selection.
  auto update = [&] {
    Frame();
    const askisi::SceneObject* sel = eventSystem->Selected();
    return mirror.Update(AccessibleNodes(engine), sel ? sel->Id() : 0);
  };

  askisi::AccessibleChanges first = update();
  ASSERT_EQ(first.set.size(), 2u);
  EXPECT_EQ(first.order, (std::vector<uint64_t>{ida, idb}));
  // The first update reports the focus even though nothing is selected, so the page starts from a
  // known state.
  EXPECT_TRUE(first.focusChanged);
  EXPECT_EQ(first.focus, 0u);

  // The streamed update runs just when the check fails, so on success the mirror has been asked
  // once here.
  EXPECT_TRUE(update().Empty()) << update().ToJson().dump();

  bText->text = "Αρχή";
  askisi::AccessibleChanges renamed = update();
  ASSERT_EQ(renamed.set.size(), 1u);
  EXPECT_EQ(renamed.set[0].id, idb);
  EXPECT_EQ(renamed.set[0].name, "Αρχή");
  EXPECT_FALSE(renamed.orderChanged);
  EXPECT_TRUE(renamed.removed.empty());

  b->interactable = false;
  eventSystem->SetSelected(&a->Owner());
  askisi::AccessibleChanges state = update();
  // One entry, for b: selecting a is told through focus alone and does not send a's node again.
  ASSERT_EQ(state.set.size(), 1u);
  EXPECT_TRUE(state.set[0].disabled);
  EXPECT_TRUE(state.focusChanged);
  EXPECT_EQ(state.focus, ida);

  // Moving a button is a change of its rectangle and of the order, which follows the scene.
  b->Owner().GetUiRect()->SetSiblingIndex(0);
  b->Owner().GetUiRect()->anchoredPosition = {100, 100};
  askisi::AccessibleChanges moved = update();
  // The new position accounts for the single entry in set; the new sibling index appears in order
  // alone, so a, whose rectangle stayed put, is not sent.
  ASSERT_EQ(moved.set.size(), 1u);
  EXPECT_TRUE(moved.orderChanged);
  EXPECT_EQ(moved.order, (std::vector<uint64_t>{idb, ida}));

  // The selection hidden with its button: removed, and no focus on what the page lacks.
  a->Owner().SetActive(false);
  askisi::AccessibleChanges gone = update();
  EXPECT_EQ(gone.removed, (std::vector<uint64_t>{ida}));
  EXPECT_TRUE(gone.set.empty());
  EXPECT_EQ(gone.order, (std::vector<uint64_t>{idb}));
  EXPECT_TRUE(gone.focusChanged);
  EXPECT_EQ(gone.focus, 0u);

  // A page that made its layer again gets the whole tree.
  mirror.Reset();
  askisi::AccessibleChanges again = update();
  // The button a is still hidden, so the whole tree is b alone. Its order is told again although
  // it equals the last one sent.
  EXPECT_EQ(again.set.size(), 1u);
  EXPECT_TRUE(again.orderChanged);
}

TEST_F(AccessibleTreeTest, FocusSelectsAndActivationClicks) {
  askisi::Button* a = AddButton("A", {200, 360});
  askisi::Button* b = AddButton("B", {400, 360});
  Frame();
  // Focusing moves the selection without pressing: clicked stays empty. Activating a below does
  // both, taking the selection away from b.
  EXPECT_TRUE(askisi::FocusAccessible(engine, b->Owner().Id()));
  EXPECT_EQ(eventSystem->Selected(), &b->Owner());
  EXPECT_EQ(clicked, "");
  EXPECT_TRUE(askisi::ActivateAccessible(engine, a->Owner().Id()));
  EXPECT_EQ(clicked, "A;");
  EXPECT_EQ(eventSystem->Selected(), &a->Owner());
  // A button not for pressing stays unpressed, as under a finger.
  b->interactable = false;
  EXPECT_FALSE(askisi::ActivateAccessible(engine, b->Owner().Id()));
  EXPECT_EQ(clicked, "A;");
  // An id that belongs to no object is refused with false, as an id from a page that lags behind
  // the scene might be.
  EXPECT_FALSE(askisi::ActivateAccessible(engine, 999999));
}

// Every button of the shipped screens, as they first show, has a name.
TEST(AccessibleShippedTest, EveryShownButtonHasAGreekName) {
  RegisterAllTypes();
  askisi::PreferenceStore store;
  askisi::PreferenceStore::SetCurrent(&store);
  askisi::ContentFolder folder(std::filesystem::path(ASKISI_SOURCE_DIR) / "content");
  for (const std::string& scene : folder.SceneNames()) {
    SCOPED_TRACE(scene);
    // A new engine for each scene, so no object or selection carries over from the one before.
    askisi::Engine engine;
    askisi::InstallUi(engine);
    engine.SetSceneSource(&folder);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(scene, &error)) << error;
    // Five frames, about 0.08 s, let the scene's components start and lay themselves out before
    // the tree is read.
    for (int i = 0; i < 5; ++i)
      engine.Step(1.0f / 60);
    for (const AccessibleNode& n : AccessibleNodes(engine)) {
      EXPECT_FALSE(n.name.empty()) << n.path;
    }
  }
  // The store is a local, so the global pointer to it is cleared before it goes out of scope.
  askisi::PreferenceStore::SetCurrent(nullptr);
}

}  // namespace
