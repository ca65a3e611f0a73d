/*
 * Passes each line to the registered sinks in the order added, then to the trace. Sinks are raw
 * pointers, so remove one before destroying it.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/trace.h"

namespace platform {

void Log::Write(std::string_view text) {
  const std::string line(text);
  // A sink must not add or remove sinks from Line: this loop walks sinks_ itself.
  for (LogSink* sink : sinks_) sink->Line(line);
  if (trace_.Enabled()) trace_.Emit("log", {{"text", line}});
}

void Log::RemoveSink(LogSink* sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

int CapturedLog::Count(std::string_view prefix) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.compare(0, prefix.size(), prefix) == 0;
  }));
}

void StderrLog::Line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace platform
