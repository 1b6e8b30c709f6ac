// The arithmetic of a horizontal strip shown a page at a time. Positions are the content's
// horizontal offset: −scrollMax shows the right end (page 0, where a right-to-left row
// begins), 0 the left end.
#pragma once

struct PageMaths {
    float contentWidth = 1;
    float viewWidth = 1;
    int itemsCount = 0;

    float scrollMax() const { return contentWidth - viewWidth; }
    float itemScreenWidth() const { return itemsCount > 0 ? contentWidth / itemsCount : 0; }
    // Whole items that fit in the view; 0 while an item is narrower than one unit.
    int screenMaxItems() const;
    // 0 unless the content is wider than the view.
    int pagesCount() const;
    float PageOffset(int page, int pages) const;
    float ItemOffset(int item) const;
    // The page that shows the content at offset x, within 0 … pages − 1.
    int PageUnder(float x, int pages) const;
    // An offset brought within the strip's travel.
    float Clamp(float offset) const;
};
