// Canvas fitting (overlay and camera, fit and match-width-or-height), grid and vertical layout,
// portrait placements, and scrolling with clipped hits.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PortraitRect.h"
#include "engine/ui/ScrollView.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

void ExpectRect(const Rect2& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 1e-3) << what;
  EXPECT_NEAR(r.y, y, 1e-3) << what;
  EXPECT_NEAR(r.width, w, 1e-3) << what;
  EXPECT_NEAR(r.height, h, 1e-3) << what;
}

using LayoutTest = ui_test::UiTest;

TEST_F(LayoutTest, OverlayCanvasWorldIsScreenPixels) {
  struct Case {
    const char* name;
    Vec2 screen, reference;
    Vec2 anchor, position;  // the element's anchor (both corners) and anchored position
    Rect2 expected;         // the element's 40 x 20 rectangle on the screen
  };
  const std::vector<Case> cases = {
      {"no scaling", {1280, 720}, {0, 0}, {0, 0}, {100, 50}, {80, 40, 40, 20}},
      {"reference half the screen", {1280, 720}, {640, 360}, {0, 0}, {100, 50}, {160, 80, 80, 40}},
      // 4:3 screen, 16:9 design: the smaller ratio (0.8) wins and the canvas is 1280 x 960 units.
      {"4:3 top-right corner", {1024, 768}, {1280, 720}, {1, 1}, {-100, -50}, {928, 720, 32, 16}},
  };
  SceneObject* e = Element("E", {}, {40, 20});
  UiRect* r = e->GetUiRect();
  e->AddComponent<Image>();
  for (const Case& c : cases) {
    engine.screenSize = c.screen;
    canvas->referenceSize = c.reference;
    r->anchorMin = r->anchorMax = c.anchor;
    r->anchoredPosition = c.position;
    engine.RunLayout();
    ExpectRect(canvasObject->GetUiRect()->WorldRect(), 0, 0, c.screen.x, c.screen.y, c.name);
    ExpectRect(ScreenRectOf(*r), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.name);
    Vec2 centre{c.expected.x + c.expected.width / 2, c.expected.y + c.expected.height / 2};
    EXPECT_EQ(RaycastTopmost(engine, centre), e) << c.name;
    EXPECT_TRUE(RectContainsScreenPoint(*r, centre, nullptr)) << c.name;
    EXPECT_FALSE(RectContainsScreenPoint(*r, {centre.x + c.expected.width, centre.y}, nullptr)) << c.name;
  }
}

TEST_F(LayoutTest, CameraCanvasFollowsTheMainCamera) {
  SceneObject* camObj = engine.CreateObject("Main Camera");
  Camera* cam = camObj->AddComponent<Camera>();
  cam->size = 5;  // 10 world units over 720 pixels
  cam->SetPosition({0, 0, -10});
  canvas->renderMode = RenderMode::camera;
  canvas->planeDistance = 10;
  // 100 x 100 pixels, centred 320 pixels right of the screen's centre.
  SceneObject* e = Element("Card", {0, 0}, {100, 100});
  UiRect* r = e->GetUiRect();
  r->anchorMin = r->anchorMax = {0.5f, 0.5f};
  r->anchoredPosition = {320, 0};
  e->AddComponent<Image>();
  engine.RunLayout();

  const float u = 10.0f / 720;
  EXPECT_NEAR(canvasObject->GetPlacement().WorldPosition().z, 0, 1e-4) << "at planeDistance from the camera";
  EXPECT_NEAR(r->WorldPosition().x, 320 * u, 1e-4);
  ExpectRect(ScreenRectOf(*r), 910, 310, 100, 100, "card on screen");
  EXPECT_EQ(RaycastTopmost(engine, {960, 360}), e);
  EXPECT_EQ(RaycastTopmost(engine, {1100, 360}), nullptr);
  EXPECT_TRUE(RectContainsScreenPoint(*r, {960, 360}, cam));
  Vec3 world = cam->ScreenToWorldPoint({960, 360, 10});
  EXPECT_NEAR(world.x, r->WorldPosition().x, 1e-4);

  // The camera moves: the canvas goes with it and the card stays put on the screen.
  cam->SetPosition({3, 1, -10});
  engine.RunLayout();
  EXPECT_NEAR(r->WorldPosition().x, 3 + 320 * u, 1e-4);
  ExpectRect(ScreenRectOf(*r), 910, 310, 100, 100, "after the camera moved");

  // An overlay canvas ignores the camera it is handed.
  canvas->renderMode = RenderMode::overlay;
  engine.RunLayout();
  EXPECT_TRUE(RectContainsScreenPoint(*r, {960, 360}, cam));
  EXPECT_NEAR(r->WorldPosition().x, 960, 1e-3);
}

