/*
 * Callbacks through which a section header reports that its section was opened or closed; each
 * does nothing unless overridden.
 */
#pragma once

class SectionHeaderView;

class SectionHeaderViewDelegate {
public:
    virtual ~SectionHeaderViewDelegate() = default;
    virtual void sectionHeaderViewSectionOpened(SectionHeaderView&, int section) { (void)section; }
    virtual void sectionHeaderViewSectionClosed(SectionHeaderView&, int section) { (void)section; }
};
