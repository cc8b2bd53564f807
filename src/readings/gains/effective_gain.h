#pragma once
// One gain's effective amount worked out at once from the menus: by the
// formula of its kind, or by a water balance between the probe readings on
// both sides of it with the later reading's probe or estimated DWU.
#include <cstdint>
#include <string>

namespace terva {

class CVCRData;

class CEffectiveGain {
public:
    explicit CEffectiveGain(CVCRData& store) : store_(store) {}

    // index 0 formula, 1 probe DWU, 2 estimated DWU; row -1 stands for the
    // delivered rain keydata row and -2 for the delivered irrigation one.
    void CalculateEffectiveFromMenu(std::int16_t index, std::int16_t row);
    // Of the gain in the store's current column. A row without a gain is
    // nothing to do (true); false when the index is unknown or the balance
    // lacks a probe reading. Either way the user is told why nothing changed.
    bool CalculateEffectiveGainAndSave(std::int16_t row, std::int16_t index);
    // useDWU 0 the probe DWU, other values the estimated DWU.
    bool CalculateEffectiveUsingDWU(long column, std::int16_t gainType, std::int16_t useDWU, double& effective,
                                    double& previousRZ1);
    // 0 no gain in the user's column, 1 a gain with no probe reading after
    // it, 2 a gain with one; with the captions of the three menu entries.
    std::int16_t WeHaveAGain(std::string& pdwuCaption, std::string& estimatedCaption, std::string& formulaCaption);

private:
    bool FindGainRows(std::int16_t row, long column, int& kind, std::int16_t& delivered, std::int16_t& effective);
    bool KeyRows() const;

    CVCRData& store_;
    bool keyRows_ = false;
};

}  // namespace terva
