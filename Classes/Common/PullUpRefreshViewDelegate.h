#pragma once

class PullUpRefreshView;

// Lays out the next page when the footer asks, then calls
// pullUpRefreshScrollViewDataSourceDidFinishedLoading on the footer.
class PullUpRefreshViewDelegate {
public:
    virtual ~PullUpRefreshViewDelegate() = default;
    virtual void pullUpRefreshViewDidTriggerRefresh(PullUpRefreshView& view) = 0;
};
