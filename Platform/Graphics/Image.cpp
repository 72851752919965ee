/*
 * Keeps pictures as cairo ARGB32 surfaces and makes them by allocating, by decoding PNG, JPEG or
 * GIF data, or by scaling and cropping other images. Decoding recognises the format, checks the
 * size in the header against the limits, and only then runs gdk-pixbuf and converts its pixels to
 * cairo's layout. Sizes in points are pixels divided by the image's scale, which is also set as
 * the surface's device scale. Several images can share one surface, so drawing into one shows in
 * the others.
 */
#include "Platform/Graphics/Image.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Context.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string_view>

namespace gfx {

namespace {

// Guards g_limits, which is copied in and out whole, so a decode works with one consistent set
// while another thread changes it.
std::mutex g_limitsMutex;
Image::Limits g_limits;

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// Each byte is widened before its shift, since 0x80 << 24 does not fit an int.
std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

int be16(const std::uint8_t* p)
{
    return p[0] << 8 | p[1];
}

// GIF stores the low byte first, PNG and JPEG the high one: the bytes 01 90 are 36865 here and 400
// in be16().
int le16(const std::uint8_t* p)
{
    return p[0] | p[1] << 8;
}

// Walks the segments after the two-byte start marker until the first frame header, which holds the
// size. Running out of data or meeting a byte that is no marker gives false.
bool jpegSize(const std::uint8_t* b, size_t n, int& width, int& height)
{
    size_t i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF)
            return false;
        std::uint8_t marker = b[i + 1];
        // A marker may be preceded by extra 0xFF fill bytes, so this moves on by one byte only.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field after them.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        int length = be16(b + i + 2);
        // The length counts its own two bytes, so a smaller value is broken.
        if (length < 2)
            return false;
        // 0xC0 to 0xCF are frame headers except for three: 0xC4 holds Huffman tables, 0xC8 is
        // reserved and 0xCC sets arithmetic coding.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker, length and the precision byte take five bytes, then come height and width,
            // two bytes each and height first.
            if (i + 9 > n)
                return false;
            height = be16(b + i + 5);
            width = be16(b + i + 7);
            return true;
        }
        // After the end marker or the start of a scan no more header segments can be expected, so
        // the size is not found.
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        // The two marker bytes are not part of the length: a segment at 2 with length 16 is
        // followed by one at 20.
        i += 2 + static_cast<size_t>(length);
    }
    return false;
}

// gdk-pixbuf gives straight RGB(A); cairo wants premultiplied native-endian ARGB32.
cairo_surface_t* surfaceFromPixbuf(GdkPixbuf* pixbuf)
{
    int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB
        || channels < 3)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo reports failure through an error surface, not a null pointer, and that surface is
    // released as well.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const guchar* s = src + static_cast<size_t>(y) * srcStride;
        auto* d = reinterpret_cast<std::uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
        for (int x = 0; x < w; ++x, s += channels) {
            std::uint32_t a = alpha ? s[3] : 255;
            // Most pixels of a cover or photo are opaque: nothing to premultiply.
            if (a == 255) {
                d[x] = 0xff000000u | std::uint32_t(s[0]) << 16 | std::uint32_t(s[1]) << 8 | s[2];
                continue;
            }
            // Rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100. A
            // channel of 255 gives exactly the alpha, so no colour exceeds it, as premultiplied
            // pixels require.
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            d[x] = a << 24 | pm(s[0]) << 16 | pm(s[1]) << 8 | pm(s[2]);
        }
    }
    // The pixels were written behind cairo's back; this makes it drop anything it cached about
    // them.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// cairo hands over the PNG in pieces, and each is added to the vector passed as closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}


}

// Takes over one reference to the surface, which the destructor drops; callers that share a
// surface add a reference first.
Image::Image(cairo_surface_t* surface, double scale)
    : m_surface(surface)
    , m_scale(scale)
{
    cairo_surface_set_device_scale(m_surface, scale, scale);
}

Image::~Image()
{
    cairo_surface_destroy(m_surface);
}

