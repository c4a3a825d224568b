/*
 * Checks how JPEG and Windows bitmap bytes become a Bitmap, and how a Bitmap becomes PNG bytes.
 * The decoding tests pass generated image bytes to Bitmap::decode and look at single pixels; the
 * PNG test goes the other way and reads the output back with a test reader. Pixels are 32-bit
 * values with alpha in the top byte, then red, green and blue. Bad input to decode gives a null
 * pointer, while a bad size throws Error.
 */
#include "platform/core/bitmap.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "tests/support/test_images.h"

namespace korva::core {
namespace {

uint8_t red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
uint8_t green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
uint8_t blue(uint32_t p) {
    return p & 0xFF;
}

TEST(Bitmap, JpegThroughLibjpeg) {
    auto bmp = Bitmap::decode(test::solid_jpeg(16, 8, 200, 30, 40));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width(), 16);
    EXPECT_EQ(bmp->height(), 8);
    // JPEG is lossy, so a channel may be off by up to 6. Pixel (15, 7) is the last one, so the
    // whole image must have been decoded.
    EXPECT_NEAR(red(bmp->pixel(15, 7)), 200, 6);
    EXPECT_NEAR(green(bmp->pixel(15, 7)), 30, 6);
    EXPECT_NEAR(blue(bmp->pixel(15, 7)), 40, 6);
    EXPECT_EQ(bmp->pixel(0, 0) >> 24, 0xFFu) << "opaque";
}

TEST(Bitmap, WindowsBitmapRowsComeTopDown) {
    auto bmp = Bitmap::decode(test::bmp_24(3, 2));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width(), 3);
    EXPECT_EQ(bmp->height(), 2);
    EXPECT_EQ(bmp->pixel(0, 0), rgb(255, 0, 0));  // top row red
    EXPECT_EQ(bmp->pixel(2, 1), rgb(0, 0, 255));  // second row blue
}

TEST(Bitmap, AnythingElseOrDamagedGivesNothing) {
    std::string jpeg = test::solid_jpeg(8, 8, 1, 2, 3);
    std::string bmp = test::bmp_24(4, 4);
    std::string huge = bmp;
    // The width is stored low byte first, hence 0x40 before 0x9C.
    huge[18] = '\x40';  // 0x9C40 = 40000 pixels wide, past the largest side
    huge[19] = '\x9C';
    const std::string cases[] = {
        "",
        "GIF89a....",
        jpeg.substr(0, 20),  // a cut JPEG
        bmp.substr(0, 60),   // a bitmap without its pixels
        std::string("\xFF\xD8\xFF", 3),
        "BM",
        huge,
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bitmap::decode(c), nullptr) << c.size();
}

TEST(Bitmap, PngKeepsEveryPixelWithStraightAlpha) {
    Bitmap img(3, 2);
    EXPECT_EQ(img.pixel(2, 1), 0xFFFFFFFFu) << "opaque white to start";
    img.set_pixel(0, 0, rgb(255, 0, 0));
    img.set_pixel(1, 0, rgb(0, 128, 0));
    img.set_pixel(2, 1, 0x80400000u);  // half-transparent red, premultiplied
    img.set_pixel(1, 1, 0x00000000u);  // fully transparent
    const test::PngImage png = test::read_png(img.png());
    ASSERT_EQ(png.width, 3);
    ASSERT_EQ(png.height, 2);
    // The reader packs red first and alpha last, so opaque red is 0xFF0000FF here.
    EXPECT_EQ(png.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(png.at(1, 0), 0x008000FFu);
    EXPECT_EQ(png.at(2, 0), 0xFFFFFFFFu);
    // Undoing the premultiplication gives 0x40 * 255 / 0x80 = 127.5, rounded up to 128, or 0x80.
    EXPECT_EQ(png.at(2, 1), 0x80000080u) << "0x40 at alpha 0x80 is 0x80 straight";
    EXPECT_EQ(png.at(1, 1), 0x00000000u);
}

TEST(Bitmap, BadSizesAreRefused) {
    EXPECT_THROW(Bitmap(-1, 4), Error);
    EXPECT_THROW(Bitmap(4, Bitmap::max_side + 1), Error);
    EXPECT_THROW(Bitmap().png(), Error);
}

}  // namespace
}  // namespace korva::core
