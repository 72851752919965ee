/*
 * Composes the short and long description into one attributed text and shows it in an inner view
 * that is made on demand. The setters store the text and raise m_descIsDrity; getAttributedDesc
 * composes anew when the flag is up and otherwise returns the cached result. layoutSubviews asks
 * for that text once and then leaves the inner view alone, so descriptions should be set before
 * the first layout. updateLanguage discards both the view and the cached text.
 */
#include "Classes/Catalogue/ProductDescView.h"

#include "Classes/Catalogue/AttributedStringView.h"
#include "Classes/Catalogue/NODescriptionView.h"
#include "Classes/Catalogue/SimpleHtml.h"
#include "Core/Language.h"

#include "Platform/Graphics/TextLayout.h"

namespace {

gfx::Font headerFont()
{
    return gfx::Font::italicSystemFont(16);
}

gfx::Font bodyFont()
{
    return gfx::Font::systemFont(14);
}

}

ProductDescView::ProductDescView(gfx::Rect frame)
    : ui::ScrollView(frame)
{
    setBackgroundColor(gfx::Color::clear());
    makeHeaders();
}

void ProductDescView::makeHeaders()
{
    m_descriptionHeader = gfx::AttributedText(Language::stringWithName("DESCRIPTION") + ":\n", headerFont(), gfx::Color::gray());
    m_longDescriptionHeader = gfx::AttributedText("\n" + Language::stringWithName("DETAILS") + ":\n", headerFont(), gfx::Color::gray());
}

void ProductDescView::setShortDesc(std::optional<std::string> text)
{
    m_shortDesc = std::move(text);
    m_descIsDrity = true;
}

void ProductDescView::setLongDesc(std::optional<std::string> text)
{
    m_longDesc = std::move(text);
    m_descIsDrity = true;
}

gfx::AttributedText ProductDescView::getAttributedStringWithNormalString(const std::string& text) const
{
    // Shops' catalogues send their texts as simple HTML: shown formatted, never as markup.
    return SimpleHtml::attributedText(text, bodyFont(), gfx::Font::boldSystemFont(14), gfx::Font::italicSystemFont(14),
                                      gfx::Color::black());
}

// Until a setter or updateLanguage has raised the flag, this returns the empty optional.
// Afterwards it holds a text, which is itself empty when both descriptions are missing or blank,
// so callers have to test for both cases.
const std::optional<gfx::AttributedText>& ProductDescView::getAttributedDesc()
{
    if (!m_descIsDrity)
        return m_attributedDesc;
    m_descIsDrity = false;
    gfx::AttributedText text;
    if (m_shortDesc && !m_shortDesc->empty()) {
        text.append(m_descriptionHeader);
        text.append(getAttributedStringWithNormalString(*m_shortDesc));
        text.append(gfx::AttributedText("\n", bodyFont(), gfx::Color::black()));
    }
    if (m_longDesc && !m_longDesc->empty()) {
        text.append(m_longDescriptionHeader);
        text.append(getAttributedStringWithNormalString(*m_longDesc));
    }
    m_attributedDesc = std::move(text);
    return m_attributedDesc;
}

void ProductDescView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    // An existing inner view ends the pass here, so repeated layout passes neither measure the
    // text again nor stack up further views.
    if (m_contentView)
        return;
    setScrollEnabled(false);
    auto bounds = this->bounds();
    const auto& text = getAttributedDesc();
    if (text && !text->isEmpty()) {
        gfx::TextLayout layout(*text);
        layout.setLineBreakMode(gfx::LineBreakMode::WordWrap);
        layout.setNumberOfLines(0);
        layout.setMaximumSize({bounds.size.width - 4, 0});
        auto size = layout.measure();
        // Scrolling was switched off above and comes back only for a text taller than the block:
        // at a block height of 100, a measured height of 140 scrolls and one of 100 does not.
        if (size.height > bounds.size.height) {
            setScrollEnabled(true);
            setContentSize(size);
        }
        m_contentView = std::make_shared<AttributedStringView>(gfx::Rect{0, -3, size.width, size.height}, *text);
        m_contentView->setBackgroundColor(gfx::Color::clear());
    } else {
        m_contentView = NODescriptionView::create({2, 2, bounds.size.width - 4, bounds.size.height - 4});
    }
    addSubview(m_contentView);
}

void ProductDescView::updateLanguage()
{
    makeHeaders();
    if (m_contentView)
        m_contentView->removeFromSuperview();
    // With m_contentView empty, the requested layout pass builds the view again, using the new
    // headers or a new placeholder.
    m_contentView.reset();
    m_descIsDrity = true;
    setNeedsLayout();
    setNeedsDisplay();
}
