#pragma once
// The log: plain text lines, no levels. Every line also goes to the trace as a
// "log" event. Never put a secret (SDK key, unit identifiers) in a line.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Trace;

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Line(const std::string& text) = 0;
};

class Log {
 public:
  explicit Log(Trace& trace) : trace_(trace) {}
  void Write(std::string_view text);
  void AddSink(LogSink* sink) { sinks_.push_back(sink); }
  void RemoveSink(LogSink* sink);

 private:
  Trace& trace_;
  std::vector<LogSink*> sinks_;
};

// Keeps the lines, for tests.
class CapturedLog : public LogSink {
 public:
  void Line(const std::string& text) override { lines.push_back(text); }
  // How many lines start with `prefix`.
  int Count(std::string_view prefix) const;
  std::vector<std::string> lines;
};

// Writes each line to standard error.
class StderrLog : public LogSink {
 public:
  void Line(const std::string& text) override;
};

}  // namespace platform