Image::Limits Image::limits()
{
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

void Image::setLimits(const Limits& limits)
{
    std::lock_guard lock(g_limitsMutex);
    g_limits = limits;
}

namespace {

// The whole pixels of size points at scale; false when the size is empty or over the limits.
bool pixelSize(Size points, double scale, int& width, int& height)
{
    // Written as a negation so that a NaN scale is refused too.
    if (!(scale > 0) || points.isEmpty())
        return false;
    // Part of a pixel counts as a whole one, but rounding noise does not: 100.5 gives 101 and
    // 100.0000000001 gives 100. The limits are compared as doubles, before the casts, so a huge
    // size cannot overflow an int.
    double w = std::ceil(points.width * scale - 1e-9), h = std::ceil(points.height * scale - 1e-9);
    Image::Limits l = Image::limits();
    if (w > l.maxDimension || h > l.maxDimension || w * h > static_cast<double>(l.maxPixels))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Only the address of this key matters: it marks the slot in which a surface keeps its pixel
// memory.
const cairo_user_data_key_t g_pixelsKey {};

}

std::shared_ptr<Image> Image::create(Size points, double scale)
{
    int width = 0, height = 0;
    if (!pixelSize(points, scale, width, height))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(surface, scale));
}

std::shared_ptr<Image> Image::createOpaque(Size points, double scale, Color color)
{
    int width = 0, height = 0;
    if (!pixelSize(points, scale, width, height))
        return nullptr;
    // cairo clears the memory of the surfaces it allocates; these pixels are ours, filled once.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    // Counts whole rows including any padding, so the fill covers all of the allocated memory.
    size_t count = static_cast<size_t>(stride) / 4 * static_cast<size_t>(height);
    auto* pixels = static_cast<std::uint32_t*>(std::malloc(count * 4));
    if (!pixels)
        return nullptr;
    // The top byte is forced to 0xFF, so the colour's own alpha is not kept.
    std::fill_n(pixels, count, color.argb() | 0xFF000000u);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, width, height, stride);
    // Attaching the pixels with std::free ties their life to the surface, which may outlast the
    // Image. If either step fails, cairo has not taken them over, so they are freed here, after
    // the surface that points to them.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(surface, &g_pixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::free(pixels);
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(surface, scale));
}

std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface, &sx, &sy);
    // The pixels are shared, not copied, and the caller keeps its own reference.
    return std::shared_ptr<Image>(new Image(cairo_surface_reference(surface), sx));
}

// Looks at the leading signature only. Each length test comes before the read it covers, so short
// or empty data is Unknown.
Image::Format Image::sniffFormat(const std::uint8_t* b, size_t n)
{
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(b, png, 8) == 0)
        return Format::Png;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return Format::Jpeg;
    if (n >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return Format::Gif;
    return Format::Unknown;
}

// Reads the size without decoding anything. A zero width or height can come through; decode()
// refuses it.
bool Image::headerPixelSize(const std::uint8_t* b, size_t n, int& width, int& height)
{
    switch (sniffFormat(b, n)) {
    case Format::Png:
        // The signature takes 8 bytes and the chunk length 4, so "IHDR" is at 12, the width at 16
        // and the height at 20.
        if (n < 24 || std::memcmp(b + 12, "IHDR", 4) != 0)
            return false;
        // Larger values would not fit the int results.
        if (be32(b + 16) > 0x7FFFFFFF || be32(b + 20) > 0x7FFFFFFF)
            return false;
        width = static_cast<int>(be32(b + 16));
        height = static_cast<int>(be32(b + 20));
        return true;
    case Format::Gif:
        if (n < 10)
            return false;
        width = le16(b + 6);
        height = le16(b + 8);
        return true;
    case Format::Jpeg:
        return jpegSize(b, n, width, height);
    case Format::Unknown:
        break;
    }
    return false;
}

std::shared_ptr<Image> Image::load(const std::filesystem::path& path, std::string* error)
{
    std::error_code ec;
    auto length = std::filesystem::file_size(path, ec);
    if (ec) {
        setError(error, "cannot read " + path.string() + ": " + ec.message());
        return nullptr;
    }
    // Checked before the buffer is allocated, as its size comes from the file's length.
    if (length > limits().maxFileBytes) {
        setError(error, path.string() + " is too large to decode");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(length);
    // If the file has become shorter since its size was taken, the read comes up short and fails
    // here.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length))) {
        setError(error, "cannot read " + path.string());
        return nullptr;
    }
    std::string stem = path.stem().string();
    double scale = stem.size() > 3 && stem.ends_with("@2x") ? 2 : 1;
    std::string why;
    auto image = decode(bytes, scale, &why);
    if (!image)
        setError(error, path.string() + ": " + why);
    return image;
}

