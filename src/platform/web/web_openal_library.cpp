// The browser's OpenAL (Web Audio underneath) is linked into the page, not
// opened at run time: the table points straight at its functions.
#include "platform/openal/openal_library.h"

namespace platform {

namespace {
#define BURSTRUN_OPENAL_LINKED(name) table.name = &::name;
OpenAlLibrary MakeTable() {
  OpenAlLibrary table;
  BURSTRUN_OPENAL_FUNCTIONS(BURSTRUN_OPENAL_LINKED)
  return table;
}
#undef BURSTRUN_OPENAL_LINKED

const OpenAlLibrary& Table() {
  static const OpenAlLibrary table = MakeTable();
  return table;
}
}  // namespace

const OpenAlLibrary* LoadOpenAl(std::string&) { return &Table(); }

const OpenAlLibrary& Al() { return Table(); }

}  // namespace platform
