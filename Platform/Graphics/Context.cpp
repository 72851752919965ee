#include "Platform/Graphics/Context.h"

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <list>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace gfx {

namespace {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// One box pass along the rows: each output is the truncated mean of the 2 * box + 1 inputs around
// it, zero beyond the line's ends. mean[sum] is sum / span, looked up rather than divided.
void boxRows(const std::uint8_t* from, std::uint8_t* to, int width, int height, int box, const std::uint8_t* mean)
{
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = from + static_cast<size_t>(y) * width;
        std::uint8_t* out = to + static_cast<size_t>(y) * width;
        int sum = 0;
        for (int i = 0, last = std::min(box, width - 1); i <= last; ++i)
            sum += in[i];
        for (int i = 0; i < width; ++i) {
            out[i] = mean[sum];
            if (i + box + 1 < width)
                sum += in[i + box + 1];
            if (i - box >= 0)
                sum -= in[i - box];
        }
    }
}

// The same pass down the columns, all columns at once so that memory is read row by row.
void boxColumns(const std::uint8_t* from, std::uint8_t* to, int width, int height, int box, const std::uint8_t* mean,
                std::vector<int>& sums)
{
    sums.assign(static_cast<size_t>(width), 0);
    auto add = [&](int row, int sign) {
        const std::uint8_t* in = from + static_cast<size_t>(row) * width;
        for (int x = 0; x < width; ++x)
            sums[static_cast<size_t>(x)] += sign * in[x];
    };
    for (int i = 0, last = std::min(box, height - 1); i <= last; ++i)
        add(i, 1);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = to + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            out[x] = mean[sums[static_cast<size_t>(x)]];
        if (y + box + 1 < height)
            add(y + box + 1, 1);
        if (y - box >= 0)
            add(y - box, -1);
    }
}

// An empty A8 mask of that size in pixels, at the device scale of `source`; none when cairo has no
// room for it.
SurfacePtr maskLike(cairo_surface_t* source, int width, int height)
{
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(source, &scaleX, &scaleY);
    cairo_surface_set_device_scale(mask.get(), scaleX, scaleY);
    return mask;
}

// The alpha of an ARGB32 surface as an A8 mask of the same size and scale, blurred by three box
// blurs in a row, which come close to a Gaussian of the given deviation (in pixels).
SurfacePtr blurredAlphaMask(cairo_surface_t* surface, double sigma)
{
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y) * width + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    if (sigma > 0.25 && width > 0 && height > 0) {
        int box = std::max(1, static_cast<int>(std::lround(sigma * std::sqrt(3.0))));
        int span = 2 * box + 1;
        std::vector<std::uint8_t> mean(static_cast<size_t>(255 * span + 1)), scratch(alpha.size());
        for (size_t sum = 0; sum < mean.size(); ++sum)
            mean[sum] = static_cast<std::uint8_t>(sum / static_cast<size_t>(span));
        std::vector<int> sums;
        for (int round = 0; round < 3; ++round) {
            boxRows(alpha.data(), scratch.data(), width, height, box, mean.data());
            boxColumns(scratch.data(), alpha.data(), width, height, box, mean.data(), sums);
        }
    }
    SurfacePtr mask = maskLike(surface, width, height);
    if (!mask)
        return nullptr;
    unsigned char* out = cairo_image_surface_get_data(mask.get());
    int outStride = cairo_image_surface_get_stride(mask.get());
    for (int y = 0; y < height; ++y)
        std::copy_n(alpha.data() + static_cast<size_t>(y) * width, width, out + static_cast<size_t>(y) * outStride);
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

// Where a blurred mask repeats one column (and one row) over a span, and how many of its pixels
// the span has beyond the one kept: column keptColumn stands for columns .. + columns.
struct MaskCut {
    int keptColumn = 0, columns = 0;
    int keptRow = 0, rows = 0;
};

