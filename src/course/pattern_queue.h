#pragma once
// A queue of idle pattern copies, first in, first out. Shared: the pool holds
// it and every copy taken from it remembers it, to return there.
#include <deque>

namespace platform {
class SceneObject;
}

using PatternQueue = std::deque<platform::SceneObject*>;
