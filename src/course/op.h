/*
 * Holds a template pointer and a queue for each pattern, plus tables of pointers to those members
 * so that code can walk them by index. PatternTemplates::AssignTo fills the template fields first;
 * Initialized then instantiates them, puts the copies in the matching queues and builds the group
 * lists over those same queues. A queue can thus be reached by its own field, by flat index, or as
 * PatternParentsList[g][p], and all three lead to one object. OpParents also has to be set before
 * Initialized, which moves each new copy under it.
 */
#pragma once
// The pattern pool: ten hidden copies of each of the 70 pattern templates, made
// once at start-up and lent to the course, each template with a first-in,
// first-out queue of its idle copies.
#include <array>
#include <memory>
#include <vector>

#include "course/pattern_queue.h"
#include "platform/component.h"
#include "platform/template.h"

namespace platform {
// Declared only, because this class needs no more than a pointer to it, for OpParents.
class SceneObject;
}

// Borrows its templates: the fields are raw pointers into storage owned elsewhere, which must stay
// in place while they are in use. The queues are shared instead, each held by its own field and,
// after Initialized, by its group list and PatternParentsList as well.
class OP : public platform::Component {
 public:
  // Initialized sizes its array of group lists by this but names the seven lists by hand. Raising
  // it alone to 8 would leave a null eighth entry there, so a new group also needs its own list,
  // fields and table entries.
  static constexpr int kGroups = 7;
  // Turns group and pattern into a flat index: pattern 4 of group 2 is 2 * 10 + 4 = 24. It has to
  // agree with the constant of the same name in the content namespace, which orders the templates
  // that AssignTo hands over.
  static constexpr int kPatternsPerGroup = 10;
  // Number of passes in Initialized, and so the length of each queue when it ends. One more pass
  // costs 70 more object trees: 10 make 700, 12 would make 840.
  static constexpr int kCopies = 10;

