/*
 * Builds the player's black view once and then shows what it is handed: a frame in the image view,
 * position and length in the control bar, or an error text over the picture area. The constructor
 * makes the subviews before it calls showTimes() and layoutSubviews(), because both use them
 * without a null check. No control gets an action here; the owner reaches them through the
 * accessors.
 */
#include "Platform/Media/MoviePlayerView.h"

#include "Platform/Media/MovieSeekSlider.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <cstdio>

namespace media {

MoviePlayerView::MoviePlayerView(gfx::Rect frame) : ui::View(frame)
{
    setBackgroundColor(gfx::Color::black());
    setClipsToBounds(true);
    m_frameView = std::make_shared<ui::ImageView>();
    m_frameView->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(m_frameView);

    m_bar = std::make_shared<ui::View>();
    m_bar->setBackgroundColor(gfx::Color(0, 0, 0, 0.6));
    addSubview(m_bar);
    m_play = std::make_shared<ui::Button>();
    m_play->setTitleColor(gfx::Color::white(), ui::StateNormal);
    m_play->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
    m_elapsed = std::make_shared<ui::Label>();
    m_total = std::make_shared<ui::Label>();
    for (const auto& label : {m_elapsed, m_total}) {
        label->setTextColor(gfx::Color::white());
        label->setFont(gfx::Font::systemFont(14));
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Center);
    }
    m_slider = std::make_shared<MovieSeekSlider>(gfx::Rect{});
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{m_play, m_elapsed, m_slider, m_total})
        m_bar->addSubview(view);

    m_errorLabel = std::make_shared<ui::Label>();
    m_errorLabel->setTextColor(gfx::Color::white());
    m_errorLabel->setBackgroundColor(gfx::Color::clear());
    m_errorLabel->setTextAlignment(ui::TextAlignment::Center);
    m_errorLabel->setNumberOfLines(0);
    m_errorLabel->setHidden(true);
    addSubview(m_errorLabel);
    showTimes(0, 0, false);
    layoutSubviews();
}

void MoviePlayerView::layoutSubviews()
{
    gfx::Rect area = bounds();
    m_frameView->setFrame({0, 0, area.width(), std::max(area.height() - kBarHeight, 0.0)});
    m_bar->setFrame({0, area.height() - kBarHeight, area.width(), kBarHeight});
    m_play->setFrame({6, 0, 44, kBarHeight});
    m_elapsed->setFrame({54, 0, 64, kBarHeight});
    // The slider takes what the fixed parts leave, 122 on the left and 72 on the right. In a width
    // of 400 it runs from 122 to 328 and the total label starts at 332. Below 194 its width stays
    // zero instead of going negative.
    m_slider->setFrame({122, 0, std::max(area.width() - 122 - 72, 0.0), kBarHeight});
    m_total->setFrame({area.width() - 68, 0, 64, kBarHeight});
    m_errorLabel->setFrame({20, 0, std::max(area.width() - 40, 0.0), std::max(area.height() - kBarHeight, 0.0)});
}

gfx::Size MoviePlayerView::framePixelSize() const
{
    // Outside a window the scale counts as 1. Bounds of 320 by 240 at scale 2 give 640 by 392,
    // since the bar's 44 comes off before scaling.
    double scale = window() ? window()->scale() : 1;
    gfx::Rect area = bounds();
    return {std::floor(area.width() * scale), std::floor(std::max(area.height() - kBarHeight, 0.0) * scale)};
}

void MoviePlayerView::showFrame(const std::shared_ptr<gfx::Image>& frame)
{
    m_frameView->setImage(frame);
}

std::shared_ptr<gfx::Image> MoviePlayerView::currentFrame() const
{
    return m_frameView->image();
}

std::string MoviePlayerView::timeText(double seconds)
{
    // Converting NaN or infinity to int is undefined, so both count as 0, as does a negative time.
    // Fractions are cut, not rounded: 59.9 gives "0:59" and 3725.9 gives "1:02:05".
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    int total = int(seconds);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%d:%02d", total / 60, total % 60);
    return text;
}

void MoviePlayerView::showTimes(double position, double duration, bool playing)
{
    m_duration = duration;
    // Pause shows two bars, play a triangle.
    m_play->setTitle(playing ? "\xE2\x9D\x9A\xE2\x9D\x9A" : "\xE2\x96\xB6", ui::StateNormal);
    m_elapsed->setText(timeText(position));
    m_total->setText(timeText(duration));
    // During a drag the knob follows the finger; setting it from the playback position would pull
    // it back. Otherwise 30 of 120 seconds gives 0.25, and a length of 0 gives 0 instead of a
    // division by zero.
    if (!m_slider->isTracking())
        m_slider->setValue(duration > 0 ? position / duration : 0);
}

void MoviePlayerView::showError(const std::string& text)
{
    // The label was added last, so it lies over the picture, and showFrame() does not hide it
    // again.
    m_errorLabel->setText(text);
    m_errorLabel->setHidden(false);
    m_frameView->setImage(nullptr);
}

}
