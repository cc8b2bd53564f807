#pragma once
// Picture files through Qt's image readers and writers.
#include "draw/image_codec.h"

namespace terva::draw {

class QtImageCodec : public IImageCodec {
public:
    Picture Decode(const std::string& path) const override;
    void Encode(const Pixels& pixels, const std::string& path, std::string_view format, int quality) const override;
    std::string EncodeBytes(const Pixels& pixels, std::string_view format, int quality) const override;
};

}  // namespace terva::draw
