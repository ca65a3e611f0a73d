#include "platform/routine.h"

#include <algorithm>

#include "platform/time.h"

namespace platform {

namespace {
// Order on (due, seq): earlier first, and among equal times the older wait first.
template <class E>
bool Later(const E& a, const E& b) {
  return a.due > b.due || (a.due == b.due && a.seq > b.seq);
}
}  // namespace

void RoutineScheduler::TimedQueue::Push(const TimedEntry& e) {
  if (runHead == run.size() || !Later(run.back(), e)) {
    // Drop the consumed front once it is most of the run; the capacity stays.
    if (runHead > 64 && runHead * 2 > run.size()) {
      run.erase(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(runHead));
      runHead = 0;
    }
    run.push_back(e);
  } else {
    heap.push_back(e);
    std::push_heap(heap.begin(), heap.end(), Later<TimedEntry>);
  }
}

bool RoutineScheduler::TimedQueue::PopDue(double now, uint64_t limit, TimedEntry& out) {
  const bool haveRun = runHead < run.size();
  const bool haveHeap = !heap.empty();
  if (!haveRun && !haveHeap) return false;
  const bool fromRun = haveRun && (!haveHeap || !Later(run[runHead], heap.front()));
  const TimedEntry& next = fromRun ? run[runHead] : heap.front();
  // Waits made during this pass (seq past `limit`) belong to the next frame.
  // The tolerance absorbs the rounding of summed frame deltas, so a 1 s wait
  // at 60 fps ends after exactly 60 frames.
  if (next.due > now + 1e-7 || next.seq >= limit) return false;
  if (fromRun) {
    out = run[runHead++];
  } else {
    std::pop_heap(heap.begin(), heap.end(), Later<TimedEntry>);
    out = heap.back();
    heap.pop_back();
  }
  return true;
}

namespace {
// Free frames by size class of 64 bytes, up to 4 KiB; larger frames use the heap.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 64;
struct FreeFrame {
  FreeFrame* next;
};
struct FramePool {
  FreeFrame* heads[kFrameClasses] = {};
  ~FramePool() {
    for (FreeFrame*& head : heads) {
      while (head) {
        FreeFrame* next = head->next;
        ::operator delete(static_cast<void*>(head));
        head = next;
      }
    }
  }
};
thread_local FramePool gFramePool;

std::size_t FrameClassOf(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClassOf(size);
  if (c < kFrameClasses) {
    if (FreeFrame* f = gFramePool.heads[c]) {
      gFramePool.heads[c] = f->next;
      return f;
    }
    return ::operator new(c * kFrameClass);
  }
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClassOf(size);
  if (c < kFrameClasses) {
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = gFramePool.heads[c];
    gFramePool.heads[c] = f;
    return;
  }
  ::operator delete(frame);
}

void GameSeconds::await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
  h.promise().scheduler->WaitGame(h.promise().slot, seconds);
}
void RealSeconds::await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
  h.promise().scheduler->WaitReal(h.promise().slot, seconds);
}
void NextFrame::await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
  h.promise().scheduler->WaitFrame(h.promise().slot);
}
void NextPhysicsStep::await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
  h.promise().scheduler->WaitPhysicsStep(h.promise().slot);
}

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {
  // Working room for a busy scene, so play does not grow the queues.
  constexpr size_t kRoom = 1024;
  records_.reserve(kRoom);
  freeSlots_.reserve(kRoom);
  frameWaiters_.reserve(kRoom);
  frameBatch_.reserve(kRoom);
  stepWaiters_.reserve(kRoom);
  stepBatch_.reserve(kRoom);
  for (TimedQueue* q : {&gameWaits_, &realWaits_}) {
    q->heap.reserve(kRoom);
    q->run.reserve(kRoom);
  }
}

RoutineScheduler::~RoutineScheduler() { DestroyAll(); }

void RoutineScheduler::DestroyAll() {
  for (uint32_t slot = 0; slot < records_.size(); ++slot) {
    if (records_[slot].live && !records_[slot].running) Free(slot);
  }
}

uint32_t RoutineScheduler::InternName(std::string_view name) {
  if (name.empty()) return 0;
  for (uint32_t i = 1; i < names_.size(); ++i) {
    if (names_[i] == name) return i;
  }
  names_.emplace_back(name);
  return static_cast<uint32_t>(names_.size() - 1);
}

