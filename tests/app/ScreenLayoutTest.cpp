// What a clerk sees at 1366×768: every entry field wide enough for the
// longest value it takes, and a form that stays still while the clerk types
// an amount, selects a row and opens it with 修改.
#include "ShellFixture.h"

#include "common/ListWindowCatalogue.h"
#include "framework/CAmountEdit.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <iostream>

namespace {

// The characters of the longest value a field takes, as a clerk meets it:
// the field's length limit or its input mode's, an account's 19 digits at
// most, and 19 for a field without a limit.
int LongestValueChars(const QLineEdit* edit)
{
    int limit = edit->maxLength() < 32767 ? edit->maxLength() : 0;
    if (auto* typed = qobject_cast<const CAmountEdit*>(edit)) {
        static const QMap<int, int> kModes{{CAmountEdit::AmountMode, 16},
                                           {CAmountEdit::Digits30Mode, 30},
                                           {CAmountEdit::Digits11Mode, 11},
                                           {CAmountEdit::IdNumberMode, 18}};
        if (const int mode = kModes.value(typed->m_nInputMode))
            limit = limit > 0 ? std::min(limit, mode) : mode;
    }
    return limit > 0 ? std::min(limit, 19) : 19;
}

// The room a line edit leaves its text: inside the frame the style draws,
// less the text margins, the edit's own two-pixel margins and the cursor.
int TextRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

bool InsideAnotherControl(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Every shown entry field of `page` too narrow for its longest value in
// digits of its own font.
QStringList NarrowFields(const QWidget* page)
{
    QStringList faults;
    for (const QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || InsideAnotherControl(edit))
            continue;
        const int chars = LongestValueChars(edit);
        const int needed = edit->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0')));
        if (TextRoom(edit) < needed)
            faults << QStringLiteral("%1 holds %2 of %3 digits (%4 px wide)")
                          .arg(edit->objectName())
                          .arg(TextRoom(edit) / std::max(1, edit->fontMetrics().horizontalAdvance(QLatin1Char('0'))))
                          .arg(chars)
                          .arg(edit->width());
    }
    return faults;
}

// Where every shown control of `page` stands, in the page's coordinates.
// The insides of lists (their rows, editors and bars) come and go with the
// rows and are left out.
QHash<const QWidget*, QRect> Places(const QWidget* page)
{
    QHash<const QWidget*, QRect> places;
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || InsideAnotherControl(w))
            continue;
        places.insert(w, QRect(w->mapTo(page, QPoint(0, 0)), w->size()));
    }
    return places;
}

QString Name(const QWidget* w)
{
    QString name = w->objectName();
    if (auto* label = qobject_cast<const QLabel*>(w); label && name.isEmpty())
        name = QLatin1Char('"') + label->text() + QLatin1Char('"');
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

// The controls shown both times that stand elsewhere the second time.
QStringList Moved(const QHash<const QWidget*, QRect>& before, const QHash<const QWidget*, QRect>& after)
{
    QStringList moved;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now != after.cend() && *now != it.value())
            moved << QStringLiteral("%1 from %2,%3 %4x%5 to %6,%7 %8x%9")
                         .arg(Name(it.key()))
                         .arg(it.value().x())
                         .arg(it.value().y())
                         .arg(it.value().width())
                         .arg(it.value().height())
                         .arg(now->x())
                         .arg(now->y())
                         .arg(now->width())
                         .arg(now->height());
    }
    return moved;
}

class ScreenLayout : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        frame->resize(1366, 768);
        QApplication::processEvents();
    }

    // Shows `page` in the business view as a page switch does.
    void ShowInView(CBaseDialog* page)
    {
        for (CBaseDialog* other : view->Pages())
            other->hide();
        page->setGeometry(view->rect());
        page->show();
        QApplication::processEvents();
    }
};

// Whether the page scrolls in either direction to show what its window
// cannot hold.
bool Scrolls(const QWidget* page)
{
    for (const QScrollBar* bar : page->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->maximum() > 0 && !InsideAnotherControl(bar))
            return true;
    return false;
}

} // namespace

