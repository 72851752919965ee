#pragma once

#include "Platform/UI/View.h"

#include <memory>

namespace gfx {
class Image;
}
namespace ui {
class Button;
class ImageView;
class Label;
}

namespace media {

class MovieSeekSlider;

// The movie player's view: the current frame fitted into the area, and a control bar with play or
// pause, the elapsed time, a seek slider and the total time. A failure shows its text instead.
// The player wires the controls to itself.
class MoviePlayerView : public ui::View {
public:
    static constexpr double kBarHeight = 44;

    explicit MoviePlayerView(gfx::Rect frame);

    // The area, in pixels, that frames are drawn for.
    gfx::Size framePixelSize() const;
    void showFrame(const std::shared_ptr<gfx::Image>& frame);
    std::shared_ptr<gfx::Image> currentFrame() const;
    void showTimes(double position, double duration, bool playing);
    void showError(const std::string& text);

    std::shared_ptr<ui::Button> playButton() const { return m_play; }
    std::shared_ptr<MovieSeekSlider> slider() const { return m_slider; }
    std::shared_ptr<ui::Label> elapsedLabel() const { return m_elapsed; }
    std::shared_ptr<ui::Label> totalLabel() const { return m_total; }
    std::shared_ptr<ui::Label> errorLabel() const { return m_errorLabel; }

    void layoutSubviews() override;
    static std::string timeText(double seconds);

private:
    std::shared_ptr<ui::ImageView> m_frameView;
    std::shared_ptr<ui::View> m_bar;
    std::shared_ptr<ui::Button> m_play;
    std::shared_ptr<ui::Label> m_elapsed;
    std::shared_ptr<MovieSeekSlider> m_slider;
    std::shared_ptr<ui::Label> m_total;
    std::shared_ptr<ui::Label> m_errorLabel;
    double m_duration = 0;
};

}