std::shared_ptr<Image> Image::decode(const std::vector<std::uint8_t>& bytes, double scale, std::string* error)
{
    return decode(bytes.data(), bytes.size(), scale, error);
}

std::shared_ptr<Image> Image::decode(const std::uint8_t* bytes, size_t length, double scale, std::string* error)
{
    Limits l = limits();
    if (length > l.maxFileBytes) {
        setError(error, "image data too large");
        return nullptr;
    }
    Format format = sniffFormat(bytes, length);
    if (format == Format::Unknown) {
        setError(error, "not a PNG, JPEG or GIF image");
        return nullptr;
    }
    int width = 0, height = 0;
    if (!headerPixelSize(bytes, length, width, height) || width <= 0 || height <= 0) {
        setError(error, "unreadable image header");
        return nullptr;
    }
    // The product is taken in 64 bits: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
    if (width > l.maxDimension || height > l.maxDimension
        || static_cast<std::int64_t>(width) * height > l.maxPixels) {
        setError(error, "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels exceeds the decode limit");
        return nullptr;
    }
    // Naming the type keeps gdk-pixbuf from choosing a decoder by its own look at the data.
    const char* type = format == Format::Png ? "png" : format == Format::Jpeg ? "jpeg" : "gif";
    GError* gerror = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &gerror);
    if (!loader) {
        setError(error, gerror ? gerror->message : "no image loader");
        g_clear_error(&gerror);
        return nullptr;
    }
    // The header checked above may not be the one the decoder trusts (a GIF frame, a second JPEG
    // frame header): stop at the decoder's own size too.
    struct Guard {
        int maxDimension;
        std::int64_t maxPixels;
        bool refused = false;
    } guard{l.maxDimension, l.maxPixels};
    // Runs while data is written or the loader closes. The signal cannot return a failure, so the
    // handler asks for a 1 x 1 result and leaves the verdict in the guard, which outlives the
    // loader.
    g_signal_connect(loader, "size-prepared", G_CALLBACK(+[](GdkPixbufLoader* self, gint w, gint h, gpointer data) {
        auto* g = static_cast<Guard*>(data);
        if (w > g->maxDimension || h > g->maxDimension || static_cast<std::int64_t>(w) * h > g->maxPixels) {
            g->refused = true;
            gdk_pixbuf_loader_set_size(self, 1, 1);
        }
    }), &guard);
    bool written = gdk_pixbuf_loader_write(loader, bytes, length, &gerror);
    // A loader must be closed even after a failed write. The error is then not passed again, since
    // GLib needs an unset one and the first message is the one to report.
    bool closed = gdk_pixbuf_loader_close(loader, written ? &gerror : nullptr);
    std::shared_ptr<Image> image;
    // Tested first, because a refused image may still have decoded well at its reduced size.
    if (guard.refused) {
        setError(error, "image exceeds the decode limit");
    } else if (!written || !closed) {
        setError(error, gerror ? gerror->message : "broken image data");
    } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        // Turns the picture as its embedded orientation says, so width and height may be swapped
        // against the header. The result is a new reference to release; the loader's own pixbuf is
        // only borrowed.
        GdkPixbuf* oriented = gdk_pixbuf_apply_embedded_orientation(pixbuf);
        cairo_surface_t* surface = surfaceFromPixbuf(oriented ? oriented : pixbuf);
        if (oriented)
            g_object_unref(oriented);
        if (surface)
            image = std::shared_ptr<Image>(new Image(surface, scale > 0 ? scale : 1));
        else
            setError(error, "unsupported pixel layout");
    } else {
        setError(error, "broken image data");
    }
    g_clear_error(&gerror);
    g_object_unref(loader);
    return image;
}

Size Image::size() const
{
    return {pixelWidth() / m_scale, pixelHeight() / m_scale};
}

int Image::pixelWidth() const
{
    return cairo_image_surface_get_width(m_surface);
}

