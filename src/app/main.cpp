#include <cstdio>

int main() {
  std::puts("burstrun: the game is not built yet");
  return 0;
}
