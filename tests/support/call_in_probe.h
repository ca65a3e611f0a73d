#pragma once
// A component that writes every call-in it receives as "<name>.<call-in>",
// for tests of when and in which order the world makes them.
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace testing_support {

class CallInProbe : public platform::Component {
 public:
  CallInProbe(std::string name, std::vector<std::string>* out) : name_(std::move(name)), out_(out) {}
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnPhysicsStep() override { Note("step"); }
  void OnDestroy() override { Note("destroy"); }
  void Note(const char* what) { out_->push_back(name_ + "." + what); }

 private:
  std::string name_;
  std::vector<std::string>* out_;
};

}  // namespace testing_support
