#pragma once

#include "Classes/Common/PullUpRefreshViewDelegate.h"
#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/View.h"

#include <memory>

namespace ui {
class ActivityIndicatorView;
class Label;
class ScrollView;
}

// The load-more strip under a paged grid. Its owner forwards every scroll of the grid; when the
// end of the laid-out content comes within 650 points of the top of the visible area, the footer
// turns to its loading look and asks its delegate (held weakly) for the next page. After the
// delegate reports the end of loading the footer looks idle at once but triggers again only one
// second later.
class PullUpRefreshView : public ui::View {
public:
    enum State { Normal = 0, Loading = 1 };
    static constexpr double kTriggerDistance = 650;
    static constexpr double kRearmDelay = 1.0;

    explicit PullUpRefreshView(gfx::Rect frame);
    ~PullUpRefreshView() override;

    std::weak_ptr<PullUpRefreshViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<PullUpRefreshViewDelegate> delegate) { m_delegate = std::move(delegate); }
    int state() const { return m_state; }
    void setState(int state);

    void pullUpRefreshScrollViewDidScroll(const ui::ScrollView* scrollView);
    void pullUpRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView* scrollView);
    void updateStatusText();

    const std::shared_ptr<ui::Label>& statusLabel() const { return m_statusLabel; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return m_activityView; }

private:
    void delaySetNormalstate();

    std::weak_ptr<PullUpRefreshViewDelegate> m_delegate;
    int m_state = Normal;
    std::shared_ptr<ui::Label> m_statusLabel;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityView;
    core::TimerHandle m_rearm;
};
