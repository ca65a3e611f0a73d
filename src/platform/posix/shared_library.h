#pragma once
// Shared libraries opened on first use instead of linked, for the ones a
// headless run never needs (SDL2, OpenAL): each is a table of function
// pointers under the library's own names, filled once.
#include <cstddef>
#include <string>

#include "platform/fail.h"

namespace platform {

// dlopen(`soname`) and dlsym each of `names` into `slots`; false with the
// reason in `error` ("cannot load SDL2: ...", "SDL2 lacks SDL_PollEvent").
// A program that links the library itself (the tests) gets its copy back.
bool OpenSharedLibrary(const char* soname, const char* label, const char* const* names, void** slots, size_t count,
                       std::string& error);

template <class Table>
struct LoadedTable {
  Table table;
  std::string error;
  bool ok = false;

  // The table, or null with the reason in `error`.
  const Table* Get(std::string& why) const {
    if (!ok) why = error;
    return ok ? &table : nullptr;
  }
  // For code that runs only once the library is known to be there: reaching
  // it without having checked the load is a programming error.
  const Table& Get() const {
    if (!ok) Fail("LoadedTable", "used a library that did not load (" + error + ")");
    return table;
  }
};

// Opens the library once per Table; `assign` moves the looked-up slots into
// the table's typed members, in the order of `names`.
template <class Table, size_t N>
const LoadedTable<Table>& LoadTable(const char* soname, const char* label, const char* const (&names)[N],
                                    void (*assign)(Table&, void* const*)) {
  static const LoadedTable<Table> loaded = [&] {
    LoadedTable<Table> l;
    void* slots[N] = {};
    l.ok = OpenSharedLibrary(soname, label, names, slots, N, l.error);
    if (l.ok) assign(l.table, slots);
    return l;
  }();
  return loaded;
}

// For the X-macro lists of the tables.
#define BURSTRUN_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
#define BURSTRUN_LIBRARY_NAME(name) #name,
#define BURSTRUN_LIBRARY_SLOT(name) table.name = reinterpret_cast<decltype(&::name)>(*slots++);

}  // namespace platform
