/*
 * Lays out a full-screen video player in one call and takes it down again in a fixed order. The
 * back button first releases touches, editing and the player, then posts the notification that
 * tells the opener to remove the screen. The player pointer doubles as the state: once it is null,
 * later releases and the destructor leave playback alone.
 */
#include "Classes/Library/VideoViewController.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/MoviePlayerController.h"
#include "Platform/Media/MoviePlayerView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"

VideoViewController::VideoViewController() = default;

// Covers a viewer destroyed without releaseScreen(), which would have left the pointer null.
VideoViewController::~VideoViewController()
{
    if (m_moviePlayer)
        m_moviePlayer->stop();
}

// The viewer must already be owned by a shared_ptr, because the button's target comes from
// sharedFromThis().
void VideoViewController::createWithFilename(const std::string& name, const std::filesystem::path& path)
{
    auto root = view();
    root->setFrame({0, 0, 1024, 768});

    // Starting at -10 with a width of 1034 puts the right edge at 1024, the width of the root
    // view; the bar below does the same.
    m_backview = std::make_shared<ui::ImageView>(gfx::Rect{-10, 0, 1034, 768});
    m_backview->setBackgroundColor(gfx::Color::white(1, 0.85));
    m_topbarview = std::make_shared<ui::ImageView>(gfx::Rect{-10, 18, 1034, 47});
    m_topbarview->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_topbarview->setBackgroundColor(gfx::Color::white());
    m_topbarview->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    m_topbarview->setClipsToBounds(true);
    m_btnback = std::make_shared<ui::Button>(gfx::Rect{20, 25, 100, 34});
    PublicFunction::initializeToBackButtonHeight34(*m_btnback);
    m_btnback->setTitle(Language::stringWithName("VIDEOS"), ui::StateNormal);
    m_btnback->addTarget(std::static_pointer_cast<VideoViewController>(sharedFromThis()), &VideoViewController::btnbackClicked,
                         ui::TouchUpInside);
    // Centred on the screen: 312 plus half of 400 is 512, half of 1024.
    m_lbtitle = std::make_shared<ui::Label>(gfx::Rect{312, 17, 400, 48});
    m_lbtitle->setBackgroundColor(gfx::Color::clear());
    m_lbtitle->setTextAlignment(ui::TextAlignment::Center);
    m_lbtitle->setTextColor(gfx::Color::white());
    m_lbtitle->setText(name);
    auto frame = std::make_shared<ui::ImageView>(gfx::Rect{0, 67, 1024, 708});
    frame->setImage(BundleImage::named("video-bg.png"));

    m_moviePlayer = media::MoviePlayerController::make(path);
    auto player = m_moviePlayer->view();
    // Leaves 100 on either side, since 100 + 824 is 924 of 1024.
    player->setFrame({100, 170, 824, 470});
    player->setBackgroundColor(gfx::Color::lightGray());
    // Later subviews lie above earlier ones, so the backdrop comes first and the player last, over
    // the frame image.
    for (const auto& subview : std::initializer_list<std::shared_ptr<ui::View>>{m_backview, m_topbarview, m_btnback, m_lbtitle, frame,
                                                                                player})
        root->addSubview(subview);
}

void VideoViewController::btnbackClicked()
{
    // Must come before the post: an observer may take the viewer away during it, and by then the
    // player has to be stopped.
    releaseScreen();
    core::NotificationCenter::defaultCenter().post(kStopViewVideo);
}

void VideoViewController::releaseScreen()
{
    // Nothing of the viewer outlives it on screen: a finger still on its slider or player lets go,
    // and the player stops before its view goes.
    if (isViewLoaded()) {
        // The window is null while the view is not on screen, and then there are no touches to
        // cancel.
        if (auto* window = view()->window())
            window->cancelTouchesIn(*view());
        (void)view()->endEditing();
    }
    if (m_moviePlayer) {
        m_moviePlayer->stop();
        m_moviePlayer->view()->removeFromSuperview();
        // Makes a second call skip the player, as when the opener releases a viewer whose back
        // button was already pressed.
        m_moviePlayer.reset();
    }
}

void VideoViewController::updateLanguage(BaseViewController&)
{
    // The title label is left alone because it shows the document's name, not a translated text.
    if (m_btnback)
        m_btnback->setTitle(Language::stringWithName("VIDEOS"), ui::StateNormal);
}
