/*
 * Turns picture files into the program's pixels, and pixels into png or jpg bytes. Qt keeps blue
 * in the low byte of a pixel and the program keeps red there, so both directions rebuild each
 * pixel. Writing a file encodes the whole picture in memory first and then hands over the bytes;
 * failures are raised as numbered errors.
 */
#include "draw/ui/qt_image_codec.h"

#include "runtime/ui/qt_text.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "base/kernel/errors.h"
#include "draw/ui/qt_device.h"
#include "platform/ini/safe_file.h"

namespace terva::draw {

Picture QtImageCodec::Decode(const std::string& path) const {
    const QString name = ToQt(path);
    if (!QFileInfo(name).isFile()) Raise(53, "File not found");
    QImageReader reader(name);
    // A failed read gives a null image, which stays null when converted, so the one test below
    // covers both. The format fixes four bytes a pixel, which the cast to QRgb relies on.
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) Raise(481, "Invalid picture");
    Picture picture;
    picture.pixels.width = image.width();
    picture.pixels.height = image.height();
    picture.pixels.data.resize(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Red goes to the low byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
            picture.pixels.data[static_cast<std::size_t>(y) * image.width() + x] =
                qRed(line[x]) | (qGreen(line[x]) << 8) | (qBlue(line[x]) << 16);
        }
    }
    return picture;
}

std::string QtImageCodec::EncodeBytes(const Pixels& pixels, std::string_view format, int quality) const {
    if (format != "png" && format != "jpg") Raise(5, "Unknown picture format");
    if (pixels.width <= 0 || pixels.height <= 0) Raise(481, "Invalid picture");
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width; ++x) {
            const Rgb c = pixels.At(x, y);
            line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == "jpg" ? "jpg" : "png");
    // A png ignores the caller's quality.
    if (format == "jpg") writer.setQuality(quality);
    if (!writer.write(image)) Raise(481, "Invalid picture: " + writer.errorString().toStdString());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtImageCodec::Encode(const Pixels& pixels, const std::string& path, std::string_view format, int quality) const {
    // Encoding raises before the path is touched, so a refused format or size leaves an existing
    // file as it was.
    const std::string bytes = EncodeBytes(pixels, format, quality);
    // Replaced whole, so a reader never sees half a picture.
    const ini::ReplaceResult written = ini::ReplaceFileContents(path, bytes);
    if (!written) Raise(75, path + " cannot be written: " + ini::WriteErrorText(written.error));
}

}  // namespace terva::draw
