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
    // The region fields go through the region table, which no field's codec
    // can be: a city's code depends on its province.
    bool ParseTxtLine(const QString& line, BatchRecord& record) const override;
    bool PlaceExcelRow(const QStringList& cells, BatchRecord& record) const override;
    void AppendTxtLine(const QStringList& row, QString& text) const override;
    QStringList ExcelRow(const QStringList& row) const override;

private:
    // The region codes or names read from a file into the record's names.
    void PlaceRegionNames(BatchRecord& record) const;
    // A list row with its region names as their codes.
    QStringList WithRegionCodes(const QStringList& row) const;

    RegionTable m_regions;
    // The fields a record check tests, in the order it tests them.
    QList<int> m_checkOrder;
};

} // namespace qf
