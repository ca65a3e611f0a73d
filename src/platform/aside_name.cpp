/*
 * Stamps the path with the current local time to the second, then tries numbered variants until
 * the callback reports one free; it creates and reserves no file.
 */
#include "platform/aside_name.h"

#include <ctime>

namespace platform {

std::string AsideName(const std::string& path, const std::function<bool(const std::string&)>& taken) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".corrupt-" + stamp;
  std::string name = base;
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace platform