TEST_F(LayoutTest, GridPlacesActiveChildrenInRows) {
  struct Case {
    const char* name;
    int columns;
    bool centre;
    std::vector<Vec2> topLefts;  // of the three active cells, relative to the group's top-left
  };
  const std::vector<Case> cases = {
      {"two columns", 2, false, {{5, -5}, {115, -5}, {5, -65}}},
      // The 210 x 110 block is centred in the 390 x 290 space inside the padding.
      {"two columns centred", 2, true, {{95, -95}, {205, -95}, {95, -155}}},
      {"as many as fit (3)", 0, false, {{5, -5}, {115, -5}, {225, -5}}},
  };
  // The group: 400 x 300, its bottom-left corner at (100, 100).
  SceneObject* g = Element("Grid", {300, 250}, {400, 300});
  auto* grid = g->AddComponent<GridLayout>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 10};
  grid->padding = {5, 5, 5, 5};
  std::vector<SceneObject*> kids;
  for (int i = 0; i < 4; ++i)
    kids.push_back(Element("Cell", {0, 0}, {7, 7}, g));
  kids[1]->SetActive(false);
  const SceneObject* active[] = {kids[0], kids[2], kids[3]};
  for (const Case& c : cases) {
    grid->columns = c.columns;
    grid->centre = c.centre;
    Frame();
    for (size_t i = 0; i < 3; ++i) {
      Rect2 r = active[i]->GetUiRect()->WorldRect();
      EXPECT_NEAR(r.x, 100 + c.topLefts[i].x, 1e-3) << c.name << " cell " << i;
      EXPECT_NEAR(r.y + r.height, 400 + c.topLefts[i].y, 1e-3) << c.name << " cell " << i;
      EXPECT_NEAR(r.width, 100, 1e-3);
      EXPECT_NEAR(r.height, 50, 1e-3);
    }
  }
  // Showing the hidden child gives it a cell and moves the others along.
  grid->columns = 2;
  grid->centre = false;
  kids[1]->SetActive(true);
  Frame();
  EXPECT_NEAR(kids[1]->GetUiRect()->WorldRect().x, 215, 1e-3);
  EXPECT_NEAR(kids[2]->GetUiRect()->WorldRect().x, 105, 1e-3);
  EXPECT_NEAR(kids[2]->GetUiRect()->WorldRect().y, 400 - 65 - 50, 1e-3);
}

// The canvas's size in units on screens of three shapes, for a 1280 x 720 design.
TEST_F(LayoutTest, CanvasScaleFollowsTheMatchMode) {
  struct Case {
    const char* name;
    Vec2 screen;
    ScreenMatchMode mode;
    float match;
    Vec2 units;  // the root canvas's size in reference units
  };
  const ScreenMatchMode fit = ScreenMatchMode::fit, blend = ScreenMatchMode::matchWidthOrHeight;
  const std::vector<Case> cases = {
      // Fit: a portrait phone shows the design in a band, 1280 units across 720 pixels.
      {"fit, portrait", {720, 1280}, fit, 0.5f, {1280, 1280 / 0.5625f}},
      {"fit, the design's shape", {1280, 720}, fit, 0, {1280, 720}},
      {"width, portrait", {720, 1280}, blend, 0, {1280, 1280 / 0.5625f}},
      {"height, portrait", {720, 1280}, blend, 1, {405, 720}},
      // Half way on a log scale: the ratios 0.5625 and 1.778 meet at 1, so units are pixels.
      {"half, portrait", {720, 1280}, blend, 0.5f, {720, 1280}},
      {"half, the design's shape", {1280, 720}, blend, 0.5f, {1280, 720}},
      {"half, 800 x 480", {800, 480}, blend, 0.5f, {800 / 0.645497f, 480 / 0.645497f}},
      {"beyond 1 counts as 1", {720, 1280}, blend, 3, {405, 720}},
  };
  for (const Case& c : cases) {
    engine.screenSize = c.screen;
    canvas->referenceSize = {1280, 720};
    canvas->screenMatchMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    engine.RunLayout();
    Vec2 units = canvasObject->GetUiRect()->Size();
    EXPECT_NEAR(units.x, c.units.x, 0.5) << c.name;
    EXPECT_NEAR(units.y, c.units.y, 0.5) << c.name;
    ExpectRect(canvasObject->GetUiRect()->WorldRect(), 0, 0, c.screen.x, c.screen.y, c.name);
  }
}

