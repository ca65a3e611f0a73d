/*
 * Builds one JSON event per Emit, serialises it once and hands both forms to the sinks in the
 * order they were added. One sink keeps events in memory for lookup by kind; the other writes
 * lines to a file until its first failure. Sinks are held as bare pointers, so one must be removed
 * before it is destroyed.
 */
#include "platform/trace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/time.h"

namespace platform {

namespace {
// Microsecond rounding keeps lines short and identical between runs.
double Micro(double seconds) { return std::round(seconds * 1e6) / 1e6; }
}  // namespace

void Trace::RemoveSink(TraceSink* sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Trace::Emit(std::string_view ev, const TraceFields& fields) {
  if (sinks_.empty()) return;
  nlohmann::ordered_json event;
  event["f"] = time_.FrameCount();
  event["t"] = Micro(time_.GameTime());
  event["rt"] = Micro(time_.RealTime());
  event["ev"] = std::string(ev);
  if (fields.is_object()) {
    // A field named like a header key, say "t", replaces that value but keeps its place.
    for (auto it = fields.begin(); it != fields.end(); ++it) event[it.key()] = it.value();
  }
  // Invalid UTF-8 is replaced here; the default handler would throw.
  const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (TraceSink* sink : sinks_) sink->Write(event, line);
}

void RecordingTrace::Write(const nlohmann::ordered_json& event, const std::string& line) {
  events_.push_back(event);
  lines_.push_back(line);
}

std::vector<nlohmann::ordered_json> RecordingTrace::OfKind(std::string_view ev) const {
  std::vector<nlohmann::ordered_json> out;
  for (const auto& e : events_) {
    if (e["ev"] == ev) out.push_back(e);
  }
  return out;
}

void RecordingTrace::Clear() {
  events_.clear();
  lines_.clear();
}

FileTraceSink::FileTraceSink(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}

FileTraceSink::~FileTraceSink() {
  if (file_) std::fclose(file_);
}

void FileTraceSink::Write(const nlohmann::ordered_json&, const std::string& line) {
  if (!file_ || failedErrno_ != 0) return;
  // Cleared so that an old errno is not taken for this failure; EIO stands in when none is set.
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                       std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (!written) failedErrno_ = errno != 0 ? errno : EIO;
}

std::string FileTraceSink::FailureText() const { return failedErrno_ != 0 ? std::strerror(failedErrno_) : ""; }

}  // namespace platform
