/*
 * Builds a document tile once, with fixed frames, and then only changes texts, kinds and
 * visibility. An owner makes it with make(), fills it from a record and sets the button to the
 * document's state; around a fetch it calls showFetching() and then showFetchEnded(), which swap
 * the button and the progress bar. Taps are passed on to a weakly held delegate, and the tile
 * itself neither fetches nor deletes anything.
 */
#include "Classes/Library/LibraryDetailCell.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/TextView.h"

namespace {

// An empty key leaves the label without text, for contents that are filled in later.
std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, gfx::Color color, const std::string& key = {})
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::systemFont(11));
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clear());
    if (!key.empty())
        label->setText(Language::stringWithName(key));
    return label;
}

}

std::shared_ptr<LibraryDetailCell> LibraryDetailCell::make()
{
    auto cell = std::make_shared<LibraryDetailCell>();
    // Registration needs a shared_ptr to the tile, which doesn't exist yet inside the constructor;
    // hence this second step. A tile constructed directly doesn't hear of language changes.
    cell->m_languageRegistration = LanguageManager::sharedInstance()->registerLanugageNotification(
        std::static_pointer_cast<LanguageManagerDelegate>(cell));
    return cell;
}

LibraryDetailCell::LibraryDetailCell()
{
    m_infoTitle = makeLabel({158, 68, 60, 22}, gfx::Color::black(), "INFO");
    m_infoLabel = makeLabel({190, 68, 80, 22}, gfx::Color::gray());
    m_productImageView = std::make_shared<ui::ImageView>(gfx::Rect{0, 5, 140, 200});
    m_productImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_catalogNameLabel = std::make_shared<ui::Label>(gfx::Rect{160, 30, 160, 40});
    m_catalogNameLabel->setFont(gfx::Font::named("Helvetica-Bold", 14));
    m_catalogNameLabel->setTextColor(gfx::Color::rgb255(139, 34, 82));
    m_catalogNameLabel->setBackgroundColor(gfx::Color::clear());
    m_catalogNameLabel->setNumberOfLines(0);
    m_dateLabel = makeLabel({158, 85, 60, 22}, gfx::Color::black(), "ISSUEDATE");
    m_dateContentLabel = makeLabel({220, 85, 100, 22}, gfx::Color::gray());
    m_durationLabel = makeLabel({158, 105, 60, 22}, gfx::Color::black());
    m_durationLabel->setText(Language::stringWithName("DURATION") + " ");
    m_durationContentLabel = makeLabel({220, 105, 70, 22}, gfx::Color::gray());
    m_descriptiontext = std::make_shared<ui::TextView>(gfx::Rect{150, 127, 160, 45});
    m_descriptiontext->setTextColor(gfx::Color::gray());
    m_descriptiontext->setFont(gfx::Font::systemFont(11));
    m_descriptiontext->setBackgroundColor(gfx::Color::clear());
    m_descriptiontext->setEditable(false);

    m_downprogressview = std::make_shared<ui::ProgressView>();
    m_downprogressview->setFrame({160, 205, 130, 25});
    m_downprogressview->setHidden(true);

    m_fileviewBtn = std::make_shared<IconButton>(gfx::Rect{160, 177, 130, 30});
    PublicFunction::initializeToButtonHeight30(*m_fileviewBtn);
    m_fileviewBtn->setTitle(Language::stringWithName("DOWN"), ui::StateNormal);
    m_fileviewBtn->setIconType(IconButton::None);
    // Captures the raw pointer because a shared one would make a cycle: the tile owns the button,
    // the button its handler, and the handler the tile.
    m_fileviewBtn->addAction(ui::TouchUpInside, [this](ui::Control&) { fileviewBtnClicked(); });

    m_deleteFileBtn = std::make_shared<ui::Button>(gfx::Rect{0, 5, 30, 30});
    m_deleteFileBtn->setImage(BundleImage::named("file-del.png"), ui::StateNormal);
    m_deleteFileBtn->setHidden(true);
    m_deleteFileBtn->addAction(ui::TouchUpInside, [this](ui::Control&) { fileDelteBtnClicked(); });

    m_devideImageView = std::make_shared<ui::ImageView>(gfx::Rect{316, 0, 1, 200});
    m_devideImageView->setImage(BundleImage::named("divideline.png"));

    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{
             m_infoTitle, m_infoLabel, m_productImageView, m_catalogNameLabel, m_dateLabel, m_dateContentLabel, m_durationLabel,
             m_durationContentLabel, m_descriptiontext, m_downprogressview, m_fileviewBtn, m_deleteFileBtn, m_devideImageView})
        addSubview(part);
    // The duration line stays hidden until fill() meets a video.
    setDurationVisiable(false);
}

