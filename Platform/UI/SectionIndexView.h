#pragma once

#include "Platform/UI/View.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

// The column of section index titles on a table's right edge; touching or dragging over a title
// picks it.
class SectionIndexView : public View {
public:
    SectionIndexView();

    void setTitles(std::vector<std::string> titles);
    const std::vector<std::string>& titles() const { return m_titles; }
    std::function<void(int index, const std::string& title)> onSelect;

    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    void pick(const Touch& touch);
    gfx::Rect titleRect(size_t index) const;

    std::vector<std::string> m_titles;
    int m_last = -1;
};

}
