#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/PopControllerDelegate.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}

// Base of the full-screen panels: a skinned 1024 x 44 title bar with a centred title and a "CLOSE"
// button that asks the delegate (held weakly) to close the panel.
class PopBaseController : public BaseViewController {
public:
    using BaseViewController::BaseViewController;
    using BaseViewController::updateLanguage;

    void viewDidLoad() override;
    void close();
    // Sets the "CLOSE" title again; subclasses call it from their updateLanguage(sender).
    void updateLanguage();

    std::weak_ptr<PopControllerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<PopControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ui::ImageView>& titlebar() const { return m_titlebar; }
    const std::shared_ptr<ui::Label>& lblTittle() const { return m_lblTittle; }
    const std::shared_ptr<ui::Button>& btnClose() const { return m_btnClose; }

private:
    std::shared_ptr<ui::ImageView> m_titlebar;
    std::shared_ptr<ui::Label> m_lblTittle;
    std::shared_ptr<ui::Button> m_btnClose;
    std::weak_ptr<PopControllerDelegate> m_delegate;
};