RoutineHandle RoutineScheduler::Start(Component* owner, std::string_view name, Routine routine) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[slot];
  r.handle = routine.Release();
  r.owner = owner;
  r.nameId = InternName(name);
  r.generation++;
  r.live = true;
  r.running = false;
  r.stopRequested = false;
  r.handle.promise().scheduler = this;
  r.handle.promise().slot = slot;
  const RoutineHandle handle{slot, r.generation};
  Resume(slot);
  return handle;
}

void RoutineScheduler::Resume(uint32_t slot) {
  records_[slot].running = true;
  // The step may start other routines, which can grow records_: index afresh after it.
  records_[slot].handle.resume();
  Record& r = records_[slot];
  r.running = false;
  if (r.handle.done() || r.stopRequested) Free(slot);
}

void RoutineScheduler::Free(uint32_t slot) {
  Record& r = records_[slot];
  if (!r.live) return;
  r.handle.destroy();
  r.handle = nullptr;
  r.live = false;
  r.owner = nullptr;
  r.generation++;  // every queued wait of this run is now stale
  freeSlots_.push_back(slot);
}

bool RoutineScheduler::Current(uint32_t slot, uint32_t generation) const {
  return slot < records_.size() && records_[slot].live && records_[slot].generation == generation;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!Current(handle.slot, handle.generation)) return;
  Record& r = records_[handle.slot];
  if (r.running) {
    r.stopRequested = true;  // a routine stopping itself ends at its next wait
  } else {
    Free(handle.slot);
  }
}

void RoutineScheduler::StopByName(Component* owner, std::string_view name) {
  uint32_t id = 0;
  for (uint32_t i = 1; i < names_.size(); ++i) {
    if (names_[i] == name) id = i;
  }
  if (id == 0) return;
  for (uint32_t slot = 0; slot < records_.size(); ++slot) {
    const Record& r = records_[slot];
    if (r.live && r.owner == owner && r.nameId == id) Stop({slot, r.generation});
  }
}

void RoutineScheduler::StopAll(Component* owner) {
  for (uint32_t slot = 0; slot < records_.size(); ++slot) {
    const Record& r = records_[slot];
    if (r.live && r.owner == owner) Stop({slot, r.generation});
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return Current(handle.slot, handle.generation) && !records_[handle.slot].stopRequested;
}

void RoutineScheduler::WaitGame(uint32_t slot, double seconds) {
  const Record& r = records_[slot];
  if (r.stopRequested) return;
  gameWaits_.Push({time_.GameTime() + std::max(0.0, seconds), seq_++, slot, r.generation});
}

void RoutineScheduler::WaitReal(uint32_t slot, double seconds) {
  const Record& r = records_[slot];
  if (r.stopRequested) return;
  realWaits_.Push({time_.RealTime() + std::max(0.0, seconds), seq_++, slot, r.generation});
}

void RoutineScheduler::WaitFrame(uint32_t slot) {
  const Record& r = records_[slot];
  if (!r.stopRequested) frameWaiters_.push_back({slot, r.generation});
}

void RoutineScheduler::WaitPhysicsStep(uint32_t slot) {
  const Record& r = records_[slot];
  if (!r.stopRequested) stepWaiters_.push_back({slot, r.generation});
}

void RoutineScheduler::ResumePhysicsStepWaiters() {
  // Waits made while this batch runs belong to the next step.
  stepBatch_.swap(stepWaiters_);
  for (const Entry& e : stepBatch_) {
    if (Current(e.slot, e.generation)) Resume(e.slot);
  }
  stepBatch_.clear();
}

void RoutineScheduler::ResumeDue(TimedQueue& queue, double now, uint64_t limit) {
  TimedEntry e;
  while (queue.PopDue(now, limit, e)) {
    if (Current(e.slot, e.generation)) Resume(e.slot);
  }
}

void RoutineScheduler::ResumeFrameWaiters() {
  // Waits made during this phase have a sequence number past `limit`; they wait
  // for the next frame even when their time is already due (a zero wait).
  const uint64_t limit = seq_;
  frameBatch_.swap(frameWaiters_);
  for (const Entry& e : frameBatch_) {
    if (Current(e.slot, e.generation)) Resume(e.slot);
  }
  frameBatch_.clear();
  ResumeDue(gameWaits_, time_.GameTime(), limit);
  ResumeDue(realWaits_, time_.RealTime(), limit);
}

}  // namespace platform
