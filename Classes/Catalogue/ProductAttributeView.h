#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/product_attribute_cell_Entity.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Image;
}
namespace ui {
class Button;
class Control;
class TableView;
}

// The attribute chooser: for each attribute its name above a drop-down button, two to a row.
// A button opens a list of the attribute's choices under it; a choice is written into the
// attribute's record (shared with the caller) and onto the button. attributes() gives the chosen
// values as "name:value" pairs joined by ",".
//
// Rules:
// - setAttributeAry must come after the chooser is in its superview: the option list lives in a
//   full-screen button of the superview (parked off screen while closed) that closes the list
//   when tapped outside it.
// - Main thread only.
class ProductAttributeView : public ui::ScrollView {
public:
    static constexpr int kButtonTagBase = 5000;
    static constexpr double kRowPitch = 80;

    explicit ProductAttributeView(gfx::Rect frame);
    ~ProductAttributeView() override;

    void setAttributeAry(RecordList<product_attribute_cell_Entity> attributes);
    const RecordList<product_attribute_cell_Entity>& attributeAry() const { return m_attributeAry; }
    std::string attributes() const;
    void setAttributeValues(const RecordList<product_attribute_cell_Entity>& values);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    const gfx::Font& attributeFont() const { return m_attributeFont; }
    void setAttributeFont(const gfx::Font& font) { m_attributeFont = font; }
    gfx::Color attributeColor() const { return m_attributeColor; }
    void setAttributeColor(gfx::Color color) { m_attributeColor = color; }

    // The drop-down button's action, the choice of a row and a tap outside the open list.
    void cellClick(ui::Control& sender);
    void selectChoice(int row);
    void btnBGClicked();

    bool showList() const { return m_showList; }
    double tabheight() const { return m_tabheight; }
    int currentTag() const { return m_currentTag; }
    const std::vector<std::string>& currentArry() const { return m_currentArry; }
    const std::shared_ptr<ui::TableView>& attributeListView() const { return m_attributeListView; }
    const std::shared_ptr<ui::Button>& btnBG() const { return m_btnBG; }
    std::shared_ptr<ui::Button> buttonAt(int index) const;

private:
    struct Options;

    void reconstructAttributes();
    void closeList();

    std::shared_ptr<Options> m_options;
    RecordList<product_attribute_cell_Entity> m_attributeAry;
    gfx::Font m_attributeFont = gfx::Font::systemFont(17);
    gfx::Color m_attributeColor = gfx::Color::black();
    std::shared_ptr<ui::TableView> m_attributeListView;
    std::vector<std::string> m_currentArry;
    bool m_showList = false;
    double m_tabheight = 112;
    int m_currentTag = 0;
    std::shared_ptr<ui::Button> m_btnBG;
    std::shared_ptr<gfx::Image> m_bgImage;
    std::shared_ptr<gfx::Image> m_normalImage;
    std::shared_ptr<gfx::Image> m_selectedImage;
    double m_btnWidth = 150;
    double m_btnHeight = 27;
    double m_btnHorizontalIntervalWidth = 50;
    double m_btnVerticalIntervalWidth = 53;
    double m_arrowWidth = 24;
    double m_arrowOffsetY = 0;
    bool m_readOnly = false;
};
