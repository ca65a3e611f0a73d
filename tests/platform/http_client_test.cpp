/*
 * Checks the platform's HTTP posting from form encoding up to real traffic: a scripted client is
 * compared with its trace, and the curl client talks to a small server inside the test process.
 * Tests queue a post, then advance the world by frames, and callbacks run during those frames, not
 * inside the posting call. The server's handlers run on other threads, so what they record is read
 * back through a mutex. Slow-server tests hold a handler on a future, and the promise must be
 * fulfilled before the server goes out of scope, or its destructor waits for the handler's time
 * limit.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl/curl_http_client.h"
#include "platform/http_client.h"
#include "platform/world.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(FormEncoding, EncodesNamesAndValuesInOrder) {
  // Fields keep the order given, so b=2 stays ahead of a=1. A space becomes a plus in names and
  // values alike, while a literal plus becomes %2B so the two stay distinct. Escaping works byte
  // by byte: the two UTF-8 bytes C3 A9 give %C3%A9. The tilde stays as it is, but the asterisk is
  // escaped.
  const std::pair<FormFields, std::string> cases[] = {
      {{}, ""},
      {{{"cc", "US"}}, "cc=US"},
      {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
      {{{"deeplink_content", ""}}, "deeplink_content="},
      {{{"k", "a b"}}, "k=a+b"},
      {{{"k", "AZaz09-._~"}}, "k=AZaz09-._~"},
      {{{"k", "&=+%/?#"}}, "k=%26%3D%2B%25%2F%3F%23"},
      {{{"k", "\xC3\xA9\n*"}}, "k=%C3%A9%0A%2A"},
      {{{"a name", "x&y"}}, "a+name=x%26y"},
  };
  for (const auto& [fields, body] : cases) EXPECT_EQ(EncodeForm(fields), body);
}

TEST(RecordingHttpClient, AnswersFromTheScriptAtTheNextServicePhaseInOrder) {
  World world;
  RecordingTrace trace;
  world.GetTrace().AddSink(&trace);
  auto& http = world.AddService(std::make_unique<RecordingHttpClient>(world));
  // The values are connection error, HTTP error and status, in that order. Two results are queued
  // for three posts, so the last post shows what an exhausted script answers.
  http.QueueResult({true, false, 0});
  http.QueueResult({false, true, 500});

  std::vector<int> statuses;
  auto record = [&](const HttpResult& r) { statuses.push_back(r.status); };
  // Running one frame first gives the posts frame number 1 in the trace, which sets them apart
  // from the results delivered in frame 2.
  world.RunFrame(1.0 / 60);
  http.PostForm("http://127.0.0.1:3000/client/access", {{"cc", "US"}, {"idfa", "a b"}}, record);
  http.PostForm("http://127.0.0.1:3000/client/access", {}, record);
  http.PostForm("http://127.0.0.1:3000/client/access", {}, record);
  EXPECT_TRUE(statuses.empty()) << "answered inside PostForm";
  ASSERT_EQ(http.Requests().size(), 3u);
  EXPECT_EQ(http.Requests()[0].body, "cc=US&idfa=a+b");

  world.RunFrame(1.0 / 60);
  // The first two statuses come from the script in queue order; the third post finds it empty and
  // gets a plain 200.
  EXPECT_EQ(statuses, (std::vector<int>{0, 500, 200}));
  EXPECT_EQ(trace.Lines()[0],
            R"({"f":1,"t":0.016667,"rt":0.016667,"ev":"http","op":"post",)"
            R"("url":"http://127.0.0.1:3000/client/access","form":[["cc","US"],["idfa","a b"]]})");
  EXPECT_EQ(trace.Lines()[3],
            R"({"f":2,"t":0.033333,"rt":0.033333,"ev":"http","op":"result",)"
            R"("status":0,"connection_error":true,"http_error":false})");
  // The trace is declared after the world and so is destroyed before it; detaching it here keeps
  // the world from holding a dangling sink pointer.
  world.GetTrace().RemoveSink(&trace);
}

// An HTTP server on a free loopback port, answering on its own thread.
class LoopbackServer {
 public:
  // One request copied out of the server library's own object, so it can be read after the handler
  // has returned. The multimap keeps repeated header names.
  struct Received {
    std::string method, path, body;
    std::multimap<std::string, std::string> headers;
  };

  // Routes are registered before listening starts, so no request can arrive ahead of its handler.
  // They also get this object, letting a handler call Record later.
  explicit LoopbackServer(const std::function<void(httplib::Server&, LoopbackServer&)>& routes) {
    routes(server_, *this);
    // Binding happens here rather than on the thread, so the port is known before Url can be
    // called. The loop below then holds the constructor until the server is running, so that
    // neither a post nor the destructor's stop can come too early.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    // Stop has to come before join, since the thread returns only once listening ends. A handler
    // still blocked at this point delays the join.
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Called from handlers on the server's threads while the test thread may be polling
  // ReceivedSoFar, hence the lock.
  void Record(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mutex_);
    Received r{req.method, req.path, req.body, {}};
    for (const auto& [name, value] : req.headers) r.headers.emplace(name, value);
    received_.push_back(std::move(r));
  }
  // Returns a copy made under the lock, so callers can inspect it while further requests arrive.
  std::vector<Received> ReceivedSoFar() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Received> received_;
};

// A loopback port that nothing listens on: bound, then closed.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it chose, in
  // network byte order.
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t length = sizeof(addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  close(fd);
  return ntohs(addr.sin_port);
}

// Desktop frames with a little real time between them, until `done` or a cap.
bool RunFramesUntil(World& world, const std::function<bool()>& done) {
  // The condition is tested after each frame, so at least one frame runs. With 1000 rounds of 5 ms
  // sleep, giving up takes at least five seconds of real time.
  for (int i = 0; i < 1000; ++i) {
    world.RunFrame(1.0 / 60);
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(CurlHttpClient, PostsExactlyTheEncodedFormAndNothingElse) {
  LoopbackServer server([](httplib::Server& s, LoopbackServer& self) {
    s.Post("/client/access", [&self](const httplib::Request& req, httplib::Response& res) {
      self.Record(req);
      res.set_content("ignored body", "text/plain");
    });
  });
  World world;
  auto& http = world.AddService(std::make_unique<CurlHttpClient>(world, /*headless=*/true));

  // Past 1024 bytes curl would otherwise ask the server for "100-continue".
  const std::string longValue(2000, 'x');
  // Stays empty until the callback runs, which tells a missing answer from one with default
  // values.
  std::optional<HttpResult> result;
  http.PostForm(server.Url("/client/access"),
                {{"cc", "US"}, {"platform", "android"}, {"name", "a b&c=d"}, {"utf", "\xC3\xA9~"}, {"long", longValue}},
                [&](const HttpResult& r) { result = r; });
  // One frame is enough because a headless client holds the frame until the answer is in.
  world.RunFrame(1.0 / 60);

  ASSERT_TRUE(result);
  EXPECT_FALSE(result->connectionError);
  EXPECT_FALSE(result->httpError);
  EXPECT_EQ(result->status, 200);
  const auto received = server.ReceivedSoFar();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, "cc=US&platform=android&name=a+b%26c%3Dd&utf=%C3%A9~&long=" + longValue);
  std::set<std::string> names;
  for (const auto& [name, value] : received[0].headers) {
    // The server library adds the connection's addresses as pseudo-headers.
    if (name.rfind("REMOTE_", 0) != 0 && name.rfind("LOCAL_", 0) != 0) names.insert(name);
  }
  // The exact set proves that no other header is sent, such as Expect for the long body or a
  // User-Agent.
  EXPECT_EQ(names, (std::set<std::string>{"Accept", "Content-Length", "Content-Type", "Host"}));
  EXPECT_EQ(received[0].headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
}

