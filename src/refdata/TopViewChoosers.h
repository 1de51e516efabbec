#pragma once

#include <functional>

class QObject;
class CBankChooseDlg;
class CBankzrChooseDlg;
class CVipCodeChooseDlg;

namespace qf {

// The top view owns the one instance of each table chooser and registers
// them here when it is built, so that pages reach them without knowing the
// application's classes. Null before the top view exists and after it is gone.
void RegisterTopViewChoosers(CBankChooseDlg* bank, CBankzrChooseDlg* ownBank, CVipCodeChooseDlg* memberCode);
// A top view that makes its choosers when one is first asked for registers
// this instead: `make` builds them and registers them as above. It is
// called only while `owner` lives.
void RegisterTopViewChooserMaker(QObject* owner, std::function<void()> make);

CBankChooseDlg* TopViewBankChooser();
CBankzrChooseDlg* TopViewOwnBankChooser();
CVipCodeChooseDlg* TopViewMemberCodeChooser();

} // namespace qf
