#include "refdata/TopViewChoosers.h"

#include "refdata/CBankChooseDlg.h"
#include "refdata/CVipCodeChooseDlg.h"

#include <QPointer>

namespace qf {

namespace {

struct Choosers {
    QPointer<CBankChooseDlg> bank;
    QPointer<CBankzrChooseDlg> ownBank;
    QPointer<CVipCodeChooseDlg> memberCode;
};

Choosers& choosers()
{
    static Choosers registered;
    return registered;
}

} // namespace

void RegisterTopViewChoosers(CBankChooseDlg* bank, CBankzrChooseDlg* ownBank, CVipCodeChooseDlg* memberCode)
{
    choosers() = {bank, ownBank, memberCode};
}

CBankChooseDlg* TopViewBankChooser()
{
    return choosers().bank;
}

CBankzrChooseDlg* TopViewOwnBankChooser()
{
    return choosers().ownBank;
}

CVipCodeChooseDlg* TopViewMemberCodeChooser()
{
    return choosers().memberCode;
}

} // namespace qf
