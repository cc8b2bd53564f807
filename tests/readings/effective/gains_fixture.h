#pragma once
// A loaded store whose columns are given by type and day, with gains either
// in gain columns (R3 delivered, R1 effective) or in keydata rows.
#include <cctype>
#include <string>
#include <vector>

#include "readings/effective/gain_state.h"
#include "readings/readings_fixture.h"
#include "readings/update_settings.h"

namespace terva::test {

class GainsTest : public ReadingsTest {
protected:
    struct Col {
        int type;
        double day;
    };

    // Keydata items DR, ER, DI, EI in K1..K4, named by site options 41-45.
    void UseKeyRows() {
        sites.Set(10, "KEYS", "DR~ER~DI~EI~");
        std::string options(40, 'G');
        options += "HJKHI";  // 41 on; DI=K3, EI=K4, DR=K1, ER=K2
        sites.Set(10, "OPTIONS", options);
        keyRows = true;
    }

    void Build(const std::vector<Col>& cols) {
        std::vector<int> types;
        for (const auto& c : cols) types.push_back(c.type);
        AddReadings(types);
        Load();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            store.SetCell(store.DateRow(), static_cast<long>(i + 1), Variant(45000 + cols[i].day));
            // The fixture's R1..R3 are only noise for these tests.
            for (int r = 1; r <= 3; ++r)
                store.SetCell(store.FirstProbeRow() + r - 1, static_cast<long>(i + 1), Variant());
        }
        gains = GainState::FromStore(store, keyRows, false);
        gains.dwu = [this](long, int) { return dwu; };
    }

    // Cells as stored: the edit-time handling of delivered gains is skipped so
    // the steps see exactly the marks a case sets.
    void Set(int row, long column, double v) {
        const std::int16_t source = store.HandleDeliveredGainSource();
        store.SetHandleDeliveredGainSource(1);
        store.SetCell(row, column, Variant(v));
        store.SetHandleDeliveredGainSource(source);
    }
    // -12345 for a cell without a value.
    double Get(int row, long column) {
        double v = 0;
        return store.GetValueRC(row, column, v) ? v : -12345;
    }

    // Loaded again from the file, not from what the store keeps of it.
    void Reload() {
        store.SetLoaded(false);
        Load();
    }

    bool keyRows = false;
    double dwu = 0;
    GainState gains;
};

// A table case's name for its test: the letters and digits of its text.
inline std::string CaseName(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

}  // namespace terva::test
