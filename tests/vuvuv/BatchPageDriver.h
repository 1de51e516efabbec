#pragma once

#include "common/ProgressControls.h"

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qf::test {

// A batch page's controls found by their ids (objectNames): what a user
// clicks, types and reads.
class BatchPageDriver {
public:
    explicit BatchPageDriver(QWidget* page = nullptr) : m_page(page) {}
    void SetPage(QWidget* page) { m_page = page; }

    template <typename T = QWidget>
    T* Find(int id) const
    {
        T* control = m_page->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    void Click(int id) const { QTest::mouseClick(Find<QAbstractButton>(id), Qt::LeftButton); }
    void Type(int id, const QString& text) const { Find<QLineEdit>(id)->setText(text); }
    QString Label(int id) const { return Find<QLabel>(id)->text(); }
    bool Enabled(int id) const { return Find(id)->isEnabled(); }
    bool Visible(int id) const { return Find(id)->isVisible(); }
    CListControl* List(int id = 1057) const { return Find<CListControl>(id); }
    QStringList Row(int row, int listId = 1057) const { return List(listId)->Model()->RowTexts(row); }
    void Select(int row, int listId = 1057) const { List(listId)->SetItemSelected(row, true); }

    // Takes a picture of the page for the screenshots folder and checks that
    // the form's fields and the tip show whole inside the form area.
    void ExpectFormShownWhole(const QList<int>& ids, const QString& shotName) const
    {
        QApplication::processEvents();
        SaveScreenshot(m_page->grab().toImage(), shotName);
        const QWidget* form = m_page->findChild<QWidget*>(QStringLiteral("m_formArea"));
        ASSERT_NE(form, nullptr);
        for (int id : ids) {
            const QWidget* w = Find(id);
            const QRect inForm(w->mapTo(form, QPoint(0, 0)), w->size());
            EXPECT_TRUE(form->rect().contains(inForm)) << id;
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << id;
        }
    }

private:
    QWidget* m_page;
};

// Runs `choose` on the modal dialog that `click` opens.
inline void WithModalDialog(const std::function<void(QDialog*)>& choose, const std::function<void()>& click)
{
    QTimer::singleShot(0, [choose] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        choose(dialog);
    });
    click();
}

// A batch page shown at a fixed time, with a scripted prompt, a notice box
// and a data folder of its own.
template <typename Page>
class BatchPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        page = std::make_unique<Page>();
        page->resize(1100, 640);
        page->show();
        ui.SetPage(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        Clock::reset();
    }

    TempAppDirectory appDir;
    ScopedScriptedPrompt prompt;
    ScopedNoticeBox notice;
    std::unique_ptr<Page> page;
    BatchPageDriver ui;
};

} // namespace qf::test
