#include "signs/guidelines.h"

MIRELUNE_REGISTER(Guidelines, "Guidelines", platform::Behaviour)

bool Guidelines::isAvailable() const {
    // FIXME: the guideline pages are not authored yet, so none applies to any course.
    return false;
}
