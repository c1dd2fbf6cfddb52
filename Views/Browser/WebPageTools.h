#pragma once

// The toolbar's engine actions on Qt WebEngine pages: the inspector and the
// wipe of a page's store. A page of another engine (a test's) gets nothing.

#include "Browser/BrowserPageTools.h"
#include "Browser/PageInspector.h"

class WebPageTools final : public BrowserPageTools
{
public:
    WebPageTools() = default;
    ~WebPageTools() override = default;

    void inspect(BrowserTab &tab) override;
    QCoro::Task<void> wipeData(QPointer<BrowserTab> tab) override;

    PageInspector &inspector() { return m_inspector; }

private:
    PageInspector m_inspector;
};
