#include "common/ListWindowCatalogue.h"

namespace qf::test {

void AddAgreementListWindows(std::vector<ListWindowEntry>&) {}

} // namespace qf::test