// A grid of four cards and a heading that moves: two columns of wide cards on a landscape
// screen; one column of taller cards and the heading's portrait place on a portrait screen; and
// back, with the authored placement restored.
TEST_F(LayoutTest, PortraitScreenTakesThePortraitColumnsAndPlacement) {
  SceneObject* g = Element("Grid", {300, 300}, {400, 600});
  auto* grid = g->AddComponent<GridLayout>();
  grid->cellSize = {150, 50};
  grid->columns = 2;
  grid->portraitColumns = 1;
  grid->portraitCellSize = {300, 100};
  grid->centre = false;
  std::vector<SceneObject*> cards;
  for (int i = 0; i < 4; ++i)
    cards.push_back(Element("Card", {0, 0}, {7, 7}, g));
  SceneObject* heading = Element("Heading", {640, 700}, {600, 40});
  auto* portrait = heading->AddComponent<PortraitRect>();
  portrait->SetAnchors({0, 1, 1, 1});
  portrait->pivot = {0.5f, 1};
  portrait->position = {0, -10};
  portrait->size = {-20, 80};

  struct Case {
    const char* name;
    Vec2 screen;
    Vec2 card3TopLeft, cardSize;  // the fourth card, relative to the group's top-left
    Rect2 heading;
  };
  const std::vector<Case> cases = {
      {"landscape", {1280, 720}, {150, -50}, {150, 50}, {340, 680, 600, 40}},
      {"portrait", {720, 1280}, {0, -300}, {300, 100}, {10, 1190, 700, 80}},
      {"landscape again", {1280, 720}, {150, -50}, {150, 50}, {340, 680, 600, 40}},
  };
  for (const Case& c : cases) {
    engine.screenSize = c.screen;
    Frame();
    Rect2 group = g->GetUiRect()->WorldRect();
    Rect2 r = cards[3]->GetUiRect()->WorldRect();
    EXPECT_NEAR(r.x - group.x, c.card3TopLeft.x, 1e-3) << c.name;
    EXPECT_NEAR(r.y + r.height - (group.y + group.height), c.card3TopLeft.y, 1e-3) << c.name;
    EXPECT_NEAR(r.width, c.cardSize.x, 1e-3) << c.name;
    EXPECT_NEAR(r.height, c.cardSize.y, 1e-3) << c.name;
    ExpectRect(heading->GetUiRect()->WorldRect(), c.heading.x, c.heading.y, c.heading.width, c.heading.height,
               c.name);
  }
  EXPECT_THROW(portrait->SetAnchors({0, 1}), ValueError);
}

// Two columns of 320-unit cards in a group 30 units narrower than a canvas matched half way
// between width and height: they fit a 720 x 1280 screen, while on a 390 x 844 phone (the canvas
// 652 units wide) the cards narrow to share the width and stay on the screen; a wide screen keeps
// its authored cells.
TEST_F(LayoutTest, GridCellsNarrowToFitAGroupNarrowerThanTheirRow) {
  canvas->referenceSize = {1280, 720};
  canvas->screenMatchMode = ScreenMatchMode::matchWidthOrHeight;
  canvas->matchWidthOrHeight = 0.5f;
  SceneObject* g = Element("Grid", {0, 0}, {-30, -540});
  UiRect* gr = g->GetUiRect();
  gr->anchorMin = {0, 0};
  gr->anchorMax = {1, 1};
  gr->pivot = {0.5f, 0.5f};
  auto* grid = g->AddComponent<GridLayout>();
  grid->cellSize = {290, 140};
  grid->spacing = {16, 28};
  grid->columns = 4;
  grid->centre = true;
  grid->portraitColumns = 2;
  grid->portraitCellSize = {320, 150};
  std::vector<SceneObject*> cards;
  for (int i = 0; i < 4; ++i)
    cards.push_back(Element("Card", {0, 0}, {7, 7}, g));

  struct Case {
    const char* name;
    Vec2 screen;
    float cardUnits;  // a card's width in canvas units
  };
  const float phoneUnits = 390 / std::sqrt(390.0f / 1280 * 844 / 720);
  const std::vector<Case> cases = {
      {"design's portrait shape", {720, 1280}, 320},
      {"phone upright", {390, 844}, (phoneUnits - 30 - 16) / 2},
      {"phone on its side", {844, 390}, 290},
      {"desktop", {1280, 720}, 290},
  };
  for (const Case& c : cases) {
    engine.screenSize = c.screen;
    Frame();
    float scale = c.screen.x / canvasObject->GetUiRect()->Size().x;
    Rect2 group = gr->WorldRect();
    for (SceneObject* card : cards) {
      Rect2 r = card->GetUiRect()->WorldRect();
      EXPECT_NEAR(r.width, c.cardUnits * scale, 1e-2) << c.name;
      EXPECT_GE(r.x, group.x - 1e-3) << c.name;
      EXPECT_LE(r.x + r.width, group.x + group.width + 1e-3) << c.name;
      EXPECT_GE(r.x, 0) << c.name;
      EXPECT_LE(r.x + r.width, c.screen.x) << c.name;
    }
    // The spacing between the columns is kept.
    if (c.cardUnits != 290) {
      Rect2 a = cards[0]->GetUiRect()->WorldRect(), b = cards[1]->GetUiRect()->WorldRect();
      EXPECT_NEAR(b.x - (a.x + a.width), 16 * scale, 1e-2) << c.name;
    }
  }
}

