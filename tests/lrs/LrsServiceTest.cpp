// The service between the game and the store: the learning events become statements in the
// queue in their order, the desktop's actor follows the learner's stored name, and the on-screen
// label says how many wait.
#include "game/lrs/LrsService.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/TextLabel.h"
#include "game/GameTypes.h"
#include "game/lrs/LrsQueueLabel.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

class QuietTransport : public HttpTransport {
 public:
  std::vector<std::pair<HttpRequest, Done>> pending;
  void Send(HttpRequest r, Done d) override { pending.emplace_back(std::move(r), std::move(d)); }
  void Pump(double) override {}
  size_t InFlight() const override { return pending.size(); }
};

class LrsServiceTest : public ::testing::Test {
 protected:
  LrsServiceTest() {
    RegisterAllTypes();
    LearningEvents::Reset();
    PreferenceStore::SetCurrent(&store);
    settings.endpoint = "http://127.0.0.1:9/xAPI/";
    settings.activityBase = kOwnActivityBase;
    settings.learnerAccount = true;
    settings.actor = {{"objectType", "Agent"},
                      {"name", "askisi"},
                      {"account", {{"homePage", "http://127.0.0.1:9"}, {"name", "askisi"}}}};
    auto t = std::make_unique<QuietTransport>();
    transport = t.get();
    service = std::make_unique<LrsService>(settings, std::move(t), dir.path() / "preferences.sqlite");
  }
  ~LrsServiceTest() override {
    service.reset();
    LearningEvents::Reset();
    PreferenceStore::SetCurrent(nullptr);
  }
  std::vector<nlohmann::json> Queued() {
    std::vector<nlohmann::json> out;
    for (const auto& e : service->Queue().Waiting(settings.endpoint, 100))
      out.push_back(nlohmann::json::parse(e.statement));
    return out;
  }

  askisi::testing::TempDir dir;
  PreferenceStore store;
  LrsSettings settings;
  QuietTransport* transport = nullptr;
  std::unique_ptr<LrsService> service;
  Engine engine;
};

TEST_F(LrsServiceTest, AnExercisesEventsAreQueuedAsItsStatementsInOrder) {
  store.SetString("tutorialTextKeyName", "Νίκος");
  LearningEvents::Started({"RC_Quiz", "Κουίζ", 8});
  AnswerInfo a;
  a.scene = "RC_Quiz";
  a.interaction = "question-1";
  a.type = "choice";
  a.prompt = "Τι είναι αυτό;";
  a.response = "μήλο";
  a.correctResponse = "μήλο";
  a.correct = true;
  LearningEvents::Answered(a);
  ResultRow row;
  row.exercise = "RC_Quiz";
  row.score = 8;
  row.finished = true;
  LearningEvents::Ended(row);
  const auto q = Queued();
  ASSERT_EQ(q.size(), 4u);
  const char* verbs[] = {"attempted", "answered", "completed", "passed"};
  for (size_t i = 0; i < q.size(); ++i) {
    EXPECT_EQ(q[i]["verb"]["id"], std::string("http://adlnet.gov/expapi/verbs/") + verbs[i]);
    EXPECT_EQ(q[i]["actor"]["account"]["name"], "Νίκος");
    EXPECT_EQ(q[i]["actor"]["name"], "Νίκος");
  }
  // The most points came with the start; the row of this exercise has none of its own.
  EXPECT_EQ(q[2]["result"]["score"]["max"], 8);
  EXPECT_EQ(q[3]["result"]["score"]["scaled"], 1.0);
  EXPECT_EQ(q[0]["object"]["definition"]["name"]["el-GR"], "Κουίζ");
}

TEST_F(LrsServiceTest, TheLabelSaysHowManyWaitAndNothingOnceTheyAreSent) {
  Scene* scene = nullptr;
  {
    auto s = std::make_unique<Scene>("Test");
    scene = s.get();
    SceneObject* o = s->Adopt(std::make_unique<SceneObject>("Waiting", true));
    o->AddComponent<TextLabel>();
    o->AddComponent<LrsQueueLabel>();
    engine.InstallScene(std::move(s));
  }
  (void)scene;
  auto* label = engine.Find("Waiting")->GetComponent<LrsQueueLabel>();
  auto* text = engine.Find("Waiting")->GetComponent<TextLabel>();
  EXPECT_EQ(text->text, "");
  LearningEvents::Started({"RC_Quiz", "Κουίζ", 8});
  LearningEvents::Started({"RC_Quiz", "Κουίζ", 8});
  label->Refresh();
  EXPECT_EQ(label->waiting, 2);
  EXPECT_EQ(text->text, "Περιμένουν να σταλούν: 2");
  service->Pump();
  ASSERT_EQ(transport->pending.size(), 1u);
  HttpResponse ok;
  ok.status = 200;
  transport->pending[0].second(ok);
  label->Refresh();
  EXPECT_EQ(label->waiting, 0);
  EXPECT_EQ(text->text, "");
}

// How long a still screen may sleep before the service has something to do: for ever with nothing
// to send, not at all with a statement waiting, a short poll while its answer is on its way, and
// until the next try after the store failed; a player that slept past a try would send nothing.
TEST_F(LrsServiceTest, TheFrameLoopMaySleepOnlyUntilTheNextThingToSend) {
  EXPECT_EQ(service->QuietFor(), Component::kQuiet);
  LearningEvents::Started({"RC_Quiz", "Κουίζ", 8});
  EXPECT_EQ(service->QuietFor(), 0.0) << "a statement waits to be sent";
  service->Pump();
  ASSERT_EQ(transport->pending.size(), 1u);
  const double polling = service->QuietFor();
  EXPECT_GT(polling, 0.0);
  EXPECT_LE(polling, 0.1) << "an answer on its way is polled for";
  HttpResponse down;
  down.status = 503;
  auto done = std::move(transport->pending[0].second);
  transport->pending.clear();
  done(down);
  const double untilRetry = service->QuietFor();
  EXPECT_GT(untilRetry, 0.0);
  EXPECT_LE(untilRetry, XapiSender::Options().firstWait) << "the next try is at most the first wait away";
}

}  // namespace
}  // namespace askisi
