#pragma once

#include "Classes/Common/BaseViewController.h"

#include "Platform/Graphics/Point.h"

#include <functional>
#include <memory>

namespace gfx {
class Image;
}
namespace ui {
class BarButtonItem;
class ImageView;
class NavigationBar;
class View;
}

// The signature pad: a modal full screen on which the customer signs with a finger. Each movement
// draws a round-capped black stroke 10 points wide into the pad image; DONE hands the part of the
// drawing inside the canvas to the block (nil when nothing was drawn), CANCEL closes without a
// result. The pad image view lies at the origin and covers the canvas, whose aspect is that of
// the order form's signature box; touches reach the pad through the responder chain.
class PainterViewController : public BaseViewController {
public:
    using Block = std::function<void(const std::shared_ptr<gfx::Image>& signature, const std::shared_ptr<void>& unused)>;

    static constexpr gfx::Rect kCanvasFrame{64, 76, 896, 616};
    static constexpr double kStrokeWidth = 10;

    PainterViewController();
    ~PainterViewController() override;

    void setBlock(Block block) { m_block = std::move(block); }

    void viewDidLoad() override;
    void viewDidUnload() override;
    void updateLanguage(BaseViewController& sender) override;

    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchList& touches, const ui::Event& event) override;

    void drawLineFromPoint(gfx::Point from, gfx::Point to);
    // The image cut to the canvas rectangle; null for null.
    std::shared_ptr<gfx::Image> decompressedImage(const std::shared_ptr<gfx::Image>& image) const;
    void cancelButtonTapped();
    void doneButtonTapped();

    std::shared_ptr<ui::NavigationBar> naviBar() const { return m_naviBar; }
    std::shared_ptr<ui::BarButtonItem> btnCancel() const { return m_btnCancel; }
    std::shared_ptr<ui::BarButtonItem> btnDone() const { return m_btnDone; }
    std::shared_ptr<ui::View> canvasView() const { return m_canvasView; }
    std::shared_ptr<ui::ImageView> painterView() const { return m_painterView; }

private:
    gfx::Point positionOf(const ui::TouchList& touches) const;
    void showTexts();

    std::shared_ptr<ui::NavigationBar> m_naviBar;
    std::shared_ptr<ui::BarButtonItem> m_btnCancel;
    std::shared_ptr<ui::BarButtonItem> m_btnDone;
    std::shared_ptr<ui::View> m_canvasView;
    std::shared_ptr<ui::ImageView> m_painterView;
    gfx::Point m_lastPoint;
    bool m_mouseMoved = false;
    Block m_block;
};