// Unset texts become empty ones. The cover's name is only stored, no image is loaded, and the
// button and progress bar are left for the owner to set.
void LibraryDetailCell::fill(const kalvoria_library_files_Entity& file)
{
    m_fileid = file.id;
    m_strType = file.type.value_or("");
    m_imagename = file.cover_image.value_or("");
    m_infoLabel->setText(file.infoShow());
    m_catalogNameLabel->setText(file.title.value_or(""));
    m_filename = file.file_name.value_or("");
    // The type is compared exactly as spelled here, and again in presentKind(), so the two must
    // stay alike.
    if (m_strType == "VEDIO") {
        setDurationVisiable(true);
        m_durationContentLabel->setText(file.duration());
    }
    m_dateContentLabel->setText(PublicFunction::formatDate(file.date).value_or(""));
    m_descriptiontext->setText(file.description.value_or(""));
}

int LibraryDetailCell::presentKind(const std::string& type, int otherKind)
{
    if (type == "PDF")
        return IconButton::ViewFile;
    if (type == "VEDIO")
        return IconButton::Play;
    // The caller decides about other types: with otherKind 0 such a document gets the kind None,
    // which showFetchEnded() shows as still to be downloaded.
    return otherKind;
}

void LibraryDetailCell::showFetchEnded(int kind)
{
    m_fileviewBtn->setIconType(kind);
    if (kind == IconButton::None) {
        m_fileviewBtn->setTitle(Language::stringWithName("DOWN"), ui::StateNormal);
        // Emptied although it is about to be hidden, so that the next fetch doesn't start with the
        // old progress showing.
        m_downprogressview->setProgress(0);
    }
    m_downprogressview->setHidden(true);
    // Undoes showFetching(); without this call the button would stay hidden after a fetch.
    m_fileviewBtn->setHidden(false);
    m_fileviewBtn->setEnabled(true);
}

// Doesn't touch the bar's value; the owner moves it through downprogressview().
void LibraryDetailCell::showFetching()
{
    m_fileviewBtn->setHidden(true);
    m_downprogressview->setHidden(false);
}

// Flag and both labels change together, so durationVisiable() agrees with what is shown.
void LibraryDetailCell::setDurationVisiable(bool visible)
{
    m_durationVisiable = visible;
    m_durationLabel->setHidden(!visible);
    m_durationContentLabel->setHidden(!visible);
}

void LibraryDetailCell::setShaking(bool shaking)
{
    m_shaking = shaking;
    if (!shaking) {
        // Puts the tile upright again, whatever angle the swing had given it.
        setTransform(gfx::AffineTransform::identity());
        return;
    }
    // Swings to +1 degree and snaps back, for as long as edit mode lasts.
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::Linear;
    // In effect endless: 100,000,000 rounds of 0.2 s are 20,000,000 s, about 231 days.
    options.repeatCount = 100000000;
    ui::Animation::animate(kShakeDuration, 0, options, [this] { setTransform(gfx::AffineTransform::makeRotation(kShakeAngle)); });
}

void LibraryDetailCell::fileviewBtnClicked()
{
    // Once the owner is gone the lock gives null and the tap has no effect.
    if (auto delegate = m_detailDelegate.lock())
        delegate->didSelectedImage(*this);
}

// Only reports the tap; m_isDelete is left for the owner to set.
void LibraryDetailCell::fileDelteBtnClicked()
{
    if (auto delegate = m_detailDelegate.lock())
        delegate->didSelectedDeleteImage(*this);
}

// Renews the fixed captions and the button title. Texts that came from the record stay until the
// owner calls fill() again.
void LibraryDetailCell::notifiChangelanguage()
{
    m_infoTitle->setText(Language::stringWithName("INFO"));
    m_dateLabel->setText(Language::stringWithName("ISSUEDATE"));
    m_fileviewBtn->setTitle(Language::stringWithName("DOWN"), ui::StateNormal);
    m_fileviewBtn->reloadText();
    m_durationLabel->setText(Language::stringWithName("DURATION") + ":");
}
