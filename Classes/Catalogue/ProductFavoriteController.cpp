#include "Classes/Catalogue/ProductFavoriteController.h"

#include "Classes/Services/Language.h"

#include "Platform/UI/Label.h"

void ProductFavoriteController::viewDidLoad()
{
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    lblTittle()->setText(Language::stringWithName("FAVORITES"));
}
