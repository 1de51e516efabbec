#pragma once

#include "counter/RegionTable.h"
#include "vuvuv/BatchPageRules.h"

class QDate;

namespace qf {

// The counter batch account opening with all elements (CGMAddAllAccountDlg,
// page code 127): seventeen fields of each customer, the list holding texts
// and the counter "~|~" file their codes (occupation, identity type,
// customer type, nationality, region).
class AddAllAccountRules : public BatchPageRules {
public:
    // Record fields in the form's order; list column = field + 1.
    enum Field {
        Name,
        Gender,
        Nationality,
        Occupation,
        Province,
        City,
        District,
        Address,
        Mobile,
        IdType,
        IdNumber,
        EffectiveDate,
        Amount,
        CustomerType,
        Postcode,
        ExpiryDate,
        Authority,
        FieldCount
    };
    int FieldCountOfRecord() const override { return FieldCount; }
    static constexpr int kColumnCount = FieldCount + 1;

    // Limits of the form's edits, also held for imported values.
    static constexpr int kAddressMaxBytes = 100;
    static constexpr int kAuthorityMaxBytes = 100;
    static constexpr int kPostcodeMaxChars = 6;
    static constexpr int kMobileMaxChars = 11;
    static constexpr int kIdNumberMaxChars = 18;
    static constexpr int kAmountMaxChars = 13;

    AddAllAccountRules();

    // The province, city and district codes the file is written and read with.
    RegionTable& Regions() { return m_regions; }
    const RegionTable& Regions() const { return m_regions; }

    // The form's fixed choices: the blank occupation item, and what every
    // reset of the form chooses.
    static QString BlankOccupation();
    static QString DefaultIdType();
    static QString DefaultCustomerType();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
    bool ParseTxtLine(const QString& line, BatchRecord& record) const override;
    bool PlaceExcelRow(const QStringList& cells, BatchRecord& record) const override;
    void RecordToRow(const BatchRecord& record, QStringList& row) const override;
    BatchRecord RowToRecord(const QStringList& row) const override;
    QString RecordAmount(const BatchRecord& record) const override;
    void AppendTxtLine(const QStringList& row, QString& text) const override;
    QStringList ExcelRow(const QStringList& row) const override;

private:
    // The seventeen values a list row is written with: codes for the texts.
    QStringList FileFields(const QStringList& row) const;
    // The seventeen values of a file line or a sheet row (codes or texts)
    // into the record's texts; a missing value is an empty field.
    void PlaceFileFields(const QStringList& values, BatchRecord& record) const;

    RegionTable m_regions;
};

} // namespace qf
