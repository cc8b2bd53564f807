#pragma once
// A value as the program's fields, settings and controls hold it: Null (an
// empty database field), Empty (never set), a number, a date-time, a Boolean
// (true is -1) or a text.
#include <cstddef>
#include <string>
#include <string_view>

namespace terva {

class Variant {
public:
    enum class Kind : unsigned char { Empty, Null, Number, Date, Boolean, Text };

    Variant() = default;
    Variant(double d) : kind_(Kind::Number), number_(d) {}
    Variant(int i) : kind_(Kind::Number), number_(i) {}
    Variant(long i) : kind_(Kind::Number), number_(static_cast<double>(i)) {}
    Variant(long long i) : kind_(Kind::Number), number_(static_cast<double>(i)) {}
    Variant(bool b) : kind_(Kind::Boolean), number_(b ? -1.0 : 0.0) {}
    Variant(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    Variant(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
    Variant(std::string_view s) : kind_(Kind::Text), text_(s) {}

    static Variant Null() {
        Variant v;
        v.kind_ = Kind::Null;
        return v;
    }
    static Variant Date(double serial) {
        Variant v(serial);
        v.kind_ = Kind::Date;
        return v;
    }

    Kind kind() const noexcept { return kind_; }
    bool IsEmpty() const noexcept { return kind_ == Kind::Empty; }
    bool IsNull() const noexcept { return kind_ == Kind::Null; }
    bool IsNumber() const noexcept { return kind_ == Kind::Number; }
    bool IsDate() const noexcept { return kind_ == Kind::Date; }
    bool IsBoolean() const noexcept { return kind_ == Kind::Boolean; }
    bool IsText() const noexcept { return kind_ == Kind::Text; }

    // The number of a Number, Date or Boolean (-1 or 0); 0 for the others.
    double Number() const noexcept { return number_; }
    // The text of a Text value; empty for the others.
    const std::string& TextValue() const noexcept { return text_; }

    // The value's text as the platform writes it: "" for Null and Empty,
    // the general number or date text, "True"/"False", or the text itself.
    std::string ToText() const;
    // Length of ToText(), without building it for texts.
    std::size_t Length() const;
    // Becomes the text, as Variant(text) would, in the storage it has.
    void SetText(std::string_view text) {
        kind_ = Kind::Text;
        number_ = 0.0;
        text_.assign(text);
    }

    friend bool operator==(const Variant& a, const Variant& b) {
        return a.kind_ == b.kind_ && a.number_ == b.number_ && a.text_ == b.text_;
    }

private:
    Kind kind_ = Kind::Empty;
    double number_ = 0.0;
    std::string text_;
};

}  // namespace terva
