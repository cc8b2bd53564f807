#pragma once
// The weather downloads behind the forecast window's interface.
#include <memory>

namespace terva {

class CWeatherDownloads;
class IForecastWindowDownloads;

// The window's view of these downloads; they must outlive it.
std::unique_ptr<IForecastWindowDownloads> MakeWindowDownloads(CWeatherDownloads& a_Run);
// Those of the program's store; nullptr when it has none.
IForecastWindowDownloads* ProgramWindowDownloads();

}  // namespace terva
