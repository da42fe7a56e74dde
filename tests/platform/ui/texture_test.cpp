/*
 * Checks the picture type at three levels: pixels in memory, PNG files on disk, and PNG bytes
 * built by hand. One formula, a colour computed from a pixel's coordinates, feeds the in-memory
 * and disk tests, so a flipped, shifted or swapped row shows up as a wrong value. The
 * lazy-painting test runs the same action on a painted-on-demand picture and on a copy of one
 * painted up front, then compares them. The last test assembles small PNG streams byte by byte, so
 * that header and data can disagree in ways a saved picture would not.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/ui/Texture.h"

using namespace qd;

namespace {

// The divisors match the 8x4 pictures used here, so no two pixels share a colour, and eighths and
// quarters are exact floats that can be compared with ==. At(3, 2) is {0.375, 0.5, 0.5, 1}: 3 + 2
// is odd, so alpha is 1.
Color At(int x, int y) { return {x / 8.0f, y / 4.0f, 0.5f, (x + y) % 2 ? 1.0f : 0.0f}; }

TEST(TextureTest, PixelsRoundTripRowsFromTheBottom) {
    Texture texture(8, 4);
    EXPECT_EQ(texture.GetPixel(3, 2), Color::Clear());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) texture.SetPixel(x, y, At(x, y));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(texture.GetPixel(x, y), At(x, y)) << x << "," << y;

    const std::vector<Color> pixels = texture.GetPixels();
    // Stops the test here on a wrong size, because the lines below index into the vector.
    ASSERT_EQ(pixels.size(), 32u);
    EXPECT_EQ(pixels[0], At(0, 0));
    EXPECT_EQ(pixels[8], At(0, 1));  // the second row up

    Texture copy(8, 4);
    copy.SetPixels(pixels);
    EXPECT_EQ(copy.GetPixels(), pixels);
    copy.SetPixels(std::vector<Color>(5, Color::Red()));  // wrong length: ignored
    EXPECT_EQ(copy.GetPixels(), pixels);
}

TEST(TextureTest, WritesOutsideAreIgnoredAndReadsClampToTheEdge) {
    Texture texture(3, 3);
    texture.SetPixel(2, 2, Color::Green());
    const std::vector<Color> before = texture.GetPixels();
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {99, 99}}) texture.SetPixel(x, y, Color::Red());
    EXPECT_EQ(texture.GetPixels(), before);
    // (5, 7) clamps to (2, 2), the one green pixel, so a clamp to another corner or a clear result
    // would fail.
    EXPECT_EQ(texture.GetPixel(5, 7), Color::Green());
}

TEST(TextureTest, ApplyBumpsTheVersion) {
    Texture texture(2, 2);
    const auto v0 = texture.Version();
    texture.SetPixel(0, 0, Color::Blue());
    // Writing alone leaves the version as it was; only the Apply below may move it.
    EXPECT_EQ(texture.Version(), v0);
    texture.Apply();
    EXPECT_GT(texture.Version(), v0);
}

// A picture painted on first use reads, versions and saves as if it had been painted at once;
// its size is known before, and the painter runs once, only when the pixels are wanted.
TEST(TextureTest, APaintedPictureIsMadeOnFirstUseAndReadsAsIfMadeAtOnce) {
    auto paint = [](Texture& t) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; x += 2) t.SetPixel(x, y, At(x, y));
        // This Apply counts towards the version, so the lazy picture matches the eager one only if
        // its painter's Apply is counted too.
        t.Apply();
    };
    Texture eager(8, 4);
    paint(eager);

    struct Case {
        const char* name;
        std::function<void(Texture&)> use;
    };
    // Each entry is a different first touch of an unpainted picture. The writes matter most: the
    // red pixel at (1, 1) must land on top of the painting, and the blue fill must not be painted
    // over afterwards.
    const Case cases[] = {
        {"pixel", [](Texture& t) { (void)t.GetPixel(2, 1); }},
        {"pixels", [](Texture& t) { (void)t.GetPixels(); }},
        {"version", [](Texture& t) { (void)t.Version(); }},
        {"apply", [](Texture& t) { t.Apply(); }},
        {"write", [](Texture& t) { t.SetPixel(1, 1, Color::Red()); }},
        {"write all", [](Texture& t) { t.SetPixels(std::vector<Color>(32, Color::Blue())); }},
    };
    for (const Case& c : cases) {
        int painted = 0;
        // The painter calls SetPixel and Apply on the very picture being made, and both are also
        // first uses that start painting. The count of 1 below shows that they do not start it
        // again from inside.
        Texture lazy(8, 4, [&](Texture& t) {
            ++painted;
            paint(t);
        });
        EXPECT_EQ(lazy.Width(), 8) << c.name;
        EXPECT_EQ(lazy.Height(), 4) << c.name;
        EXPECT_EQ(painted, 0) << c.name;
        // A fresh copy for each case, so one case's writes do not carry over into the next.
        Texture reference = eager;
        c.use(lazy);
        c.use(reference);
        EXPECT_EQ(painted, 1) << c.name;
        EXPECT_EQ(lazy.GetPixels(), reference.GetPixels()) << c.name;
        EXPECT_EQ(lazy.Version(), reference.Version()) << c.name;
        EXPECT_EQ(painted, 1) << c.name;
    }
}

class PngTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs side by side from sharing a folder, which
        // matters because TearDown deletes it whole.
        dir = std::filesystem::temp_directory_path() / ("qd-texture-" + std::to_string(::getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(PngTest, SavedPictureLoadsBackTheRightWayUp) {
    Texture texture(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) texture.SetPixel(x, y, At(x, y));
    ASSERT_TRUE(texture.SavePng(dir / "p.png"));

    std::string error;
    auto loaded = Texture::LoadPng(dir / "p.png", &error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_EQ(loaded->Width(), 8);
    ASSERT_EQ(loaded->Height(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Color a = loaded->GetPixel(x, y), b = At(x, y);
            // One step of an 8-bit channel is 1/255. A red of 0.375 is 95.625 steps, and either
            // neighbour, 95 or 96, is within the tolerance. Pixels with alpha 0 are compared too,
            // so their colour has to survive the file.
            EXPECT_NEAR(a.r, b.r, 1 / 255.0f) << x << "," << y;
            EXPECT_NEAR(a.g, b.g, 1 / 255.0f) << x << "," << y;
            EXPECT_NEAR(a.b, b.b, 1 / 255.0f) << x << "," << y;
            EXPECT_NEAR(a.a, b.a, 1 / 255.0f) << x << "," << y;
        }
    }
}

TEST_F(PngTest, UnreadableFileGivesNullAndAReason) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // LoadPng reads it.
    std::ofstream(dir / "bad.png") << "not a picture";
    for (const char* name : {"missing.png", "bad.png"}) {
        std::string error;
        EXPECT_EQ(Texture::LoadPng(dir / name, &error), nullptr) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

// A PNG made by hand: the signature, a header of any size and the given compressed rows.
std::vector<unsigned char> HandMadePng(std::uint32_t width, std::uint32_t height,
                                       const std::vector<unsigned char>& rows) {
    std::vector<unsigned char> png = {137, 80, 78, 71, 13, 10, 26, 10};
    auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
        const auto n = static_cast<std::uint32_t>(data.size());
        // Lengths go highest byte first: 51 becomes 0, 0, 0, 51.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<unsigned char>(n >> shift));
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        png.insert(png.end(), 4, 0);  // the decoder does not check sums
    };
    std::vector<unsigned char> header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<unsigned char>(v >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
    chunk("IHDR", header);
    chunk("IDAT", rows);
    chunk("IEND", {});
    return png;
}

// Rows as one stored (uncompressed) deflate block inside a zlib stream.
std::vector<unsigned char> Stored(std::size_t bytes) {
    // The length is written low byte first, then its complement: 51 gives 0x33 0x00 0xCC 0xFF. Two
    // bytes hold it, so a single block carries at most 65535 bytes.
    std::vector<unsigned char> z = {0x78,
                                    0x01,
                                    0x01,
                                    static_cast<unsigned char>(bytes),
                                    static_cast<unsigned char>(bytes >> 8),
                                    static_cast<unsigned char>(~bytes),
                                    static_cast<unsigned char>(~bytes >> 8)};
    z.insert(z.end(), bytes, 0);
    // Four zeros stand where the stream's checksum goes.
    z.insert(z.end(), 4, 0);
    return z;
}

TEST(PngLimits, APictureIsMeasuredBeforeItIsDecoded) {
    const Texture::PngLimits limits{16, 16, 1 << 20};
    std::string error;
    // 4x3 RGBA: three rows of a filter byte and 16 bytes.
    const auto fits = HandMadePng(4, 3, Stored(3 * 17));
    ASSERT_TRUE(Texture::DecodePng(fits.data(), fits.size(), limits, "fits.png", &error)) << error;

    // A header of 8000x8000 over a few bytes: refused from the header, nothing decoded.
    const auto huge = HandMadePng(8000, 8000, Stored(17));
    EXPECT_EQ(Texture::DecodePng(huge.data(), huge.size(), limits, "huge.png", &error), nullptr);
    EXPECT_NE(error.find("huge.png: 8000x8000 is larger than the 16x16"), std::string::npos) << error;

    // Rows that unpack to more than the header's size are damage, however small the file.
    const auto longer = HandMadePng(4, 3, Stored(3 * 17 + 1000));
    EXPECT_EQ(Texture::DecodePng(longer.data(), longer.size(), limits, "longer.png", &error), nullptr);
    EXPECT_NE(error.find("longer.png: damaged"), std::string::npos) << error;

    // A chunk that claims more bytes than the file has.
    auto cut = fits;
    // The end chunk takes 12 bytes (length, type and sum), so cutting 20 also removes the sum of
    // the IDAT chunk and the last 4 bytes of its data. Its length field still says 62 while 58
    // remain.
    cut.erase(cut.end() - 20, cut.end());
    EXPECT_EQ(Texture::DecodePng(cut.data(), cut.size(), limits, "cut.png", &error), nullptr);
}

}  // namespace
