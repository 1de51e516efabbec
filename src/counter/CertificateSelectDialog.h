#pragma once

#include <QDialog>

#include <openssl/types.h>

#include <vector>

class QTableWidget;

namespace qf {

// The certificate chooser over the user's store: one row per certificate
// (issued to, issued by, valid until); the location column the system's
// chooser can show is left out. OK with a row chosen accepts.
class CertificateSelectDialog : public QDialog {
    Q_OBJECT
public:
    explicit CertificateSelectDialog(const std::vector<const X509*>& certificates, QWidget* parent = nullptr);

    // The store index of the chosen row, -1 when none is chosen.
    int chosenIndex() const;

private:
    QTableWidget* m_list = nullptr;
};

} // namespace qf
