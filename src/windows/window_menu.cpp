// The Window menu: the platform's arrangements and the program's own tiling
// of the sites, readings and graph windows.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/kernel/trace.h"
#include "runtime/system/monitors.h"
#include "windows/main_window.h"
#include "windows/window_tiling.h"

namespace terva {

namespace {

std::int32_t TwipsX(std::int32_t pixels) { return static_cast<std::int32_t>(std::lround(pixels * TwipsPerPixelX())); }
std::int32_t TwipsY(std::int32_t pixels) { return static_cast<std::int32_t>(std::lround(pixels * TwipsPerPixelY())); }

std::string Num(std::int64_t n) { return std::to_string(n); }

}  // namespace

void MainWindowLogic::mnu_Window_Click(int index) {
    if (index == 1) {
        WindowsTile();
        return;
    }
    try {
        switch (index) {
            case 0: view_.Cascade(); break;
            case 2: view_.TileVertical(); break;
            case 3: view_.TileHorizontal(); break;
            default: break;
        }
    } catch (...) {
        FormErrorReport("mnu_Window_Click:" + std::to_string(index));
    }
}

void MainWindowLogic::WindowsTile() {
    try {
        InitialiseMonitors(1);
        IForm& main = view_.Form();
        TileInput in;
        auto readArea = [&] {
            const PixelSize area = main.ScaleSize();
            in.width = TwipsX(area.width);
            in.height = TwipsY(area.height);
        };
        readArea();
        FormTrace("WindowsTile()", TraceStart);
        in.monitorCount = MonitorCount();
        if (in.monitorCount > 1 && main.WindowState() == vbMaximized) {
            // Stretched over every monitor, so that the split can fall on
            // the primary one's edge.
            main.SetWindowState(vbNormal);
            main.Move({0, 0, VirtualScreenWidth(3), static_cast<std::int32_t>(0.9 * VirtualScreenHeight(3))});
            readArea();
        }
        in.state = main.WindowState();
        in.left = TwipsX(main.Placement().left);
        in.screenWidth = MonitorRight(1) - MonitorLeft(1);
        ChildWindowRegistry& windows = ChildWindows();
        IChildWindow* seasons = windows.Find(window_names::kSeasons);
        if (seasons) {
            const TwipRect p = seasons->Placement();
            in.seasonsBottom = p.top + p.height;
        }
        TileLayout t = terva::WindowsTile(in);
        // A seasons window across the split or down most of the height (as a
        // cascade leaves it) would lie over the right-hand windows and leave
        // the sites window no height: it goes back into the top left quarter.
        if (seasons && windows.FormLoaded(window_names::kSeasons)) {
            const TwipRect p = seasons->Placement();
            if (static_cast<std::int64_t>(p.left) + p.width > t.xsplit ||
                static_cast<std::int64_t>(p.top) + p.height > 2 * static_cast<std::int64_t>(in.height) / 3) {
                seasons->MoveNormal({0, 0, std::min(p.width, t.xsplit), std::min(p.height, t.ysplit)});
                const TwipRect placed = seasons->Placement();
                in.seasonsBottom = placed.top + placed.height;
                t = terva::WindowsTile(in);
            }
        }
        FormTrace("--left=0:width=" + Num(in.width) + ":xsplit=" + Num(t.xsplit) + ":top=0:height=" + Num(in.height) +
                      ":ysplit=" + Num(t.ysplit) + ":MonitorCount=" + Num(in.monitorCount),
                  TraceDetail1);
        const std::pair<const char*, TwipRect> places[] = {
            {window_names::kSites, t.sites},
            {window_names::kReadings, t.readings},
            {window_names::kGraphs, t.graphs},
        };
        for (const auto& [name, place] : places) {
            if (windows.FormLoaded(name)) windows.Find(name)->MoveNormal(place);
        }
        FormTrace("/WindowsTile()", TraceExit);
    } catch (...) {
        FormErrorReport("WindowsTile:0");
    }
}

}  // namespace terva
