// Lifetime tokens and Ref<T>: a reference to a scene object or component that reads as empty once
// its target is gone, so a stored reference never dangles.
#pragma once
#include <memory>

namespace askisi {

// Base of everything a Ref can point at. Copies get a fresh identity.
class Object {
 public:
  Object() = default;
  Object(const Object&) : life_(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;
  std::weak_ptr<char> LifeToken() const { return life_; }

 private:
  friend class Engine;
  // Every Ref to this object reads as empty from now on, while its memory stays (the engine frees
  // a replaced scene a frame later than its objects leave play).
  void EndLife() { life_.reset(); }

  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = static_cast<const Object*>(p)->LifeToken();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace askisi