// A mask of the cut's size once the copies are put back: the reduced mask's columns up to and
// with the kept one, that one again for every cut column, then the rest; the same for rows.
SurfacePtr widenedMask(cairo_surface_t* reduced, const MaskCut& cut)
{
    cairo_surface_flush(reduced);
    int width = cairo_image_surface_get_width(reduced), height = cairo_image_surface_get_height(reduced);
    int stride = cairo_image_surface_get_stride(reduced);
    const unsigned char* data = cairo_image_surface_get_data(reduced);
    SurfacePtr mask = maskLike(reduced, width + cut.columns, height + cut.rows);
    if (!mask)
        return nullptr;
    unsigned char* out = cairo_image_surface_get_data(mask.get());
    int outStride = cairo_image_surface_get_stride(mask.get());
    int keptColumn = cut.columns > 0 ? cut.keptColumn : width;
    int keptRow = cut.rows > 0 ? cut.keptRow : height;
    for (int y = 0; y < height + cut.rows; ++y) {
        int from = y <= keptRow ? y : std::max(keptRow, y - cut.rows);
        const unsigned char* in = data + static_cast<size_t>(from) * stride;
        unsigned char* row = out + static_cast<size_t>(y) * outStride;
        if (cut.columns == 0) {
            std::copy_n(in, width, row);
            continue;
        }
        std::copy_n(in, keptColumn + 1, row);
        std::fill_n(row + keptColumn + 1, cut.columns, in[keptColumn]);
        std::copy_n(in + keptColumn + 1, width - keptColumn - 1, row + keptColumn + 1 + cut.columns);
    }
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

// The span of pixels along one side over which the blurred mask of a rounded rect repeats:
// the shape's straight part (start and length in the offscreen's pixels, past its corners) less
// the blur's reach from either end and from the offscreen's edges. Answers the first pixel and
// how many after it repeat it, a whole number of points' worth.
std::pair<int, int> repeatedSpan(double start, double length, double corner, int pixels, int reach, int scale)
{
    // A pixel's column is the same as its neighbours' when it lies wholly within the straight
    // part; one pixel more is left for the rounding of the arcs' edges.
    int first = std::max(static_cast<int>(std::ceil(start + corner)) + 1, 0) + reach;
    int last = std::min(static_cast<int>(std::floor(start + length - corner)) - 2, pixels - 1) - reach;
    int count = (last - first) / scale * scale;
    constexpr int kWorthCutting = 16;
    if (count < kWorthCutting)
        return {0, 0};
    return {first, count};
}

// Where the blurred mask of a rounded rect repeats its columns and rows, when the offscreen is
// drawn at a whole scale without a turn or a skew.
MaskCut middleCut(double radius, double scale, double areaWidth, double areaHeight, const cairo_matrix_t& m, double x, double y,
                  const Rect& rect, double corner)
{
    MaskCut cut;
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || scale < 1 || scale != std::round(scale))
        return cut;
    double sigma = radius * scale / 2;
    int box = sigma > 0.25 ? std::max(1, static_cast<int>(std::lround(sigma * std::sqrt(3.0)))) : 0;
    int reach = 3 * box;
    int whole = static_cast<int>(scale);
    double clamped = std::max(0.0, std::min(corner, std::min(rect.size.width, rect.size.height) / 2));
    std::tie(cut.keptColumn, cut.columns) = repeatedSpan(x * scale, rect.size.width * m.xx * scale, clamped * m.xx * scale,
                                                         static_cast<int>(std::lround(areaWidth * scale)), reach, whole);
    std::tie(cut.keptRow, cut.rows) = repeatedSpan(y * scale, rect.size.height * m.yy * scale, clamped * m.yy * scale,
                                                   static_cast<int>(std::lround(areaHeight * scale)), reach, whole);
    return cut;
}

// Blurred rounded-rect masks by everything that decides their pixels, so that a shadow fading in,
// or moved by whole points, is one mask paint a frame instead of a blur.
class ShadowMaskCache {
public:
    using Key = std::array<double, 13>;

    SurfacePtr find(const Key& key)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key != key)
                continue;
            m_entries.splice(m_entries.begin(), m_entries, it);
            return SurfacePtr(cairo_surface_reference(it->mask.get()));
        }
        return nullptr;
    }

    void insert(const Key& key, cairo_surface_t* mask)
    {
        size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(mask)) * cairo_image_surface_get_height(mask);
        if (bytes > kBudget)
            return;
        std::lock_guard lock(m_mutex);
        m_entries.push_front({key, SurfacePtr(cairo_surface_reference(mask)), bytes});
        m_bytes += bytes;
        while (m_entries.size() > kEntries || m_bytes > kBudget) {
            m_bytes -= m_entries.back().bytes;
            m_entries.pop_back();
        }
    }

    static ShadowMaskCache& shared()
    {
        static ShadowMaskCache cache;
        return cache;
    }

    std::atomic<std::uint64_t> built{0};

private:
    // A popover's shadow at 2x is well under a megabyte of A8; a few screens' worth fit.
    static constexpr size_t kEntries = 16;
    static constexpr size_t kBudget = 16u << 20;

    struct Entry {
        Key key;
        SurfacePtr mask;
        size_t bytes;
    };
    std::mutex m_mutex;
    std::list<Entry> m_entries;
    size_t m_bytes = 0;
};

}

std::uint64_t shadowMasksBuilt()
{
    return ShadowMaskCache::shared().built.load();
}

Context::Context(cairo_surface_t* surface)
    : m_cr(cairo_create(surface))
{
}

Context::Context(cairo_t* cr)
    : m_cr(cairo_reference(cr))
{
}

Context::~Context()
{
    cairo_surface_flush(cairo_get_target(m_cr));
    cairo_destroy(m_cr);
}

void Context::save()
{
    cairo_save(m_cr);
    m_saved.push_back(m_state);
}

void Context::restore()
{
    if (m_saved.empty())
        return;
    cairo_restore(m_cr);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void Context::translate(double dx, double dy)
{
    cairo_translate(m_cr, dx, dy);
}

void Context::scale(double sx, double sy)
{
    if (sx == 0 || sy == 0)
        return;
    cairo_scale(m_cr, sx, sy);
}

void Context::rotate(double radians)
{
    cairo_rotate(m_cr, radians);
}

void Context::concat(const AffineTransform& t)
{
    if (!t.inverted())
        return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(m_cr, &m);
}

AffineTransform Context::transform() const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void Context::setTransform(const AffineTransform& t)
{
    if (!t.inverted())
        return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_set_matrix(m_cr, &m);
}

void Context::clip(const Rect& r)
{
    cairo_new_path(m_cr);
    Rect s = r.standardized();
    cairo_rectangle(m_cr, s.x(), s.y(), s.width(), s.height());
    cairo_clip(m_cr);
}

void Context::clipRoundedRect(const Rect& r, double radius)
{
    clip(Path::roundedRect(r, radius));
}

void Context::clip(const Path& path, bool evenOdd)
{
    path.apply(m_cr);
    cairo_set_fill_rule(m_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_cr);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
}

Rect Context::clipBounds() const
{
    double x0, y0, x1, y1;
    cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Context::setAlpha(double alpha)
{
    m_state.alpha = std::clamp(alpha, 0.0, 1.0);
}

void Context::setLineWidth(double width)
{
    cairo_set_line_width(m_cr, std::max(0.0, width));
}

void Context::setLineCap(LineCap cap)
{
    cairo_set_line_cap(m_cr, cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
                             : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
}

void Context::setLineJoin(LineJoin join)
{
    cairo_set_line_join(m_cr, join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
                              : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
}

void Context::setLineDash(const std::vector<double>& lengths, double phase)
{
    bool valid = std::all_of(lengths.begin(), lengths.end(), [](double v) { return v >= 0; })
        && std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    if (!valid) {
        cairo_set_dash(m_cr, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(m_cr, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void Context::setAntialias(bool on)
{
    cairo_set_antialias(m_cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Context::setSource(const Color& c)
{
    cairo_set_source_rgba(m_cr, c.red, c.green, c.blue, c.alpha * m_state.alpha);
}

void Context::fillRect(const Rect& r)
{
    fillPath(Path::rect(r.standardized()));
}

void Context::strokeRect(const Rect& r)
{
    strokePath(Path::rect(r.standardized()));
}

void Context::clearRect(const Rect& r)
{
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    Path::rect(r.standardized()).apply(m_cr);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void Context::fillRoundedRect(const Rect& r, double radius)
{
    fillPath(Path::roundedRect(r, radius));
}

void Context::strokeRoundedRect(const Rect& r, double radius)
{
    strokePath(Path::roundedRect(r, radius));
}

void Context::fillEllipse(const Rect& r)
{
    fillPath(Path::ellipse(r));
}

void Context::strokeEllipse(const Rect& r)
{
    strokePath(Path::ellipse(r));
}

void Context::fillPath(const Path& path, bool evenOdd)
{
    if (path.isEmpty())
        return;
    path.apply(m_cr);
    setSource(m_state.fill);
    cairo_set_fill_rule(m_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(m_cr);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
}

void Context::strokePath(const Path& path)
{
    if (path.isEmpty())
        return;
    path.apply(m_cr);
    setSource(m_state.stroke);
    cairo_stroke(m_cr);
}

void Context::strokeLine(Point from, Point to)
{
    strokeLines({from, to});
}

void Context::strokeLines(const std::vector<Point>& points)
{
    if (points.empty())
        return;
    Path path;
    path.addLines(points);
    if (points.size() == 1)
        path.lineTo(points.front());
    strokePath(path);
}

void Context::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end)
{
    if (stops.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const auto& s : stops)
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.location, 0.0, 1.0), s.color.red, s.color.green,
                                          s.color.blue, s.color.alpha);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(m_cr, pattern);
    cairo_paint_with_alpha(m_cr, m_state.alpha);
    cairo_pattern_destroy(pattern);
}

void Context::fillRectWithLinearGradient(const Rect& r, const std::vector<GradientStop>& stops, Point start, Point end)
{
    cairo_save(m_cr);
    clip(r);
    drawLinearGradient(stops, start, end);
    cairo_restore(m_cr);
}

void Context::paintImage(const Image& image, const Rect& source, const Rect& destination)
{
    if (source.isEmpty() || destination.isEmpty())
        return;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, destination.x(), destination.y(), destination.width(), destination.height());
    cairo_clip(m_cr);
    cairo_translate(m_cr, destination.x(), destination.y());
    cairo_scale(m_cr, destination.width() / source.width(), destination.height() / source.height());
    cairo_set_source_surface(m_cr, image.surface(), -source.x(), -source.y());
    cairo_pattern_t* pattern = cairo_get_source(m_cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // PAD keeps the edge pixels from fading into transparency when a slice is stretched.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(m_cr, m_state.alpha);
    cairo_restore(m_cr);
}

void Context::drawImageStretched(const Image& image, const Rect& rect)
{
    Rect r = rect.standardized();
    paintImage(image, Rect{{0, 0}, image.size()}, r);
}

void Context::drawImage(const Image& image, const Rect& rect)
{
    const EdgeInsets& caps = image.capInsets();
    Rect r = rect.standardized();
    Size size = image.size();
    if (caps.isZero() || caps.left + caps.right > size.width || caps.top + caps.bottom > size.height)
        return drawImageStretched(image, r);
    // Where the target is smaller than the caps, the caps shrink in proportion.
    double fx = std::min(1.0, r.width() / std::max(caps.left + caps.right, 1e-9));
    double fy = std::min(1.0, r.height() / std::max(caps.top + caps.bottom, 1e-9));
    double sx[4] = {0, caps.left, size.width - caps.right, size.width};
    double sy[4] = {0, caps.top, size.height - caps.bottom, size.height};
    double dx[4] = {r.minX(), r.minX() + caps.left * fx, r.maxX() - caps.right * fx, r.maxX()};
    double dy[4] = {r.minY(), r.minY() + caps.top * fy, r.maxY() - caps.bottom * fy, r.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect source{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
            Rect destination{dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]};
            if (source.isEmpty() || destination.isEmpty())
                continue;
            // Each slice is its own surface, so smoothing never blends in its neighbours' pixels.
            auto slice = image.cropped(source);
            if (slice)
                paintImage(*slice, Rect{{0, 0}, slice->size()}, destination);
        }
    }
}

void Context::drawWithShadow(const Shadow& shadow, const std::function<void()>& draw)
{
    drawShadow(shadow, draw);
    draw();
}

struct Context::ShadowArea {
    Rect area;             // in target points, whole
    cairo_matrix_t matrix; // user space into the offscreen
    double scale = 1;
};

bool Context::shadowArea(const Shadow& shadow, std::optional<Rect> bounds, ShadowArea& out) const
{
    // The offscreen covers the clip (and the bounds) in target points, plus room for the blur.
    double x0, y0, x1, y1;
    cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
    Rect userClip{x0, y0, x1 - x0, y1 - y0};
    cairo_get_matrix(m_cr, &out.matrix);
    const cairo_matrix_t& m = out.matrix;
    AffineTransform toTarget{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    double margin = std::ceil(shadow.radius * 2) + 1;
    Rect area = toTarget.apply(userClip).offsetBy(-shadow.offset.width, -shadow.offset.height);
    if (bounds)
        area = area.intersection(toTarget.apply(*bounds).insetBy(-margin, -margin));
    out.area = area.insetBy(-margin, -margin).integral();
    out.matrix.x0 -= out.area.x();
    out.matrix.y0 -= out.area.y();
    double scaleY = 1;
    cairo_surface_get_device_scale(cairo_get_target(m_cr), &out.scale, &scaleY);
    return !out.area.isEmpty();
}

cairo_surface_t* Context::renderShadowMask(const Shadow& shadow, const ShadowArea& area, const std::function<void()>& draw)
{
    auto offscreen = Image::create(area.area.size, area.scale);
    if (!offscreen)
        return nullptr;
    {
        Context shadowContext(offscreen->surface());
        cairo_set_matrix(shadowContext.m_cr, &area.matrix);
        std::swap(m_cr, shadowContext.m_cr);
        State saved = m_state;
        m_state.alpha = 1;
        draw();
        m_state = saved;
        std::swap(m_cr, shadowContext.m_cr);
    }
    return blurredAlphaMask(offscreen->surface(), shadow.radius * area.scale / 2).release();
}

void Context::paintShadowMask(const Shadow& shadow, const ShadowArea& area, cairo_surface_t* mask)
{
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    setSource(shadow.color);
    cairo_mask_surface(m_cr, mask, area.area.x() + shadow.offset.width, area.area.y() + shadow.offset.height);
    cairo_restore(m_cr);
}

void Context::drawShadow(const Shadow& shadow, const std::function<void()>& draw, std::optional<Rect> bounds)
{
    ShadowArea area;
    if (shadow.color.isClear() || !shadowArea(shadow, bounds, area))
        return;
    if (SurfacePtr mask{renderShadowMask(shadow, area, draw)})
        paintShadowMask(shadow, area, mask.get());
}

void Context::drawRoundedRectShadow(const Shadow& shadow, const Rect& rect, double corner)
{
    ShadowArea area;
    if (shadow.color.isClear() || !shadowArea(shadow, rect, area))
        return;
    // The mask's pixels follow from the offscreen's size and scale, the shape's size, corner and
    // place in the offscreen, the transform's scale and turn, and the blur; the colour and the
    // offscreen's place on the target only paint it.
    const cairo_matrix_t& m = area.matrix;
    double x = m.xx * rect.x() + m.xy * rect.y() + m.x0, y = m.yx * rect.x() + m.yy * rect.y() + m.y0;
    ShadowMaskCache::Key key{area.area.size.width, area.area.size.height, area.scale, m.xx, m.yx, m.xy, m.yy, x, y,
                             rect.size.width, rect.size.height, corner, shadow.radius};
    auto& cache = ShadowMaskCache::shared();
    if (auto cached = cache.find(key)) {
        paintShadowMask(shadow, area, cached.get());
        return;
    }
    // Away from the corners and the offscreen's edges, every column of the mask is the same
    // (the shape's top and bottom are straight), and so is every row: the blur runs on the shape
    // with those middles cut short by whole pixels, and the cut middle is filled back with copies.
    MaskCut cut = middleCut(shadow.radius, area.scale, area.area.size.width, area.area.size.height, m, x, y, rect, corner);
    ShadowArea reduced = area;
    reduced.area.size.width -= cut.columns / area.scale;
    reduced.area.size.height -= cut.rows / area.scale;
    Rect shape = rect;
    shape.size.width -= cut.columns / (area.scale * m.xx);
    shape.size.height -= cut.rows / (area.scale * m.yy);
    SurfacePtr mask(renderShadowMask(shadow, reduced, [&] {
        Color fill = m_state.fill;
        m_state.fill = Color::black();
        fillRoundedRect(shape, corner);
        m_state.fill = fill;
    }));
    if (mask && (cut.columns > 0 || cut.rows > 0))
        mask = widenedMask(mask.get(), cut);
    if (!mask)
        return;
    ++cache.built;
    cache.insert(key, mask.get());
    paintShadowMask(shadow, area, mask.get());
}

void Context::drawText(const TextLayout& layout, const Rect& rect)
{
    layout.draw(*this, rect, m_state.fill.withAlpha(m_state.fill.alpha * m_state.alpha));
}

void Context::drawText(const std::string& text, const Font& font, const Rect& rect)
{
    TextLayout layout(text, font);
    layout.setMaximumSize(rect.size);
    drawText(layout, rect);
}

}
