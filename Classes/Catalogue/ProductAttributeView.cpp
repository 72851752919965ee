/*
 * Lays out a label and a drop-down button per attribute and shares one option list among all of
 * them. A tap on a button goes to cellClick, which notes the button's tag, splits that attribute's
 * comma list into m_currentArry and unrolls the list; the table then reads its rows from
 * m_currentArry. Choosing a row goes to selectChoice, which uses the noted tag to find the record
 * and the button, and ends in closeList. The tag is thus the link between a button and its index
 * in m_attributeAry, so the two must be rebuilt together.
 */
#include "Classes/Catalogue/ProductAttributeView.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"
#include "Database/Records/CommaList.h"

#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <algorithm>

namespace {

// Starts at x 1024, just past the right edge of a screen 1024 wide, so the closed cover neither
// shows nor takes taps.
constexpr gfx::Rect kParked{1024, 0, 1024, 786};
constexpr double kChoiceHeight = 34;

}

// The option list's data source and delegate, owned by the chooser.
struct ProductAttributeView::Options : ui::TableViewDataSource, ui::TableViewDelegate {
    // The reference is plain, not owning: a shared pointer back to the chooser would make a cycle,
    // as the chooser owns this object.
    explicit Options(ProductAttributeView& owner) : view(owner) { }

    int numberOfRowsInSection(ui::TableView&, int) override { return int(view.m_currentArry.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
            // The separator is added only to a new cell. A reused cell already has one, and adding
            // it further down would stack another at each reuse.
            auto separator = std::make_shared<ui::ImageView>(gfx::Rect{0, 34.5, view.m_btnWidth, 1});
            separator->setBackgroundColor(gfx::Color::white());
            separator->setImage(SkinManager::skinFromImageName("viewseparateline.png"));
            cell->addSubview(separator);
        }
        cell->textLabel()->setText(view.m_currentArry[size_t(path.row)]);
        cell->textLabel()->setFont(gfx::Font::systemFont(14));
        cell->textLabel()->setBackgroundColor(gfx::Color::clear());
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kChoiceHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { view.selectChoice(path.row); }

    ProductAttributeView& view;
};

ProductAttributeView::ProductAttributeView(gfx::Rect frame)
    : ui::ScrollView(frame)
    , m_options(std::make_shared<Options>(*this))
{
    m_attributeListView = std::make_shared<ui::TableView>(gfx::Rect{frame.origin.x, frame.origin.y, 150, 0});
    m_attributeListView->setDataSource(m_options);
    m_attributeListView->setDelegate(m_options);
    m_attributeListView->setBackgroundColor(gfx::Color::clear());
    m_attributeListView->setSeparatorColor(gfx::Color::lightGray());
    m_attributeListView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{-5, 0, 150, 0});
    background->setImage(SkinManager::skinFromImageName("dropdownviewbg.png"));
    m_attributeListView->setBackgroundView(background);
    m_btnBG = std::make_shared<ui::Button>(kParked, ui::ButtonType::Custom);
    m_bgImage = BundleImage::named("select-bar.png");
    m_normalImage = BundleImage::named("select-off.png");
    m_selectedImage = BundleImage::named("select-on.png");
}

ProductAttributeView::~ProductAttributeView()
{
    // The cover is a child of the superview, not of the chooser, so it would stay on screen after
    // the chooser is gone unless it is taken out here.
    if (m_btnBG)
        m_btnBG->removeFromSuperview();
}

std::shared_ptr<ui::Button> ProductAttributeView::buttonAt(int index) const
{
    // Looks buttons up by tag rather than by position, since the subviews also hold the labels. An
    // index with no button gives null, which callers must check.
    for (const auto& view : subviews()) {
        if (view->tag() == kButtonTagBase + index)
            return std::dynamic_pointer_cast<ui::Button>(view);
    }
    return nullptr;
}

void ProductAttributeView::setAttributeAry(RecordList<product_attribute_cell_Entity> attributes)
{
    auto parent = superview();
    // The cover is wired up once per superview. Setting new attributes in the same superview skips
    // this, and a move to another one first clears the old action so that a tap does not close the
    // list twice.
    if (parent && m_btnBG->superview() != parent) {
        // The action is held by a button that the superview also owns, so it must not keep the
        // chooser alive.
        std::weak_ptr<ProductAttributeView> weak = std::static_pointer_cast<ProductAttributeView>(sharedFromThis());
        m_btnBG->removeAllActions();
        m_btnBG->addAction(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto chooser = weak.lock())
                chooser->btnBGClicked();
        });
        parent->addSubview(m_btnBG);
        m_btnBG->addSubview(m_attributeListView);
        m_btnBG->setFrame(kParked);
    }
    m_attributeAry = std::move(attributes);
    reconstructAttributes();
}

