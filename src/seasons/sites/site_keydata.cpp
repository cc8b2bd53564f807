// The depth and keydata lists of the current site (DEPTHS and KEYS, "~"
// lists), its readings row names with their display names, and keydata
// items. The lists keep every entry the fields hold.
#include <string>

#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "formulas/global_formulas.h"
#include "runtime/controls/controls.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/keydata_items.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// The entries of a "~" list, trimmed and unquoted; none for "".
std::vector<std::string> Entries(const std::string& text) {
    FieldArray fields(11);
    int count = 0;
    Parse(text, '~', fields, count);
    return {fields.begin() + 1, fields.begin() + 1 + count};
}

}  // namespace

void CSites::DoDepthsAndKeys() {
    try {
        if (!currentRecord_) return;
        rows_.depths = Entries(GetFieldS("DEPTHS"));
        auto& depths = rows_.depths;
        // The list is written with a decimal point under every language.
        while (depths.size() > 1 && Val(depths.back()) == 0) depths.pop_back();
        rows_.keys = Entries(GetFieldS("KEYS"));
        auto& keys = rows_.keys;
        while (keys.size() > 1 && keys.back().empty()) keys.pop_back();
    } catch (...) {
        ErrorReport("DoDepthsAndKeys");
    }
}

void CSites::LoadKeydataCombo(IListControl& combo) {
    try {
        const std::string keys = GetField("KEYS").ToText();
        std::vector<std::string> items;
        std::size_t start = 0;
        while (!keys.empty()) {
            const std::size_t at = keys.find('~', start);
            items.push_back(keys.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        combo.Clear();
        combo.SetItemData(combo.AddItem("[None]"), 0);
        for (int i = 1; i <= 16; ++i) {
            std::string name;
            if (i <= static_cast<int>(items.size()))
                name = ParseKeydataItem(items[static_cast<std::size_t>(i - 1)]).name;
            combo.SetItemData(combo.AddItem(name.empty() ? "Key" + std::to_string(i) : name), i);
        }
    } catch (...) {
        ErrorReport("LoadKeydataCombo");
    }
}

void CSites::GenerateFieldNames() {
    try {
        if (!currentRecord_) return;
        DoDepthsAndKeys();
        const auto n = static_cast<int>(rows_.depths.size());
        const auto m = static_cast<int>(rows_.keys.size());
        CGlobalFormulas& globals = GlobalFormulas();
        const int g = globals.Count();
        rows_.fieldCount = n > 0 ? n + m + 8 : m + 2;
        auto& real = rows_.realNames;
        auto& alias = rows_.aliasNames;
        real.clear();
        alias.clear();
        const auto add = [&](std::string r, std::string a) {
            real.push_back(std::move(r));
            alias.push_back(std::move(a));
        };
        add("DATE", "DATE");
        if (n > 0) {
            for (int i = 1; i <= n; ++i) {
                const double depth = Val(rows_.depths[static_cast<std::size_t>(i - 1)]);
                add("R" + std::to_string(i), FormatTimeOrValue(Variant(depth), Variant("DEPTH"), true));
            }
            const std::vector<std::string> zones = Entries(GetFieldS("ZONES"));
            for (int i = 1; i <= 3; ++i) {
                const std::string zone =
                    i <= static_cast<int>(zones.size()) ? zones[static_cast<std::size_t>(i - 1)] : "";
                add("RZ" + std::to_string(i), zone.empty() ? std::string() : FormatDepthLabel(zone, true));
            }
            add("DEFICIT", "DEFICIT");
            add("PDWU", "Probe DWU");
            add("EDWU", "Estimated DWU");
        }
        for (int i = 1; i <= m; ++i) {
            add("K" + std::to_string(i), ParseKeydataItem(rows_.keys[static_cast<std::size_t>(i - 1)]).name);
        }
        add("HDWU", "Historical DWU");
        for (int i = 1; i <= g; ++i) add("G" + std::to_string(i), globals.Name(i));
    } catch (...) {
        ErrorReport("GenerateFieldNames");
    }
}

void CSites::ParseKeydataFormula(std::string_view text, std::string& name, std::string& format, std::string& formula) {
    try {
        KeydataItem item = ParseKeydataItem(text);
        name = std::move(item.name);
        format = std::move(item.format);
        formula = std::move(item.formula);
    } catch (...) {
        ErrorReport("ParseKeydataFormula");
    }
}

std::string CSites::AssembleKeydataFormula(std::string_view name, std::string_view format, std::string_view formula) {
    try {
        std::string text;
        if (!AssembleKeydataItem({std::string(name), std::string(format), std::string(formula)}, text)) {
            ErrorReport("AssembleKeydataFormula: ':' or '~' in [" + std::string(name) + "][" + std::string(format) +
                        "][" + std::string(formula) + "]");
            return {};
        }
        return text;
    } catch (...) {
        ErrorReport("AssembleKeydataFormula");
        return {};
    }
}

}  // namespace terva
