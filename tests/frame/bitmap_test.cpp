/*
 * Feeds in-memory images to the decoder and checks the result: tightly packed RGB bytes, top row
 * first, or null for anything it cannot decode whole.
 */
#include <gtest/gtest.h>

#include "frame/bitmap.h"
#include "tests/frame/imagens.h"

namespace korva::frame {
namespace {

TEST(DecodificaImagem, JpegThroughLibjpeg) {
    auto bmp = DecodificaImagem(teste::jpeg_de_cor(16, 8, 200, 30, 40));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width, 16);
    EXPECT_EQ(bmp->height, 8);
    // Three bytes per pixel, 384 here. Fatal on mismatch because the next lines index the buffer.
    ASSERT_EQ(bmp->rgb.size(), 16u * 8 * 3);
    // JPEG is lossy, so each channel may drift by up to 6.
    EXPECT_NEAR(bmp->rgb[0], 200, 6);
    EXPECT_NEAR(bmp->rgb[1], 30, 6);
    EXPECT_NEAR(bmp->rgb[2], 40, 6);
}

TEST(DecodificaImagem, WindowsBitmapRowsComeTopDown) {
    auto bmp = DecodificaImagem(teste::bmp_24(3, 2));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width, 3);
    EXPECT_EQ(bmp->height, 2);
    EXPECT_EQ(bmp->rgb[0], 255);  // top row red
    EXPECT_EQ(bmp->rgb[2], 0);
    // A row takes 3 x 3 = 9 bytes without padding, so index 11 is the blue byte of the second
    // row's first pixel.
    EXPECT_EQ(bmp->rgb[3 * 3 + 2], 255);  // second row blue
}

TEST(DecodificaImagem, AnythingElseOrDamagedGivesNothing) {
    std::string jpeg = teste::jpeg_de_cor(8, 8, 1, 2, 3);
    std::string bmp = teste::bmp_24(4, 4);
    const std::string cases[] = {
        "",
        "GIF89a....",
        jpeg.substr(0, 20),  // a cut JPEG
        bmp.substr(0, 60),   // a bitmap without its pixels
        std::string("\xFF\xD8\xFF", 3),
        "BM",
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodificaImagem(c), nullptr) << c.size();
}

}  // namespace
}  // namespace korva::frame
