/*
 * Turns the drawn image of a device into picture file bytes in memory and then replaces the target
 * file with them. SavePNGFile measures a surface in pixels and passes its device to SaveImageAs,
 * which picks the format from the extension, checks size and path, copies the wanted area and
 * encodes it as BMP here or through the codec. The helpers below raise errors, and SaveImageAs
 * catches those raised while saving, reports them and answers false. The one thing remembered
 * between calls is whether an unknown type has already been shown.
 */
#include "draw/canvas/picture_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/application.h"
#include "base/vb/vb_number.h"
#include "draw/image_codec.h"
#include "platform/ini/safe_file.h"

namespace terva {

namespace {

// The 14-byte file header plus the 40-byte info header; also the offset at which the pixel rows
// start.
constexpr std::size_t kBmpHeaders = 54;

// A wrong extension is a fault of whoever named the file: shown once a run,
// traced every time.
struct PictureFileReports {
    bool unknownTypeShown = false;
};

// The callers here ignore the answer, so a failed save is reported and not tried again.
bool ModuleError(std::string_view text, bool show = true) {
    return ErrorReport("MSavePNG:" + std::string(text), show, true);
}

// The module's boxes are plain ones: the application's title, OK only.
void PlainBox(const std::string& text) { Program().Ui().ShowMessage(text, vbOKOnly, App().Title()); }

// BMP numbers are stored low byte first: 0x1234 goes out as 34 12.
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The area at the top left, as a screen copy takes it: what lies beyond
// the drawn image is the back colour.
draw::Pixels Capture(draw::Device& source, int width, int height) {
    const draw::Pixels image = source.Image();
    draw::Pixels area;
    area.width = width;
    area.height = height;
    // Both sizes must be 0 or more, since a negative one would become a huge count in the cast;
    // SaveImageAs checks this before calling.
    area.data.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), source.BackColor());
    const int w = std::min(width, image.width);
    const int h = std::min(height, image.height);
    // The two row lengths can differ, so rows are copied one at a time. With an area 100 wide and
    // an image 80 wide, 80 pixels of a row are copied and the last 20 keep the back colour.
    for (int y = 0; y < h; ++y) {
        std::copy_n(image.data.begin() + static_cast<std::ptrdiff_t>(y) * image.width, w,
                    area.data.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return area;
}

// The system's reason in words, whatever the picture's type.
void WriteWhole(const std::string& fileName, const std::string& bytes) {
    // Returns normally only when the file was replaced; a failure leaves as one of three errors
    // chosen by the system's error number.
    const ini::ReplaceResult written = ini::ReplaceFileContents(fileName, bytes);
    if (written) return;
    const std::string why = fileName + " cannot be written: " + ini::WriteErrorText(written.error);
    if (written.error == ENOENT || written.error == ENOTDIR) Raise(vberr::PathNotFound, why);
    if (written.error == EACCES || written.error == EPERM || written.error == EROFS) {
        Raise(vberr::PermissionDenied, why);
    }
    Raise(vberr::PathFileAccess, why);
}

// Numbers as the codec's failure status of the old writer; 0 when made.
long EncodePicture(const draw::Pixels& pixels, std::string_view format, std::string& bytes) {
    // A VbError becomes a status for the caller to show; another kind of exception passes through
    // to the handler in SaveImageAs.
    try {
        bytes = draw::ImageCodec().EncodeBytes(pixels, format, format == "jpg" ? 80 : 0);
        return 0;
    } catch (const VbError& e) {
        return e.Number();
    }
}

}  // namespace

std::string ExtensionOrName(std::string_view fileName) {
    // "a.b.PNG" gives "PNG", while "plot." gives "plot." whole. Folders are not told apart:
    // "out.d/plot" gives "d/plot", which SaveImageAs then refuses as a type.
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos && dot + 1 < fileName.size()) return std::string(fileName.substr(dot + 1));
    return std::string(fileName);
}

