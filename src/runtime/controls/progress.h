#pragma once
// The program-wide mouse pointer for the length of a procedure, and a
// progress bar with a status text drawn into a picture box.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace terva {

// Sets the program-wide pointer (11 hourglass, 0 default) and puts the
// pointer from before its first change back when it goes. Objects nest: a
// second one set to 0 inside a long operation brings the hourglass back when
// it goes. Inside a run (RunHold) the hourglass is the run's: it stays until
// the run ends.
class CMousePointer {
public:
    CMousePointer() = default;
    ~CMousePointer();
    CMousePointer(const CMousePointer&) = delete;
    CMousePointer& operator=(const CMousePointer&) = delete;

    void MousePointer(std::int16_t ai_Pointer);

private:
    std::int16_t savedPointer_ = -1;
};

// A drawing surface of a window: pixels of its inner area; colours are RGB
// with red in the low byte.
class IPictureBox {
public:
    virtual ~IPictureBox() = default;
    virtual std::string Name() const = 0;
    virtual std::string ContainerName() const = 0;
    virtual int ScaleWidth() const = 0;
    virtual int ScaleHeight() const = 0;
    // Sets the back colour, which clears the box to it.
    virtual void SetBackColour(std::uint32_t colour) = 0;
    // The platform's colour of button faces.
    virtual std::uint32_t ButtonFaceColour() const = 0;
    // Fills (left, top)-(right, bottom), right and bottom excluded.
    virtual void FillRect(int left, int top, int right, int bottom, std::uint32_t colour) = 0;
    // Text left- and top-aligned in the rectangle, clipped to it, lines
    // broken only at line breaks.
    virtual void DrawText(int left, int top, int right, int bottom, std::string_view text, std::uint32_t colour) = 0;
    // Text at the top left corner (the drawing position moved there first).
    virtual void Print(std::string_view text) = 0;
    // Shows what was drawn at once.
    virtual void Refresh() = 0;
};

// Status of a picture box: back colour by the rule of status displays (the
// button-face colour for an empty text, else the colour, the standard back
// colour when none is given), then the text at the top left corner.
void SetPictureStatus(IPictureBox& a_Picture, std::string_view as_Text, std::int64_t al_Colour = -1);

class CProgress {
public:
    // Colours of the bar.
    static constexpr std::uint32_t EmptyColour = 255u | (251u << 8) | (240u << 16);
    static constexpr std::uint32_t ActiveColour = 129u | (207u << 8) | (254u << 16);
    static constexpr std::uint32_t BarColour = 18u | (106u << 8) | (254u << 16);

    // A diagnostic hook; no effect on the display.
    void DebugStuff(std::string_view as_m, bool ab_traceIDE);
    // Status with the empty text and value 0: the box in button face.
    void Clear();
    void Increment();
    // Stores the value, widening Max when it is exceeded, and redraws.
    void Value(std::int32_t al_Value);
    // Store only; no redraw.
    void Max(std::int32_t al_max);
    void Min(std::int32_t al_Min);
    void ProgressStatus(std::string_view as_m, std::int32_t al_Value, std::int32_t al_Min, std::int32_t al_max);
    // Binds the picture box; a range without width becomes min to min + 1.
    // Draws nothing.
    void Initialise(IPictureBox* a_Picturebox, std::int32_t al_Min, std::int32_t al_max);
    // The text alone, without a bar.
    void StatusMessage(std::string_view as_m, std::int16_t ai_level = 0);
    // The text and the bar; a value of -1 shows one fifth.
    void Status(std::string_view as_m, std::int32_t al_Value);

    std::int32_t Value() const { return value_; }
    std::int32_t Max() const { return max_; }
    std::int32_t Min() const { return min_; }
    const std::string& StatusText() const { return statusText_; }
    // Expires when this progress goes: one who keeps its address (the batch
    // of sites, which outlives the windows that show its progress) asks it
    // first.
    std::weak_ptr<const void> Alive() const { return alive_.token; }

private:
    IPictureBox* picture_ = nullptr;
    std::int32_t min_ = 0;
    std::int32_t max_ = 0;
    std::int32_t value_ = 0;
    std::string statusText_;
    // Each progress its own, a copy too.
    struct Token {
        std::shared_ptr<const int> token = std::make_shared<const int>(0);
        Token() = default;
        Token(const Token&) : Token() {}
        Token& operator=(const Token&) { return *this; }
    } alive_;
};

}  // namespace terva
