#include "Classes/QuoteOrders/PDFRenderer.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Label.h"

void PDFRenderer::drawLabel(gfx::Context& context, const ui::Label& label)
{
    if (label.text().empty())
        return;
    gfx::Rect frame = label.frame();
    gfx::TextLayout layout(label.text(), label.font());
    layout.setAlignment(label.textAlignment());
    layout.setLineBreakMode(label.lineBreakMode());
    layout.setMaximumSize(frame.size);
    layout.draw(context, frame, context.fillColor());
}

void PDFRenderer::drawImage(gfx::Context& context, const gfx::Image& image, gfx::Rect rect)
{
    context.drawImage(image, rect);
}
