#pragma once

#include "Classes/Common/BaseViewController.h"

#include <filesystem>
#include <memory>
#include <string>

namespace media {
class MoviePlayerController;
}
namespace ui {
class Button;
class ImageView;
class Label;
}

// Plays one library video over the whole screen: a whitened backdrop, a bar with the back button
// "VIDEOS" and the document's name, and the movie player in a framed area. Back releases the screen
// (the touches its views hold, the player) and posts "stopViewVideo", on which the opener takes the
// viewer away; an opener that takes it away otherwise releases it first.
class VideoViewController : public BaseViewController {
public:
    static constexpr const char* kStopViewVideo = "stopViewVideo";

    VideoViewController();
    ~VideoViewController() override;

    // Builds the screen and starts playback at once.
    void createWithFilename(const std::string& name, const std::filesystem::path& path);
    void btnbackClicked();
    // Lets go of the touches its views hold and stops and drops the player.
    void releaseScreen();
    void updateLanguage(BaseViewController& sender) override;

    std::shared_ptr<media::MoviePlayerController> moviePlayer() const { return m_moviePlayer; }
    std::shared_ptr<ui::Button> btnback() const { return m_btnback; }
    std::shared_ptr<ui::Label> lbtitle() const { return m_lbtitle; }

private:
    std::shared_ptr<ui::ImageView> m_backview;
    std::shared_ptr<ui::ImageView> m_topbarview;
    std::shared_ptr<ui::Button> m_btnback;
    std::shared_ptr<ui::Label> m_lbtitle;
    std::shared_ptr<media::MoviePlayerController> m_moviePlayer;
};
