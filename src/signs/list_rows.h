// Rows of the sign library's lists: copies of an authored template (assets/templates/NAME.json)
// placed by code along one axis, since the lists lay out their own rows.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene_object.h"
#include "platform/text.h"

namespace list_rows {

void Clear(platform::SceneObject& root);
// Children not already on their way out.
int Count(const platform::SceneObject& root);
// A copy of the template at scale 1, active; null (and a log line) when it cannot be made.
platform::SceneObject* Add(std::string_view templateName, platform::SceneObject& root);
// The first text element among the row's children, inactive ones included.
platform::Text* Label(platform::SceneObject& row);
// Rows stack down from the top edge of their parent, or across it in the interface's
// reading direction: rightwards from its left edge, or leftwards from its right edge when the
// interface reads right to left.
void PlaceDown(platform::SceneObject& row, int position, float step);
void PlaceAcross(platform::SceneObject& row, int position, float step);
// Sets one side of a rectangle, keeping the other.
void SetHeight(platform::SceneObject& root, float height);
void SetWidth(platform::SceneObject& root, float width);

}  // namespace list_rows
