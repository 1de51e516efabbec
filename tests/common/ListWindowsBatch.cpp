#include "common/ListWindowCatalogue.h"

namespace qf::test {

void AddBatchListWindows(std::vector<ListWindowEntry>&) {}

} // namespace qf::test