  // --- The templates, group by group, pattern by pattern (scene settings) ---
  // Group 0.
  const platform::Template* Pattern0_00 = nullptr;
  // Flat index 1, so AssignTo points it at templates[1]. It is null until then, and Initialized
  // dereferences it, which is why assignment has to come first.
  const platform::Template* Pattern0_01 = nullptr;
  const platform::Template* Pattern0_02 = nullptr;
  const platform::Template* Pattern0_03 = nullptr;
  const platform::Template* Pattern0_04 = nullptr;
  const platform::Template* Pattern0_05 = nullptr;
  const platform::Template* Pattern0_06 = nullptr;
  const platform::Template* Pattern0_07 = nullptr;
  const platform::Template* Pattern0_08 = nullptr;
  const platform::Template* Pattern0_09 = nullptr;
  // Group 1.
  const platform::Template* Pattern1_00 = nullptr;
  // Flat index 11, filled with the template that MakePatternTemplates names "Pattern1_01". Field
  // and template name agree only as long as the member table keeps the order in which the
  // templates are made.
  const platform::Template* Pattern1_01 = nullptr;
  const platform::Template* Pattern1_02 = nullptr;
  const platform::Template* Pattern1_03 = nullptr;
  const platform::Template* Pattern1_04 = nullptr;
  const platform::Template* Pattern1_05 = nullptr;
  const platform::Template* Pattern1_06 = nullptr;
  const platform::Template* Pattern1_07 = nullptr;
  const platform::Template* Pattern1_08 = nullptr;
  const platform::Template* Pattern1_09 = nullptr;
  // Group 2.
  const platform::Template* Pattern2_00 = nullptr;
  // AssignTo stops at the end of the shorter list. Given only 21 templates, it would set index 20
  // last and leave this field, index 21, as it was.
  const platform::Template* Pattern2_01 = nullptr;
  const platform::Template* Pattern2_02 = nullptr;
  const platform::Template* Pattern2_03 = nullptr;
  const platform::Template* Pattern2_04 = nullptr;
  const platform::Template* Pattern2_05 = nullptr;
  const platform::Template* Pattern2_06 = nullptr;
  const platform::Template* Pattern2_07 = nullptr;
  const platform::Template* Pattern2_08 = nullptr;
  const platform::Template* Pattern2_09 = nullptr;
  // Group 3.
  const platform::Template* Pattern3_00 = nullptr;
  const platform::Template* Pattern3_01 = nullptr;
  const platform::Template* Pattern3_02 = nullptr;
  const platform::Template* Pattern3_03 = nullptr;
  const platform::Template* Pattern3_04 = nullptr;
  const platform::Template* Pattern3_05 = nullptr;
  const platform::Template* Pattern3_06 = nullptr;
  const platform::Template* Pattern3_07 = nullptr;
  const platform::Template* Pattern3_08 = nullptr;
  const platform::Template* Pattern3_09 = nullptr;
  // Group 4.
  const platform::Template* Pattern4_00 = nullptr;
  const platform::Template* Pattern4_01 = nullptr;
  const platform::Template* Pattern4_02 = nullptr;
  const platform::Template* Pattern4_03 = nullptr;
  const platform::Template* Pattern4_04 = nullptr;
  const platform::Template* Pattern4_05 = nullptr;
  const platform::Template* Pattern4_06 = nullptr;
  const platform::Template* Pattern4_07 = nullptr;
  const platform::Template* Pattern4_08 = nullptr;
  const platform::Template* Pattern4_09 = nullptr;
  // Group 5.
  const platform::Template* Pattern5_00 = nullptr;
  const platform::Template* Pattern5_01 = nullptr;
  const platform::Template* Pattern5_02 = nullptr;
  const platform::Template* Pattern5_03 = nullptr;
  const platform::Template* Pattern5_04 = nullptr;
  const platform::Template* Pattern5_05 = nullptr;
  const platform::Template* Pattern5_06 = nullptr;
  const platform::Template* Pattern5_07 = nullptr;
  const platform::Template* Pattern5_08 = nullptr;
  const platform::Template* Pattern5_09 = nullptr;
  // Group 6.
  const platform::Template* Pattern6_00 = nullptr;
  const platform::Template* Pattern6_01 = nullptr;
  const platform::Template* Pattern6_02 = nullptr;
  const platform::Template* Pattern6_03 = nullptr;
  const platform::Template* Pattern6_04 = nullptr;
  const platform::Template* Pattern6_05 = nullptr;
  const platform::Template* Pattern6_06 = nullptr;
  const platform::Template* Pattern6_07 = nullptr;
  const platform::Template* Pattern6_08 = nullptr;
  const platform::Template* Pattern6_09 = nullptr;

