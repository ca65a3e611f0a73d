#pragma once
// The log of a store tool: every line goes to standard error and is counted,
// since any line while opening a store means it is not the healthy, writable
// file the tool was pointed at (it may have been moved aside).
#include <cstdio>
#include <string>

#include "platform/log.h"
#include "platform/time.h"
#include "platform/trace.h"

class CountedLog : public platform::LogSink {
 public:
  CountedLog() { log.AddSink(this); }
  void Line(const std::string& text) override {
    ++lines;
    std::fprintf(stderr, "%s\n", text.c_str());
  }

  platform::Time time;
  platform::Trace trace{time};
  platform::Log log{trace};
  int lines = 0;
};
