#pragma once
// Saving what is drawn on a picture as a file for the web outputs: an
// uncompressed 24-bit BMP written here, or a JPEG (quality 80) or PNG made
// by the picture codec, chosen by the file name's extension. Every file is
// replaced whole (a unique temporary renamed over it), so a published
// picture is never seen half written.
#include <string>
#include <string_view>

#include "draw/device.h"
#include "draw/surface.h"

namespace terva {

// Saves the picture's drawn image at its scale width and height in pixels;
// true when the file was written. The flag is kept for callers and not used.
bool SavePNGFile(draw::Surface& picture, const std::string& fileName, int flag = 1);

// Writes the width x height area at the top left of the device by the file
// name's extension: "bmp", "png", "jpg" (also "jpeg"), in any letter case.
bool SaveImageAs(const std::string& fileName, draw::Device& source, int width, int height);

// The text after the last "." when a "." stands before the last character;
// otherwise the whole name.
std::string ExtensionOrName(std::string_view fileName);

// The bytes of a BMP file of the pixels: 54 bytes of headers, then the rows
// bottom first, blue-green-red, each padded to a multiple of 4 bytes.
std::string BmpFileBytes(const draw::Pixels& pixels);

// False for a path that picture files never need: empty, holding control
// characters, or climbing out of its folder through a ".." component.
bool IsUsablePicturePath(std::string_view path);

// A file name taken from a report definition or a site, safe to put inside
// an output folder: separators, drive colons and control characters become
// "_", and a name of dots only becomes "_".
std::string SafeLeafName(std::string_view name);

}  // namespace terva
