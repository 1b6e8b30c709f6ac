// The arithmetic of a horizontal strip shown a page at a time. Positions are the content's
// horizontal offset: −scrollMax shows the right end, 0 the left end. Page 0 and item 0 stand
// where the row begins: at the right end of a right-to-left row, at the left end otherwise.
#pragma once

struct PageMaths {
    float contentWidth = 1;
    float viewWidth = 1;
    int itemsCount = 0;
    bool rightToLeft = true;

    float scrollMax() const { return contentWidth - viewWidth; }
    float itemScreenWidth() const { return itemsCount > 0 ? contentWidth / itemsCount : 0; }
    // Whole items that fit in the view; 0 while an item is narrower than one unit.
    int screenMaxItems() const;
    // 0 unless the content is wider than the view.
    int pagesCount() const;
    // The offset that shows the page from where the row begins, or that brings the item to
    // the view's edge at the row's beginning.
    float PageOffset(int page, int pages) const;
    float ItemOffset(int item) const;
    // The page that shows the content at offset x, within 0 … pages − 1.
    int PageUnder(float x, int pages) const;
    // An offset brought within the strip's travel.
    float Clamp(float offset) const;

  private:
    float FromRowStart(float fraction) const;
};
