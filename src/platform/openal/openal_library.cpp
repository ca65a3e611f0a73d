/*
 * Fills the table of OpenAL functions from the header's single name list, expanded once as names
 * and once as table slots, so both follow the same order.
 */
#include "platform/openal/openal_library.h"

namespace platform {

namespace {

const LoadedTable<OpenAlLibrary>& Loaded() {
  static constexpr const char* kNames[] = {BURSTRUN_OPENAL_FUNCTIONS(BURSTRUN_LIBRARY_NAME)};
  return LoadTable<OpenAlLibrary>("libopenal.so.1", "OpenAL", kNames, [](OpenAlLibrary& table, void* const* slots) {
    BURSTRUN_OPENAL_FUNCTIONS(BURSTRUN_LIBRARY_SLOT)
  });
}

}  // namespace

const OpenAlLibrary* LoadOpenAl(std::string& error) { return Loaded().Get(error); }

const OpenAlLibrary& Al() { return Loaded().Get(); }

}  // namespace platform
