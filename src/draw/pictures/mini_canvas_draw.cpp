// The mini canvas's drawing: state, pens, fonts, text, lines, boxes,
// polygons, picture files and the clip. Everything but the guides goes
// through the device's pixel-level group.
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/picture_files.h"
#include "draw/image_codec.h"
#include "draw/pictures/mini_canvas.h"

namespace terva {

namespace {

// The size of a picture file at the screen's resolution, as the toolkit
// gives a loaded picture.
constexpr float kPictureDpi = 96.0F;

}  // namespace

// --- drawing state

void CMiniCanvas::SetFontTransparent(bool transparent) { Dev().SetFontTransparent(transparent); }

// The style is kept in fi_DrawStyle as well as handed to the device, because the pens made by
// CreateNewPen and CreateNewPenAndBeginPath take it from there. Nothing is caught here, so a
// device error reaches the caller.
void CMiniCanvas::SetDrawStyle(std::int16_t style) {
    fi_DrawStyle = style;
    Dev().SetDrawStyle(style);
}

void CMiniCanvas::SetForeColor(draw::Rgb colour) {
    try {
        Dev().SetForeColor(colour);
    } catch (...) {
        ClassError("Let:ForeColor" + std::to_string(colour));
    }
}

void CMiniCanvas::SetFillColor(draw::Rgb colour) {
    try {
        Dev().SetFillColor(colour);
    } catch (...) {
        ClassError("Let:FillColor" + std::to_string(colour));
    }
}

// Fill goes first: if the device refuses it, the line colour stays as it was.
void CMiniCanvas::FillColorBoth(draw::Rgb colour) {
    try {
        draw::Device& dev = Dev();
        dev.SetFillColor(colour);
        dev.SetForeColor(colour);
    } catch (...) {
        ClassError("FillColorBoth:" + std::to_string(colour));
    }
}

void CMiniCanvas::SetFillStyle(std::int16_t style) {
    try {
        Dev().SetFillStyle(style);
    } catch (...) {
        ClassError("Let:FillStyle" + std::to_string(style));
    }
}

void CMiniCanvas::SetDrawWidthPoints(float an_Points) {
    try {
        draw::Device& dev = Dev();
        std::int16_t pixels = CInt(dev.ScaleX(an_Points, draw::ScalePoints, draw::ScalePixels));
        // Thin lines round to nothing: at 96 dpi 0.2 points is 0.27 pixels, which becomes 0 and is
        // raised to 1. A width of 1 point is 1.33 pixels and also ends as 1.
        if (pixels == 0) pixels = 1;
        // PlotLine and CreateNewPenAndBeginPath read the width from this field, so it must change
        // together with the device's own width.
        fi_DrawWidthPixels = pixels;
        dev.SetDrawWidth(pixels);
    } catch (...) {
        ClassError("Let:DrawWidthPoints:" + SingleText(an_Points));
    }
}

void CMiniCanvas::SetFontName(std::string_view as_FontName) {
    try {
        Dev().SetFontName(as_FontName);
    } catch (...) {
        ClassError("Let:FontName:" + std::string(as_FontName));
    }
}

void CMiniCanvas::SetFontSize(float points) {
    try {
        Dev().SetFontSize(points);
    } catch (...) {
        ClassError("Let:FontSize:" + SingleText(points));
    }
}

void CMiniCanvas::SetFontBold(std::int16_t ai_FontBold) {
    try {
        // Any nonzero value counts as bold, which covers -1 for True. The flag is kept because
        // CreateNewFont chooses its weight from it and does not ask the device.
        fb_FontBold = ai_FontBold != 0;
        Dev().SetFontBold(fb_FontBold);
    } catch (...) {
        ClassError("Let:FontBold:" + std::to_string(ai_FontBold));
    }
}

// --- pens

bool CMiniCanvas::CreateNewPen() {
    // Polygons and boxes use this pen. It is one pixel wide whatever fi_DrawWidthPixels holds, and
    // no path is opened. The flag is set only after SelectPen has succeeded, so that
    // EndPathAndRestoreOldPen never puts back a pen that was not replaced.
    try {
        Dev().SelectPen(draw::PenSpec{fi_DrawStyle, 1, Dev().ForeColor()});
        fb_PenSelected = true;
        return true;
    } catch (...) {
        ClassError("CreateNewPen");
        return false;
    }
}

// Prepares the pen for PlotLine. True means that drawing may go on, even if it has to use the pen
// already in the device; false means that no line should be drawn. After true the caller must
// finish with EndPathAndRestoreOldPen, or with DropPen on failure.
bool CMiniCanvas::CreateNewPenAndBeginPath() {
    try {
        draw::Device& dev = Dev();
        // A patterned pen exists only one pixel wide.
        const int width = (fi_DrawStyle != 0 && fi_DrawWidthPixels > 1) ? 1 : fi_DrawWidthPixels;
        // Without an end cap a plain pen is enough and the strokes are drawn at once. With one,
        // the extended pen is selected and the strokes are gathered in a path, to be drawn when
        // EndPathAndRestoreOldPen strokes it.
        if (fl_EndCap == 0) {
            dev.SelectPen(draw::PenSpec{fi_DrawStyle, width, dev.ForeColor()});
        } else {
            try {
                dev.SelectPen(
                    draw::PenSpec{fi_DrawStyle, width, dev.ForeColor(), true, fl_EndCap, fl_JoinStyle, fl_BrushStyle});
            } catch (...) {
                // The line is still drawn, with the pen already selected.
                ClassError("CouldNotExtCreatePen");
                // With this flag false and no path opened, the closing EndPathAndRestoreOldPen has
                // nothing to stroke or put back and leaves the device's pen alone.
                fb_PenSelected = false;
                return true;
            }
            dev.BeginPath();
            fb_PathOpen = true;
        }
        fb_PenSelected = true;
        return true;
    } catch (...) {
        ClassError("CreateNewPenAndBeginPath");
        return false;
    }
}

// Closes what CreateNewPen or CreateNewPenAndBeginPath began, as far as the two flags say it was
// begun. The path must be stroked before the pen is restored, since stroking uses the selected
// pen.
void CMiniCanvas::EndPathAndRestoreOldPen() {
    try {
        draw::Device& dev = Dev();
        if (fb_PathOpen) {
            // Ending and stroking have a handler each, so an error in one is reported and the
            // steps after it, above all the restoring of the pen, still run.
            try {
                dev.EndPath();
            } catch (...) {
                ClassError("EndPath");
            }
            try {
                dev.StrokePath();
            } catch (...) {
                ClassError("StrokePath()Error:hdc=" + dev.DeviceName());
            }
            fb_PathOpen = false;
        }
        if (fb_PenSelected) {
            // Cleared before the call, so if RestorePen throws, a later DropPen does not try the
            // same restore again.
            fb_PenSelected = false;
            dev.RestorePen();
        }
    } catch (...) {
        ClassError("EndPathAndRestoreOldPen");
    }
}

// --- fonts

bool CMiniCanvas::CreateNewFont(float angle) {
    // Selects a font for the next text output; each success needs one RestoreFont. The size comes
    // from the device, but the family is fixed here, so SetFontName has no effect on text drawn
    // with this font.
    try {
        draw::Device& dev = Dev();
        // The character height, as GDI takes a negative height.
        const std::int32_t height = CLng(dev.ScaleY(dev.FontSize(), draw::ScalePoints, draw::ScalePixels));
        // At 96 dpi a 6 point font gives a height of 8 pixels. The angle is passed in tenths of a
        // degree, so 90 becomes 900. The weights 700 and 400 are GDI's bold and normal.
        dev.SelectFont(draw::FontSpec{height, CLng(angle * 10.0), fb_FontBold ? 700 : 400, "Arial"});
        fb_FontSelected = true;
        return true;
    } catch (...) {
        ClassError("CreateNewFont");
        return false;
    }
}

void CMiniCanvas::RestoreFont() {
    try {
        // The device is touched only if CreateNewFont left a font selected. Callers that cannot be
        // sure, such as the error paths, test the flag first to keep out of the Assert branch.
        if (fb_FontSelected) {
            fb_FontSelected = false;
            Dev().RestoreFont();
        } else {
            Assert("RestoreFont fl_CurrentFont<>0");
        }
    } catch (...) {
        ClassError("RestoreFont");
    }
}

// --- text

float CMiniCanvas::TextWidth(std::string_view as_t) { return static_cast<float>(Dev().TextWidth(as_t)); }

// PlotText adds this height and the width from TextWidth straight to its coordinates, so both have
// to be in the same units as those.
float CMiniCanvas::TextHeight(std::string_view as_t) { return static_cast<float>(Dev().TextHeight(as_t)); }

// Places the text around the point (an_X, an_Y). Code 0 centres it there; 1 to 8 go clockwise from
// above right: 2 is right, 4 below, 6 left and 8 above. Any other code puts the top left corner on
// the point. Errors are not caught for good here but go on to the caller.
void CMiniCanvas::PlotText(std::string_view as_t, float an_X, float an_Y, std::int16_t ai_Orientate, bool ab_Box) {
    draw::Device& dev = Dev();
    const float h = TextHeight("X");
    const float w = TextWidth(as_t);
    float gx = 0;
    float gy = 0;
    int code = ai_Orientate;
    // A negative code means the same side with a gap of half the text's width and a quarter of its
    // height. For text 1 wide at x = 5, code 2 starts it at 5 and code -2 at 5.5; code -6 starts
    // it at 3.5, so that it ends at 4.5. Codes 4 and 8 use only the vertical gap.
    if (code < 0) {
        code = -code;
        gx = w / 2;
        gy = h / 4;
    }
    float x = an_X;
    float y = an_Y;
    switch (code) {
        case 0:
            x -= w / 2;
            y -= h / 2;
            break;
        case 1:
            x += gx;
            y -= h + gy;
            break;
        case 2:
            x += gx;
            y -= h / 2;
            break;
        case 3:
            x += gx;
            y += gy;
            break;
        case 4:
            x -= w / 2;
            y += gy;
            break;
        case 5:
            x -= w + gx;
            y += gy;
            break;
        case 6:
            x -= w + gx;
            y -= h / 2;
            break;
        case 7:
            x -= w + gx;
            y -= h + gy;
            break;
        case 8:
            x -= w / 2;
            y -= h + gy;
            break;
        default: break;
    }
    const std::int32_t left = PixelX(x);
    const std::int32_t top = PixelY(y);
    // The box goes first, since its fill would otherwise cover the text. It takes the pen and fill
    // the device has at this moment; no pen is made for it.
    if (ab_Box) dev.Rectangle(left, top, PixelX(x + w), PixelY(y + h));
    if (CreateNewFont(0)) {
        try {
            dev.TextOut(left, top, as_t);
        } catch (...) {
            // The caller reports it; the font made here must not outlive it.
            RestoreFont();
            throw;
        }
        RestoreFont();
    }
    Refresh();
}

void CMiniCanvas::DrawTextXY(std::string_view as_t, float an_X1, float an_Y1, float an_X2, float an_Y2,
                             std::int16_t ai_HAlign, std::int16_t ai_VAlign) {
    try {
        draw::Device& dev = Dev();
        // Half the padding and one more point, in whole pixels. A padding of 2 gives 2 points,
        // which is 2.67 pixels at 96 dpi and so 3. The same number is used across and down.
        const double pad = CLng(dev.ScaleX(fn_TextPadding / 2 + 1, draw::ScalePoints, draw::ScalePixels));
        const auto px = [&](float cm, bool across) {
            return across ? dev.ScaleX(cm, draw::ScaleCentimetres, draw::ScalePixels)
                          : dev.ScaleY(cm, draw::ScaleCentimetres, draw::ScalePixels);
        };
        // The left and top edges move in by the padding and the right and bottom edges move back
        // by it, so the text rectangle is smaller than the box by twice the padding each way.
        const draw::RectI rect{CLng(px(SectionX(an_X1), true) + pad), CLng(px(SectionY(an_Y1), false) + pad),
                               CLng(px(SectionX(an_X2), true) - pad), CLng(px(SectionY(an_Y2), false) - pad)};
        int flags = draw::DtLeft;
        // Codes 0 to 2 are left, right and centred without wrapping; 3 to 5 wrap at words and
        // expand tabs, set left, centred and right. An unknown code is drawn as 0.
        switch (ai_HAlign) {
            case 1: flags = draw::DtRight; break;
            case 2: flags = draw::DtCenter; break;
            case 3: flags = draw::DtWordBreak | draw::DtExpandTabs; break;
            case 4: flags = draw::DtWordBreak | draw::DtExpandTabs | draw::DtCenter; break;
            case 5: flags = draw::DtWordBreak | draw::DtExpandTabs | draw::DtRight; break;
            default: break;
        }
        // Win32's DrawText heeds vertical centring and bottom alignment only for single-line text,
        // so that flag goes with both. Other values leave the text at the top.
        if (ai_VAlign == 1) flags |= draw::DtVCenter | draw::DtSingleLine;
        if (ai_VAlign == 2) flags |= draw::DtBottom | draw::DtSingleLine;
        if (!CreateNewFont(0)) return;
        dev.DrawText(rect, as_t, flags);
        RestoreFont();
        Refresh();
    } catch (...) {
        ClassError("DrawTextXY");
        // The font is still selected only if the failure came between CreateNewFont and
        // RestoreFont.
        if (fb_FontSelected) RestoreFont();
    }
}

// Returns the font size in points at which the widest piece of the text fits between an_X1 and
// an_X2, or the present size if it fits already. The size is only returned, not set; the caller
// has to pass it to SetFontSize.
float CMiniCanvas::FittingFontSize(std::string_view as_t, float an_X1, float an_X2, bool ab_SingleLine) {
    draw::Device& dev = Dev();
    const auto size = static_cast<float>(dev.FontSize());
    bool selected = false;
    try {
        // The box across as DrawTextXY makes it, and its font's height.
        const double pad = CLng(dev.ScaleX(fn_TextPadding / 2 + 1, draw::ScalePoints, draw::ScalePixels));
        const auto px = [&](float cm) { return dev.ScaleX(SectionX(cm), draw::ScaleCentimetres, draw::ScalePixels); };
        const std::int32_t room = CLng(px(an_X2) - pad) - CLng(px(an_X1) + pad);
        const std::int32_t height = CLng(dev.ScaleY(size, draw::ScalePoints, draw::ScalePixels));
        // A box with no room inside its padding, or a font already at one pixel, cannot be helped
        // by shrinking.
        if (room <= 0 || height <= 1) return size;
        // What cannot wrap: the words, or the lines of a single-line box.
        std::vector<std::string_view> pieces;
        // A wrapping box can also break at spaces, so there only single words have to fit; in a
        // single-line box each whole line must.
        const std::string_view breaks = ab_SingleLine ? "\r\n" : " \r\n";
        for (std::size_t from = 0; from < as_t.size();) {
            // When no break is left, find_first_of gives npos, which min turns into the end of the
            // text. Breaks in a row give empty pieces, which are skipped: "ab  cd" yields "ab" and
            // "cd".
            const std::size_t end = std::min(as_t.find_first_of(breaks, from), as_t.size());
            if (end > from) pieces.push_back(as_t.substr(from, end - from));
            from = end + 1;
        }
        // Measures at a given pixel height with the same font that CreateNewFont would make. The
        // flag selected covers the time in which the trial font is in the device, so the handler
        // knows whether to put the old one back. Without pieces the width is 0 and the size stays.
        const auto widest = [&](std::int32_t h) {
            dev.SelectFont(draw::FontSpec{h, 0, fb_FontBold ? 700 : 400, "Arial"});
            selected = true;
            std::int32_t w = 0;
            for (std::string_view piece : pieces) w = std::max(w, dev.TextExtent(piece).x);
            dev.RestoreFont();
            selected = false;
            return w;
        };
        const std::int32_t wide = widest(height);
        if (wide <= room) return size;
        // Widths grow with the height nearly in proportion; the rounding of
        // glyphs to pixels is made good a pixel at a time.
        auto fitted = static_cast<std::int32_t>(static_cast<double>(height) * room / wide);
        while (fitted > 1 && widest(fitted) > room) --fitted;
        // The guess can be cut to 0 when the room is very small; max keeps the height at one pixel
        // before it is turned back into points.
        return static_cast<float>(dev.ScaleY(std::max(1, fitted), draw::ScalePixels, draw::ScalePoints));
    } catch (...) {
        if (selected) dev.RestoreFont();
        ClassError("FittingFontSize");
        return size;
    }
}

// --- lines, boxes, polygons

void CMiniCanvas::PlotPolygon(std::span<const float> an_XValues, std::span<const float> an_YValues,
                              std::int32_t al_count) {
    Trace("PlotPolygon():al_count=" + std::to_string(al_count), TraceStart);
    try {
        // The point counter is 16 bits wide.
        if (al_count >= 32767) Raise(vberr::Overflow);
        const std::size_t count = al_count > 0 ? static_cast<std::size_t>(al_count) : 0;
        // The arrays are read from index 1 to al_count and element 0 is unused, so each needs at
        // least al_count + 1 elements. A count of zero or less gives an empty list of points.
        if (count >= an_XValues.size() || count >= an_YValues.size()) Raise(vberr::Subscript);
        fp_Points.clear();
        for (std::size_t k = 1; k <= count; ++k) fp_Points.push_back({PixelX(an_XValues[k]), PixelY(an_YValues[k])});
        if (CreateNewPen()) {
            Dev().Polygon(fp_Points);
            EndPathAndRestoreOldPen();
        }
        Refresh();
    } catch (...) {
        ClassError("PlotPolygon");
        // If Polygon threw, the pen is still selected; after a normal end this would find nothing
        // to do.
        DropPen();
    }
}

void CMiniCanvas::PlotLine(float an_X1, float an_Y1, float an_X2, float an_Y2) {
    try {
        // All corners are converted before a pen is selected, so an error here leaves nothing to
        // undo.
        const std::int32_t x1 = PixelX(an_X1);
        const std::int32_t x2 = PixelX(an_X2);
        const std::int32_t y1 = PixelY(an_Y1);
        const std::int32_t y2 = PixelY(an_Y2);
        if (!CreateNewPenAndBeginPath()) return;
        draw::Device& dev = Dev();
        const std::int32_t w = fi_DrawWidthPixels;
        const std::int32_t h = w / 2;
        // Only upright and level lines can be widened by shifted strokes. At width 3, h is 1 and d
        // runs over -1, 0 and 1, giving three strokes side by side. A slanted patterned line takes
        // the other branch as a single one-pixel stroke.
        if (fi_DrawStyle != 0 && w > 1 && (x1 == x2 || y1 == y2)) {
            // The pen is one pixel: a wide patterned line is drawn as
            // one-pixel strokes centred on it.
            for (std::int32_t d = -h; d <= h; ++d) {
                if (x1 == x2) {
                    dev.MoveTo(x1 + d, y1);
                    dev.LineTo(x1 + d, y2);
                } else {
                    dev.MoveTo(x1, y1 + d);
                    dev.LineTo(x2, y1 + d);
                }
            }
        } else {
            dev.MoveTo(x1, y1);
            dev.LineTo(x2, y2);
        }
        EndPathAndRestoreOldPen();
        Refresh();
    } catch (...) {
        ClassError("PlotLine");
        DropPen();
    }
}

void CMiniCanvas::PlotBox(float an_X1, float an_Y1, float an_X2, float an_Y2) {
    try {
        const std::int32_t x1 = PixelX(an_X1);
        const std::int32_t y1 = PixelY(an_Y1);
        const std::int32_t x2 = PixelX(an_X2);
        const std::int32_t y2 = PixelY(an_Y2);
        if (CreateNewPen()) {
            Dev().Rectangle(x1, y1, x2, y2);
            EndPathAndRestoreOldPen();
        }
        Refresh();
    } catch (...) {
        ClassError("PlotBox");
        DropPen();
    }
}

// Unlike EndPathAndRestoreOldPen, this ends an open path without stroking it, so a half-recorded
// line is not drawn. Its own errors are swallowed, as it runs while another one is being handled,
// and both flags end up false.
void CMiniCanvas::DropPen() {
    // A drawing that failed half-way must not leave its pen (or an open
    // path) to the next one.
    try {
        draw::Device& dev = Dev();
        if (fb_PathOpen) {
            fb_PathOpen = false;
            dev.EndPath();
        }
        if (fb_PenSelected) {
            fb_PenSelected = false;
            dev.RestorePen();
        }
    } catch (...) {
        fb_PathOpen = false;
        fb_PenSelected = false;
    }
}

// The order matters: ClipStop brings back the device state saved by ClipStart, so the defaults
// must be set after it or they would be overwritten.
void CMiniCanvas::RecoverAfterFailure() {
    DropPen();
    if (fb_FontSelected) RestoreFont();
    ClipStop();
    SetDefaults();
}

// --- picture files

void CMiniCanvas::PaintPictureFile(const std::string& file, float x, float y, float width, float height, bool ownSize) {
    try {
        // The path is tested before the decoder opens anything; a refused one is reported like any
        // other drawing error and no picture is painted.
        if (!IsUsablePicturePath(file)) Raise(vberr::BadFileName, "Bad file name or number: " + file);
        // Loaded at every call: a report's picture may change between pages.
        const draw::Picture picture = draw::ImageCodec().Decode(file);
        if (ownSize) {
            // Pixels become centimetres: 96 pixels give 2.54 cm and 200 give about 5.29 cm. The
            // size passed in is ignored in this case.
            width = picture.pixels.width * 2.54F / kPictureDpi;
            height = picture.pixels.height * 2.54F / kPictureDpi;
        }
        Dev().PaintPicture(picture, SectionX(x), SectionY(y), width, height);
    } catch (...) {
        ClassError(ownSize ? "PaintPictureAtXY" : "PaintPictureInBox");
    }
}

void CMiniCanvas::PaintPictureAtXY(const std::string& as_FileName, float an_X1, float an_Y1) {
    PaintPictureFile(as_FileName, an_X1, an_Y1, 0, 0, true);
}

void CMiniCanvas::PaintPictureInBox(const std::string& as_FileName, float an_X1, float an_Y1, float an_Width,
                                    float an_Height) {
    PaintPictureFile(as_FileName, an_X1, an_Y1, an_Width, an_Height, false);
}

// --- clip

void CMiniCanvas::ClipStart(float an_X1, float an_Y1, float an_X2, float an_Y2) {
    try {
        const std::int32_t x1 = PixelX(an_X1);
        const std::int32_t y1 = PixelY(an_Y1);
        const std::int32_t x2 = PixelX(an_X2);
        const std::int32_t y2 = PixelY(an_Y2);
        draw::Device& dev = Dev();
        // The state is saved before the clip is set, since restoring it is what removes the clip.
        // fb_SavedDC is set between the two, so ClipStop still restores if SetClipRect fails.
        // There is one flag, not a count, so each ClipStart needs its ClipStop before the next.
        fb_ClipRegion = true;
        dev.SaveState();
        fb_SavedDC = true;
        dev.SetClipRect(x1, y1, x2, y2);
    } catch (...) {
        ClassError("ClipStart");
    }
}

void CMiniCanvas::ClipStop() {
    try {
        fb_ClipRegion = false;
        // Without a saved state this does nothing, so it may be called when no clip was started,
        // as PlotProfile and RecoverAfterFailure do.
        if (fb_SavedDC) {
            fb_SavedDC = false;
            // Also puts back the pen, font and brush of ClipStart.
            Dev().RestoreState();
        }
    } catch (...) {
        ClassError("ClipStop");
    }
}

}  // namespace terva
