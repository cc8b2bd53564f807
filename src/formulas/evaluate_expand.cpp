// Placeholders in texts, graph-option references in formulas, and the
// rewriting of simple formulas to a target value.
#include <cmath>
#include <exception>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "formulas/formula_internal.h"
#include "options/graph_options.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// The bracket is part of the search text, so a variable called OPTION is not taken for a
// reference.
constexpr std::string_view kOption = "OPTION(";

// Decides where a placeholder after a backslash ends: a dot, an underscore or a colon is no longer
// part of the name.
bool IsNameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

// Finds the next reference to a graph option from a given offset, without regard to case, or npos.
// The loop adds to i instead of subtracting from the size, so a text shorter than the search text
// cannot wrap the unsigned arithmetic.
std::size_t formula_detail::FindOption(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i + kOption.size() <= text.size(); ++i) {
        if (text[i] != 'O' && text[i] != 'o') continue;
        if (EqualNoCase(text.substr(i, kOption.size()), kOption)) return i;
    }
    return std::string_view::npos;
}

namespace {

// Puts the colons back between parts first to last - 1, so a format that was split at its own
// colons comes out whole.
std::string Joined(const std::vector<std::string_view>& parts, std::size_t first, std::size_t last) {
    std::string text;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) text += ':';
        text.append(parts[i]);
    }
    return text;
}

}  // namespace

void CEvaluate::SetVariableFormat(int entry, std::string_view format) {
    // Entry 0 is the filler made by the constructor and is refused like an index past the end.
    if (entry < 1 || static_cast<std::size_t>(entry) >= dictionary_.size()) Raise(vberr::Subscript);
    dictionary_[static_cast<std::size_t>(entry)].format.assign(format);
}

// One placeholder's inner text: a name, or a formula and a format (with an
// optional label flag after a further ":").
void CEvaluate::ExpandPlaceholder(std::string_view inner, std::string& out) {
    // Most placeholders are a bare name: no list of parts, no copy of it.
    const std::string_view head = TrimView(inner.substr(0, inner.find(':')));
    const bool option = formula_detail::FindOption(head, 0) != std::string_view::npos;
    if (inner.find(':') == std::string_view::npos) {
        // Without a colon there is no format to apply, so the variable's text goes out as it is.
        out += option ? FindTextVariable(ReplaceOption(head)) : FindTextVariable(head);
        return;
    }
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = inner.find(':', from);
        parts.push_back(inner.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
        if (colon == std::string_view::npos) break;
        from = colon + 1;
    }
    const std::string first = option ? ReplaceOption(head) : std::string(head);
    // A time format holds ":" itself ("d mmm HH:MM"): the last part is the
    // label flag only when it is a number; otherwise it belongs to the format.
    std::string format;
    bool label = false;
    const std::string_view last = TrimView(parts.back());
    // At least three parts are needed, so a lone number after the name is a format. "RAIN:0.0:1"
    // gives the format "0.0" with the label on, "RAIN:0" only the format "0", and "NOW:HH:MM" the
    // format "HH:MM".
    if (parts.size() >= 3 && IsNumericText(last)) {
        label = Val(last) != 0;
        format = Joined(parts, 1, parts.size() - 1);
    } else {
        format = Joined(parts, 1, parts.size());
    }
    const double value = Evaluate(first, false);
    out += FormatTimeOrValue(Variant(value), Variant(Trim(format)), label);
}

// Replaces the placeholders in a text and copies the rest. Where the text contains "%",
// placeholders are written %...%; otherwise a backslash followed by letters or digits marks one.
// If text assignment is allowed, "name=text" also stores the result under the name. An exception
// is reported and gives an empty string.
std::string CEvaluate::Expand(std::string_view text) {
    try {
        std::string name;
        std::string_view body = text;
        if (allowTextAssign_) {
            const std::size_t equals = text.find('=');
            // Text is needed on both sides of the first "="; otherwise the whole is plain text and
            // nothing is assigned.
            if (equals != std::string_view::npos && equals >= 1 && equals + 1 < text.size() &&
                !TrimView(text.substr(0, equals)).empty()) {
                name.assign(TrimView(text.substr(0, equals)));
                body = TrimView(text.substr(equals + 1));
            }
        }
        // A page full of broken formulas shows one box, not one per placeholder.
        FormulaErrorBatch batch(*this);
        std::string out;
        out.reserve(body.size());
        std::size_t i = 0;
        if (body.find('%') != std::string_view::npos) {
            while (i < body.size()) {
                const std::size_t open = body.find('%', i);
                const std::size_t close = open == std::string_view::npos ? open : body.find('%', open + 1);
                // A "%" without a partner is no placeholder: the text from there on is copied
                // unchanged after the loop.
                if (close == std::string_view::npos) break;
                out.append(body.substr(i, open - i));
                // Two signs in a row stand for one, so "50%%" comes out as "50%".
                if (close == open + 1) {
                    out += '%';
                } else {
                    ExpandPlaceholder(body.substr(open + 1, close - open - 1), out);
                }
                i = close + 1;
            }
        } else {
            while (i < body.size()) {
                const std::size_t mark = body.find('\\', i);
                // A backslash at the very end has nothing to mark and is kept.
                if (mark == std::string_view::npos || mark + 1 >= body.size()) break;
                out.append(body.substr(i, mark - i));
                std::size_t end = mark + 1;
                while (end < body.size() && IsNameCharacter(body[end])) ++end;
                // A backslash before a character that cannot start a name yields just that
                // character, so a doubled backslash gives one.
                if (end == mark + 1) {
                    out += body[mark + 1];
                    i = mark + 2;
                } else {
                    ExpandPlaceholder(body.substr(mark + 1, end - mark - 1), out);
                    i = end;
                }
            }
        }
        if (i < body.size()) out.append(body.substr(i));
        // A failed assignment is only traced; the caller still gets the expanded text.
        if (!name.empty() && AssignText(name, out) == 0) {
            TraceLine("CEvaluate:Expand():AssignText()fail:variable=" + name + " value=" + out);
        }
        return out;
    } catch (...) {
        ErrorReport("Expand():" + std::string(text));
        return {};
    }
}

