#pragma once

#include "Database/Records/kalvoria_product_Entity.h"

#include "Platform/Graphics/Font.h"

#include <functional>
#include <optional>
#include <string>

// How one column of the inventory grid builds and fills its cells: the kind of view, its
// margins, size, font and alignment, and the value a product gives it (a text, or for image
// cells the path of the image file).
struct MultiColumnTableCellInfo {
    enum CellType { Label = 0, ImageButton = 1, TextButton = 2, HeaderLabel = 3 };
    enum Alignment { Left = 0, Centre = 1, Right = 2 };

    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    int cellType = Label;
    int alignment = Left;
    double cellWidth = 0;
    double cellHeight = 0;
    std::optional<gfx::Font> textFont;
    std::function<std::string(const kalvoria_product_Entity&)> message;

    double contentWidth() const { return cellWidth - leftMargin - rightMargin; }
    double contentHeight() const { return cellHeight - topMargin - bottomMargin; }
};