void ProductAttributeView::reconstructAttributes()
{
    m_attributeListView->setFrame({});
    // Works on a copy because removeFromSuperview changes the list being walked. Only buttons and
    // labels are taken out, so other subviews of the scroll view stay.
    for (const auto& view : std::vector(subviews())) {
        if (std::dynamic_pointer_cast<ui::Button>(view) || std::dynamic_pointer_cast<ui::Label>(view))
            view->removeFromSuperview();
    }
    // Stays empty while there is no superview, and the buttons built then do nothing when tapped.
    std::weak_ptr<ProductAttributeView> weak;
    if (superview())
        weak = std::static_pointer_cast<ProductAttributeView>(sharedFromThis());
    for (size_t i = 0; i < m_attributeAry.size(); ++i) {
        // Even indexes go left, odd ones right. Index 3 is column 1 of row 1: x is 150 + 50 = 200
        // and y is 80, so its label starts at 90 and its button at 125.
        double x = double(i % 2) * (m_btnWidth + m_btnHorizontalIntervalWidth);
        double y = double(i / 2) * kRowPitch;
        auto label = std::make_shared<ui::Label>(gfx::Rect{x, y + 10, m_btnWidth, m_btnHeight});
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextColor(gfx::Color::rgb255(70, 70, 70));
        label->setFont(gfx::Font::boldSystemFont(16));
        label->setText(m_attributeAry[i]->fieldName.value_or(""));
        addSubview(label);

        auto button = std::make_shared<ui::Button>(gfx::Rect{x, y + 45, m_btnWidth, m_btnHeight}, ui::ButtonType::Custom);
        button->setTag(kButtonTagBase + int(i));
        button->setEnabled(!m_readOnly);
        button->setBackgroundImage(m_bgImage, ui::StateNormal);
        button->setBackgroundImage(m_bgImage, ui::StateHighlighted);
        button->setImage(m_normalImage, ui::StateNormal);
        button->setImage(m_normalImage, ui::StateHighlighted);
        button->setImage(m_selectedImage, ui::StateSelected);
        // The left inset of 150 - 24 = 126 pushes the arrow to the right end of the button; the
        // title's negative inset below takes back the width that the arrow image would occupy to
        // its left.
        button->setImageEdgeInsets({m_arrowOffsetY, m_btnWidth - m_arrowWidth, 0, 0});
        button->setTitle(Language::stringWithName("PLEASESELECT"), ui::StateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(16));
        button->setTitleColor(gfx::Color::gray(), ui::StateNormal);
        button->setTitleEdgeInsets({0, -m_arrowWidth, 0, 20});
        button->addAction(ui::TouchUpInside, [weak](ui::Control& sender) {
            if (auto chooser = weak.lock())
                chooser->cellClick(sender);
        });
        addSubview(button);
    }
    // Rounds up so that an odd last attribute gets its own row: three attributes make 2 rows and a
    // content height of 160.
    size_t rows = (m_attributeAry.size() + 1) / 2;
    setContentSize({frame().size.width, double(rows) * kRowPitch});
}

