#pragma once

#include "common/PageTestSupport.h"
#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/FormFields.h"
#include "payment_pages/COutsidePaymentDlg.h"
#include "payment_pages/CQuickPageDlg.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qf::test {

// The text a field control shows.
inline QString ControlText(const QWidget* page, int id)
{
    return qf::ControlText(PageControl(page, id));
}

inline void SetControlText(const QWidget* page, int id, const QString& text)
{
    QWidget* w = PageControl(page, id);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
}

// The entries of a drop-down list, in order.
inline QStringList ComboItems(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The focus arriving at a control for the given reason.
inline void SendFocusIn(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent event(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &event);
}

// The row alone selected.
inline void SelectRow(CListControl* list, int row)
{
    list->ClearSelection();
    list->SetItemSelected(row, true);
}

// The rows of a list, column 0 included.
inline QList<QStringList> ListRows(const CListControl* list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows << list->Model()->RowTexts(r);
    return rows;
}

// Runs `act` on the modal dialog that the next call opens, from a timer.
template <typename Dialog>
void AnswerNextDialog(std::function<void(Dialog*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            act(dialog);
    });
}

// A large/small-value page in its host, shown, with prompts scripted, the
// program folder temporary and the clock fixed.
template <typename Host = COutsidePaymentDlg>
class SingleEntryFixture : public ::testing::Test {
protected:
    SingleEntryFixture()
    {
        Clock::set(QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0)));
        ShowPage(&host);
        page = static_cast<CSingleEntryPage*>(host.Page(0));
    }
    ~SingleEntryFixture() override { Clock::reset(); }

    CListControl* records() const { return page->RecordList(); }
    CListControl* results() const { return page->ResultList(); }

    // 新增, the fields in list-column order (from column 1), 确定.
    void keyRecord(const QStringList& fields)
    {
        ClickControl(page, 1125);
        const QList<EntryField>& controls = page->Table().fields;
        for (const EntryField& f : controls) {
            if (f.field - 1 < fields.size())
                SetControlText(page, page->Table().ControlOf(f.field), fields.at(f.field - 1));
        }
        ClickControl(page, 1126);
    }

    // A page of another host, shown, after an import of the file through
    // the given import button.
    CSingleEntryPage* importIntoFreshPage(int importButton, const QString& path)
    {
        otherHost = std::make_unique<Host>();
        ShowPage(otherHost.get());
        auto* fresh = static_cast<CSingleEntryPage*>(otherHost->Page(0));
        prompt->pushFile(path);
        ClickControl(fresh, importButton);
        return fresh;
    }

    QString totals() const { return ControlText(page, 1139) + QLatin1Char('/') + ControlText(page, 1140); }

    QString writeGbk(const QString& name, const QString& text)
    {
        const QString path = appDir.filePath(name);
        WriteBytes(path, AnsiCodec::encode(text));
        return path;
    }

    TempAppDirectory appDir;
    ScopedScriptedPrompt prompt;
    Host host;
    CSingleEntryPage* page = nullptr;
    std::unique_ptr<Host> otherHost;
};

} // namespace qf::test
