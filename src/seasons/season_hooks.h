#pragma once
// What the season register offers the options; registered at start-up.
namespace terva {

struct SystemOptionsHooks;
struct GraphOptionsHooks;

// The sites filter texts, making a season current and its datafile.
void RegisterSeasonHooks(SystemOptionsHooks& hooks);
// The current site's option string and its option counts.
void RegisterSiteOptionHooks(GraphOptionsHooks& hooks);

}  // namespace terva
