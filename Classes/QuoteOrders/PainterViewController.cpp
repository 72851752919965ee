/*
 * Collects finger strokes into one image and hands over the part inside the canvas. A touch sets
 * the last point, each move adds a segment from there and advances it, and a touch that ends
 * without moving leaves a dot. The drawing lives only in the painter view's image, which is
 * replaced with each segment. Canvas, painter view and image share one coordinate system because
 * the painter view starts at the origin and the image has scale 1; touch positions and the final
 * crop rely on that.
 */
#include "Classes/QuoteOrders/PainterViewController.h"

#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/Touch.h"

PainterViewController::PainterViewController() = default;
PainterViewController::~PainterViewController() = default;

void PainterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::rgb255(214, 218, 224));
    root->setMultipleTouchEnabled(true);

    m_canvasView = std::make_shared<ui::View>(kCanvasFrame);
    m_canvasView->setBackgroundColor(gfx::Color::white());
    m_canvasView->layer()->setBorderWidth(1);
    m_canvasView->layer()->setBorderColor(gfx::Color::rgb255(150, 156, 166));
    m_canvasView->setMultipleTouchEnabled(true);
    root->addSubview(m_canvasView);

    // The drawing surface covers the whole screen from its origin; touches pass through it.
    m_painterView = std::make_shared<ui::ImageView>(root->bounds());
    m_painterView->setUserInteractionEnabled(false);
    root->addSubview(m_painterView);

    m_naviBar = std::make_shared<ui::NavigationBar>(gfx::Rect{0, 0, root->bounds().width(), ui::NavigationBar::kHeight});
    m_naviBar->setBackgroundImage(SkinManager::skinFromImageName("topbar-bg.png"));
    // The controller owns the buttons, so a strong pointer in their handlers would form a cycle
    // and keep both alive.
    std::weak_ptr<PainterViewController> weak = std::static_pointer_cast<PainterViewController>(sharedFromThis());
    m_btnCancel = std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock())
            self->cancelButtonTapped();
    });
    m_btnDone = std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock())
            self->doneButtonTapped();
    });
    root->addSubview(m_naviBar);
    showTexts();
}

// Used for the first display and for each language change; the item is shown again at the end so
// that the bar picks up the new titles.
void PainterViewController::showTexts()
{
    m_btnCancel->setTitle(Language::stringWithName("CANCEL"));
    m_btnDone->setTitle(Language::stringWithName("DONE"));
    navigationItem().setTitle(Language::stringWithName("ADDSIGNATURE"));
    navigationItem().setLeftBarButtonItem(m_btnCancel);
    navigationItem().setRightBarButtonItem(m_btnDone);
    m_naviBar->showItem(&navigationItem(), nullptr, {});
}

void PainterViewController::updateLanguage(BaseViewController&)
{
    // The bar is null before the view loads and after it unloads, and the buttons come and go with
    // it.
    if (m_naviBar)
        showTexts();
}

// Releasing the painter view drops the drawing too; a later load starts with an empty pad. The
// block is kept.
void PainterViewController::viewDidUnload()
{
    BaseViewController::viewDidUnload();
    m_naviBar.reset();
    m_btnCancel.reset();
    m_btnDone.reset();
    m_canvasView.reset();
    m_painterView.reset();
}

// Callers make sure that the list is not empty and the painter view exists. Only the first touch
// is followed.
gfx::Point PainterViewController::positionOf(const ui::TouchList& touches) const
{
    return touches.front()->locationInView(m_painterView);
}

void PainterViewController::touchesBegan(const ui::TouchList& touches, const ui::Event&)
{
    if (touches.empty() || !m_painterView)
        return;
    m_mouseMoved = false;
    m_lastPoint = positionOf(touches);
}

void PainterViewController::touchesMoved(const ui::TouchList& touches, const ui::Event&)
{
    if (touches.empty() || !m_painterView)
        return;
    m_mouseMoved = true;
    gfx::Point current = positionOf(touches);
    drawLineFromPoint(m_lastPoint, current);
    m_lastPoint = current;
}

void PainterViewController::touchesEnded(const ui::TouchList& touches, const ui::Event&)
{
    if (touches.empty() || !m_painterView)
        return;
    // A tap never produced a segment, so a line of zero length is stroked; its round caps leave a
    // dot 10 points wide.
    if (!m_mouseMoved)
        drawLineFromPoint(m_lastPoint, m_lastPoint);
}

void PainterViewController::touchesCancelled(const ui::TouchList&, const ui::Event&)
{
}

// Copies the previous drawing into a new image and strokes the segment on top. If no image can be
// created, the segment is skipped and the earlier drawing stays.
void PainterViewController::drawLineFromPoint(gfx::Point from, gfx::Point to)
{
    gfx::Rect frame = m_painterView->frame();
    auto canvas = gfx::Image::create(frame.size, 1);
    if (!canvas)
        return;
    {
        // The inner scope ends the drawing before the image is put on display.
        auto context = canvas->beginDrawing();
        if (auto previous = m_painterView->image())
            context->drawImage(*previous, frame);
        context->setLineCap(gfx::LineCap::Round);
        context->setLineWidth(kStrokeWidth);
        context->setStrokeColor(gfx::Color::black());
        context->strokeLine(from, to);
    }
    m_painterView->setImage(canvas);
}

std::shared_ptr<gfx::Image> PainterViewController::decompressedImage(const std::shared_ptr<gfx::Image>& image) const
{
    if (!image || !m_canvasView)
        return nullptr;
    // The canvas frame serves directly as the crop rectangle: a point drawn at (64, 76) ends up at
    // (0, 0) of the signature.
    return image->cropped(m_canvasView->frame());
}

void PainterViewController::doneButtonTapped()
{
    auto signature = decompressedImage(m_painterView ? m_painterView->image() : nullptr);
    // The block and signature are copied into the completion, so it needs nothing from the
    // controller, which may be gone by the time the screen has closed.
    Block block = m_block;
    dismissViewController(true, [block, signature] {
        if (block)
            block(signature, nullptr);
    });
}

void PainterViewController::cancelButtonTapped()
{
    // The block is not called, so its owner hears nothing of a cancelled signature.
    dismissViewController(true);
}
