/*
 * Writes a Variant as text and measures that text. Numbers, dates and Booleans share number_, so
 * kind_ decides how it is read.
 */
#include "base/vb/variant.h"

#include "base/text/bool_text.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"

namespace terva {

std::string Variant::ToText() const {
    switch (kind_) {
        case Kind::Empty:
        case Kind::Null: return {};
        case Kind::Number: return NumberText(number_);
        case Kind::Date: return GeneralDateText(number_);
        case Kind::Boolean: return TrueFalse(number_ != 0);
        case Kind::Text: return text_;
    }
    return {};
}

std::size_t Variant::Length() const {
    if (kind_ != Kind::Text) return kind_ == Kind::Empty || kind_ == Kind::Null ? 0 : ToText().size();
    // Characters, not bytes: continuation bytes of UTF-8 do not count.
    std::size_t n = 0;
    // Continuation bytes have the top bits 10: "é" is C3 A9, and A9 & C0 is 80, so it counts once.
    for (unsigned char c : text_) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace terva
