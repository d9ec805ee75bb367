// A test bed for the template services: scenes built in code and served by name, so that a test
// loads, reloads and changes scenes the way a game does, with an in-memory preference store.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "game/GameTypes.h"

namespace services_test {

// Serves scenes from builders; an object built here is not live, so its components run their
// creation steps only when the engine installs the scene, after every setting is in place.
class CodeScenes : public askisi::SceneSource {
 public:
  using Builder = std::function<void(askisi::Scene&)>;
  void Define(const std::string& name, Builder build) { builders_[name] = std::move(build); }
  bool Has(const std::string& name) const override { return builders_.count(name) > 0; }
  std::unique_ptr<askisi::Scene> Build(const std::string& name, std::string& error) override {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
      error = "unknown";
      return nullptr;
    }
    ++builds[name];
    auto scene = std::make_unique<askisi::Scene>(name);
    it->second(*scene);
    return scene;
  }
  std::map<std::string, int> builds;

 private:
  std::map<std::string, Builder> builders_;
};

// A root object of a scene under construction.
inline askisi::SceneObject* Root(askisi::Scene& s, const std::string& name,
                                 const std::string& tag = "Untagged") {
  askisi::SceneObject* o = s.Adopt(std::make_unique<askisi::SceneObject>(name));
  o->tag = tag;
  return o;
}

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    RegisterAllTypes();
    askisi::PreferenceStore::SetCurrent(&store);
    askisi::Log::Clear();
    engine.SetSceneSource(&scenes);
  }
  ~ServicesTest() override {
    askisi::PreferenceStore::SetCurrent(nullptr);
    askisi::Log::Clear();
  }

  void Start(const std::string& scene) { ASSERT_TRUE(engine.LoadSceneNow(scene)); }
  // Frames of 1/20 s: waits of whole tenths end on a frame, away from rounding edges.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
      engine.Step(0.05f);
  }
  template <class C>
  C* Find(const std::string& name) const {
    askisi::SceneObject* o = engine.Find(name);
    return o ? o->GetComponent<C>() : nullptr;
  }

  askisi::PreferenceStore store;
  CodeScenes scenes;
  askisi::Engine engine;
};

}  // namespace services_test
