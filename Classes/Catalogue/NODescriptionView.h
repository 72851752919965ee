#pragma once

#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"

#include "Platform/UI/View.h"

#include <memory>

namespace ui {
class Label;
}

// The description block's placeholder when a product has no description: "NODESCRIPTION" in a
// script face, larger in Chinese. Follows the language for its whole life.
class NODescriptionView : public ui::View, public LanguageManagerDelegate {
public:
    static std::shared_ptr<NODescriptionView> create(gfx::Rect frame);
    explicit NODescriptionView(gfx::Rect frame);

    void notifiChangelanguage() override;
    const std::shared_ptr<ui::Label>& noDescriptionLabel() const { return m_noDescriptionLabel; }

private:
    std::shared_ptr<ui::Label> m_noDescriptionLabel;
    LanguageObserverToken m_languageToken;
};
