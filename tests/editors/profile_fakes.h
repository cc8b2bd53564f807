#pragma once
// Fake root-zone, depth and keydata boxes of the site and crop editors,
// handed to their logic as the windows hand their widgets.
#include <memory>

#include "editors/profile_controls.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace terva::test {

struct FakeProfileBoxes {
    std::unique_ptr<FakeTextControl> zone[9], depth[17], horizon[17], keyName[17], formula[17];
    std::unique_ptr<FakeListControl> format[17];

    void BindProfile(ProfileControls& c) {
        const auto text = [](std::unique_ptr<FakeTextControl>& slot, const char* tag = "") {
            slot = std::make_unique<FakeTextControl>(TextControlKind::TextBox, "txt", tag);
            return slot.get();
        };
        for (int i = 1; i <= 8; ++i) c.rootZone[i] = text(zone[i], "DEPTH");
        for (int k = 1; k <= 16; ++k) {
            c.depth[k] = text(depth[k], "DEPTH");
            c.horizon[k] = text(horizon[k]);
            c.keyName[k] = text(keyName[k]);
            c.formula[k] = text(formula[k]);
            format[k] = std::make_unique<FakeListControl>(ListKind::ComboBox, 0);
            c.format[k] = format[k].get();
        }
    }
};

}  // namespace terva::test
