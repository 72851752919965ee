#pragma once

#include "Classes/Library/LibraryDetailCellDelegate.h"
#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"
#include "Database/Records/kalvoria_library_files_Entity.h"

#include "Platform/UI/View.h"

#include <memory>
#include <string>

class IconButton;
namespace ui {
class Button;
class ImageView;
class Label;
class ProgressView;
class TextView;
}

// The 320 x 220 tile of one library document: cover, title, info, issue date, a video's
// duration, description, the view/download button whose kind tells the document's state, a
// progress bar while it is fetched and, in edit mode, a delete button and a shake. Its owner
// decides the state and sets the parts; the tile reports its two buttons' taps and re-texts its
// labels when the language changes. It is made with make(), which registers it with the
// language manager.
class LibraryDetailCell : public ui::View, public LanguageManagerDelegate {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 220;
    static constexpr double kShakeAngle = 0.0174533;
    static constexpr double kShakeDuration = 0.2;

    static std::shared_ptr<LibraryDetailCell> make();
    LibraryDetailCell();

    // What every owner fills from the record before its own state tests: ids, names, texts,
    // the date and a video's duration.
    void fill(const kalvoria_library_files_Entity& file);
    // After a fetch: the button shown and enabled with that kind, the progress bar hidden; kind 0
    // titles it "DOWN" and empties the bar.
    void showFetchEnded(int kind);
    // While a fetch runs: the progress bar in place of the button.
    void showFetching();
    // The kind of a document on the device: PDF 4, video 3, anything else `otherKind`.
    static int presentKind(const std::string& type, int otherKind);

    int fileid() const { return m_fileid; }
    void setFileid(int id) { m_fileid = id; }
    const std::string& filename() const { return m_filename; }
    void setFilename(std::string name) { m_filename = std::move(name); }
    const std::string& strType() const { return m_strType; }
    void setStrType(std::string type) { m_strType = std::move(type); }
    const std::string& imagename() const { return m_imagename; }
    void setImagename(std::string name) { m_imagename = std::move(name); }
    bool durationVisiable() const { return m_durationVisiable; }
    void setDurationVisiable(bool visible);
    bool shaking() const { return m_shaking; }
    void setShaking(bool shaking);
    bool isDelete() const { return m_isDelete; }
    void setIsDelete(bool deleted) { m_isDelete = deleted; }
    void setDetailDelegate(std::weak_ptr<LibraryDetailCellDelegate> delegate) { m_detailDelegate = std::move(delegate); }

    void fileviewBtnClicked();
    void fileDelteBtnClicked();
    void notifiChangelanguage() override;

    const std::shared_ptr<ui::ImageView>& productImageView() const { return m_productImageView; }
    const std::shared_ptr<ui::Label>& catalogNameLabel() const { return m_catalogNameLabel; }
    const std::shared_ptr<ui::Label>& infoTitle() const { return m_infoTitle; }
    const std::shared_ptr<ui::Label>& infoLabel() const { return m_infoLabel; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<ui::Label>& dateContentLabel() const { return m_dateContentLabel; }
    const std::shared_ptr<ui::Label>& durationLabel() const { return m_durationLabel; }
    const std::shared_ptr<ui::Label>& durationContentLabel() const { return m_durationContentLabel; }
    const std::shared_ptr<ui::TextView>& descriptiontext() const { return m_descriptiontext; }
    const std::shared_ptr<IconButton>& fileviewBtn() const { return m_fileviewBtn; }
    const std::shared_ptr<ui::ProgressView>& downprogressview() const { return m_downprogressview; }
    const std::shared_ptr<ui::Button>& deleteFileBtn() const { return m_deleteFileBtn; }
    const std::shared_ptr<ui::ImageView>& devideImageView() const { return m_devideImageView; }

private:
    std::shared_ptr<ui::ImageView> m_productImageView;
    std::shared_ptr<ui::Label> m_catalogNameLabel;
    std::shared_ptr<ui::Label> m_infoTitle;
    std::shared_ptr<ui::Label> m_infoLabel;
    std::shared_ptr<ui::Label> m_dateLabel;
    std::shared_ptr<ui::Label> m_dateContentLabel;
    std::shared_ptr<ui::Label> m_durationLabel;
    std::shared_ptr<ui::Label> m_durationContentLabel;
    std::shared_ptr<ui::TextView> m_descriptiontext;
    std::shared_ptr<IconButton> m_fileviewBtn;
    std::shared_ptr<ui::ProgressView> m_downprogressview;
    std::shared_ptr<ui::Button> m_deleteFileBtn;
    std::shared_ptr<ui::ImageView> m_devideImageView;
    int m_fileid = 0;
    std::string m_filename;
    std::string m_strType;
    std::string m_imagename;
    bool m_durationVisiable = false;
    bool m_shaking = false;
    bool m_isDelete = false;
    std::weak_ptr<LibraryDetailCellDelegate> m_detailDelegate;
    LanguageObserverToken m_languageRegistration;
};
