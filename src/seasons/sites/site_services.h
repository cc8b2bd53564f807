#pragma once
// What the per-site values need of the subsystems above the sites: the
// update settings, the weather locations, and the SMS and e-mail senders.
// Those subsystems register their routines here at start-up; until they do,
// the defaults below answer.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace terva {

// One SMS sender, made for one call. It cleans the text and the number and
// shows its own messages when it is not set up.
class ISiteSmsSender {
public:
    virtual ~ISiteSmsSender() = default;
    virtual bool SendSMS(std::string_view number, std::string_view message) = 0;
};

// One e-mail sender, made for one call; true when the e-mail went out.
class ISiteEmailSender {
public:
    virtual ~ISiteEmailSender() = default;
    virtual bool Send(std::string_view to, std::string_view subject, std::string_view body) = 0;
};

struct SiteServices {
    // Update settings: 0 schedules start from the latest reading; the percent
    // of the available water at the season start (as text); the
    // available-water mode 0 to 3.
    std::function<int()> scheduleFrom;
    std::function<std::string()> seasonStartProportionText;
    std::function<int()> availableMode;
    // The name of a weather location.
    std::function<std::string(long locationID)> locationNameByID;
    std::function<std::unique_ptr<ISiteSmsSender>()> makeSmsSender;
    std::function<std::unique_ptr<ISiteEmailSender>()> makeEmailSender;
};

// The program's set; each member left empty takes its default.
SiteServices& SiteHooks();

// Callers go through these. Defaults: the "Update" settings "ScheduleFrom"
// (2) and "SeasonStartProportion" (50), mode 0, "ID=" + the ID.
int SiteScheduleFrom();
std::string SiteSeasonStartProportionText();
int SiteAvailableMode();
std::string SiteLocationName(long locationID);
// Null when no sender is registered.
std::unique_ptr<ISiteSmsSender> MakeSiteSmsSender();
std::unique_ptr<ISiteEmailSender> MakeSiteEmailSender();

}  // namespace terva
