#include "common/ListWindowCatalogue.h"

namespace qf::test {

void AddRosterListWindows(std::vector<ListWindowEntry>&) {}

} // namespace qf::test
