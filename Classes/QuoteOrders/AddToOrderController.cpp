/*
 * Builds the panel's controls, keeps the quantity purely as the text of the count field, and turns
 * a tap on the add button into one call to the delegate. Minus, plus and typing all rewrite that
 * text, and it is read back as a number when needed. The add tap checks attributes first, then the
 * text, then the range, and stops at the first failure. The product has to be set before the view
 * loads, because setting it does not refill the chooser; after loading, only a language change
 * reads the attributes again.
 */
#include "Classes/QuoteOrders/AddToOrderController.h"

#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/ValueConversion.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/TextField.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

constexpr gfx::Color kAccent = gfx::Color::rgb255(176, 48, 96);

// The quantity the field holds; the field only ever shows whole numbers.
int quantityOf(const ui::TextField& field)
{
    return core::ValueConversion::intValue(field.text());
}

}

AddToOrderController::AddToOrderController()
{
    setContentSizeForViewInPopover(kPopoverSize);
}

// Positions count left to right, then down, with steps of 198 and 78 points. Index 3 is column 1,
// row 1, so its frame starts at x 208, y 88. The steps have to match the chooser's own layout, or
// the flash lands beside the attribute it means.
gfx::Rect AddToOrderController::missingAttributeRect(size_t index)
{
    return {double(index % 2) * 198 + 10, double(index / 2) * 78 + 10, 180, 80};
}

void AddToOrderController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The button targets and the text delegate need a shared pointer to the controller, which a
    // constructor cannot give yet, so the controls are wired here.
    auto me = std::static_pointer_cast<AddToOrderController>(sharedFromThis());
    // Built at the small size; the masks carry everything along when the pop-over is larger.
    auto root = view();
    root->setFrame({{0, 0}, kPopoverSize});
    root->setBackgroundColor(gfx::Color::white());

    m_line = std::make_shared<ui::ImageView>(gfx::Rect{3, 177, 395, 1});
    m_line->setImage(BundleImage::named("productDetaildivideline.png"));
    m_line->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    root->addSubview(m_line);

    m_deleteBtn = std::make_shared<ui::Button>(gfx::Rect{24, 198, 28, 28});
    m_deleteBtn->setImage(SkinManager::skinFromImageName("icon-remove.png"), ui::StateNormal);
    m_deleteBtn->addTarget(me, &AddToOrderController::deleteCount, ui::TouchUpInside);
    // Keeps the distance to the bottom edge. In the 509 x 582 pop-over the 332 extra points of
    // height move this row from y 198 to y 530.
    m_deleteBtn->setAutoresizingMask(ui::FlexibleTopMargin);
    root->addSubview(m_deleteBtn);

    m_countTextField = std::make_shared<ui::TextField>(gfx::Rect{73, 198, 54, 30});
    m_countTextField->setTextAlignment(gfx::TextAlignment::Center);
    m_countTextField->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    m_countTextField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    m_countTextField->setBackground(SkinManager::skinFromImageName("input.png"));
    m_countTextField->setText("1");
    m_countTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    m_countTextField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    m_countTextField->setAutoresizingMask(ui::FlexibleTopMargin);
    root->addSubview(m_countTextField);

    m_addBtn = std::make_shared<ui::Button>(gfx::Rect{146, 198, 28, 28});
    m_addBtn->setImage(SkinManager::skinFromImageName("icon-add.png"), ui::StateNormal);
    m_addBtn->addTarget(me, &AddToOrderController::addCount, ui::TouchUpInside);
    m_addBtn->setAutoresizingMask(ui::FlexibleTopMargin);
    root->addSubview(m_addBtn);

    m_addToOrderBtn = std::make_shared<IconButton>(gfx::Rect{230, 198, 143, 34});
    m_addToOrderBtn->setIconType(IconButton::AddToOrder);
    PublicFunction::initializeToButtonHeight34(*m_addToOrderBtn);
    m_addToOrderBtn->addTarget(me, &AddToOrderController::addToOrderOKButtonClicked, ui::TouchUpInside);
    m_addToOrderBtn->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    root->addSubview(m_addToOrderBtn);

    m_attributeView = std::make_shared<ProductAttributeView>(gfx::Rect{24, 2, 354, 160});
    m_attributeView->setBackgroundColor(gfx::Color::clear());
    m_attributeView->setAttributeFont(gfx::Font::systemFont(17));
    m_attributeView->setAttributeColor(kAccent);
    m_attributeView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_attributeView);
    // Has to follow the creation of the chooser, since loading returns at once without one.
    loadAttributes();

    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void AddToOrderController::loadAttributes()
{
    if (!m_attributeView || !m_product)
        return;
    // Fresh records: a reload starts without any choice.
    auto attributes = DataAccessManager::sharedDataModel()->getProductAttributeByProductId(m_product->product_id);
    // An empty result is not handed over, so the chooser then keeps the list it had.
    if (!attributes.empty())
        m_attributeView->setAttributeAry(std::move(attributes));
}

