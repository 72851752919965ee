#pragma once

#include "Classes/Catalogue/DropdownViewDelegate.h"

#include "Platform/UI/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}

// A button that opens an animated list of options below it. The view is 30 points high while
// closed (35 once closed after opening) and frameHeight while open; the height given at creation
// only chooses the open height (160 below 200). The owner fills tableArray.
class DropdownView : public ui::View {
public:
    explicit DropdownView(gfx::Rect frame);
    ~DropdownView() override;

    // Opens the list when closed, closes it when open.
    void dropdown();

    bool showList() const { return m_showList; }
    void setShowList(bool show) { m_showList = show; }
    std::vector<std::string>& tableArray() { return m_tableArray; }
    double frameHeight() const { return m_frameHeight; }
    double tabheight() const { return m_tabheight; }
    const std::shared_ptr<ui::Button>& selectbutton() const { return m_selectbutton; }
    const std::shared_ptr<ui::Label>& lbbuttontext() const { return m_lbbuttontext; }
    const std::shared_ptr<ui::ImageView>& imagedropdownicon() const { return m_imagedropdownicon; }
    const std::shared_ptr<ui::TableView>& tv() const { return m_tv; }
    void setDelegate(std::weak_ptr<DropdownViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<DropdownViewDelegate> delegate() const { return m_delegate.lock(); }

    // The option list's row tap.
    void selectOption(int row);

private:
    struct Options;

    void setHeights(double viewHeight, double listHeight);

    std::shared_ptr<Options> m_options;
    std::shared_ptr<ui::Button> m_selectbutton;
    std::shared_ptr<ui::Label> m_lbbuttontext;
    std::shared_ptr<ui::ImageView> m_imagedropdownicon;
    std::shared_ptr<ui::TableView> m_tv;
    std::vector<std::string> m_tableArray;
    bool m_showList = false;
    double m_frameHeight = 160;
    double m_tabheight = 130;
    std::weak_ptr<DropdownViewDelegate> m_delegate;
};
