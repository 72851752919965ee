#include "Classes/Common/ScreenWarmUp.h"

#include "Classes/Common/SkinManager.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TimerHandle.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The faces that the screens draw their texts in.
constexpr std::pair<const char*, double> kFaces[] = {
    {".SystemFont", 17}, {".SystemFont", 16}, {".SystemFont", 14}, {".SystemFont", 15}, {".SystemFont", 12}, {".SystemFont", 11},
    {".SystemFont", 18}, {".SystemFont", 20}, {".SystemFont-Bold", 18}, {".SystemFont-Bold", 17}, {".SystemFont-Bold", 16},
    {".SystemFont-Bold", 14}, {".SystemFont-Bold", 15}, {".SystemFont-Bold", 12}, {".SystemFont-Bold", 13}, {".SystemFont-Bold", 20},
    {".SystemFont-Italic", 20}, {".SystemFont-Italic", 16}, {".SystemFont-Italic", 14}, {"Helvetica-Bold", 20}, {"Helvetica-Bold", 14},
    {"Helvetica-Bold", 16}, {"Helvetica-Bold", 15}, {"Helvetica-Bold", 18}, {"Helvetica", 14}, {"Arial", 14}, {"Arial", 13},
    {"Arial", 12}, {"Arial", 16}, {"Arial", 18}, {"Arial-BoldMT", 12}, {"Arial-BoldMT", 14}, {"Verdana-Italic", 20},
    {"Verdana-Italic", 18}, {"Copperplate", 15},
};

// The characters most texts are made of.
constexpr const char* kSample = "Sample 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ().,:;-/%$#&+";

// The faces that show names, which a client of two languages writes in Chinese as well: the
// search fields, the catalogue's tiles and search results and the customer list. Chinese text
// loads the face that draws it at that size, a few milliseconds more (a first search's frame
// otherwise): a step of its own each, after the others.
constexpr std::pair<const char*, double> kNameFaces[] = {
    {".SystemFont", 15}, {"Arial-BoldMT", 12}, {"Arial-BoldMT", 14}, {".SystemFont-Bold", 20}};
constexpr const char* kChineseSample = "办公椅 型号 书桌 台灯 文件柜 沙发 客户 公司";

// One step a frame, after the home screen has faded in.
constexpr double kStep = 1.0 / 60;
constexpr double kFirstStep = 0.3;

struct State {
    bool started = false;
    std::deque<std::pair<gfx::Font, const char*>> faces;
    std::vector<std::string> images;
    std::set<std::string> imagesAdded;
    core::TimerHandle tick;
};

// Never destroyed: a timer may still be set when the process ends.
State& state()
{
    static State* const instance = new State;
    return *instance;
}

void warmFace(const gfx::Font& face, const char* sample, double scale)
{
    gfx::TextLayout layout(sample, face);
    (void)layout.measure();
    auto image = gfx::Image::create({800, 40}, scale);
    if (auto context = image ? image->beginDrawing() : nullptr)
        layout.draw(*context, {0, 0, 800, 40}, gfx::Color::black());
}

void step()
{
    auto& s = state();
    if (s.faces.empty())
        return;
    warmFace(s.faces.front().first, s.faces.front().second, SkinManager::getUIScreenScaleFactor());
    s.faces.pop_front();
    if (!s.faces.empty())
        s.tick = core::RunLoop::main().after(kStep, [] { step(); });
}

void decodeImages()
{
    auto& s = state();
    if (s.images.empty())
        return;
    core::WorkQueue::shared()->submit(
        [names = std::exchange(s.images, {}), scale = SkinManager::getUIScreenScaleFactor()] {
            for (const auto& name : names)
                (void)SkinManager::skinFromImageName(name, scale);
        },
        [] { });
}

}

void ScreenWarmUp::addImages(std::initializer_list<const char*> names)
{
    auto& s = state();
    for (const char* name : names) {
        if (s.imagesAdded.insert(name).second)
            s.images.emplace_back(name);
    }
    if (s.started)
        decodeImages();
}

void ScreenWarmUp::start()
{
    auto& s = state();
    if (s.started)
        return;
    s.started = true;
    for (const auto& [name, size] : kFaces)
        s.faces.emplace_back(gfx::Font(name, size), kSample);
    for (const auto& [name, size] : kNameFaces)
        s.faces.emplace_back(gfx::Font(name, size), kChineseSample);
    decodeImages();
    s.tick = core::RunLoop::main().after(kFirstStep, [] { step(); });
}

bool ScreenWarmUp::isWarming()
{
    return !state().faces.empty();
}
