#include "Classes/Catalogue/ProductCompareController.h"

#include "Classes/Services/Language.h"

#include "Platform/UI/Label.h"

void ProductCompareController::viewDidLoad()
{
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    lblTittle()->setText(Language::stringWithName("PRODUCTCOMPARISON"));
}
