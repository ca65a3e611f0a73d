#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   platform::Routine GameManager::ActiveShark() {
//     ...                                       // first step: runs inside StartRoutine
//     co_await platform::GameSeconds(0.3);      // resumes in the frame's routine phase
//     ...
//   }
//   StartRoutine(ActiveShark());                // or StartRoutine("Name", ...)
//
// A routine ends when it returns, when it is stopped (by name or handle), or when
// its component is destroyed. Hiding the object does not stop it. Never make a
// capturing lambda a coroutine: its captures die at the first suspension.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coroutine.h"

namespace platform {

class Component;
class RoutineScheduler;

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;

    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    // Suspend at the end so the scheduler, not the coroutine, frees the frame.
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }

    // Frames come from a recycling pool, so starting a routine in steady play
    // (a wall's reset, a block's re-arm guard) does not touch the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class RoutineScheduler;
  explicit Routine(co::coroutine_handle<promise_type> h) : handle_(h) {}
  co::coroutine_handle<promise_type> Release() {
    auto h = handle_;
    handle_ = nullptr;
    return h;
  }
  co::coroutine_handle<promise_type> handle_;
};

// Identifies one started routine; stale handles are harmless.
struct RoutineHandle {
  uint32_t slot = UINT32_MAX;
  uint32_t generation = 0;
};

// co_await targets.
struct GameSeconds {
  explicit GameSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct RealSeconds {
  explicit RealSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

class Time;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time);
  ~RoutineScheduler();

  // Runs the first step at once; the rest follows at its waits.
  RoutineHandle Start(Component* owner, std::string_view name, Routine routine);
  void Stop(RoutineHandle handle);
  // Ends every routine of `owner` started under `name`; nothing when none runs.
  void StopByName(Component* owner, std::string_view name);
  void StopAll(Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  // Ends every routine (world teardown).
  void DestroyAll();
  // Routines alive, for tests and state dumps.
  size_t Count() const { return records_.size() - freeSlots_.size(); }

  // Frame phases (called by the world).
  void ResumePhysicsStepWaiters();
  void ResumeFrameWaiters();

  // Called from the awaiters.
  void WaitGame(uint32_t slot, double seconds);
  void WaitReal(uint32_t slot, double seconds);
  void WaitFrame(uint32_t slot);
  void WaitPhysicsStep(uint32_t slot);

 private:
  struct Record {
    co::coroutine_handle<Routine::promise_type> handle;
    Component* owner = nullptr;
    uint32_t nameId = 0;
    uint32_t generation = 0;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
  };
  struct Entry {
    uint32_t slot;
    uint32_t generation;
  };
  struct TimedEntry {
    double due;
    uint64_t seq;
    uint32_t slot;
    uint32_t generation;
  };

  uint32_t InternName(std::string_view name);
  void Resume(uint32_t slot);
  void Free(uint32_t slot);
  bool Current(uint32_t slot, uint32_t generation) const;
  // Timed waits: a min-heap, plus a run that is already in order. Most waits
  // end later than every wait before them (same duration, rising clock) and go
  // to the run in O(1); only the others pay for the heap.
  struct TimedQueue {
    std::vector<TimedEntry> heap;
    std::vector<TimedEntry> run;
    size_t runHead = 0;
    void Push(const TimedEntry& e);
    bool PopDue(double now, uint64_t limit, TimedEntry& out);
  };
  void ResumeDue(TimedQueue& queue, double now, uint64_t limit);

  const Time& time_;
  std::vector<Record> records_;
  std::vector<uint32_t> freeSlots_;
  std::vector<std::string> names_{""};
  std::vector<Entry> frameWaiters_, frameBatch_;
  std::vector<Entry> stepWaiters_, stepBatch_;
  TimedQueue gameWaits_, realWaits_;
  uint64_t seq_ = 0;
};

}  // namespace platform
