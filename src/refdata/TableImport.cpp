#include "refdata/TableImport.h"

#include "platform/Prompt.h"
#include "refdata/CFileInputDlg.h"
#include "refdata/TableLoader.h"

#include <memory>

namespace qf {

bool OnTableImportCommand(int command, QWidget* view)
{
    struct Import {
        RefTable table;
        QString succeeded;
        QString failed;
    };
    std::unique_ptr<CTableFileInputDlg> dialog;
    Import import;
    if (command == 32788) {
        dialog = std::make_unique<CFileInputDlg>(view);
        import = {RefTable::Banks, QStringLiteral("导入联行号文件成功"), QStringLiteral("导入联行号文件失败")};
    } else if (command == 32882) {
        dialog = std::make_unique<CFileNewInputDlg>(view);
        import = {RefTable::MemberCodes, QStringLiteral("导入供应链会员代码文件成功"),
                  QStringLiteral("导入供应链会员代码文件失败")};
    } else {
        return false;
    }
    if (dialog->exec() != QDialog::Accepted)
        return true;
    const QString path = dialog->GetFilePath();
    dialog.reset();

    // Stops the loads reading the file, replaces it whole or not at all, and
    // starts a new loader run either way.
    const SaveResult copied = ReplaceTableFileAndReload(import.table, path);
    Prompt::instance().message(view, copied ? import.succeeded : import.failed, QStringLiteral("提示"));
    return true;
}

} // namespace qf