// A list of five 40-pixel rows in a 100-pixel view: the content fits its rows, scrolls by
// ScrollBy, drag and wheel, and rows scrolled out of the view cannot be clicked.
TEST_F(LayoutTest, ScrollViewMovesFittedContentAndClipsHits) {
  SceneObject* viewObj = Element("View", {640, 360}, {300, 100});  // screen y 310..410
  viewObj->AddComponent<Image>();
  auto* view = viewObj->AddComponent<ScrollView>();
  SceneObject* contentObj = Element("Content", {0, 0}, {300, 0}, viewObj);
  UiRect* content = contentObj->GetUiRect();
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->sizeDelta = {0, 0};
  auto* list = contentObj->AddComponent<VerticalLayout>();
  list->fitContent = true;
  list->spacing = {0, 10};
  list->padding = {0, 0, 5, 5};
  for (int i = 0; i < 5; ++i)
    AddButton("Row" + std::to_string(i), {0, 0}, {50, 40}, contentObj);
  view->content = content;
  engine.RunPendingStarts();
  Frame();

  // 5 + 5 * 40 + 4 * 10 + 5 = 250 high, as wide as the view.
  EXPECT_NEAR(content->Size().y, 250, 1e-3);
  EXPECT_NEAR(view->Overflow(), 150, 1e-3);
  Rect2 row0 = ScreenRectOf(*engine.Find("Row0")->GetUiRect());
  ExpectRect(row0, 490, 410 - 5 - 40, 300, 40, "first row");
  Rect2 row2 = ScreenRectOf(*engine.Find("Row2")->GetUiRect());
  EXPECT_NEAR(row2.y, 410 - 5 - 3 * 40 - 2 * 10, 1e-3) << "below the view";

  Click({640, 300});  // where Row2 is drawn, outside the view: clipped
  EXPECT_EQ(clicked, "");
  view->ScrollBy(75);
  EXPECT_NEAR(view->scrollPosition, 0.5f, 1e-5);
  Frame();
  EXPECT_NEAR(ScreenRectOf(*engine.Find("Row2")->GetUiRect()).y, row2.y + 75, 1e-3);
  Click({640, 300 + 75});
  EXPECT_EQ(clicked, "Row2;");

  view->ScrollBy(1000);
  EXPECT_FLOAT_EQ(view->scrollPosition, 1);
  engine.input.SetMousePosition({640, 360});
  engine.input.SetWheel(1);  // one notch up: 60 pixels toward the top
  Frame();
  EXPECT_NEAR(view->scrollPosition, 90.0f / 150, 1e-5);

  // Dragging the list up by 30 pixels scrolls 30 pixels further down, and is not a click.
  clicked.clear();
  MouseDown({640, 340});
  engine.input.SetMousePosition({640, 355});
  Frame();
  engine.input.SetMousePosition({640, 370});
  Frame();
  MouseUp({640, 370});
  EXPECT_NEAR(view->scrollPosition, 120.0f / 150, 1e-5);
  EXPECT_EQ(clicked, "");
}

}  // namespace
