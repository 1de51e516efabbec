/*
 * A modal chooser that lists certificates in a three-column table: subject, issuer and expiry
 * date, one row per certificate. The rows follow the vector's order, so the index chosenIndex
 * returns maps straight back into the caller's vector. Either the OK button or a double-click on a
 * row accepts the dialog.
 */
#include "counter/CertificateSelectDialog.h"

#include "counter/BankCertificateStore.h"

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qf {

namespace {

QString ExpiryText(const X509* certificate)
{
    struct tm at {};
    // tm_year counts from 1900 and tm_mon counts from 0, so both are shifted below. Day and month
    // are not zero-padded. A time that cannot be converted leaves an empty cell.
    if (ASN1_TIME_to_tm(X509_get0_notAfter(certificate), &at) != 1)
        return QString();
    return QStringLiteral("%1/%2/%3").arg(at.tm_year + 1900).arg(at.tm_mon + 1).arg(at.tm_mday);
}

} // namespace

CertificateSelectDialog::CertificateSelectDialog(const std::vector<const X509*>& certificates, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CertificateSelectDialog"));
    setWindowTitle(QStringLiteral("选择证书"));

    // The table has one row per certificate, so an empty vector gives an empty table.
    m_list = new QTableWidget(static_cast<int>(certificates.size()), 3, this);
    m_list->setObjectName(QStringLiteral("certificateList"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("颁发给"), QStringLiteral("颁发者"), QStringLiteral("截止日期")});
    // Whole rows are selected, one at a time, and cells are not editable. As a result, every
    // selected item comes from a single row.
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(certificates.size()); ++row) {
        const X509* certificate = certificates[static_cast<std::size_t>(row)];
        m_list->setItem(row, 0, new QTableWidgetItem(CertificateDisplayName(certificate)));
        m_list->setItem(row, 1, new QTableWidgetItem(CertificateIssuerName(certificate)));
        m_list->setItem(row, 2, new QTableWidgetItem(ExpiryText(certificate)));
    }

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("IDOK"));
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click has already selected the clicked row, so chosenIndex reports that row.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(520, 300);
}

int CertificateSelectDialog::chosenIndex() const
{
    const QList<QTableWidgetItem*> chosen = m_list->selectedItems();
    // The result is -1 when nothing is selected, for example when OK is pressed on an empty list.
    return chosen.isEmpty() ? -1 : chosen.first()->row();
}

} // namespace qf
