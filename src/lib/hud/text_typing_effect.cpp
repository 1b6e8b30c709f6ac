/*
 * Reveals a text quad by quad and keeps a blinking bar at the edge of the shown part. When the
 * text's mesh is built, Reveal clears the alpha of the quads beyond typingProgress, and
 * PlaceCursor hands size and position to the cursor, which draws itself as one quad. Reveal only
 * notes in cursorObjEnable whether the bar is wanted; LateUpdate does the switching, and OnEnable
 * starts with it off.
 */
#include "lib/hud/text_typing_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"
#include "platform/time.h"

MIRELUNE_REGISTER(TextTypingCursor, "TextTypingCursor", platform::Behaviour,
                  t.Field("size", &TextTypingCursor::size);)
MIRELUNE_REGISTER(TextTypingEffect, "TextTypingEffect", platform::Behaviour,
                  t.Field("typingProgress", &TextTypingEffect::_typingProgress);
                  t.Field("cursorObj", &TextTypingEffect::cursorObj);
                  t.Field("rightToLeft", &TextTypingEffect::rightToLeft);)

void TextTypingCursor::setPosition(const platform::Vector3& value) {
    if (value.x == _position.x && value.y == _position.y && value.z == _position.z) return;
    _position = value;
    vDirty = true;
}

void TextTypingCursor::ModifyMesh(platform::Graphic& graphic, std::vector<platform::Vertex>& mesh) {
    const float x = _position.x, y = _position.y, w = size.x, h = size.y;
    const platform::Color32 c = platform::ToColor32(graphic.color);
    // _position is the top-right corner: at (100, 20) with size (2, 20) the bar spans x 98 to 100
    // and y 0 to 20.
    _quad[0] = {{x - w, y}, c, {0, 0}};
    _quad[1] = {{x, y}, c, {1, 0}};
    _quad[2] = {{x, y - h}, c, {1, 1}};
    _quad[3] = {{x - w, y - h}, c, {0, 1}};
    mesh.assign(std::begin(_quad), std::end(_quad));
    vDirty = false;
}

void TextTypingCursor::Update() {
    // Dark for the negative half of the wave: about four blinks a second.
    if (auto* graphic = GetComponent<platform::Graphic>())
        graphic->SetAlpha(std::sin(static_cast<float>(platform::Time::time()) * 25));
}

void TextTypingEffect::Awake() { _rectTrans = GetComponent<platform::LayoutRect>(); }

void TextTypingEffect::OnEnable() {
    cursorObjEnable = false;
    if (cursorObj) cursorObj->gameObject().SetActive(false);
}

void TextTypingEffect::LateUpdate() {
    if (cursorObj && cursorObj->gameObject().activeSelf() != cursorObjEnable)
        cursorObj->gameObject().SetActive(cursorObjEnable);
}

void TextTypingEffect::settypingProgress(float value) {
    // The text's mesh is built again for every frame it is drawn, so the new share shows on
    // the next one.
    _typingProgress = value;
}

void TextTypingEffect::ModifyMesh(platform::Graphic& graphic, std::vector<platform::Vertex>& mesh) {
    if (!_textComp) _textComp = GetComponent<platform::Text>();
    if (!_textComp || &graphic != _textComp.get()) return;
    Reveal(mesh, _textComp->drawnLayout().Lines());
}

void TextTypingEffect::Reveal(std::vector<platform::Vertex>& mesh,
                              const std::vector<platform::LineInfo>& lines) {
    const int count = static_cast<int>(mesh.size());
    const int n = count / 4;
    // The share is cut to whole quads: 0.55 of 10 gives 5. A negative progress counts as 0.
    const int c = std::max(0, static_cast<int>(_typingProgress * static_cast<float>(n)));
    // The bar shows only part-way: with 10 quads, for c from 1 to 9.
    cursorObjEnable = 4 * c < count && c > 0;
    if (4 * c >= count) return;
    auto hide = [&](int from, int to) {  // quads [from, to)
        for (int q = std::max(from, 0); q < std::min(to, n); ++q)
            for (int k = 0; k < 4; ++k) mesh[4 * q + k].color.a = 0;
    };
    for (size_t k = 0; k < lines.size(); ++k) {
        const int s = lines[k].startQuadIdx;
        const int d = k + 1 < lines.size() ? lines[k + 1].startQuadIdx - 1 : n;
        if (d < c) continue;
        // This line starts at or past the edge, so it and all later quads are hidden and the loop
        // ends.
        if (s >= c) {
            hide(s, n);
            return;
        }
        if (!rightToLeft) {
            hide(c, d);
            // c - 1 is the last shown quad; its corner 2 lies on the right.
            const int at = std::max(0, c - 1);
            PlaceCursor(lines[k], mesh[4 * at + 2].position.x);
        } else {
            // Right to left, the line's last quads show first: with s 0, d 10 and c 4, e is 6, so
            // quads 0 to 5 are hidden and 6 to 9 stay. The bar goes to the left edge of quad 6.
            const int e = d + s - c;
            hide(s, e);
            PlaceCursor(lines[k], mesh[4 * std::min(e, n - 1) + 3].position.x);
        }
    }
}

void TextTypingEffect::PlaceCursor(const platform::LineInfo& line, float edgeX) {
    if (!cursorObj) return;
    const float width = 0.1f * line.height;
    cursorObj->size = {width, line.height};
    // The bar reaches away from the revealed text; its position is its top-right corner.
    const float right = rightToLeft ? edgeX : edgeX + width;
    cursorObj->setPosition({right, line.topY, 0});
}
