#pragma once
// Support for the sanitized build's leak check, which runs at exit.

namespace platform {

// The GL driver that SDL loads with a context keeps its caches in its own
// globals and is unloaded again when video shuts down; the leak check then
// finds that memory with nothing left pointing at it, in code it can no longer
// name. Call it after each attempt to make a context, failed ones included
// (they load the driver too): in a sanitized build every library loaded by
// then stays loaded until exit, so its globals still count as roots. In other
// builds it does nothing.
//
// What the driver does leak for good (a failed context attempt leaves a few
// kilobytes) is left out of the report by name; leaks in our code are not.
void KeepLoadedLibrariesForLeakCheck();

}  // namespace platform
