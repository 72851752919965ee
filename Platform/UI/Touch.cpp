/*
 * Converts a touch's window positions when asked, so the result follows the view's geometry at the
 * time of the call.
 */
#include "Platform/UI/Touch.h"

#include "Platform/UI/View.h"

namespace ui {

gfx::Point Touch::locationInView(const std::shared_ptr<View>& view) const
{
    return view ? view->convertPointFrom(m_location, nullptr) : m_location;
}

gfx::Point Touch::previousLocationInView(const std::shared_ptr<View>& view) const
{
    return view ? view->convertPointFrom(m_previous, nullptr) : m_previous;
}

}
