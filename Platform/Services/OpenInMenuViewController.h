#pragma once

#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <vector>

namespace services {

// The open-in list: a title and one row per application; a tap opens the file in it.
class OpenInMenuViewController : public ui::ViewController {
public:
    static constexpr double kWidth = 280;
    static constexpr double kRowHeight = 44;

    OpenInMenuViewController(std::weak_ptr<DocumentInteractionController> owner, std::vector<OpenInApplication> applications);

    gfx::Size preferredSize() const;
    void viewDidLoad() override;

private:
    void choose(size_t index);

    std::weak_ptr<DocumentInteractionController> m_owner;
    std::vector<OpenInApplication> m_applications;
};

}
