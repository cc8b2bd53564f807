// The depth graph's nearest point and the bucket gauge's range.
#include "readings/vcr_graph_points.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "formulas/evaluate.h"
#include "readings/graph_line.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace terva {

// Scales the value and depth of each probe cell to pixels and keeps the smallest distance.
// GetUserValue and GetUserDepthValue take no column, so the search moves the store's current
// column and has to put it back.
bool NearDepthPoint(CVCRData& store, const IScaleCoordinates& canvas, std::int32_t x, std::int32_t y, long& column,
                    std::int16_t& depth) {
    const int remembered = store.CurrentColumn();
    bool found = false;
    try {
        store.SetJustProbes(true);
        long best = 99999;
        long bestColumn = 0;
        int bestDepth = 0;
        // Starts at -3 because the store keeps fixed columns below 1; GetMaxMinValues reads -1 and
        // -2 as minimum and maximum.
        for (long c = -3; c <= store.RecordCount(); ++c) {
            store.SetCurrentColumn(static_cast<int>(c));
            for (int row = store.FirstProbeRow(); row >= 1 && row <= store.LastProbeRow(); ++row) {
                double d = 0, v = 0;
                if (!store.GetUserDepthValue(row, d) || !store.GetUserValue(row, v)) continue;
                std::int32_t px = 0, py = 0;
                canvas.ScaleCoordinates(v, d, px, py);
                const double dx = static_cast<double>(px) - x;
                const double dy = static_cast<double>(py) - y;
                // Half a pixel goes to the even number, as the distance
                // always did.
                const long distance = (dx == 0 && dy == 0) ? 0 : std::lrint(std::sqrt(dx * dx + dy * dy));
                // Strictly smaller, so among equal distances the earliest column wins, and within
                // it the first row.
                if (distance < best) {
                    best = distance;
                    bestColumn = c;
                    bestDepth = row - store.FirstProbeRow() + 1;
                }
            }
        }
        // The distance is already rounded: 4.5 pixels became 4 and counts, 4.6 became 5 and does
        // not.
        if (best < 5) {
            column = bestColumn;
            depth = static_cast<std::int16_t>(bestDepth);
            found = true;
        }
    } catch (...) {
        ErrorReport("CVCRData:NearestProfile");
    }
    // Outside the try block, so the column is restored after a caught exception too.
    store.SetCurrentColumn(remembered);
    return found;
}

bool GetMaxMinValues(CVCRData& store, std::string_view source, std::array<double, 4>& values,
                     std::int16_t& formatCode) {
    values.fill(0);
    try {
        const std::int16_t row = store.RowNumber(source);
        const std::string upper = UpperAscii(source);
        if (row > 0) {
            const int current = store.CurrentColumn();
            values[0] = store.ValueD(row, current);
            values[1] = store.ValueD(row, -1);
            values[2] = store.ValueD(row, -2);
            // Written for a stored row only; the DELIVIRRI branch leaves the caller's format code
            // as it was.
            formatCode = store.GraphField(row).fi_Format;
        } else if (upper.find("DELIVIRRI") != std::string::npos) {
            CEvaluate& vq = VQ();
            vq.SetScope(49, "CVCRDATA.GetMaxMinValues():ls_Source=" + upper);
            vq.SetCurrentDate(store.ColumnDate(store.CurrentColumn()));
            values[0] = vq.Evaluate(upper);
            ISiteSource* sites = store.ParentSites();
            values[2] = sites ? std::atof(sites->GetFieldS("ALLOCATIONVOL").c_str()) : 0.0;
        }
        // Keeps a zero or tiny range out of the division below. A source that matches neither
        // branch has all zeros and also ends here.
        if (std::fabs(values[2] - values[1]) < 0.1) return false;
        // Not clamped: minimum 10, maximum 50 and value 30 give 0.5, value 60 gives 1.25.
        values[3] = (values[0] - values[1]) / (values[2] - values[1]);
        return true;
    } catch (...) {
        ErrorReport("CVCRData:GetMaxMinValues():" + std::string(source));
        values[3] = 0;
        return false;
    }
}

}  // namespace terva
