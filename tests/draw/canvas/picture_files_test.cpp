// Saving drawn pictures as BMP, JPEG and PNG files.
#include "draw/canvas/picture_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "draw/image_codec.h"
#include "draw/recording_device.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// A picture whose every pixel tells its place: red 10 x + y, green 100 + y,
// blue 200 + x.
class PatternDevice : public draw::RecordingDevice {
public:
    using draw::RecordingDevice::RecordingDevice;
    // Packs red into the low byte, green into the next and blue above them, row by row from the
    // top. At x=4, y=2 red is 42, green 102 and blue 204, so the value is 0xCC662A. The masks make
    // large pictures wrap within a byte: without them red would carry into green once 10 x + y
    // passes 255.
    draw::Pixels Image() const override {
        draw::Pixels pixels;
        pixels.width = WidthPx();
        pixels.height = HeightPx();
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                pixels.data.push_back(((10 * x + y) & 0xFF) | ((100 + y) & 0xFF) << 8 | ((200 + x) & 0xFF) << 16);
            }
        }
        return pixels;
    }
};

// Wraps the pattern device as a surface, the form in which SavePNGFile takes a picture. It owns
// the device, and its size is read from there, so the two cannot disagree.
class PatternSurface : public draw::Surface {
public:
    PatternSurface(int w, int h) : device("picWeb", w, h) {}
    std::string Name() const override { return "picWeb"; }
    int WidthPx() const override { return device.WidthPx(); }
    int HeightPx() const override { return device.HeightPx(); }
    draw::Device& Dev() override { return device; }
    PatternDevice device;
};

// Records what it is asked to encode; the bytes name the format and quality.
class RecordingCodec : public draw::IImageCodec {
public:
    // The tests with this codec only save, so a call to Decode would show up as an error.
    draw::Picture Decode(const std::string&) const override { Raise(53); }
    void Encode(const draw::Pixels&, const std::string&, std::string_view, int) const override {}
    std::string EncodeBytes(const draw::Pixels& pixels, std::string_view format, int quality) const override {
        // Raises before any bytes exist, so a failing codec hands nothing over to be written.
        if (fail != 0) Raise(fail, "refused");
        // The file's text shows what was asked for: a 5 by 3 PNG at quality 0 gives "png:0:5x3".
        return std::string(format) + ":" + std::to_string(quality) + ":" + std::to_string(pixels.width) + "x" +
               std::to_string(pixels.height);
    }
    long fail = 0;
};

