#include "signs/signs_categories_search.h"

MIRELUNE_REGISTER(SignsCategoriesSearch, "SignsCategoriesSearch", platform::Behaviour,
                  t.Operation("ResetSearch", &SignsCategoriesSearch::ResetSearch);)

void SignsCategoriesSearch::ResetSearch() {
    query.clear();
    ++resets;
    // FIXME: the search results strip is not built yet, so only the query is cleared.
}
