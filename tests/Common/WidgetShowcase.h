#pragma once

#include <memory>

namespace ui {
class TestDriver;
}

// A screen made of the shared widgets, for looking at them: a panel with its title bar, a link
// label, an icon button of each kind, a grid strip with its load-more footer, a toast and an open
// wait box, in the current interface language.
void buildWidgetShowcase(ui::TestDriver& driver);
