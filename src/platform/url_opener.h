#pragma once
// Opens a web address in the operating system (store pages, social pages).
//
// Only http and https addresses with a host are opened; anything else (file:,
// custom schemes, addresses holding spaces, quotes, "$", "`", ";", "|" and the
// like) is refused with one log line and nothing is run. An address that is
// opened is a "url" trace event with its `url`.
#include <string>
#include <string_view>
#include <vector>

#include "platform/world.h"

namespace platform {

// Whether `url` is an http or https address with a host, made only of
// printable ASCII outside the characters a shell would act on.
bool IsOpenableWebAddress(std::string_view url);

class UrlOpener : public WorldService {
 public:
  UrlOpener(Log& log, Trace& trace) : log_(log), trace_(trace) {}
  // True when the address was handed to the system.
  bool Open(std::string_view url);

 protected:
  Log& GetLog() { return log_; }
  virtual bool OpenOnDevice(const std::string& url) = 0;

 private:
  Log& log_;
  Trace& trace_;
};

// Headless: the trace is all there is.
class NullUrlOpener : public UrlOpener {
 public:
  explicit NullUrlOpener(World& world) : UrlOpener(world.GetLog(), world.GetTrace()) {}

 protected:
  bool OpenOnDevice(const std::string&) override { return true; }
};

// Keeps every address opened, for tests and the headless harness.
class RecordingUrlOpener : public UrlOpener {
 public:
  explicit RecordingUrlOpener(World& world) : UrlOpener(world.GetLog(), world.GetTrace()) {}
  const std::vector<std::string>& Opened() const { return opened_; }

 protected:
  bool OpenOnDevice(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }

 private:
  std::vector<std::string> opened_;
};

}  // namespace platform