TEST_F(ScreenLayout, EveryEntryFieldOfEveryPageHoldsItsLongestValue)
{
    for (CBaseDialog* page : view->Pages()) {
        SCOPED_TRACE(page->objectName().toStdString());
        ShowInView(page);
        const QStringList faults = NarrowFields(page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ScreenLayout, FieldsKeepTheirWidthInALargerFont)
{
    // A clerk's larger font: the least widths follow it, scrolling the page
    // where the window is too small.
    QFont large = QApplication::font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    for (CBaseDialog* page : view->Pages()) {
        SCOPED_TRACE(page->objectName().toStdString());
        page->setFont(large);
        ShowInView(page);
        const QStringList faults = NarrowFields(page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        page->hide();
        page->setFont(QFont());
    }
}

// Whether `page` shows every control whole without scrolling.
bool ShowsWhole(const QWidget* page)
{
    if (Scrolls(page))
        return false;
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || InsideAnotherControl(w))
            continue;
        if (!page->rect().contains(QRect(w->mapTo(page, QPoint(0, 0)), w->size())))
            return false;
    }
    return true;
}

// Run by hand (--gtest_also_run_disabled_tests): the least main window
// (down to the window's own least size) in which each page shows every
// control whole without scrolling, narrowing and then lowering it by ten
// pixels at a time.
TEST_F(ScreenLayout, DISABLED_ReportsTheLeastWindowOfEveryPage)
{
    const QSize least = frame->minimumSize();
    for (CBaseDialog* page : view->Pages()) {
        const auto wholeAt = [&](int width, int height) {
            frame->resize(width, height);
            QApplication::processEvents();
            ShowInView(page);
            return ShowsWhole(page);
        };
        // A page that scrolls at 1366 x 768 is measured down from a large window.
        const bool scrolls = !wholeAt(1366, 768);
        const int start = scrolls ? 2400 : 1366;
        const int tall = scrolls ? 1600 : 768;
        if (scrolls && !wholeAt(start, tall)) {
            QString outside;
            for (const QWidget* w : page->findChildren<QWidget*>())
                if (w->isVisible() && !w->isWindow() && !InsideAnotherControl(w)
                    && !page->rect().contains(QRect(w->mapTo(page, QPoint(0, 0)), w->size())))
                    outside += QLatin1Char(' ') + Name(w);
            std::cout << page->objectName().toStdString() << ": not whole even at " << start << " x " << tall
                      << (Scrolls(page) ? ", scrolls" : "") << qPrintable(outside) << '\n';
            continue;
        }
        int width = start;
        while (width - 10 >= least.width() && wholeAt(width - 10, tall))
            width -= 10;
        int height = tall;
        while (height - 10 >= least.height() && wholeAt(width, height - 10))
            height -= 10;
        std::cout << page->objectName().toStdString() << ": " << width << " x " << height
                  << (scrolls ? " (scrolls at 1366 x 768)" : "") << '\n';
    }
}

namespace {

using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class FormStaysStill : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        window = GetParam().make();
        ASSERT_TRUE(window);
        // The page's room in a 1366×768 window under the menu and top bar.
        window->Page()->resize(1366, 660);
        QApplication::processEvents();
    }
    void TearDown() override { window.reset(); }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
};

CAmountEdit* AmountField(const QWidget* page)
{
    for (CAmountEdit* edit : page->findChildren<CAmountEdit*>())
        if (edit->isVisible() && edit->isEnabled() && edit->m_nInputMode == CAmountEdit::AmountMode
            && !InsideAnotherControl(edit))
            return edit;
    return nullptr;
}

} // namespace

TEST_P(FormStaysStill, WhileTheClerkTypesAnAmountSelectsARowAndModifiesIt)
{
    QWidget* page = window->Page();
    const QString path = appDir.filePath(QStringLiteral("source.txt"));
    qf::test::WriteBytes(path, window->WholeSource());
    window->Open(path);
    QApplication::processEvents();
    ASSERT_GT(window->List()->GetItemCount(), 0);
    EXPECT_TRUE(NarrowFields(page).isEmpty()) << NarrowFields(page).join(QLatin1Char('\n')).toStdString();

    window->PressAdd();
    QApplication::processEvents();
    const auto entry = Places(page);
    if (CAmountEdit* amount = AmountField(page)) {
        amount->setFocus();
        QTest::keyClicks(amount, QStringLiteral("1234567890123.45"));
        QApplication::processEvents();
        EXPECT_TRUE(Moved(entry, Places(page)).isEmpty())
            << "typing an amount:\n" << Moved(entry, Places(page)).join(QLatin1Char('\n')).toStdString();
        amount->clearFocus();
        QApplication::processEvents();
        EXPECT_TRUE(Moved(entry, Places(page)).isEmpty())
            << "leaving the amount:\n" << Moved(entry, Places(page)).join(QLatin1Char('\n')).toStdString();
    }
    window->PressCancel();
    QApplication::processEvents();

    const auto still = Places(page);
    CListControl* list = window->List();
    const QRect row = list->visualRect(list->model()->index(0, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QApplication::processEvents();
    EXPECT_TRUE(Moved(still, Places(page)).isEmpty())
        << "selecting a row:\n" << Moved(still, Places(page)).join(QLatin1Char('\n')).toStdString();
    window->PressModify();
    QApplication::processEvents();
    EXPECT_TRUE(Moved(still, Places(page)).isEmpty())
        << "修改:\n" << Moved(still, Places(page)).join(QLatin1Char('\n')).toStdString();
    window->PressCancel();
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, FormStaysStill, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });
