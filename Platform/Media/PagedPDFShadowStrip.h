#pragma once

#include "Platform/UI/View.h"

namespace media {

// A thin strip that draws a shadow fading upwards, laid just above the page bar.
class PagedPDFShadowStrip : public ui::View {
public:
    explicit PagedPDFShadowStrip(gfx::Rect frame);
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
};

}
