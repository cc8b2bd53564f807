#pragma once
// Reading picture files and writing pictures, installed once per run (the
// windowing side provides the real one; without it every call fails with 5).
#include <memory>
#include <string>
#include <string_view>

#include "draw/device.h"

namespace terva::draw {

class IImageCodec {
public:
    virtual ~IImageCodec() = default;
    // Throws VbError 53 for a missing file, 481 for one that is no picture.
    virtual Picture Decode(const std::string& path) const = 0;
    // format "png" or "jpg" (quality 0-100, used by "jpg"); throws VbError on failure.
    virtual void Encode(const Pixels& pixels, const std::string& path, std::string_view format, int quality) const = 0;
    // The bytes of that file, for writers that place the file themselves;
    // throws VbError on failure (5 when the codec cannot make them).
    virtual std::string EncodeBytes(const Pixels& pixels, std::string_view format, int quality) const;
};

IImageCodec& ImageCodec();
// Installs the codec of this run (null: the failing stand-in).
void SetImageCodec(std::unique_ptr<IImageCodec> codec);

}  // namespace terva::draw
