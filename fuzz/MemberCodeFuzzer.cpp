// The member-code table (system/vipcode.txt), then looked up by the code and
// the name of the members it gave.
#include "FuzzSupport.h"

#include "refdata/BankTableLookups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    qf::fuzz::PutFile(QStringLiteral("system/vipcode.txt"), data, size);
    qf::RefTableLoader& loader = qf::RefTableLoader::instance();
    loader.setPreWaitMs(0);
    loader.loadTable(qf::RefTable::MemberCodes);
    const QList<qf::MemberCode> some = MemberCodeTable().select({}).mid(0, 4);
    for (const qf::MemberCode& member : some) {
        (void)qf::MemberCodeLookups::FindMemberCode(member.code, 0);
        (void)qf::MemberCodeLookups::FindMemberCode(member.name, 1);
    }
    MemberCodeTable().clear(); // nothing kept between inputs
    return 0;
}
