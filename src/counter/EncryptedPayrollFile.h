#pragma once

#include <QString>

class CEncryptClass;
class QWidget;

namespace qf {

// The encrypted and signed ".M" file of the counter payroll pages: asks for
// the bank certificate and the file (proposing defaultName followed by the
// local time), then writes the payload, the batch's "~|~" text, sealed with
// crypt's keys. 1 written, 0 not (every message already shown). The page has
// made its empty-list and record-limit checks.
int SaveEncryptedPayrollFile(QWidget* parent, CEncryptClass& crypt, const QString& payload,
                             const QString& defaultName);

} // namespace qf
