#include "signs/page_maths.h"

#include <gtest/gtest.h>

namespace {

TEST(PageMaths, PagesItemsAndPositions) {
    struct Case {
        float content, view;
        int items;
        int pages, screenMaxItems;
        float page0, page1, item0, item2;
        float under0, underMid;  // the page under −scrollMax and under −scrollMax / 2
    } const cases[] = {
        // narrower than the view: no pages; the positions sit at the left edge
        {200, 500, 4, 0, 10, 0, 0, 0, 0, 0, 0},
        // exactly the view: still no pages
        {500, 500, 5, 0, 5, 0, 0, 0, 200, 0, 0},
        // 2.5 views: 3 pages, page 0 shows the right end
        {1250, 500, 10, 3, 4, -750, 1250.0f / 3 - 750, -750, -500, 0, 1},
        // items of a fraction of a unit fit nowhere
        {900, 500, 1000, 2, 0, -400, 50, -400, -398.2f, 0, 0},
    };
    for (const Case& c : cases) {
        const PageMaths m{c.content, c.view, c.items};
        SCOPED_TRACE(testing::Message() << c.content << " over " << c.view);
        EXPECT_EQ(m.pagesCount(), c.pages);
        EXPECT_EQ(m.screenMaxItems(), c.screenMaxItems);
        if (c.pages > 0) {
            EXPECT_FLOAT_EQ(m.PageOffset(0, c.pages), c.page0);
            EXPECT_FLOAT_EQ(m.PageOffset(1, c.pages), c.page1);
            EXPECT_EQ(m.PageUnder(-m.scrollMax(), c.pages), c.under0);
            EXPECT_EQ(m.PageUnder(-m.scrollMax() / 2, c.pages), c.underMid);
            EXPECT_EQ(m.PageUnder(0, c.pages), c.pages - 1);
        }
        EXPECT_FLOAT_EQ(m.Clamp(m.ItemOffset(0)), c.item0);
        EXPECT_FLOAT_EQ(m.Clamp(m.ItemOffset(2)), std::min(c.item2, 0.0f));
    }
}

// A left-to-right row begins at the left end: every offset is the right-to-left one mirrored
// about the middle of the strip's travel.
TEST(PageMaths, ALeftToRightRowIsTheMirrorImage) {
    const PageMaths cases[] = {{1250, 500, 10}, {900, 500, 1000}, {200, 500, 4}, {500, 500, 5}};
    for (const PageMaths& rightToLeft : cases) {
        PageMaths leftToRight = rightToLeft;
        leftToRight.rightToLeft = false;
        SCOPED_TRACE(testing::Message() << rightToLeft.contentWidth);
        const float travel = -rightToLeft.scrollMax();
        const int pages = rightToLeft.pagesCount();
        for (int page = 0; page < pages; ++page)
            EXPECT_FLOAT_EQ(leftToRight.PageOffset(page, pages),
                            travel - rightToLeft.PageOffset(page, pages));
        for (int item : {0, 2, 5})
            EXPECT_FLOAT_EQ(leftToRight.Clamp(leftToRight.ItemOffset(item)),
                            rightToLeft.Clamp(travel - rightToLeft.ItemOffset(item)));
        for (float x : {0.f, travel / 2, travel})
            EXPECT_EQ(leftToRight.PageUnder(x, pages), rightToLeft.PageUnder(travel - x, pages));
    }
    PageMaths strip{1250, 500, 10, false};
    EXPECT_FLOAT_EQ(strip.PageOffset(0, 3), 0);  // the first page shows the left end
    EXPECT_FLOAT_EQ(strip.Clamp(strip.PageOffset(2, 3)), -750);
    EXPECT_EQ(strip.PageUnder(0, 3), 0);
}

TEST(PageMaths, OffsetsStayWithinTheStrip) {
    const PageMaths m{1250, 500, 10};
    EXPECT_FLOAT_EQ(m.Clamp(-5000), -750);
    EXPECT_FLOAT_EQ(m.Clamp(80), 0);
    EXPECT_FLOAT_EQ(m.Clamp(m.PageOffset(2, 3)), 0);  // the last page shows the left end
    EXPECT_EQ(m.PageUnder(-10000, 3), 0);
    EXPECT_EQ(m.PageUnder(10000, 3), 2);
}

}  // namespace
