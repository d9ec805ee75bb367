// Operation calls that call themselves again (through an event list, a message, a delayed call or
// a call by name) stop at a fixed depth with one error, instead of running the stack out.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/CoreTypes.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

// Fire() counts itself, then passes the call on as `mode` says.
class Relay : public Component {
 public:
  std::string mode;  // "event", "message" or "call"
  Ref<SceneObject> next;
  EventList onFire;
  int32_t fired = 0;

  void Fire() {
    ++fired;
    if (mode == "event") onFire.Invoke();
    if (mode == "message") SendMessage(*next, "Fire");
    if (mode == "call") CallOperation(*next->GetComponent<Relay>(), "Fire");
  }
  void Tick() {}

  static void Describe(TypeDescriber<Relay>& d) {
    d.Field("mode", &Relay::mode)
        .Field("next", &Relay::next)
        .Field("onFire", &Relay::onFire)
        .State("fired", &Relay::fired)
        .Operation("Fire", &Relay::Fire)
        .Operation("Tick", &Relay::Tick);
  }
};

class OperationNestingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes(TypeRegistry::Get());
    type = &TypeRegistry::Get().Add<Relay>("Test.Relay");
    Log::Clear();
  }
  Relay* Make(const std::string& name, const std::string& mode) {
    auto* r = engine.CreateObject(name)->AddComponent<Relay>();
    r->mode = mode;
    return r;
  }
  void Wire(Relay& from, Relay& to) {
    from.next = &to.Owner();
    from.onFire.calls.push_back({&to.Owner(), "Relay.Fire", nullptr, type, type->FindOperation("Fire")});
  }
  Engine engine;
  const TypeDesc* type = nullptr;
};

TEST_F(OperationNestingTest, ASelfCallingChainStopsAtTheDepthWithOneErrorNamingObjectAndCall) {
  struct Row {
    const char* what;
    const char* mode;
    bool mutual;  // A calls B calls A, rather than A calling itself
  };
  const Row rows[] = {
      {"an event list wired to its own operation", "event", false},
      {"two event lists wired to each other", "event", true},
      {"a message sent to its own object", "message", false},
      {"messages sent back and forth", "message", true},
      {"a call by name of the same operation", "call", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Log::Clear();
    Relay* a = Make("A", row.mode);
    Relay* b = row.mutual ? Make("B", row.mode) : a;
    Wire(*a, *b);
    if (row.mutual) Wire(*b, *a);
    // Started as a delayed call, so that the frame loop is what catches the stopped chain.
    a->InvokeLater("Fire", 0);
    engine.Step(1.0f / 60);

    EXPECT_EQ(a->fired + (row.mutual ? b->fired : 0), kMaxOperationNesting);
    ASSERT_EQ(Log::Count(LogLevel::Error), 1) << (Log::Entries().empty() ? "" : Log::Entries()[0].text);
    const std::string& error = Log::Entries()[0].text;
    EXPECT_NE(error.find("Relay.Fire"), std::string::npos) << error;
    EXPECT_TRUE(error.find(" on A ") != std::string::npos || error.find(" on B ") != std::string::npos)
        << error;
    EXPECT_NE(error.find("calls itself"), std::string::npos) << error;
    EXPECT_EQ(OperationCallScope::Depth(), 0);  // the count unwinds with the chain

    // The engine goes on: later calls run normally.
    a->mode = "";
    a->fired = 0;
    a->InvokeLater("Fire", 0);
    engine.Step(1.0f / 60);
    EXPECT_EQ(a->fired, 1);
    engine.Destroy(&a->Owner());
    if (row.mutual) engine.Destroy(&b->Owner());
    engine.Step(1.0f / 60);
  }
}

TEST_F(OperationNestingTest, LegitimateNestingBelowTheDepthRunsToTheEnd) {
  // A chain of distinct relays just inside the limit: each fires exactly once, and nothing is logged.
  std::vector<Relay*> chain;
  for (int i = 0; i < kMaxOperationNesting; ++i)
    chain.push_back(Make("R" + std::to_string(i), "event"));
  for (size_t i = 0; i + 1 < chain.size(); ++i)
    Wire(*chain[i], *chain[i + 1]);
  CallOperation(*chain[0], "Fire");
  for (Relay* r : chain)
    EXPECT_EQ(r->fired, 1) << r->Owner().name;
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

class ButtonNestingTest : public ui_test::UiTest {};

TEST_F(ButtonNestingTest, AButtonWiredToItsOwnClickStopsWithOneError) {
  Button* play = AddButton("Play", {200, 200});
  // What a scene file or the runner's `set` writes: the button's list calls its own Click.
  const FieldDesc* onClick = TypeRegistry::Get().Of(*play)->FindField("onClick");
  ASSERT_NE(onClick, nullptr);
  onClick->set(*play, Json::parse(R"([{"target": "Canvas/Play", "call": "Button.Click"}])"),
               DefaultValueContext());
  Click({200, 200});
  ASSERT_EQ(Log::Count(LogLevel::Error), 1);
  const std::string& error = Log::Entries().back().text;
  EXPECT_NE(error.find("Button.Click on Canvas/Play"), std::string::npos) << error;
  // The next frame runs as usual.
  Frame();
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

}  // namespace
