#pragma once

#include "Platform/Graphics/AttributedText.h"
#include "Platform/UI/ScrollView.h"

#include <memory>
#include <optional>
#include <string>

// The scrolling description block: the short and the long description under grey italic headers
// ("DESCRIPTION", "DETAILS"), or a placeholder when the product has neither. The inner view is
// built when the block is first laid out and again only after updateLanguage; a text taller than
// the block scrolls.
class ProductDescView : public ui::ScrollView {
public:
    explicit ProductDescView(gfx::Rect frame);

    const std::optional<std::string>& shortDesc() const { return m_shortDesc; }
    void setShortDesc(std::optional<std::string> text);
    const std::optional<std::string>& longDesc() const { return m_longDesc; }
    void setLongDesc(std::optional<std::string> text);
    // The composed text, built again when a description or the language changed; none while
    // neither description was ever set.
    const std::optional<gfx::AttributedText>& getAttributedDesc();
    gfx::AttributedText getAttributedStringWithNormalString(const std::string& text) const;
    void updateLanguage();

    const std::shared_ptr<ui::View>& contentView() const { return m_contentView; }
    void layoutSubviews() override;

private:
    void makeHeaders();

    bool m_descIsDrity = false;
    std::optional<gfx::AttributedText> m_attributedDesc;
    gfx::AttributedText m_descriptionHeader;
    gfx::AttributedText m_longDescriptionHeader;
    std::shared_ptr<ui::View> m_contentView;
    std::optional<std::string> m_longDesc;
    std::optional<std::string> m_shortDesc;
};
