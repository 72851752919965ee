/*
 * Draws a captioned button with a table that drops open beneath it, and keeps the view's own
 * height in step with the table's. A button tap runs dropdown(), which opens or closes by the
 * m_showList flag; a row tap arrives through Options at selectOption(), which copies the row's
 * text to the caption and closes. Options reads its rows straight from m_tableArray, so a change
 * to that array shows after a reload. The delegate is held weakly, and calls to it are skipped
 * once it is gone.
 */
#include "Classes/Catalogue/DropdownView.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <algorithm>

namespace {

constexpr double kRowHeight = 35;
constexpr double kClosedHeight = 35;

}

// The list's data source and delegate; owned by the drop-down, so its back pointer stays valid.
struct DropdownView::Options : ui::TableViewDataSource, ui::TableViewDelegate {
    explicit Options(DropdownView& owner) : view(owner) { }

    int numberOfRowsInSection(ui::TableView&, int) override { return int(view.m_tableArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
            // Added where the cell is created, so a reused cell does not collect a second
            // separator. At 34.5 with a height of 1 it straddles the lower edge of the 35-point
            // row.
            auto separator = std::make_shared<ui::ImageView>(gfx::Rect{0, 34.5, 105, 1});
            separator->setBackgroundColor(gfx::Color::clear());
            separator->setImage(SkinManager::skinFromImageName("viewseparateline.png"));
            cell->addSubview(separator);
            cell->setBackgroundColor(gfx::Color::clear());
        }
        auto label = cell->textLabel();
        label->setText(size_t(path.row) < view.m_tableArray.size() ? view.m_tableArray[size_t(path.row)] : "");
        label->setFont(gfx::Font::systemFont(14));
        label->setBackgroundColor(gfx::Color::clear());
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { view.selectOption(path.row); }

    DropdownView& view;
};

DropdownView::DropdownView(gfx::Rect frame)
    : ui::View({frame.origin.x, frame.origin.y, frame.size.width, 30})
    , m_options(std::make_shared<Options>(*this))
{
    double width = frame.size.width;
    // A frame height of 180 gives an open height of 160 and a list limit of 130; 240 gives 240 and
    // 210.
    m_frameHeight = frame.size.height < 200 ? 160 : frame.size.height;
    m_tabheight = m_frameHeight - 30;

    m_tv = std::make_shared<ui::TableView>(gfx::Rect{0, 30, width, 0});
    m_tv->setDataSource(m_options);
    m_tv->setDelegate(m_options);
    m_tv->setSeparatorColor(gfx::Color::lightGray());
    m_tv->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tv->setBackgroundColor(gfx::Color::clear());
    m_tv->setHidden(true);
    auto background = std::make_shared<ui::ImageView>(m_tv->frame());
    background->setImage(SkinManager::skinFromImageName("dropdownviewbg.png"));
    m_tv->setBackgroundView(background);
    addSubview(m_tv);

    m_selectbutton = std::make_shared<ui::Button>(gfx::Rect{0, 0, width, 34}, ui::ButtonType::Custom);
    PublicFunction::initializeToButtonHeight34(*m_selectbutton);
    m_selectbutton->addAction(ui::TouchUpInside, [this](ui::Control&) { dropdown(); });
    addSubview(m_selectbutton);

    m_lbbuttontext = std::make_shared<ui::Label>(gfx::Rect{10, 0, width - 40, 34});
    m_lbbuttontext->setTextAlignment(ui::TextAlignment::Center);
    m_lbbuttontext->setBackgroundColor(gfx::Color::clear());
    m_lbbuttontext->setTextColor(gfx::Color::white());
    m_lbbuttontext->setFont(gfx::Font::named("Helvetica-Bold", 14));
    // With interaction off, taps on the caption fall through to the button it lies on; the icon
    // below is treated alike.
    m_lbbuttontext->setUserInteractionEnabled(false);
    m_selectbutton->addSubview(m_lbbuttontext);

    m_imagedropdownicon = std::make_shared<ui::ImageView>(gfx::Rect{width - 26, 10, 15, 15});
    m_imagedropdownicon->setImage(BundleImage::named("leftarrow-r.png"));
    m_imagedropdownicon->setUserInteractionEnabled(false);
    m_selectbutton->addSubview(m_imagedropdownicon);
}

DropdownView::~DropdownView() = default;

void DropdownView::setHeights(double viewHeight, double listHeight)
{
    auto frame = this->frame();
    frame.size.height = viewHeight;
    setFrame(frame);
    auto list = m_tv->frame();
    list.size.height = listHeight;
    m_tv->setFrame(list);
}

void DropdownView::dropdown()
{
    if (!m_showList) {
        // Told before anything changes, so showList() is still false inside showBgView().
        if (auto delegate = m_delegate.lock())
            delegate->showBgView(*this);
        m_tv->reloadData();
        m_tv->setHidden(false);
        m_showList = true;
        // The list is set to zero height before the animation block begins, so the animation grows
        // it from nothing.
        setHeights(frame().size.height, 0);
        ui::Animation::beginAnimations("move");
        ui::Animation::setAnimationCurve(ui::AnimationCurve::Linear);
        // No taller than its rows: an empty row under the last would look like one more choice.
        double list = std::min(m_tabheight, kRowHeight * double(m_tableArray.size()));
        // With an open height of 160, 3 rows give a list of min(130, 105) = 105 and a view of 30 +
        // 105 = 135; 5 rows would need 175, so the list stops at 130 and the view at 160.
        setHeights(m_frameHeight - m_tabheight + list, list);
        ui::Animation::commitAnimations();
        return;
    }
    m_showList = false;
    m_tv->setHidden(true);
    setHeights(kClosedHeight, 0);
    if (auto delegate = m_delegate.lock())
        delegate->hiddenBgView(*this);
}

void DropdownView::selectOption(int row)
{
    // A row outside the array leaves the caption alone, yet the list still closes and the delegate
    // still receives that row number. This path reports through didSelectedOption() and does not
    // call hiddenBgView().
    if (row >= 0 && size_t(row) < m_tableArray.size())
        m_lbbuttontext->setText(m_tableArray[size_t(row)]);
    m_showList = false;
    m_tv->setHidden(true);
    setHeights(kClosedHeight, 0);
    if (auto delegate = m_delegate.lock())
        delegate->didSelectedOption(*this, row);
}
