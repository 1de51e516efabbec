#pragma once

class CBankChooseDlg;
class CBankzrChooseDlg;
class CVipCodeChooseDlg;

namespace qf {

// The top view owns the one instance of each table chooser and registers
// them here when it is built, so that pages reach them without knowing the
// application's classes. Null before the top view exists and after it is gone.
void RegisterTopViewChoosers(CBankChooseDlg* bank, CBankzrChooseDlg* ownBank, CVipCodeChooseDlg* memberCode);

CBankChooseDlg* TopViewBankChooser();
CBankzrChooseDlg* TopViewOwnBankChooser();
CVipCodeChooseDlg* TopViewMemberCodeChooser();

} // namespace qf
