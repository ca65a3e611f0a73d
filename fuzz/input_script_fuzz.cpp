// Feeds arbitrary text to the input script parser and plays what it accepts.
// Besides not crashing: an error names its line and leaves no events; a good
// script's times are finite, never negative and never go back; the player hands
// out every event, taps' lifts included, once the last line's time is reached.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/input_script.h"
#include "fuzz_check.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::InputScript script = app::ParseInputScript(text);
  if (!script.Ok()) {
    Check(script.events.empty());
    Check(script.error.rfind("line ", 0) == 0);
    Check(script.error.find('\n') == std::string::npos);
    return 0;
  }
  double last = 0;
  for (const app::ScriptEvent& e : script.events) {
    Check(std::isfinite(e.time) && e.time >= last);
    Check(std::isfinite(e.event.position.x) && std::isfinite(e.event.position.y));
    Check(e.line >= 1);
    last = e.time;
  }

  const size_t total = script.events.size();
  std::vector<double> frameTimes;
  for (const app::ScriptEvent& e : script.events) frameTimes.push_back(e.time);
  app::ScriptPlayer player(std::move(script.events));
  size_t delivered = 0;
  for (double t : frameTimes) delivered += player.TakeFrame(t).size();
  // One more frame releases the lift of a tap on the last line.
  delivered += player.TakeFrame(last).size();
  Check(player.Done());
  Check(delivered == total);
  return 0;
}
