#include "common/ListWindowCatalogue.h"

namespace qf::test {

void AddSingleEntryListWindows(std::vector<ListWindowEntry>&) {}

} // namespace qf::test
