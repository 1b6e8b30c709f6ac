// Messages to the screen-flow controller, which sits above the report and exam libraries:
// it is found by its registered component type. Nothing happens when there is none.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

// Runs the controller's operation of that name; false when no controller handled it.
bool SendToScreenFlow(std::string_view operation, const nlohmann::json& argument = nullptr);