int Image::pixelHeight() const
{
    return cairo_image_surface_get_height(m_surface);
}

std::shared_ptr<Image> Image::withCapInsets(const EdgeInsets& insets) const
{
    // Shares the surface, so no pixels are copied and drawing into either image changes both.
    auto image = std::shared_ptr<Image>(new Image(cairo_surface_reference(m_surface), m_scale));
    image->m_capInsets = insets;
    return image;
}

std::shared_ptr<Image> Image::stretchable(double leftCapWidth, double topCapHeight) const
{
    Size own = size();
    double pixel = 1 / m_scale;
    double left = std::clamp(leftCapWidth, 0.0, own.width), top = std::clamp(topCapHeight, 0.0, own.height);
    // Leaves one pixel between the caps to stretch: 20 points wide at scale 2 with a left cap of 9
    // gives a right cap of 20 - 9 - 0.5 = 10.5. A zero cap leaves that whole axis stretching.
    double right = left > 0 ? std::max(0.0, own.width - left - pixel) : 0;
    double bottom = top > 0 ? std::max(0.0, own.height - top - pixel) : 0;
    return withCapInsets({top, left, bottom, right});
}

std::shared_ptr<Image> Image::scaled(Size points, double scale) const
{
    auto image = create(points, scale);
    if (!image)
        return nullptr;
    auto context = image->beginDrawing();
    // Without its insets the image is stretched evenly, not nine-sliced. The result has no cap
    // insets either.
    context->drawImage(*withCapInsets({}), Rect{{0, 0}, points});
    return image;
}

std::shared_ptr<Image> Image::scaledToFit(Size points, double scale) const
{
    Size own = size();
    if (own.isEmpty() || points.isEmpty())
        return nullptr;
    // The smaller ratio wins: 400 x 200 into 100 x 100 gives 0.25, so 100 x 50. Small images are
    // enlarged.
    double f = std::min(points.width / own.width, points.height / own.height);
    return scaled({own.width * f, own.height * f}, scale);
}

std::shared_ptr<Image> Image::cropped(const Rect& points) const
{
    // The part outside the image is cut off, so the result can be smaller than asked for, and null
    // when nothing is left.
    Rect area = points.standardized().intersection(Rect{{0, 0}, size()});
    if (area.isEmpty())
        return nullptr;
    auto image = create(area.size, m_scale);
    if (!image)
        return nullptr;
    cairo_t* cr = cairo_create(image->m_surface);
    // Copies pixels with their alpha instead of blending them. The negative offset brings the
    // area's corner to the origin; both surfaces have the same scale, so it is in points.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface, -area.x(), -area.y());
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
}

// Takes pixels, not points, and undoes the premultiplication: a stored 0x80400000 has alpha
// 128/255 and red 64/128 = 0.5. Outside the image the result is clear.
Color Image::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return Color::clear();
    // Finishes pending drawing before the memory is read directly.
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    std::uint32_t v = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
    double a = (v >> 24) / 255.0;
    // Also keeps the division below from dividing by zero.
    if (a == 0)
        return Color::clear();
    auto c = [a](std::uint32_t ch) { return std::min(1.0, (ch & 0xFF) / 255.0 / a); };
    return {c(v >> 16), c(v >> 8), c(v), a};
}

std::vector<std::uint8_t> Image::encodePNG() const
{
    std::vector<std::uint8_t> bytes;
    cairo_surface_flush(m_surface);
    // Pieces written before a failure are dropped, so an empty result means failure.
    if (cairo_surface_write_to_png_stream(m_surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        bytes.clear();
    return bytes;
}

bool Image::writePNG(const std::filesystem::path& path, std::string* error) const
{
    // The PNG is complete in memory before the file is touched, so a failed encoding leaves an
    // existing file as it was.
    auto bytes = encodePNG();
    if (bytes.empty()) {
        setError(error, "cannot encode PNG");
        return false;
    }
    if (!core::FileManager::writeAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        setError(error, "cannot write " + path.string());
        return false;
    }
    return true;
}

std::unique_ptr<Context> Image::beginDrawing()
{
    // The context holds its own reference to the surface and draws straight into this image's
    // pixels.
    return std::make_unique<Context>(m_surface);
}

}
