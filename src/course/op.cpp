#include "course/op.h"

#include "platform/world.h"

void OP::Initialized() {
  const auto& templates = TemplateFields();
  const auto& queues = QueueFields();
  // Pass by pass: one copy of every template, then a second of every one, ...
  for (int pass = 0; pass < kCopies; ++pass) {
    for (size_t i = 0; i < templates.size(); ++i) EnqueueObject(this->*templates[i], this->*queues[i]);
  }
  std::vector<std::shared_ptr<PatternQueue>>* groups[kGroups] = {
      &Pattern0QueueList, &Pattern1QueueList, &Pattern2QueueList, &Pattern3QueueList,
      &Pattern4QueueList, &Pattern5QueueList, &Pattern6QueueList};
  for (int g = 0; g < kGroups; ++g) {
    for (int p = 0; p < kPatternsPerGroup; ++p) groups[g]->push_back(this->*queues[g * kPatternsPerGroup + p]);
  }
  for (int g = 0; g < kGroups; ++g) PatternParentsList.push_back(*groups[g]);
}

void OP::EnqueueObject(const platform::Template* pattern, const std::shared_ptr<PatternQueue>& queue) {
  // A missing template is a fault of the scene: fail where it is used.
  platform::SceneObject& copy = GetWorld().Instantiate(*pattern);
  queue->push_back(&copy);
  copy.SetActive(false);
  copy.SetParent(OpParents, true);
}