std::string BmpFileBytes(const draw::Pixels& pixels) {
    // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes, so rowSize is 16 and the
    // padding below is 1.
    const std::uint64_t rowSize = (static_cast<std::uint64_t>(pixels.width) * 3 + 3) / 4 * 4;
    const std::uint64_t imageSize = rowSize * static_cast<std::uint64_t>(pixels.height);
    // The sizes go into 32-bit header fields, so a larger file is refused. For sizes of 0 or more
    // the 64-bit product above cannot wrap, and negative ones are turned away here before the
    // results are used.
    if (pixels.width < 0 || pixels.height < 0 || imageSize + kBmpHeaders > UINT32_MAX) Raise(vberr::OutOfMemory);
    std::string out;
    out.reserve(kBmpHeaders + imageSize);
    out += "BM";
    Put32(out, static_cast<std::uint32_t>(kBmpHeaders + imageSize));
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, kBmpHeaders);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(pixels.width));
    // A positive height tells readers that the bottom row comes first, so it must agree with the
    // downward loop below.
    Put32(out, static_cast<std::uint32_t>(pixels.height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(imageSize));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    const std::size_t padding = rowSize - static_cast<std::size_t>(pixels.width) * 3;
    for (int y = pixels.height - 1; y >= 0; --y) {
        for (int x = 0; x < pixels.width; ++x) {
            // A colour holds red in its lowest byte and blue in bits 16 to 23, so blue is shifted
            // out first.
            const draw::Rgb c = pixels.At(x, y);
            out.push_back(static_cast<char>((c >> 16) & 0xFF));
            out.push_back(static_cast<char>((c >> 8) & 0xFF));
            out.push_back(static_cast<char>(c & 0xFF));
        }
        out.append(padding, '\0');
    }
    return out;
}

bool IsUsablePicturePath(std::string_view path) {
    if (path.empty()) return false;
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not negative and taken
    // for control characters.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    // Compares whole components between either kind of slash: "a/../b" is refused and "a..b"
    // passes. The loop runs up to and including the path's size, where substr still gives an empty
    // text.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string SafeLeafName(std::string_view name) {
    std::string safe;
    safe.reserve(name.size());
    for (unsigned char c : name) {
        const bool bad = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':';
        safe.push_back(bad ? '_' : static_cast<char>(c));
    }
    // Also true of an empty name, which becomes "_" too.
    if (safe.find_first_not_of('.') == std::string::npos) return "_";
    return safe;
}

bool SaveImageAs(const std::string& fileName, draw::Device& source, int width, int height) {
    std::string type = LowerAscii(ExtensionOrName(fileName));
    // A name without an extension has no type.
    if (type.size() == fileName.size()) type.clear();
    // Zero sizes get a plain box and negative ones raise an error further down. This test comes
    // before the type is looked at.
    if (width == 0 || height == 0) {
        PlainBox("Cannot save file=" + fileName + "\r\nbecause width=" + std::to_string(width) +
                 ", height=" + std::to_string(height));
        return false;
    }
    try {
        if (type == "jpeg") type = "jpg";
        if (type != "bmp" && type != "jpg" && type != "png") {
            auto& reports = Program().Object<PictureFileReports>();
            const bool show = !reports.unknownTypeShown;
            reports.unknownTypeShown = true;
            // Raised and caught on the spot so that ModuleError runs inside a handler, as it does
            // elsewhere in this module.
            try {
                Raise(vberr::BadFileName, "Not a picture type (bmp, jpg, png): " + fileName);
            } catch (...) {
                ModuleError("SaveImageAs:" + fileName, show);
            }
            return false;
        }
        // These checks must come before Capture, which allocates by width times height.
        if (width < 0 || height < 0) Raise(draw::InvalidPropertyValue, "Invalid property value");
        if (!IsUsablePicturePath(fileName)) Raise(vberr::BadFileName, "Bad file name or number");
        const draw::Pixels pixels = Capture(source, width, height);
        if (type == "bmp") {
            WriteWhole(fileName, BmpFileBytes(pixels));
            return true;
        }
        std::string bytes;
        const long status = EncodePicture(pixels, type, bytes);
        if (status == 0) {
            WriteWhole(fileName, bytes);
            return true;
        }
        // The codec failed before WriteWhole was reached, so a file already there stays as it was.
        PlainBox("Cannot save: " + fileName + ":(GDI+ Error).:" + std::to_string(status));
        ProcedureTraceL(TraceGraphs, "MSavePNG", TraceError,
                        "SaveImageAs:cannot save:file=" + fileName + ":ll_SaveImage=" + std::to_string(status));
        return false;
    } catch (...) {
        ModuleError("SaveImageAs:" + fileName);
        return false;
    }
}

bool SavePNGFile(draw::Surface& picture, const std::string& fileName, int) {
    try {
        // The device's size is in its own scale mode and is converted to pixels here. The handler
        // below covers this measuring; save errors caught in SaveImageAs come back as false and
        // are not reported twice.
        draw::Device& dev = picture.Dev();
        const std::int32_t width = CLng(dev.ScaleX(dev.ScaleWidth(), dev.ScaleMode(), draw::ScalePixels));
        const std::int32_t height = CLng(dev.ScaleY(dev.ScaleHeight(), dev.ScaleMode(), draw::ScalePixels));
        return SaveImageAs(fileName, dev, width, height);
    } catch (...) {
        ModuleError("SavePNGFile:" + fileName);
        return false;
    }
}

}  // namespace terva
