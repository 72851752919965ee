#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Shell/SettingsViewControllerDelegate.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <memory>

// The about page of the settings sheet: the application's icon, name and version and the maker's
// company and rights texts, centred in the sheet's width.
class AboutViewController : public BaseViewController {
public:
    AboutViewController();

    double viewWidth() const { return m_viewWidth; }
    void setViewWidth(double width) { m_viewWidth = width; }
    void setDelegate(const std::weak_ptr<SettingsViewControllerDelegate>& delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;
    void doneButtonTapped();
    // Escape closes the sheet as Done does.
    bool accessibilityPerformEscape() override;

    const std::shared_ptr<ui::ImageView>& iconView() const { return m_icon; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_name; }
    const std::shared_ptr<ui::Label>& versionCaption() const { return m_versionCaption; }
    const std::shared_ptr<ui::Label>& versionLabel() const { return m_version; }
    const std::shared_ptr<ui::Label>& companyLabel() const { return m_company; }
    const std::shared_ptr<ui::Label>& rightsLabel() const { return m_rights; }

private:
    double m_viewWidth = 540;
    std::weak_ptr<SettingsViewControllerDelegate> m_delegate;
    std::shared_ptr<ui::ImageView> m_icon;
    std::shared_ptr<ui::Label> m_name;
    std::shared_ptr<ui::Label> m_versionCaption;
    std::shared_ptr<ui::Label> m_version;
    std::shared_ptr<ui::Label> m_company;
    std::shared_ptr<ui::Label> m_rights;
};