TEST(CurlHttpClient, ReportsStatusesAndConnectionErrors) {
  LoopbackServer server([](httplib::Server& s, LoopbackServer&) {
    s.Post(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // The status to answer with is taken from the path, so a single route serves all the cases
      // below.
      res.status = std::stoi(req.matches[1].str());
      // Where a followed redirect would land: a post that takes the form.
      if (res.status >= 300 && res.status < 400) res.set_header("Location", "/status/200");
    });
  });
  struct Case {
    std::string url;
    HttpResult expected;
  };
  const Case cases[] = {
      {server.Url("/status/200"), {false, false, 200}},
      {server.Url("/status/204"), {false, false, 204}},
      // Redirects are not followed, so the form never reached its target.
      {server.Url("/status/302"), {false, true, 302}},
      {server.Url("/status/308"), {false, true, 308}},
      {server.Url("/status/399"), {false, true, 399}},
      {server.Url("/status/400"), {false, true, 400}},
      {server.Url("/status/404"), {false, true, 404}},
      {server.Url("/status/500"), {false, true, 500}},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/client/access", {true, false, 0}},
      {"ftp://127.0.0.1/client/access", {true, false, 0}},
  };
  World world;
  auto& http = world.AddService(std::make_unique<CurlHttpClient>(world, /*headless=*/true));
  std::vector<HttpResult> results;
  // All posts are queued before a single frame runs. Results are matched to cases by index, so
  // they must arrive in posting order, even where a connection fails.
  for (const Case& c : cases) http.PostForm(c.url, {{"a", "1"}}, [&](const HttpResult& r) { results.push_back(r); });
  world.RunFrame(1.0 / 60);

  ASSERT_EQ(results.size(), std::size(cases));
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].connectionError, cases[i].expected.connectionError) << cases[i].url;
    EXPECT_EQ(results[i].httpError, cases[i].expected.httpError) << cases[i].url;
    EXPECT_EQ(results[i].status, cases[i].expected.status) << cases[i].url;
  }
}

