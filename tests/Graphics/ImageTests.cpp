/*
 * Takes images through encoding, decoding, scaling, cropping and files, and checks sizes and a few
 * pixels after each step. The samples are made in code: a two-coloured drawing, a JPEG from
 * GdkPixbuf, and bare file headers that claim a size with no picture behind them. Failures come
 * back as a null image, with a message where the call takes an error string. Decode limits are
 * shared by the process, so the test that tightens them restores them before it ends.
 */
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"
#include "tests/Graphics/PixelAssert.h"
#include "tests/support/TempFolder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace gfx;
using graphics_test::pixelIs;

namespace {

const Color kRed{1, 0, 0};
const Color kGreen{0, 1, 0};

// Left half red, right half green, top-left pixel half transparent.
std::shared_ptr<Image> sampleImage(Size size, double scale = 1)
{
    auto image = Image::create(size, scale);
    auto c = image->beginDrawing();
    c->setFillColor(kRed);
    c->fillRect({0, 0, size.width / 2, size.height});
    c->setFillColor(kGreen);
    c->fillRect({size.width / 2, 0, size.width / 2, size.height});
    // Cleared before the blue goes on, because half-transparent blue painted over red would blend
    // into an opaque mix.
    c->clearRect({0, 0, 1, 1});
    c->setFillColor(Color(0, 0, 1, 0.5));
    c->fillRect({0, 0, 1, 1});
    return image;
}

// Encodes a plain red picture in memory. The fill value reads as red, green, blue, alpha, one byte
// each, and the list of save options ends with a null pointer.
std::vector<std::uint8_t> jpegOf(int width, int height)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0xFF0000FF);
    gchar* buffer = nullptr;
    gsize length = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "jpeg", nullptr, "quality", "95", nullptr);
    // Copied into the vector before the buffer is released, since GLib owns that memory.
    std::vector<std::uint8_t> bytes(buffer, buffer + length);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

// A 1 x 1 GIF whose one pixel is red.
const std::vector<std::uint8_t> kRedGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                           0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                           0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// Writes the highest byte first, as PNG stores its numbers.
void putBE32(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        v.push_back(static_cast<std::uint8_t>(x >> shift));
}

// Ends right after the header chunk, so there are no pixels to decode whatever size it claims. The
// 13 is the length of that chunk's data: two sizes of 4 bytes and 5 single bytes.
std::vector<std::uint8_t> pngHeaderClaiming(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putBE32(v, 13);
    v.insert(v.end(), {'I', 'H', 'D', 'R'});
    putBE32(v, width);
    putBE32(v, height);
    v.insert(v.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return v;
}

std::vector<std::uint8_t> jpegHeaderClaiming(int width, int height)
{
    std::vector<std::uint8_t> v = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08};
    // JPEG stores the height before the width, high byte first: 60000 is 0xEA60 and goes in as EA,
    // 60.
    v.insert(v.end(), {std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8), std::uint8_t(width)});
    v.insert(v.end(), 12, 0);
    return v;
}

std::vector<std::uint8_t> gifHeaderClaiming(int width, int height)
{
    std::vector<std::uint8_t> v = {'G', 'I', 'F', '8', '9', 'a'};
    // GIF stores the width first, low byte first. Each side has 16 bits, so 65535 is the largest
    // claim the format can hold.
    v.insert(v.end(), {std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height), std::uint8_t(height >> 8)});
    v.insert(v.end(), {0, 0, 0, 0x3B});
    return v;
}

}

TEST(Image, PngRoundTripKeepsPixelsAndAlpha)
{
    auto original = sampleImage({20, 10});
    auto bytes = original->encodePNG();
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto decoded = Image::decode(bytes, 1, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->pixelWidth(), 20);
    EXPECT_EQ(decoded->pixelHeight(), 10);
    EXPECT_TRUE(pixelIs(*decoded, 5, 5, kRed));
    EXPECT_TRUE(pixelIs(*decoded, 15, 5, kGreen));
    // This pixel shows that the alpha survives, and that the blue is not darkened by being stored
    // premultiplied.
    EXPECT_TRUE(pixelIs(*decoded, 0, 0, Color(0, 0, 1, 0.5)));
}

