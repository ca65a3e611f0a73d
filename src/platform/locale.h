#pragma once
// The locale service: the device's region as a two-letter code such as "US".
#include <string>
#include <string_view>

#include "platform/world.h"

namespace platform {

// The region every caller gets when the device names none.
inline constexpr std::string_view kDefaultRegion = "US";

class Locale : public WorldService {
 public:
  // Two uppercase letters, never empty.
  virtual std::string RegionCode() const = 0;
};

// The region of a POSIX locale name: "en_GB.UTF-8" and "de_DE@euro" give "GB"
// and "DE"; "en-US" is read too. Gives kDefaultRegion for an empty name, "C",
// "POSIX", a name without a region ("en", "C.UTF-8") or a region that is not
// two letters ("es_419").
std::string RegionFromLocaleName(std::string_view name);

// Answers one fixed region, for tests and headless runs.
class FixedLocale : public Locale {
 public:
  explicit FixedLocale(std::string region = std::string(kDefaultRegion)) : region_(std::move(region)) {}
  std::string RegionCode() const override { return region_; }

 private:
  std::string region_;
};

}  // namespace platform
