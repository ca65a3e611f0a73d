#pragma once
// HTTP form posts through libcurl on one worker thread.
//
// PostForm only queues the request: a frame never waits on the network. The
// worker sends the posts one after another, oldest first; their results wait
// for the service phase of the frame after they finish and are delivered there,
// on the main thread, in the order sent.
//
// Headless runs must be repeatable, so in headless mode the service phase
// first waits for every post sent before it to finish (at most the time-out):
// a post made during frame N is always answered at frame N + 1. The wait
// checks `stopWaiting` every few milliseconds and ends when it says so: a stop
// signal must not wait for an endpoint that never answers.
//
// Posts still running when the client goes away are aborted and never answered.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/http_client.h"

namespace platform {

// The socket of the transfer running on the worker, so going away can shut it
// down at once: curl looks at its abort flag only about once a second while a
// stalled endpoint sends nothing.
struct CurlTransferSocket {
  std::mutex mutex;
  int fd = -1;  // -1 while no transfer holds a socket
};

class CurlHttpClient : public HttpClient, public FrameHook {
 public:
  // Construct it for the world that will own it: it adds itself as a pump.
  CurlHttpClient(World& world, bool headless, HttpSettings settings = {}, std::function<bool()> stopWaiting = {});
  ~CurlHttpClient() override;

  // Posts sent and not yet delivered (main thread).
  size_t Outstanding() const { return callbacks_.size(); }

  void RunHook() override;

 protected:
  void Send(const std::string& url, const FormFields& fields, std::string body, HttpCallback done) override;

 private:
  struct Job {
    uint64_t id;
    std::string url;
    std::string body;
  };
  struct Finished {
    uint64_t id;
    HttpResult result;
  };

  void WorkerLoop();
  HttpResult Perform(const Job& job);

  const bool headless_;
  const HttpSettings settings_;
  const std::function<bool()> stopWaiting_;

  // Main thread only.
  std::map<uint64_t, HttpCallback> callbacks_;
  uint64_t nextId_ = 1;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::condition_variable jobFinished_;
  std::deque<Job> jobs_;
  std::vector<Finished> finished_;
  uint64_t finishedThrough_ = 0;  // every id up to this one has finished
  bool stopping_ = false;
  // Read by a running transfer's progress callback, which must not take mutex_.
  std::atomic<bool> abort_{false};
  CurlTransferSocket transferSocket_;

  std::thread worker_;
};

}  // namespace platform
