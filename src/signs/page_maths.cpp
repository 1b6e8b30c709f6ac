/*
 * Derives page counts, offsets and the page under an offset from the three sizes alone, returning
 * 0 where there is nothing to divide by.
 */
#include "signs/page_maths.h"

#include <algorithm>
#include <cmath>

int PageMaths::screenMaxItems() const {
    // Both widths lose their fraction before the division: a view of 500 over items of 125.9 gives
    // 500 / 125 = 4.
    const int divisor = static_cast<int>(itemScreenWidth());
    return divisor == 0 ? 0 : static_cast<int>(viewWidth) / divisor;
}

int PageMaths::pagesCount() const {
    if (itemsCount <= 0 || viewWidth <= 0 || contentWidth <= viewWidth) return 0;
    return static_cast<int>(std::ceil(contentWidth / viewWidth));
}

float PageMaths::PageOffset(int page, int pages) const {
    if (pages <= 0) return 0;
    return contentWidth * static_cast<float>(page) / static_cast<float>(pages) - scrollMax();
}

float PageMaths::ItemOffset(int item) const {
    if (itemsCount <= 0) return 0;
    return contentWidth * static_cast<float>(item) / static_cast<float>(itemsCount) - scrollMax();
}

int PageMaths::PageUnder(float x, int pages) const {
    if (pages <= 0 || viewWidth <= 0) return 0;
    // With a view of 500 and 3 pages, x = −750 gives floor(250 / 500) = 0 and x = 0 gives 2.
    const int page = static_cast<int>(std::floor((viewWidth * pages + x - viewWidth) / viewWidth));
    return std::clamp(page, 0, pages - 1);
}

float PageMaths::Clamp(float offset) const {
    // Content narrower than the view makes −scrollMax positive; the min keeps the lower bound from
    // passing the upper one, which std::clamp requires.
    return std::clamp(offset, std::min(-scrollMax(), 0.0f), 0.0f);
}
