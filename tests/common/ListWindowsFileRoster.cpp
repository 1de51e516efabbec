#include "common/ListWindowCatalogue.h"

namespace qf::test {

void AddFileRosterListWindows(std::vector<ListWindowEntry>&) {}

} // namespace qf::test