// Headless: the result of a post made in frame N is delivered in frame N + 1,
// however long the server takes; a post made by a callback waits one more frame.
std::vector<std::string> HeadlessRun(const std::string& url) {
  World world;
  RecordingTrace trace;
  world.GetTrace().AddSink(&trace);
  auto& http = world.AddService(std::make_unique<CurlHttpClient>(world, /*headless=*/true));
  std::vector<int64_t> deliveredAt;
  // Two frames pass first, so the outer post belongs to frame 2 and its answer to frame 3. The
  // post made inside that callback is then answered in frame 4.
  world.RunFrames(2);
  http.PostForm(url, {{"n", "1"}}, [&](const HttpResult&) {
    deliveredAt.push_back(world.Clock().FrameCount());
    http.PostForm(url, {{"n", "2"}}, [&](const HttpResult&) { deliveredAt.push_back(world.Clock().FrameCount()); });
  });
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(deliveredAt, std::vector<int64_t>{3});
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(deliveredAt, (std::vector<int64_t>{3, 4}));
  world.GetTrace().RemoveSink(&trace);
  return trace.Lines();
}

TEST(CurlHttpClient, HeadlessDeliversAtTheNextFrameEveryRun) {
  LoopbackServer server([](httplib::Server& s, LoopbackServer&) {
    s.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(150ms);
      res.status = 201;
    });
  });
  const auto first = HeadlessRun(server.Url("/slow"));
  // The four lines are post, result, post, result. Index 1 is therefore the first result, written
  // before its callback makes the second post.
  ASSERT_EQ(first.size(), 4u);
  EXPECT_NE(first[1].find(R"("f":3,)"), std::string::npos) << first[1];
  EXPECT_NE(first[1].find(R"("status":201)"), std::string::npos) << first[1];
  // Both runs use the same server and so the same URL. The traces must match line for line, so
  // nothing that varies with real time may get into them.
  EXPECT_EQ(HeadlessRun(server.Url("/slow")), first);
}

