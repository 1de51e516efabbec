#include "counter/EncryptedPayrollFile.h"

namespace qf {

int SaveEncryptedPayrollFile(QWidget*, CEncryptClass&, const QString&, const QString&)
{
    // The sealed file is not written yet: nothing is saved.
    return 0;
}

} // namespace qf
