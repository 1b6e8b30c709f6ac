/*
 * Turns a page or an item into a fraction of the row and that into an offset, worked out for a
 * right-to-left row and mirrored for the other; PageUnder goes the opposite way.
 */
#include "signs/page_maths.h"

#include <algorithm>
#include <cmath>

int PageMaths::screenMaxItems() const {
    // Truncated before the division: an item 0.9 wide gives 0, which must not be divided by.
    const int divisor = static_cast<int>(itemScreenWidth());
    return divisor == 0 ? 0 : static_cast<int>(viewWidth) / divisor;
}

int PageMaths::pagesCount() const {
    if (itemsCount <= 0 || viewWidth <= 0 || contentWidth <= viewWidth) return 0;
    return static_cast<int>(std::ceil(contentWidth / viewWidth));
}

// A left-to-right row is the mirror image of a right-to-left one: an offset x of one is
// −scrollMax − x of the other.
float PageMaths::FromRowStart(float fraction) const {
    const float rightToLeftOffset = contentWidth * fraction - scrollMax();
    return rightToLeft ? rightToLeftOffset : -scrollMax() - rightToLeftOffset;
}

float PageMaths::PageOffset(int page, int pages) const {
    if (pages <= 0) return 0;
    return FromRowStart(static_cast<float>(page) / static_cast<float>(pages));
}

float PageMaths::ItemOffset(int item) const {
    if (itemsCount <= 0) return 0;
    return FromRowStart(static_cast<float>(item) / static_cast<float>(itemsCount));
}

int PageMaths::PageUnder(float x, int pages) const {
    if (pages <= 0 || viewWidth <= 0) return 0;
    if (!rightToLeft) x = -scrollMax() - x;
    // Content 1250, view 500, 3 pages, x = −375: (1500 − 375 − 500) / 500 = 1.25, so page 1.
    const int page = static_cast<int>(std::floor((viewWidth * pages + x - viewWidth) / viewWidth));
    return std::clamp(page, 0, pages - 1);
}

float PageMaths::Clamp(float offset) const {
    // Content narrower than the view makes −scrollMax positive; std::clamp needs its lower bound
    // no greater than the upper.
    return std::clamp(offset, std::min(-scrollMax(), 0.0f), 0.0f);
}
