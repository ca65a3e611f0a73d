/*
 * Sends one form about this installation to an endpoint chosen at construction. Access compares
 * the stored date with today's and, when they differ, has the form built and posted. The
 * completion either stores today's date, which closes the gate until the UTC date changes, or
 * starts a pause that posts again. The form, url and retry count are members shared by these
 * steps, so a repeat sends the fields exactly as first built. DidAccessToday has to run before
 * CreateFormAndPost, because it sets the isInstall flag that the form reads.
 */
#include "services/reporting/accessor.h"

#include <cstdio>

#include "build_settings.h"
#include "platform/calendar.h"
#include "platform/device.h"
#include "platform/locale.h"
#include "platform/world.h"
#include "services/reporting/tallybeat.h"

namespace Quillon {

namespace {
// Development builds (desktop, editor) report to a collector on this machine.
constexpr const char* kLocalEndpoint = "http://127.0.0.1:3000/client/access";
constexpr double kRetryDelaySeconds = 1.0;

bool IsPhone(const platform::World& world) {
  const platform::Device* device = world.Service<platform::Device>();
  // A world without a Device service counts as no phone, and so gets the local endpoint and the
  // smaller retry limit.
  if (!device) return false;
  return device->Platform() == platform::PlatformKind::kAndroid || device->Platform() == platform::PlatformKind::kIos;
}

// A page in a phone's browser is played on the phone, where this machine's
// loopback address is the phone itself: it reports to the publisher's
// endpoint as the phone builds do, and repeats a failure as the other
// platforms do.
bool IsWeb(const platform::World& world) {
  const platform::Device* device = world.Service<platform::Device>();
  return device && device->Platform() == platform::PlatformKind::kWeb;
}

// Waits without blocking the main thread, then posts again. A free routine:
// it belongs to no scene object and ends with the world.
platform::Routine RetryAfterPause(Accessor* accessor) {
  co_await platform::RealSeconds(kRetryDelaySeconds);
  accessor->PostAccess();
}
}  // namespace

Accessor::Accessor(platform::World& world) : world_(world) {
  const bool phone = IsPhone(world);
  // Counts repeats after the first post: a phone makes up to 11 posts in all, other platforms up
  // to 2.
  RETRY_THRESHOLD = phone ? 10 : 1;
  const bool publisherEndpoint = phone || IsWeb(world);
  // The setting is read only here, so it must be in place before the accessor is made.
  url = !endpointSetting.empty() ? endpointSetting
                                 : (publisherEndpoint ? build_settings::kAccessEndpoint : kLocalEndpoint);
}

std::string Accessor::CountryCode() const {
  const platform::Locale* locale = world_.Service<platform::Locale>();
  return locale ? locale->RegionCode() : std::string(platform::kDefaultRegion);
}

std::string Accessor::Platform() const {
  const platform::Device* device = world_.Service<platform::Device>();
  // A phone's browser has the web platform kind, so it falls through to "unknown".
  if (device && device->Platform() == platform::PlatformKind::kAndroid) return "android";
  if (device && device->Platform() == platform::PlatformKind::kIos) return "ios";
  return "unknown";
}

std::string Accessor::TodayShortDate() const {
  const platform::DateTime d = platform::UtcDateTime(world_.Clock().UtcNow());
  char text[16];
  // Zero padding and fixed order matter because the text is compared for equality: 9 March 2025
  // gives "03/09/2025".
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month, d.day, d.year);
  return text;
}

void Accessor::Access() {
  if (!DidAccessToday()) CreateFormAndPost();
}

bool Accessor::DidAccessToday() {
  // The default "new" can't equal a date, so a missing key means both "not today" and "install".
  // It stays that way until a post succeeds, so an install report that failed goes out as
  // "install" again on the next start.
  const std::string stored = world_.Prefs().GetString(lastAccess, "new");
  isInstall = stored == "new";
  return TodayShortDate() == stored;
}

void Accessor::CreateFormAndPost() {
  const platform::Device* device = world_.Service<platform::Device>();
  form.clear();
  form.emplace_back("cc", CountryCode());
  form.emplace_back("platform", Platform());
  form.emplace_back("package_name", device ? device->PackageId() : std::string(build_settings::kPackageId));
  form.emplace_back("cuid", Tallybeat::identifier->CustomUser());
  form.emplace_back("idfv", Tallybeat::identifier->ForVendor());
  form.emplace_back("access_type", isInstall ? "install" : "access");
  // A missing preference counts as tracking enabled. When tracking is off, the field is left out
  // altogether rather than sent empty.
  if (world_.Prefs().GetInt(Tallybeat::identifier->trackingEnabled, 1) == 1)
    form.emplace_back("idfa", Tallybeat::identifier->forAdvertising);
  const auto network = Tallybeat::referrer->Network();
  if (network && *network == Network::Facebook) {
    form.emplace_back("network", "facebook");
    form.emplace_back("deeplink_content", Tallybeat::referrer->ReferrerContent);
  }
  PostAccess();
}

void Accessor::PostAccess() {
  platform::HttpClient* http = world_.Service<platform::HttpClient>();
  // With no HTTP service there is no completion either, so nothing is repeated and the date stays
  // unstored.
  if (!http) return;
  http->PostForm(url, form, [this](const platform::HttpResult& r) { onWebRequestComplete(r); });
}

void Accessor::onWebRequestComplete(const platform::HttpResult& operation) {
  if (!operation.connectionError && !operation.httpError) {
    world_.GetLog().Write("[TALLYBEAT] SUCCESSFUL: " + std::to_string(operation.status));
    world_.Prefs().SetString(lastAccess, TodayShortDate());
    return;
  }
  // The count is not reset between failures. With a limit of 10, the first ten failures each log
  // and repeat, and the eleventh ends the attempts without a log line.
  if (retryCount < RETRY_THRESHOLD) {
    retryCount += 1;
    world_.GetLog().Write("[TALLYBEAT] ERROR: " + std::to_string(operation.status));
    world_.Routines().Start(nullptr, {}, RetryAfterPause(this));
  }
}

}  // namespace Quillon