TEST(CurlHttpClient, DesktopFramesKeepRunningWhileTheServerIsSlow) {
  std::promise<void> release;
  // A shared future because the handler is stored in a std::function, which needs a copyable
  // lambda; a plain future can only be moved.
  std::shared_future<void> released = release.get_future().share();
  LoopbackServer server([released](httplib::Server& s, LoopbackServer& self) {
    s.Post("/slow", [released, &self](const httplib::Request& req, httplib::Response&) {
      self.Record(req);
      // The limit keeps a failed assertion, which returns before the release, from hanging the
      // server's destructor forever.
      released.wait_for(10s);
    });
  });
  World world;
  // A frame that waited for the network would show up as a time-out.
  auto& http = world.AddService(std::make_unique<CurlHttpClient>(world, /*headless=*/false, HttpSettings{2000, 5000}));
  std::optional<HttpResult> result;
  std::thread::id deliveredOn;
  http.PostForm(server.Url("/slow"), {{"a", "1"}}, [&](const HttpResult& r) {
    result = r;
    deliveredOn = std::this_thread::get_id();
  });

  // Waits until the request has reached the handler, so the 30 frames below really overlap a post
  // in flight.
  ASSERT_TRUE(RunFramesUntil(world, [&] { return !server.ReceivedSoFar().empty(); }));
  const int64_t framesBefore = world.Clock().FrameCount();
  world.RunFrames(30);
  EXPECT_EQ(world.Clock().FrameCount(), framesBefore + 30);
  EXPECT_FALSE(result) << "delivered before the server answered";
  EXPECT_EQ(http.Outstanding(), 1u);

  release.set_value();
  ASSERT_TRUE(RunFramesUntil(world, [&] { return result.has_value(); }));
  EXPECT_FALSE(result->connectionError);
  EXPECT_EQ(result->status, 200);
  // The callback runs on the thread that runs the frames, which is why result can be written and
  // read without a lock.
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  EXPECT_EQ(http.Outstanding(), 0u);
}

TEST(CurlHttpClient, GoingAwayAbortsAPostInFlightWithoutAnsweringIt) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  LoopbackServer server([released](httplib::Server& s, LoopbackServer& self) {
    s.Post("/slow", [released, &self](const httplib::Request& req, httplib::Response&) {
      self.Record(req);
      released.wait_for(10s);
    });
  });
  // Lives outside the inner scope because the callback refers to it and the world's destruction
  // must not leave that reference dangling.
  bool answered = false;
  {
    World world;
    auto& http = world.AddService(std::make_unique<CurlHttpClient>(world, /*headless=*/false));
    http.PostForm(server.Url("/slow"), {}, [&](const HttpResult&) { answered = true; });
    // The post must be in the handler before the scope closes; otherwise the world could go away
    // with nothing yet in flight.
    ASSERT_TRUE(RunFramesUntil(world, [&] { return !server.ReceivedSoFar().empty(); }));
  }
  EXPECT_FALSE(answered);
  // Released only after the world is gone, so the server cannot have answered before the client
  // was destroyed.
  release.set_value();
}

TEST(CurlHttpClient, HeadlessWaitForAnAnswerEndsWhenAStopIsAsked) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  LoopbackServer server([released](httplib::Server& s, LoopbackServer& self) {
    s.Post("/stalled", [released, &self](const httplib::Request& req, httplib::Response&) {
      self.Record(req);
      released.wait_for(20s);
    });
  });
  // Set from another thread, as the stop signal's handler sets the program's flag.
  std::atomic<bool> stop{false};
  bool answered = false;
  {
    World world;
    // The last argument is a predicate the client consults while it holds a frame. The stop flag
    // is atomic because the stopper thread sets it during that wait.
    auto& http = world.AddService(std::make_unique<CurlHttpClient>(world, /*headless=*/true, HttpSettings{2000, 30000},
                                                                   [&stop] { return stop.load(); }));
    http.PostForm(server.Url("/stalled"), {}, [&](const HttpResult&) { answered = true; });
    // Needs its own thread, since the test thread is inside RunFrames when the stop has to arrive.
    // It waits for the request first, so the stop interrupts a wait for an answer and not the
    // connecting.
    std::thread stopper([&] {
      while (server.ReceivedSoFar().empty()) std::this_thread::sleep_for(1ms);
      stop.store(true);
    });
    // Without the stop this frame would hold until the endpoint answers, 20 s on.
    world.RunFrames(3);
    stopper.join();
    // All three frames complete, so the stop ends the wait without ending the run, and later
    // frames are not held by the unanswered post either.
    EXPECT_EQ(world.Clock().FrameCount(), 3);
    EXPECT_FALSE(answered) << "the frames waited for the answer";
  }
  release.set_value();
}

}  // namespace
}  // namespace platform
