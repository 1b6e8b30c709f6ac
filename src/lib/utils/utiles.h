// The UTILES helpers that need no scene tree, in one include.
#pragma once

#include "lib/utils/base64.h"
#include "lib/utils/color_serialize.h"
#include "lib/utils/utiles_collections.h"
#include "lib/utils/utiles_numbers.h"
#include "lib/utils/utiles_random.h"
#include "lib/utils/utiles_text.h"
