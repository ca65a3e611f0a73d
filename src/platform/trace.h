#pragma once
// The trace: one JSON object per observable event, keys in the order
// "f" (frame), "t" (game seconds), "rt" (real seconds), "ev" (kind), then the
// kind's own fields. Nothing is built when no sink listens.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class Time;
using TraceFields = nlohmann::ordered_json;

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Write(const nlohmann::ordered_json& event, const std::string& line) = 0;
};

class Trace {
 public:
  explicit Trace(const Time& time) : time_(time) {}

  bool Enabled() const { return !sinks_.empty(); }
  void AddSink(TraceSink* sink) { sinks_.push_back(sink); }
  void RemoveSink(TraceSink* sink);

  // `fields` must be an object (or null for a kind without fields).
  void Emit(std::string_view ev, const TraceFields& fields = TraceFields::object());

 private:
  const Time& time_;
  std::vector<TraceSink*> sinks_;
};

// Keeps every event, for tests.
class RecordingTrace : public TraceSink {
 public:
  void Write(const nlohmann::ordered_json& event, const std::string& line) override;

  const std::vector<nlohmann::ordered_json>& Events() const { return events_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // The events of one kind, in order.
  std::vector<nlohmann::ordered_json> OfKind(std::string_view ev) const;
  void Clear();

 private:
  std::vector<nlohmann::ordered_json> events_;
  std::vector<std::string> lines_;
};

// Appends each line to a file, flushed at every line so a killed run keeps its trace.
// A line that cannot be written (a full disk, the file-size limit) stops the
// writing; the run owner asks Failed() and ends the run rather than lose lines.
class FileTraceSink : public TraceSink {
 public:
  explicit FileTraceSink(const std::string& path);
  ~FileTraceSink() override;
  bool IsOpen() const { return file_ != nullptr; }
  void Write(const nlohmann::ordered_json& event, const std::string& line) override;

  bool Failed() const { return failedErrno_ != 0; }
  // The system's word for the first failure ("No space left on device").
  std::string FailureText() const;

 private:
  std::FILE* file_ = nullptr;
  int failedErrno_ = 0;
};

}  // namespace platform
