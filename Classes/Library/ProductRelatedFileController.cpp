#include "Classes/Library/ProductRelatedFileController.h"

#include "Classes/Services/Language.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Label.h"

void ProductRelatedFileController::viewDidLoad()
{
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    lblTittle()->setText(Language::stringWithName("RELATEDMATERIALS"));
    double y = 70;
    for (const auto& file : m_libraryFileArray) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{40, y, 900, 30});
        label->setFont(gfx::Font::systemFont(18));
        label->setText(file->title.value_or(""));
        view()->addSubview(label);
        y += 40;
    }
}