TEST(Image, DecodesJpegAndGif)
{
    std::string error;
    auto jpeg = Image::decode(jpegOf(16, 8), 1, &error);
    ASSERT_TRUE(jpeg) << error;
    EXPECT_EQ(jpeg->size(), Size(16, 8));
    // JPEG is lossy, so red may come back a few steps off.
    EXPECT_TRUE(pixelIs(*jpeg, 8, 4, kRed, 8.0 / 255));

    auto gif = Image::decode(kRedGif, 1, &error);
    ASSERT_TRUE(gif) << error;
    EXPECT_EQ(gif->pixelWidth(), 1);
    EXPECT_TRUE(pixelIs(*gif, 0, 0, kRed));
}

TEST(Image, ScalesAndWritesBack)
{
    testing_support::TempFolder folder;
    auto original = sampleImage({40, 20});
    auto half = original->scaled({20, 10});
    ASSERT_TRUE(half);
    EXPECT_EQ(half->pixelWidth(), 20);
    // The probes keep clear of the seam at x 10, where scaling may mix the two colours.
    EXPECT_TRUE(pixelIs(*half, 4, 5, kRed));
    EXPECT_TRUE(pixelIs(*half, 15, 5, kGreen));

    // The size is in points, so 20 by 10 at scale 2 keeps all 40 by 20 pixels.
    auto retina = original->scaled({20, 10}, 2);
    EXPECT_EQ(retina->pixelWidth(), 40);
    EXPECT_EQ(retina->size(), Size(20, 10));

    auto fit = original->scaledToFit({100, 100});
    ASSERT_TRUE(fit);
    // The width limits the growth: 100 / 40 = 2.5 against 100 / 20 = 5, so the height becomes 20 *
    // 2.5 = 50.
    EXPECT_EQ(fit->size(), Size(100, 50));

    // load() is given no scale; it takes the 2 from the "@2x" in the file's name.
    auto path = folder.path() / "thumb@2x.png";
    std::string error;
    ASSERT_TRUE(retina->writePNG(path, &error)) << error;
    auto loaded = Image::load(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->scale(), 2);
    EXPECT_EQ(loaded->size(), Size(20, 10));
    EXPECT_TRUE(pixelIs(*loaded, 30, 10, kGreen));
    // Counts the folder's entries: the picture itself must be the single one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary left behind";

    // The parent folder does not exist. Writing reports an error instead of creating it.
    EXPECT_FALSE(retina->writePNG(folder.path() / "missing" / "x.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Image, CropsInPoints)
{
    auto original = sampleImage({40, 20}, 2);
    auto right = original->cropped({20, 0, 30, 20});
    ASSERT_TRUE(right);
    // The request runs from x 20 to 50 but the image ends at 40, so the crop is cut to 20 points.
    EXPECT_EQ(right->size(), Size(20, 20));
    EXPECT_TRUE(pixelIs(*right, 0, 0, kGreen));
    // A crop that lies wholly outside gives no image, not an empty one.
    EXPECT_FALSE(original->cropped({50, 50, 10, 10}));
}

TEST(Image, OpaqueBitmapsAreFilledAndDrawnOn)
{
    const Color olive = Color::rgb255(128, 128, 0, 0.25);
    for (double scale : {1.0, 2.0}) {
        auto image = Image::createOpaque({33, 7.5}, scale, olive);
        ASSERT_TRUE(image) << scale;
        EXPECT_EQ(image->pixelWidth(), int(33 * scale));
        // A part of a pixel takes a whole one: 7.5 points make 8 rows at scale 1 and 15 at scale
        // 2.
        EXPECT_EQ(image->pixelHeight(), int(std::ceil(7.5 * scale)));
        EXPECT_TRUE(pixelIs(*image, 0, 0, olive.withAlpha(1))) << "the alpha is ignored";
        // At scale 1 the last row is half outside the 7.5 points, and it must still be filled
        // fully.
        EXPECT_TRUE(pixelIs(*image, image->pixelWidth() - 1, image->pixelHeight() - 1, olive.withAlpha(1)));
        auto context = image->beginDrawing();
        context->setFillColor(kRed);
        context->fillRect({10, 2, 5, 3});
        // The rectangle covers x 10 to 15 and y 2 to 5, so x 12 is inside it and x 16 beside it.
        // The pixels are read while the context is still open.
        EXPECT_TRUE(pixelIs(*image, int(12 * scale), int(3 * scale), kRed));
        EXPECT_TRUE(pixelIs(*image, int(16 * scale), int(3 * scale), olive.withAlpha(1)));
    }
    EXPECT_FALSE(Image::createOpaque({0, 10}, 1, olive));
    EXPECT_FALSE(Image::createOpaque({100000, 100000}, 1, olive));
}

TEST(Image, RefusesHostileAndBrokenData)
{
    // The truncated PNG claims a modest 10 by 10, so it has to fail for its absent data, not for
    // its size.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"huge PNG", pngHeaderClaiming(100000, 100000)},
        {"wide PNG", pngHeaderClaiming(20000, 1)},
        {"huge JPEG", jpegHeaderClaiming(60000, 60000)},
        {"huge GIF", gifHeaderClaiming(65535, 65535)},
        {"truncated PNG", pngHeaderClaiming(10, 10)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(Image::decode(c.bytes, 1, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(Image::load("/nonexistent/image.png", &error));
    EXPECT_FALSE(Image::create({0, 10}));
    EXPECT_FALSE(Image::create({100000, 100000}));
}

TEST(Image, DecodeLimitIsAdjustable)
{
    auto bytes = sampleImage({40, 20})->encodePNG();
    // Kept so that the limits can be put back; the check in between is an EXPECT, which lets the
    // test go on to restore them even if it fails.
    Image::Limits saved = Image::limits();
    Image::Limits tight = saved;
    // The picture has 40 * 20 = 800 pixels, well over this limit.
    tight.maxPixels = 100;
    Image::setLimits(tight);
    std::string error;
    EXPECT_FALSE(Image::decode(bytes, 1, &error));
    Image::setLimits(saved);
    EXPECT_TRUE(Image::decode(bytes, 1, &error));
}

TEST(Image, WorksOnWorkerThreads)
{
    auto bytes = sampleImage({64, 32})->encodePNG();
    std::vector<std::thread> workers;
    // One counter per thread, sized before any thread starts, so the threads write to separate
    // elements and need no lock.
    std::vector<int> good(6, 0);
    for (int i = 0; i < 6; ++i) {
        // The index is captured by value, because the loop changes i while the threads run.
        workers.emplace_back([&, i] {
            for (int round = 0; round < 10; ++round) {
                auto image = Image::decode(bytes);
                auto thumb = image ? image->scaled({32, 16}, 2) : nullptr;
                // A failed round is simply not counted, so it shows up below as a total under 10
                // instead of a crash in a worker.
                if (!thumb)
                    continue;
                {
                    auto c = thumb->beginDrawing();
                    c->drawText("label", Font("Helvetica", 10), {0, 0, 32, 16});
                }
                // Text is laid out on the worker as well, apart from the image, with a string that
                // differs per thread.
                TextLayout layout("thread " + std::to_string(i), Font("Arial", 12));
                if (!thumb->encodePNG().empty() && layout.measure().width > 0)
                    ++good[i];
            }
        });
    }
    for (auto& w : workers)
        w.join();
    // Read after the joins, when no thread can still be counting. Ten means that each round
    // decoded, scaled, drew, measured and encoded.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(good[i], 10) << i;
}