void ProductAttributeView::cellClick(ui::Control& sender)
{
    // Covering the whole screen is what lets a tap anywhere outside the list reach btnBGClicked.
    m_btnBG->setFrame({0, 0, 1024, 786});
    m_currentTag = sender.tag();
    // A tag below kButtonTagBase turns into a huge unsigned index, so the single bounds check
    // below also catches it.
    size_t index = size_t(sender.tag() - kButtonTagBase);
    const auto& list = index < m_attributeAry.size() ? m_attributeAry[index]->attributeList : std::nullopt;
    if (!list) {
        m_showList = false;
        sender.setSelected(false);
        auto frame = m_attributeListView->frame();
        frame.size.height = 0;
        m_attributeListView->setFrame(frame);
        return;
    }
    sender.setSelected(true);
    // Must come before reloadData, since the table's row count and texts are read from this array.
    m_currentArry = comma_list::split(*list);
    m_attributeListView->reloadData();
    if (auto parent = m_btnBG->superview())
        parent->bringSubviewToFront(m_btnBG);
    m_btnBG->bringSubviewToFront(m_attributeListView);
    m_showList = true;
    auto button = sender.frame();
    // The button's frame is in scroll content coordinates, the list's in those of the cover, which
    // now starts at the superview's origin. Adding the chooser's origin and taking off the scroll
    // offset converts between them; the 1 makes the list overlap the button's lower edge. With
    // button y 125, chooser y 300 and offset 80, the list starts at 125 + 27 + 300 - 1 - 80 = 371.
    gfx::Rect list0{button.origin.x + frame().origin.x, button.origin.y + m_btnHeight + frame().origin.y - 1 - contentOffset().y,
                    m_btnWidth, 0};
    // The list is placed at height 0 before the animation begins, so that only its height moves
    // and it unrolls from under the button.
    m_attributeListView->setFrame(list0);
    // A short list ends under its last choice: no empty framed box below it.
    double height = std::min(m_tabheight, double(m_currentArry.size()) * kChoiceHeight);
    // Two choices give a height of 68; four would need 136 and are held to 112, the rest being
    // reached by scrolling. The backdrop takes the final height at once, outside the animation.
    if (auto background = m_attributeListView->backgroundView())
        background->setFrame({-5, 0, m_btnWidth, height});
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::Linear);
    list0.size.height = height;
    m_attributeListView->setFrame(list0);
    ui::Animation::commitAnimations();
}

void ProductAttributeView::closeList()
{
    m_showList = false;
    // The button may be missing if the attributes were rebuilt since the list was opened, hence
    // the check.
    if (auto button = buttonAt(m_currentTag - kButtonTagBase))
        button->setSelected(false);
    auto frame = m_attributeListView->frame();
    frame.size.height = 0;
    m_attributeListView->setFrame(frame);
    m_btnBG->setFrame(kParked);
}

void ProductAttributeView::selectChoice(int row)
{
    size_t index = size_t(m_currentTag - kButtonTagBase);
    // All three checks guard against a tag or row that no longer fits the current arrays; in that
    // case nothing is written, but the list still closes.
    if (auto button = buttonAt(int(index)); button && index < m_attributeAry.size() && size_t(row) < m_currentArry.size()) {
        // The record is shared, so the caller sees the choice immediately, and attributes() reads
        // it from there rather than from the button's title.
        m_attributeAry[index]->attributeValue = m_currentArry[size_t(row)];
        button->setTitle(m_currentArry[size_t(row)], ui::StateNormal);
        button->setTitleColor(m_attributeColor, ui::StateNormal);
    }
    closeList();
}

void ProductAttributeView::btnBGClicked()
{
    closeList();
}

// Attributes without a value are left out. Two chosen values give "Size:L,Colour:Red"; the comma
// after the last pair is cut off, and the empty check is needed because pop_back on an empty
// string is undefined.
std::string ProductAttributeView::attributes() const
{
    std::string text;
    for (const auto& attribute : m_attributeAry) {
        if (attribute->attributeValue && !attribute->attributeValue->empty())
            text += attribute->fieldName.value_or("") + ":" + *attribute->attributeValue + ",";
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

// Call after setAttributeAry, as only attributes already present are filled. Matching is by field
// name, not position, and every attribute with that name takes the value. Null records and empty
// values are skipped, so they never clear an earlier choice. The value is not compared with the
// attribute's list of choices.
void ProductAttributeView::setAttributeValues(const RecordList<product_attribute_cell_Entity>& values)
{
    for (const auto& given : values) {
        if (!given || !given->attributeValue || given->attributeValue->empty())
            continue;
        for (size_t j = 0; j < m_attributeAry.size(); ++j) {
            if (m_attributeAry[j]->fieldName != given->fieldName)
                continue;
            m_attributeAry[j]->attributeValue = given->attributeValue;
            if (auto button = buttonAt(int(j))) {
                button->setTitle(*given->attributeValue, ui::StateNormal);
                button->setTitleColor(m_attributeColor, ui::StateNormal);
            }
        }
    }
}

void ProductAttributeView::setReadOnly(bool readOnly)
{
    // Kept as well as applied, because reconstructAttributes reads it when it builds new buttons;
    // the call therefore works before or after setAttributeAry.
    m_readOnly = readOnly;
    for (const auto& view : subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
            button->setEnabled(!readOnly);
    }
}
