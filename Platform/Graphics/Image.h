#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/EdgeInsets.h"
#include "Platform/Graphics/Rect.h"
#include "Platform/Graphics/Size.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

class Context;

// A bitmap: a cairo ARGB32 image surface of whole pixels, with a scale (1 or 2) that maps pixels to
// points. Its size is in points; drawing it fills a rect given in points whatever its scale.
// Decoding accepts PNG, JPEG and GIF only (GIF: its first frame) and refuses, from the header and
// before any pixel is decoded, an image larger than the decode limit, so a hostile file cannot make
// us allocate without bound. An Image never changes once made, except through a Context made by
// beginDrawing(); images may be decoded, scaled, drawn and encoded on any thread as long as one
// image is not drawn into on two threads at once.
class Image {
public:
    struct Limits {
        int maxDimension = 16384;
        std::int64_t maxPixels = 40'000'000;
        std::uintmax_t maxFileBytes = 64u << 20;
    };
    enum class Format { Png, Jpeg, Gif, Unknown };

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A fresh transparent bitmap of size points at scale; null when the size is empty or too large.
    static std::shared_ptr<Image> create(Size points, double scale = 1);
    // A bitmap as create makes it, every pixel the opaque colour (its alpha is ignored). Its memory
    // is written once, by the fill, where create's is cleared first: for a page about to be drawn
    // on a background this saves a pass over every pixel.
    static std::shared_ptr<Image> createOpaque(Size points, double scale, Color color);
    // Takes a reference to an ARGB32 image surface; its device scale gives the scale.
    static std::shared_ptr<Image> fromSurface(cairo_surface_t* surface);
    // A file's name ending in "@2x" before its extension makes a scale 2 image.
    [[nodiscard]] static std::shared_ptr<Image> load(const std::filesystem::path& path, std::string* error = nullptr);
    [[nodiscard]] static std::shared_ptr<Image> decode(const std::vector<std::uint8_t>& bytes, double scale = 1, std::string* error = nullptr);
    [[nodiscard]] static std::shared_ptr<Image> decode(const std::uint8_t* bytes, size_t length, double scale = 1, std::string* error = nullptr);

    static Format sniffFormat(const std::uint8_t* bytes, size_t length);
    // Width and height from the header alone; false when they cannot be read.
    static bool headerPixelSize(const std::uint8_t* bytes, size_t length, int& width, int& height);
    static Limits limits();
    static void setLimits(const Limits& limits);

    Size size() const;
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    const EdgeInsets& capInsets() const { return m_capInsets; }
    // The same pixels, drawn nine-sliced: the corners keep their size, the edges and middle stretch.
    std::shared_ptr<Image> withCapInsets(const EdgeInsets& insets) const;
    // The older form of caps: the column after the left cap and the row after the top cap stretch;
    // a cap of 0 stretches the whole image in that direction.
    std::shared_ptr<Image> stretchable(double leftCapWidth, double topCapHeight) const;

    // The image redrawn at another size in points and scale (smooth filtering).
    std::shared_ptr<Image> scaled(Size points, double scale = 1) const;
    // The image drawn into the largest rect of its aspect that fits size, centred.
    std::shared_ptr<Image> scaledToFit(Size points, double scale = 1) const;
    // The part of the image inside a rect given in points; null when they do not meet.
    std::shared_ptr<Image> cropped(const Rect& points) const;

    // The pixel at (x, y) in pixels, unpremultiplied; clear outside the image.
    Color pixel(int x, int y) const;

    std::vector<std::uint8_t> encodePNG() const;
    // Written through a temporary file in the same folder and renamed over the target, so a crash
    // never leaves a half-written file behind.
    [[nodiscard]] bool writePNG(const std::filesystem::path& path, std::string* error = nullptr) const;

    // A drawing context onto this image, in points.
    std::unique_ptr<Context> beginDrawing();

    cairo_surface_t* surface() const { return m_surface; }

private:
    Image(cairo_surface_t* surface, double scale);

    cairo_surface_t* m_surface = nullptr;
    double m_scale = 1;
    EdgeInsets m_capInsets;
};

}
