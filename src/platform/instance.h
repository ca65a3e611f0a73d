#pragma once
// Class-wide instances for the game's singletons: a component registers itself
// at creation only when no live instance is registered, and the registration is
// cleared when that component is destroyed.
//
//   class GameManager : public platform::Component, public platform::ClassInstance<GameManager> {
//     void OnCreate() override { RegisterInstance(); ... }
//   };
//   GameManager::instance()->...
namespace platform {

template <class T>
class ClassInstance {
 public:
  // The registered instance, or null.
  static T* instance() { return registered_; }

 protected:
  ClassInstance() = default;
  ~ClassInstance() {
    if (base_ == this) {
      base_ = nullptr;
      registered_ = nullptr;
    }
  }
  // Registers this one unless another is live; true when it is now the instance.
  bool RegisterInstance() {
    if (base_ == nullptr) {
      base_ = this;
      registered_ = static_cast<T*>(this);
    }
    return base_ == this;
  }

 private:
  // Compared in the destructor, where the derived part is already gone.
  static inline ClassInstance* base_ = nullptr;
  static inline T* registered_ = nullptr;
};

}  // namespace platform
