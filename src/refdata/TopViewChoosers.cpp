/*
 * Keeps the top view's choosers in one static record holding either the three dialogs or a maker
 * with its owner, and each register call replaces the whole record. The getters first run a
 * waiting maker, only while its owner lives, then return the dialog, which reads null once it is
 * destroyed.
 */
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
    QPointer<QObject> makerOwner;
    std::function<void()> make;
};

Choosers& choosers()
{
    static Choosers registered;
    return registered;
}

// The registered choosers, made first when a maker is waiting.
Choosers& made()
{
    Choosers& registered = choosers();
    if (registered.makerOwner && registered.make) {
        // The maker is taken out and cleared before it runs, because registering the choosers
        // inside it overwrites the record, and a later getter call must not run it again.
        const std::function<void()> make = std::move(registered.make);
        registered.make = nullptr;
        make();
    }
    return registered;
}

} // namespace

void RegisterTopViewChoosers(CBankChooseDlg* bank, CBankzrChooseDlg* ownBank, CVipCodeChooseDlg* memberCode)
{
    choosers() = {bank, ownBank, memberCode, nullptr, nullptr};
}

void RegisterTopViewChooserMaker(QObject* owner, std::function<void()> make)
{
    choosers() = {nullptr, nullptr, nullptr, owner, std::move(make)};
}

CBankChooseDlg* TopViewBankChooser()
{
    return made().bank;
}

CBankzrChooseDlg* TopViewOwnBankChooser()
{
    return made().ownBank;
}

CVipCodeChooseDlg* TopViewMemberCodeChooser()
{
    return made().memberCode;
}

} // namespace qf