void AddToOrderController::updateLanguage(BaseViewController& sender)
{
    BaseViewController::updateLanguage(sender);
    // Before the view has loaded the controls are still null, and viewDidLoad will fetch the texts
    // and attributes itself.
    if (!isViewLoaded())
        return;
    m_addToOrderBtn->reloadText();
    // Attribute names are read again, which drops the choices made so far; the typed quantity
    // stays.
    loadAttributes();
}

void AddToOrderController::deleteCount()
{
    int quantity = quantityOf(*m_countTextField);
    // Stops at 1: a 2 becomes 1, while 1 or anything lower is left as it is.
    if (quantity >= 2)
        m_countTextField->setText(std::to_string(quantity - 1));
}

void AddToOrderController::addCount()
{
    int quantity = quantityOf(*m_countTextField);
    // Guards against signed overflow only. The order cap is not applied here, so 1000000 still
    // becomes 1000001 and is refused when the add button is tapped.
    if (quantity < std::numeric_limits<int>::max())
        ++quantity;
    m_countTextField->setText(std::to_string(quantity));
}

bool AddToOrderController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange, const std::string& replacement)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // True for an empty replacement as well, so deleting passes straight through.
    if (std::all_of(replacement.begin(), replacement.end(), isDigit))
        return true;
    // Typed or pasted text keeps its digits only.
    std::string digits;
    std::copy_if(replacement.begin(), replacement.end(), std::back_inserter(digits), isDigit);
    if (!digits.empty())
        field.insertText(digits);
    // The digits have already been inserted above, so the field must not apply the raw text too.
    // Pasting "1a2" inserts "12" and refuses the original.
    return false;
}

bool AddToOrderController::textFieldShouldReturn(ui::TextField& field)
{
    (void)field.resignFirstResponder();
    return true;
}

void AddToOrderController::addToOrderOKButtonClicked()
{
    (void)m_countTextField->resignFirstResponder();
    // The position in this list is also the position in the chooser, which is what lets the
    // flashing frame find the attribute. Only the first missing one is reported per tap.
    const auto& attributes = m_attributeView->attributeAry();
    for (size_t i = 0; i < attributes.size(); ++i) {
        const auto& attribute = attributes[i];
        // An attribute without choices can never be chosen, so it asks for nothing.
        bool offersChoices = attribute && attribute->attributeList && !attribute->attributeList->empty();
        if (offersChoices && !attribute->attributeValue) {
            std::make_shared<UIToast>()->show(Language::stringWithName("CHOOSEATTRIBUTE"));
            m_missingAttributeFrame = PublicFunction::flashFrame(*view(), missingAttributeRect(i), kAccent);
            return;
        }
    }
    InputValidationError error;
    // Runs before the text is converted, so that text failing the numeric rule gets the
    // validator's own reason instead of being read as some number.
    if (!NumericInputValidator().validateInput(*m_countTextField, &error)) {
        alert(error.localizedFailureReason);
        return;
    }
    int quantity = quantityOf(*m_countTextField);
    // A typed 0 passes the numeric rule but orders nothing.
    if (quantity < 1) {
        alert(Language::stringWithName("PLEASEINPUTAPOSITIVENUMBER"));
        return;
    }
    if (quantity > kMaxQuantity) {
        // The capped value is only put in the field. Nothing is added until the user taps again,
        // so the change is seen first.
        m_countTextField->setText(std::to_string(kMaxQuantity));
        alert(Language::stringWithName("ORDEROVERMAX"));
        return;
    }
    auto listener = delegate();
    if (!listener || !m_product)
        return;
    // Written only after every check has passed, so a refused tap leaves the shared record
    // untouched. The delegate receives this same object, not a copy.
    m_product->attributes = m_attributeView->attributes();
    m_product->count = quantity;
    listener->addProductToOrderWithProduct(m_product);
}

void AddToOrderController::alert(const std::string& message)
{
    // The empty delegate means no one is told when the box is closed.
    auto box = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), message, std::weak_ptr<ui::AlertViewDelegate>{},
                                               Language::stringWithName("OK"));
    box->show();
}
