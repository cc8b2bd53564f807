#pragma once
// What the season register offers the options and the error reports. The
// program's top registers these when it creates each object.
namespace terva {

class CSeasons;
class ProgramObjects;
struct SystemOptionsHooks;
struct GraphOptionsHooks;

// The sites filter texts, making a season current and its datafile.
void RegisterSeasonHooks(SystemOptionsHooks& hooks);
// The current site's option string and its option counts.
void RegisterSiteOptionHooks(GraphOptionsHooks& hooks);
// The "Season=... :Site=..." text of error reports, from this register.
void RegisterSeasonSiteText(ProgramObjects& program, CSeasons& seasons);

}  // namespace terva
