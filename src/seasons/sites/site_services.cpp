/*
 * Answers what the sites ask of other subsystems through the hooks in the program's SiteServices
 * object. Each question looks its hook up at the time of the call, so one registered later takes
 * effect from the next call; an empty hook gives way to a local setting, a fixed answer or null.
 */
#include "seasons/sites/site_services.h"

#include "base/kernel/program_context.h"
#include "runtime/settings/settings.h"
#include "seasons/update_keys.h"

namespace terva {

SiteServices& SiteHooks() { return Program().Object<SiteServices>(); }

int SiteScheduleFrom() {
    const auto& hook = SiteHooks().scheduleFrom;
    if (hook) return hook();
    return static_cast<int>(GetLocalSettingNumber(keys::ScheduleFrom));
}

std::string SiteSeasonStartProportionText() {
    const auto& hook = SiteHooks().seasonStartProportionText;
    if (hook) return hook();
    return GetLocalSetting(keys::SeasonStartProportion).ToText();
}

int SiteAvailableMode() {
    const auto& hook = SiteHooks().availableMode;
    return hook ? hook() : 0;
}

std::string SiteLocationName(long locationID) {
    const auto& hook = SiteHooks().locationNameByID;
    return hook ? hook(locationID) : "ID=" + std::to_string(locationID);
}

// The caller owns the sender and must check for null before using it.
std::unique_ptr<ISiteSmsSender> MakeSiteSmsSender() {
    const auto& hook = SiteHooks().makeSmsSender;
    return hook ? hook() : nullptr;
}

std::unique_ptr<ISiteEmailSender> MakeSiteEmailSender() {
    const auto& hook = SiteHooks().makeEmailSender;
    return hook ? hook() : nullptr;
}

}  // namespace terva
