// Scene-file names of the writing directions.
#pragma once

#include "lib/localize/language_code.h"
#include "platform/enum_codec.h"

MIRELUNE_ENUM_NAMES(VelkStandardExt::Localize::LanguageDir, "LeftToRight", "RightToLeft")
