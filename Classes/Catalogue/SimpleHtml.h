#pragma once

#include "Platform/Graphics/AttributedText.h"

#include <string>

// The simple HTML that shops' catalogues put in product texts, turned into formatted text:
// paragraphs and line breaks, bold (b, strong) and italic (i, em) runs, bulleted and numbered
// lists, and the usual character entities. Any other tag shows as nothing (the contents of script
// and style not at all); whitespace collapses as a browser collapses it. A text without tags is
// not HTML and stays exactly as it is.
class SimpleHtml {
public:
    static bool looksLikeHtml(const std::string& text);
    static gfx::AttributedText attributedText(const std::string& text, const gfx::Font& regular, const gfx::Font& bold,
                                              const gfx::Font& italic, std::optional<gfx::Color> color);
    // The character an entity's name (without & and ;) stands for, as UTF-8; empty if unknown.
    static std::string entity(const std::string& name);
};
