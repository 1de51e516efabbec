// A page may be deleted while it is shown and one of its fields holds the
// focus: as its own window, and embedded in a parent as the business view
// shows it. On the way down the field loses the focus and signals it; no
// slot, lambda or event filter of the page or the field may run on what is
// left of them by then. Such a call works on a page that is gone (a plain
// run may read garbage and die, or stop in Qt's type check) and is a fault
// of the sanitizers' run (scripts/sanitize).
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CAmountEdit.h"
#include "framework/CBaseDialog.h"
#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/TableLoader.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qf::test::ListWindow;
using qf::test::ListWindowEntry;

// A field the clerk types into or picks from, a list among them (not the
// line inside a drop-down or a date, which stands in for its owner).
bool EntryField(const QWidget* w)
{
    if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
        return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The fields of the page's open entry that can take the focus, the first of
// each kind: its class, an amount edit's mode (an amount, digits, ...), and
// whether it is read-only.
QList<QWidget*> OneFieldOfEachKind(CBaseDialog* page)
{
    QList<QWidget*> fields;
    QStringList kinds;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!EntryField(w) || !w->isEnabled() || !w->isVisibleTo(page) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        QString kind = QString::fromLatin1(w->metaObject()->className());
        if (auto* typed = qobject_cast<CAmountEdit*>(w))
            kind += QStringLiteral(" mode %1").arg(typed->m_nInputMode);
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly())
            kind += QStringLiteral(" read-only");
        if (!kinds.contains(kind)) {
            kinds << kind;
            fields << w;
        }
    }
    return fields;
}

class PageTakeDown : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override { qf::RefTableLoader::instance().setPreWaitMs(0); }
    // The loader's own wait before a table.
    void TearDown() override { qf::RefTableLoader::instance().setPreWaitMs(2000); }

    // A window of the catalogue holding its whole source with 修改 of its
    // first row open (the form filled, every field the clerk may change
    // enabled), its page embedded in `host` when one is given; shown and
    // active.
    std::unique_ptr<ListWindow> Open(QWidget* host)
    {
        std::unique_ptr<ListWindow> window = GetParam().make();
        const QString source = QDir(qf::GetAppDirectory()).filePath(QStringLiteral("source.txt"));
        qf::test::WriteBytes(source, window->WholeSource());
        window->Open(source);
        CBaseDialog* page = window->Page();
        QWidget* top = page;
        if (host) {
            // Another control of the window beside the page, as the top
            // view's buttons stand beside the business view: the focus
            // goes there when the page goes.
            auto* neighbour = new QLineEdit(host);
            neighbour->setObjectName(QStringLiteral("neighbour"));
            host->resize(1100, 640);
            page->EmbedIn(host);
            page->setGeometry(host->rect());
            page->show();
            host->show();
            top = host;
        }
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top));
        window->ClickRow(0);
        window->PressModify();
        return window;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
};

TEST_P(PageTakeDown, WithTheFocusInEachKindOfField)
{
    for (const bool embedded : {false, true}) {
        // The kinds of field the page shows so, by their place among its
        // children: each kind is taken down on a page of its own.
        QStringList names;
        {
            auto host = embedded ? std::make_unique<QWidget>() : nullptr;
            std::unique_ptr<ListWindow> window = Open(host.get());
            for (QWidget* field : OneFieldOfEachKind(window->Page()))
                names << field->objectName() + QLatin1Char('/') + QString::fromLatin1(field->metaObject()->className());
        }
        ASSERT_FALSE(names.isEmpty());
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE((embedded ? "embedded, " : "own window, ") + names[i].toStdString());
            auto host = embedded ? std::make_unique<QWidget>() : nullptr;
            std::unique_ptr<ListWindow> window = Open(host.get());
            const QList<QWidget*> fields = OneFieldOfEachKind(window->Page());
            ASSERT_EQ(fields.size(), names.size());
            QWidget* field = fields[i];
            field->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()));
            // A change the field reports when it loses the focus (an
            // amount's words, a field's check on leaving).
            if (auto* box = qobject_cast<QComboBox*>(field); !box || box->isEditable())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
            QPointer<CBaseDialog> page = window->Page();
            window.reset();
            EXPECT_TRUE(page.isNull());
            QApplication::processEvents();
            if (host) {
                EXPECT_EQ(host->findChild<CBaseDialog*>(), nullptr);
                EXPECT_EQ(QApplication::focusWidget(), host->findChild<QLineEdit*>(QStringLiteral("neighbour")));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, PageTakeDown, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