// A text that is exactly a variable's name gives that variable's text; anything else is expanded.
std::string CEvaluate::ExpandText(std::string_view text) {
    const VarRef ref = GetSlot(text);
    if (ref.Found()) return GetTextVariable(ref);
    return Expand(text);
}

// Writes the values of graph options into a formula as whole numbers, so the compiler never meets
// a reference. If option 12 is 3, "OPTION(12)+1" becomes "3+1".
std::string CEvaluate::ReplaceOption(std::string_view formula) {
    try {
        std::size_t at = formula_detail::FindOption(formula, 0);
        if (at == std::string_view::npos) return std::string(formula);
        std::string text(formula);
        while (at != std::string::npos) {
            const std::size_t close = text.find(')', at + kOption.size());
            // An unclosed reference stays as it is; the compiler reports it.
            if (close == std::string::npos) break;
            // A view into text, so it must be used before the replace below changes the string.
            const std::string_view number =
                std::string_view(text).substr(at + kOption.size(), close - at - kOption.size());
            const std::string value = std::to_string(GOptions().GraphOption(CInt(Val(number))));
            text.replace(at, close - at + 1, value);
            // The search resumes behind the inserted value, so what was just written is not
            // examined again.
            at = formula_detail::FindOption(text, at + value.size());
        }
        return text;
    } catch (...) {
        ErrorReport("ReplaceOption():" + std::string(formula));
        return {};
    }
}

// Sorts a formula by how it can be adjusted: 1 is a plain number, 2 a field alone or with one
// number added or subtracted, 3 a field multiplied or divided by a number, 0 anything else. The
// field is set for 2 and 3 only.
int CEvaluate::IsSimpleFormula(std::string_view formula, std::string& field) {
    if (IsNumericText(formula)) return 1;
    if (GetSlot(formula).Found()) {
        field.assign(formula);
        return 2;
    }
    static constexpr struct {
        char sign;
        int kind;
    } kForms[] = {{'+', 2}, {'-', 2}, {'*', 3}, {'/', 3}};
    for (const auto& form : kForms) {
        const std::size_t cut = formula.find(form.sign);
        // The sign must occur exactly once; "A+1+2" is not simple.
        if (cut == std::string_view::npos || formula.find(form.sign, cut + 1) != std::string_view::npos) continue;
        const std::string_view a = formula.substr(0, cut);
        const std::string_view b = formula.substr(cut + 1);
        // Either side may be the field: "RAIN*2" and "2*RAIN" both give RAIN and kind 3.
        if (GetSlot(a).Found()) {
            if (IsNumericText(b)) {
                field.assign(a);
                return form.kind;
            }
        } else if (GetSlot(b).Found() && IsNumericText(a)) {
            field.assign(b);
            return form.kind;
        }
    }
    return 0;
}

// Numbers in formulas are read with "." whatever the locale.
std::string CEvaluate::FormulaNumber(double value, const char* pattern) {
    // Format writes the decimal sign of the locale, which is turned back into a dot below.
    std::string text = Format(value, pattern);
    const char decimal = Locale().decimal;
    if (decimal != '.') {
        for (char& c : text) {
            if (c == decimal) c = '.';
        }
    }
    return text;
}

// Rewrites a simple formula so that it comes to the target. True means that newFormula holds a
// changed formula; on false it is empty, the bare field or the old formula, depending on the
// reason.
bool CEvaluate::AdjustSimpleFormula(std::string_view formula, double target, std::string& newFormula) {
    std::string field;
    const int kind = IsSimpleFormula(formula, field);
    if (kind == 0) {
        newFormula.clear();
        return false;
    }
    if (kind == 1) {
        newFormula = FormulaNumber(target, "0.00");
        return true;
    }
    // The field is evaluated alone: the number in the old formula is discarded and a new one
    // worked out.
    const double c = Evaluate(field, false);
    if (std::fabs(target - c) < 0.01) {
        newFormula = field;
        return false;
    }
    if (kind == 2) {
        // The larger value comes first in each difference, so the number is not negative. With the
        // field at 10, a target of 12.5 gives "+2.5" and a target of 8 gives "-2.0".
        newFormula = c < target ? field + "+" + FormulaNumber(target - c, "0.0")
                                : field + "-" + FormulaNumber(c - target, "0.0");
        return true;
    }
    // No factor turns 0 into a target, nor a value into 0: the formula stays.
    if (c == 0 || target == 0) {
        newFormula.assign(formula);
        return false;
    }
    // With the field at 4 a target of 10 gives "*2.5"; with 10 and 4 it gives "/2.5". The factor
    // has one decimal, so the result may only come near the target.
    newFormula =
        c < target ? field + "*" + FormulaNumber(target / c, "0.0") : field + "/" + FormulaNumber(c / target, "0.0");
    return true;
}

// Judges by the text alone, without looking for a file: it needs a dot, no "+", "-" or "*", and a
// first character that is not a digit, "#" or "@". That keeps out numbers such as "2.5".
bool CEvaluate::IsRDIFile(std::string_view text) {
    if (text.empty()) return false;
    if (text.find_first_of("+-*") != std::string_view::npos) return false;
    if (text.find('.') == std::string_view::npos) return false;
    const char c = text.front();
    return c != '#' && c != '@' && !(c >= '0' && c <= '9');
}

}  // namespace terva
