// Component: a behaviour attached to a scene object. Its public fields are designer settings; the
// engine calls its lifecycle steps (create, enable, start, frame step, disable, destroy).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace askisi {

class SceneObject;
class Placement;
class Engine;
struct TypeDesc;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& Owner() const { return *owner_; }
  SceneObject* OwnerPtr() const { return owner_; }
  Placement& GetPlacement() const;
  // True while the owner is active in the hierarchy and not marked for destruction.
  bool IsActiveAndEnabled() const;
  // The registered description of this component's class (nullptr when unregistered).
  const TypeDesc* Type() const;

  template <class C>
  C* GetComponent() const;

  // Delayed call of one of this component's own registered operations, after `seconds` of scaled
  // time. An unknown name is logged as an error and nothing is scheduled.
  void InvokeLater(const std::string& operation, float seconds);
  bool IsInvoking(const std::string& operation) const;
  void CancelInvoke(const std::string& operation = "");
  // Ends every timed routine this component owns.
  void StopAllRoutines();

  // Lifecycle steps, called by the engine.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  bool Created() const { return created_; }
  bool Started() const { return started_; }
  uint64_t CreationOrder() const { return creationOrder_; }

 protected:
  // Copies the settings only: a copy belongs to no object and has run no step yet.
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  bool created_ = false;
  bool enabledState_ = false;  // between its enable and disable steps
  bool started_ = false;
  bool destroyed_ = false;
  uint64_t creationOrder_ = 0;
};

}  // namespace askisi
