// Component: a behaviour attached to a scene object. Its public fields are designer settings; the
// engine calls its lifecycle steps (create, enable, start, frame step, disable, destroy).
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace askisi {

class SceneObject;
class Placement;
class Engine;
struct TypeDesc;

// Kind ids: each class that code asks for by kind (GetComponent<C>, As<C>) gets a small id the first
// time it is asked for, so that a component can remember, per class, whether it is one.
namespace kinds {
constexpr int kSlots = 128;
// The next free id (ids past kSlots are still handed out; those kinds are not remembered).
int Next();
template <class C>
int Of() {
  static const int id = Next();
  return id;
}
}  // namespace kinds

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

  // This component as a C (a class it is or derives from), or nullptr. The first ask per class
  // costs a dynamic_cast; the answer is remembered, so lookups in a frame are a bit test.
  template <class C>
  C* As() {
    if constexpr (!std::is_base_of_v<Component, C>) {
      return dynamic_cast<C*>(this);
    } else {
      const int id = kinds::Of<C>();
      if (id >= kinds::kSlots) return dynamic_cast<C*>(this);
      const uint64_t bit = uint64_t{1} << (id & 63);
      const size_t word = static_cast<size_t>(id >> 6);
      if (!(kindKnown_[word] & bit)) {
        if (dynamic_cast<C*>(this)) kindIs_[word] |= bit;
        kindKnown_[word] |= bit;
      }
      return (kindIs_[word] & bit) ? static_cast<C*>(this) : nullptr;
    }
  }
  template <class C>
  const C* As() const {
    return const_cast<Component*>(this)->As<C>();
  }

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

  // For how many real seconds from now this component's frame steps would change nothing when no
  // input comes and nobody calls it: 0 while it moves by itself (a countdown, a sound that ends
  // unseen), the time to its next change when it waits for one (a caret's blink, a poll), kQuiet
  // when only input, a call or another component can change it. A player with nothing to show
  // sleeps as long as every component allows. Drawing is compared by the player, so a change
  // that is seen every frame needs no answer here; what changes unseen, or after a still while,
  // does.
  static constexpr double kQuiet = std::numeric_limits<double>::infinity();
  virtual double QuietFor() const { return kQuiet; }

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
  // Per kind id: whether the answer is known, and whether this component is of that kind.
  // A copy starts unknown (its class is the same, so it would learn the same answers).
  uint64_t kindKnown_[kinds::kSlots / 64] = {};
  uint64_t kindIs_[kinds::kSlots / 64] = {};
};

}  // namespace askisi
