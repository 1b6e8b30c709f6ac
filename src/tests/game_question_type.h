#pragma once

enum class GameQuestionType { PreTest = 0, PostTest = 1 };