  // --- The idle copies of each template, in the same order ---
  // Group 0.
  std::shared_ptr<PatternQueue> Pattern0_00Queue = std::make_shared<PatternQueue>();
  // Created along with the pool, so EnqueueObject has a queue to push to as soon as Initialized
  // starts. It is empty until then.
  std::shared_ptr<PatternQueue> Pattern0_01Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern0_02Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern0_03Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern0_04Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern0_05Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern0_06Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern0_07Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern0_08Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern0_09Queue = std::make_shared<PatternQueue>();
  // Group 1.
  std::shared_ptr<PatternQueue> Pattern1_00Queue = std::make_shared<PatternQueue>();
  // The lists store this same shared pointer, so a copy taken through PatternParentsList[1][1] is
  // gone from here too. Assigning a new queue to the field after Initialized would break that
  // link: the lists would go on using the old one.
  std::shared_ptr<PatternQueue> Pattern1_01Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern1_02Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern1_03Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern1_04Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern1_05Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern1_06Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern1_07Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern1_08Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern1_09Queue = std::make_shared<PatternQueue>();
  // Group 2.
  std::shared_ptr<PatternQueue> Pattern2_00Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_01Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_02Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_03Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_04Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_05Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_06Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_07Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_08Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern2_09Queue = std::make_shared<PatternQueue>();
  // Group 3.
  std::shared_ptr<PatternQueue> Pattern3_00Queue = std::make_shared<PatternQueue>();
  // Paired with Pattern3_01 through index 31 in both tables. A shift in just one table would still
  // compile, since its entries share one type, but would put copies of one pattern into another's
  // queue.
  std::shared_ptr<PatternQueue> Pattern3_01Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern3_02Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern3_03Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern3_04Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern3_05Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern3_06Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern3_07Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern3_08Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern3_09Queue = std::make_shared<PatternQueue>();
  // Group 4.
  std::shared_ptr<PatternQueue> Pattern4_00Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_01Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_02Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_03Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_04Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_05Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_06Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_07Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_08Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern4_09Queue = std::make_shared<PatternQueue>();
  // Group 5.
  std::shared_ptr<PatternQueue> Pattern5_00Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_01Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_02Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_03Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_04Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_05Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_06Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_07Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_08Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern5_09Queue = std::make_shared<PatternQueue>();
  // Group 6.
  std::shared_ptr<PatternQueue> Pattern6_00Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern6_01Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern6_02Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern6_03Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern6_04Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern6_05Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern6_06Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern6_07Queue = std::make_shared<PatternQueue>();
  std::shared_ptr<PatternQueue> Pattern6_08Queue = std::make_shared<PatternQueue>();
  // Index 69, the last in the table, so each pass of Initialized ends by pushing a copy here: the
  // 70th made, then the 140th, up to the 700th.
  std::shared_ptr<PatternQueue> Pattern6_09Queue = std::make_shared<PatternQueue>();

  // The ten queues of each group, in pattern order.
  std::vector<std::shared_ptr<PatternQueue>> Pattern0QueueList;
  // Filled from flat indices 10 to 19, so element 4 is Pattern1_04Queue. Initialized appends
  // without clearing: a second run would leave twenty elements here, each queue listed twice, and
  // ten further copies in each queue.
  std::vector<std::shared_ptr<PatternQueue>> Pattern1QueueList;
  std::vector<std::shared_ptr<PatternQueue>> Pattern2QueueList;
  std::vector<std::shared_ptr<PatternQueue>> Pattern3QueueList;
  std::vector<std::shared_ptr<PatternQueue>> Pattern4QueueList;
  std::vector<std::shared_ptr<PatternQueue>> Pattern5QueueList;
  // PatternParentsList receives a copy of this vector, so it has to be filled before that copy is
  // taken. The copy shares the queues but not the list: a pattern added here later would not show
  // up there.
  std::vector<std::shared_ptr<PatternQueue>> Pattern6QueueList;
  // The seven group lists in group order: element p of element g is the
  // queue of pattern g_p. The course layout reaches queues only through it.
  std::vector<std::vector<std::shared_ptr<PatternQueue>>> PatternParentsList;

  // Container of every idle copy (scene setting).
  platform::SceneObject* OpParents = nullptr;

  // Makes the 700 copies (ten passes over the templates in declaration order)
  // and fills the group lists. Called once, by the game manager's creation.
  void Initialized();
  // One copy of `pattern`, appended to `queue`, hidden, under OpParents.
  void EnqueueObject(const platform::Template* pattern, const std::shared_ptr<PatternQueue>& queue);

  // The template and queue fields in declaration order (index g * 10 + p).
  static const std::array<const platform::Template* OP::*, 70>& TemplateFields();
  // The entries name members rather than particular queues, so one static table serves any pool:
  // this->*QueueFields()[37] is that pool's own Pattern3_07Queue. Initialized uses the same i for
  // this table and TemplateFields, and finds the group lists' queues at g * kPatternsPerGroup + p,
  // so an entry has to be added or moved at the same place in both tables.
  static const std::array<std::shared_ptr<PatternQueue> OP::*, 70>& QueueFields();
};
