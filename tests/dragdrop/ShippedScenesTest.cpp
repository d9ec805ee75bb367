// The shipped drag-and-drop scenes load, start and run through a drag without a single error or
// warning in the log, and are wired the way the exercises need.
#include <filesystem>

#include "engine/scenefile/ContentFolder.h"
#include "engine/ui/UiSystem.h"
#include "tests/dragdrop/DragDropScene.h"

using namespace ddtest;

namespace {

std::string LogText() {
  std::string out;
  for (auto& e : askisi::Log::Entries())
    out += std::string(askisi::LogLevelName(e.level)) + ": " + e.text + "\n";
  return out;
}

TEST_F(DragDropTest, ShippedScenesLoadWithoutErrorsOrWarnings) {
  RegisterAllTypes();
  for (const char* name : {"DD_Sorting", "DD_WordsUnderPictures"}) {
    SCOPED_TRACE(name);
    askisi::Log::Clear();
    store.DeleteAll();
    askisi::Engine engine;
    askisi::InstallUi(engine);
    askisi::ContentFolder folder(std::filesystem::path(ASKISI_SOURCE_DIR) / "content");
    engine.SetSceneSource(&folder);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(name, &error)) << error;
    for (int i = 0; i < 30; ++i)
      engine.Step(kFrame);
    DragDropManager* ddm = engine.FindComponent<DragDropManager>();
    ASSERT_NE(ddm, nullptr);
    EXPECT_EQ(DragDropManager::DDM.get(), ddm);
    EXPECT_EQ(ddm->Owner().name, "DDM");
    EXPECT_NE(ddm->Owner().GetComponent<AIManager>(), nullptr);
    ASSERT_TRUE(ddm->FirstCanvas && ddm->SecondCanvas);
    EXPECT_GT(ddm->SecondCanvas->sortOrder, ddm->FirstCanvas->sortOrder);
    EXPECT_EQ(ddm->IdManager.size(), ddm->AllPanels.size());
    EXPECT_FALSE(ddm->AllObjects.empty());
    for (auto& o : ddm->AllObjects) {
      ASSERT_TRUE(o);
      EXPECT_FALSE(o->Id.empty());
      EXPECT_NE(o->GetComponent<ObjectEvents>(), nullptr) << o->Id;
    }
    // Drag the first object a little way and let it go: still nothing logged.
    askisi::Vec3 p = ddm->AllObjects.front()->GetPlacement().WorldPosition();
    engine.input.SetMousePosition({p.x, p.y});
    engine.input.SetMouseButton(0, true);
    engine.Step(kFrame);
    engine.input.SetMousePosition({p.x + 40, p.y + 200});
    engine.Step(kFrame);
    engine.input.SetMouseButton(0, false);
    for (int i = 0; i < 90; ++i)
      engine.Step(kFrame);
    EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Error), 0) << LogText();
    EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Warning), 0) << LogText();
  }
}

}  // namespace
