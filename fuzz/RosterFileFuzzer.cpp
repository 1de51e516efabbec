// A roster file read in the formats the rosters and their choosers use: the
// payee roster (coded fields, eight of them), the bill rosters and the bill
// chooser's reading of them (closing '|' required).
#include "FuzzSupport.h"

#include "bills/BillRosters.h"
#include "refdata/RosterCodes.h"
#include "rosters/RosterFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const QString path = qf::fuzz::PutFile(QStringLiteral("system/roster.txt"), data, size);

    qf::RosterFormat payees;
    payees.fieldCount = 8;
    payees.headPipeCounts = {9, 8};
    payees.codes = qf::PayeeFieldCodes();
    qf::RosterFormat bills = qf::BillRosterFormat();
    qf::RosterFormat billChooser = bills;
    billChooser.headPipeCounts = {5, 6};
    billChooser.closingPipeRequired = true;

    for (const qf::RosterFormat* format : {&payees, &bills, &billChooser}) {
        const qf::RosterLoad load = qf::LoadRosterFile(*format, path);
        (void)load.Message();
        for (const QStringList& row : load.rows.mid(0, 4))
            (void)qf::RosterLine(*format, row);
    }
    return 0;
}
