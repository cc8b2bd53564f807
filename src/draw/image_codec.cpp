#include "draw/image_codec.h"

#include "base/kernel/errors.h"

namespace terva::draw {

namespace {

class NoImageCodec : public IImageCodec {
public:
    Picture Decode(const std::string&) const override { Raise(5, "No picture reader installed"); }
    void Encode(const Pixels&, const std::string&, std::string_view, int) const override {
        Raise(5, "No picture writer installed");
    }
};

std::unique_ptr<IImageCodec>& Installed() {
    static std::unique_ptr<IImageCodec> codec;
    return codec;
}

}  // namespace

std::string IImageCodec::EncodeBytes(const Pixels&, std::string_view, int) const {
    Raise(5, "No picture writer installed");
}

IImageCodec& ImageCodec() {
    auto& codec = Installed();
    if (!codec) codec = std::make_unique<NoImageCodec>();
    return *codec;
}

// Destroys the codec held before, so a reference obtained earlier from ImageCodec must not be used
// afterwards.
void SetImageCodec(std::unique_ptr<IImageCodec> codec) { Installed() = std::move(codec); }

}  // namespace terva::draw