class PictureFilesTest : public ProgramTest {
protected:
    void SetUp() override {
        auto made = std::make_unique<RecordingCodec>();
        // The plain pointer has to be taken before the move, because ownership passes to
        // SetImageCodec. It lets a test set fail while the codec is installed.
        codec = made.get();
        draw::SetImageCodec(std::move(made));
    }
    void TearDown() override { draw::SetImageCodec(nullptr); }
    // Both texts must stand in the same trace line, so an error elsewhere in the trace does not
    // count for this file.
    bool ErrorTraced(const std::string& text) const {
        for (const std::string& line : const_cast<PictureFilesTest*>(this)->program.Trace().lines) {
            if (line.find("Error=") != std::string::npos && line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    RecordingCodec* codec = nullptr;
    PatternSurface picture{5, 3};
};

TEST_F(PictureFilesTest, ABmpIsTwentyFourBitBottomRowFirstAndReplacesALongerFile) {
    const std::string file = program.Home() + "site.bmp";
    // The old file is far longer than the new picture. Writing over it without cutting it would
    // leave a tail of x and break the comparison below.
    program.WriteFile("site.bmp", std::string(5000, 'x'));
    ASSERT_TRUE(SavePNGFile(picture, file, 1));
    const std::string golden = ReadFile(std::string(TERVA_TEST_DATA_DIR) + "/draw/picture_5x3.bmp");
    // The header takes 54 bytes. Five pixels of three bytes are 15, padded to 16, and three such
    // rows make 48, so 102 in all.
    ASSERT_EQ(golden.size(), 102U);
    EXPECT_EQ(ReadFile(file), golden);
}

TEST_F(PictureFilesTest, BmpSizesFollowTheRowPadding) {
    // Width 3, height 2: rows of 12 bytes, 24 of pixels, 78 in all.
    draw::Pixels pixels;
    pixels.width = 3;
    pixels.height = 2;
    pixels.data.assign(6, 0xFFFFFF);
    const std::string bytes = BmpFileBytes(pixels);
    EXPECT_EQ(bytes.size(), 78U);
    // BMP numbers are stored low byte first: the file size starts at offset 2 and the size of the
    // pixel data at offset 34. Both values are below 256, so the first byte holds the whole
    // number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[34]), 24);
}

TEST_F(PictureFilesTest, TheTypeFollowsTheExtensionInAnyCase) {
    struct Case {
        const char* name;
        const char* written;
    };
    // Both spellings of JPEG reach the codec as "jpg". Without a quality argument a JPEG is asked
    // for at 80 and a PNG at 0.
    const Case cases[] = {{"a.PNG", "png:0:5x3"}, {"b.jpg", "jpg:80:5x3"}, {"c.Jpeg", "jpg:80:5x3"}};
    for (const Case& c : cases) {
        const std::string file = program.Home() + c.name;
        EXPECT_TRUE(SavePNGFile(picture, file)) << c.name;
        EXPECT_EQ(ReadFile(file), c.written) << c.name;
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(PictureFilesTest, ANameThatIsNoPictureTypeWritesNothingAndIsShownOnce) {
    const char* names[] = {"a.gif", "noextension", "ends.", "b.tiff"};
    for (const char* name : names) {
        EXPECT_FALSE(SavePNGFile(picture, program.Home() + name)) << name;
        EXPECT_FALSE(fs::exists(program.Home() + name)) << name;
    }
    // Four saves fail but just one box appears, so a loop over bad names does not bury the user in
    // messages. The last name is still found in the trace.
    EXPECT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_TRUE(ErrorTraced("MSavePNG:SaveImageAs:" + program.Home() + "b.tiff"));
}

TEST_F(PictureFilesTest, APictureWithoutWidthIsRefusedWithTheSizes) {
    // The height is kept at 3 so the message shows that one zero side is enough for a refusal.
    PatternSurface empty(0, 3);
    const std::string file = program.Home() + "empty.png";
    EXPECT_FALSE(SavePNGFile(empty, file));
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, "Cannot save file=" + file + "\r\nbecause width=0, height=3");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PictureFilesTest, AnUnwritableFolderFailsWithAReport) {
    const std::string bmp = program.Home() + "no/such/folder/site.bmp";
    EXPECT_FALSE(SavePNGFile(picture, bmp));
    EXPECT_TRUE(ErrorTraced("MSavePNG:SaveImageAs:" + bmp));
    ASSERT_EQ(program.Messages().shown.size(), 1U);

    // A picture of the codec fails as the bitmap does, with the reason in words.
    const std::string png = program.Home() + "no/such/folder/site.png";
    EXPECT_FALSE(SavePNGFile(picture, png));
    // A second box is expected here: the failure of the PNG is shown although the bitmap's was
    // shown just before.
    ASSERT_EQ(program.Messages().shown.size(), 2U);
    EXPECT_NE(program.Messages().shown[1].text.find(png + " cannot be written: its folder does not exist"),
              std::string::npos)
        << program.Messages().shown[1].text;
    EXPECT_TRUE(ErrorTraced("MSavePNG:SaveImageAs:" + png));

    // The codec's own failure keeps its status box.
    codec->fail = 481;
    EXPECT_FALSE(SavePNGFile(picture, program.Home() + "site.png"));
    EXPECT_FALSE(fs::exists(program.Home() + "site.png"));
    EXPECT_EQ(program.Messages().shown.back().text, "Cannot save: " + program.Home() + "site.png:(GDI+ Error).:481");
}

TEST_F(PictureFilesTest, APathClimbingOutOfItsFolderIsRefused) {
    // The folder must exist, or the save could fail merely because the path leads nowhere. With it
    // the path would resolve to site.bmp in the home folder, so the refusal comes from the
    // climbing part itself.
    fs::create_directories(program.Home() + "web");
    const std::string file = program.Home() + "web/../site.bmp";
    EXPECT_FALSE(SavePNGFile(picture, file));
    EXPECT_FALSE(fs::exists(program.Home() + "site.bmp"));
    EXPECT_TRUE(ErrorTraced("MSavePNG:SaveImageAs:" + file));
}

TEST_F(PictureFilesTest, AWriterKilledAtAnyMomentLeavesAWholePicture) {
    // A picture large enough that writing it takes a while.
    PatternSurface big(900, 700);
    const std::string file = program.Home() + "big.bmp";
    ASSERT_TRUE(SavePNGFile(picture, file));
    const std::string small = ReadFile(file);
    for (int round = 0; round < 5; ++round) {
        // The child saves small and big pictures in turn without end. It never leaves the loop, so
        // it cannot run on into the rest of the tests, and only the kill below stops it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) SavePNGFile(n % 2 ? big : picture, file);
        }
        // Waits up to ten seconds, in steps of 10 ms, until the child has replaced the small
        // picture. In later rounds the file may already be the big one, and the wait then ends at
        // once.
        for (int wait = 0; wait < 1000 && ReadFile(file) == small; ++wait) usleep(10000);
        // The added delay of 0, 3, 6, 9 and 12 ms moves the kill to another point of the child's
        // work in each round.
        usleep(round * 3000);
        kill(child, SIGKILL);
        // The child has to be gone before the file is read, or it could still replace it between
        // the checks.
        waitpid(child, nullptr, 0);
        const std::string now = ReadFile(file);
        // The big picture has rows of 900 x 3 = 2700 bytes, a multiple of four and so without
        // padding. Only its full size of 1890054 bytes or the exact small file passes.
        EXPECT_TRUE(now == small || now.size() == 54 + 2700 * 700) << "a torn picture of " << now.size() << " bytes";
        EXPECT_EQ(now.substr(0, 2), "BM");
    }
    // Whatever a killed writer left beside the file goes at the next write
    // once it is old enough that no writer can still be starting on it.
    for (const auto& entry : fs::directory_iterator(program.Home())) {
        // rfind with position 0 can match only at the start, so this picks names beginning with
        // the prefix.
        if (entry.path().filename().string().rfind(".big.bmp.", 0) == 0) {
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(1));
        }
    }
    ASSERT_TRUE(SavePNGFile(picture, file));
    for (const auto& entry : fs::directory_iterator(program.Home())) {
        EXPECT_NE(entry.path().filename().string().rfind(".big.bmp.", 0), 0U) << "left behind: " << entry.path();
    }
}

TEST(PictureNamesTest, ExtensionOrNameTakesTheTextAfterTheLastDot) {
    EXPECT_EQ(ExtensionOrName("a.b.png"), "png");
    EXPECT_EQ(ExtensionOrName("site.PNG"), "PNG");
    // Nothing follows the dot, so the whole name comes back, just as for a name without a dot.
    EXPECT_EQ(ExtensionOrName("ends."), "ends.");
    EXPECT_EQ(ExtensionOrName("plain"), "plain");
}

TEST(PictureNamesTest, NamesFromOutsideStayInsideTheirFolder) {
    EXPECT_EQ(SafeLeafName("../../etc/passwd"), ".._.._etc_passwd");
    EXPECT_EQ(SafeLeafName("C:\\web\\site 1.png"), "C__web_site 1.png");
    // Replacing separators would not change this name, yet it means the parent folder, so it is
    // replaced as a whole.
    EXPECT_EQ(SafeLeafName(".."), "_");
    EXPECT_EQ(SafeLeafName("a\nb.png"), "a_b.png");
    EXPECT_EQ(SafeLeafName("Smith & Sons.png"), "Smith & Sons.png");
    // Two dots inside a name are allowed. Only a path part that is exactly two dots climbs, and a
    // backslash counts as a separator too.
    EXPECT_TRUE(IsUsablePicturePath("/home/user/web/site..png"));
    EXPECT_FALSE(IsUsablePicturePath("/home/user/web/../site.png"));
    EXPECT_FALSE(IsUsablePicturePath("..\\site.png"));
    EXPECT_FALSE(IsUsablePicturePath("site\r.png"));
    EXPECT_FALSE(IsUsablePicturePath(""));
}

}  // namespace
}  // namespace terva::test
