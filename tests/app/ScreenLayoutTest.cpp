// What a clerk sees at 1366×768: every entry field wide enough for the
// longest value it takes, no page scrolling sideways, no chooser cutting a
// control at its lower edge, and a form that stays still while the clerk
// types an amount, selects a row and opens it with 修改.
#include "ShellFixture.h"

#include "bills/CDraftAccountChooseDlg.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CPaymentAccountChooseDlg.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/CVipCodeChooseDlg.h"

#include "common/ListWindowCatalogue.h"
#include "framework/CAmountEdit.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/FilteredLineEdit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <iostream>

namespace {

// The longest value a field takes, as a clerk meets it, up to 32
// characters: digits for an account, amount or identity number; a text
// field's limit counts GBK bytes, so it takes that many digits or half as
// many Chinese characters. A field without a limit is sized for a 19-digit
// account.
QString LongestValue(const QLineEdit* edit)
{
    int limit = edit->maxLength() < 32767 ? edit->maxLength() : 0;
    if (auto* filtered = qobject_cast<const qf::FilteredLineEdit*>(edit))
        limit = filtered->maxLength() < 32767 ? filtered->maxLength() : 0;
    bool digits = false;
    if (auto* typed = qobject_cast<const CAmountEdit*>(edit)) {
        static const QMap<int, int> kModes{{CAmountEdit::AmountMode, 16},
                                           {CAmountEdit::Digits30Mode, 30},
                                           {CAmountEdit::Digits11Mode, 11},
                                           {CAmountEdit::IdNumberMode, 18},
                                           {CAmountEdit::DisplayWidthMode, 20}};
        if (const int mode = kModes.value(typed->m_nInputMode))
            limit = limit > 0 ? std::min(limit, mode) : mode;
        digits = typed->m_nInputMode != CAmountEdit::DisplayWidthMode
            && typed->m_nInputMode != CAmountEdit::FreeTextMode;
    }
    const QString number(limit > 0 ? std::min(limit, 32) : 19, QLatin1Char('0'));
    if (digits || limit <= 0)
        return number;
    const QString chinese(std::min((limit + 1) / 2, 32), QChar(0x4E2D));
    const QFontMetrics fm = edit->fontMetrics();
    return fm.horizontalAdvance(chinese) > fm.horizontalAdvance(number) ? chinese : number;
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

// Where `w` stands in `top`'s coordinates.
QRect PlaceIn(const QWidget* w, const QWidget* top)
{
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

// The part of `w` that its parents below `top` leave in sight, in `top`'s
// coordinates.
QRect ShownPart(const QWidget* w, const QWidget* top)
{
    QRect shown = PlaceIn(w, top);
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        shown &= PlaceIn(p, top);
    return shown;
}

// Every shown entry field of `page` too narrow for its longest value in
// digits of its own font.
QStringList NarrowFields(const QWidget* page)
{
    QStringList faults;
    for (const QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || InsideAnotherControl(edit))
            continue;
        const QString longest = LongestValue(edit);
        const int needed = edit->fontMetrics().horizontalAdvance(longest);
        if (TextRoom(edit) < needed)
            faults << QStringLiteral("%1 holds %2 of %3 px of %4 \"%5\" (%6 px wide)")
                          .arg(edit->objectName())
                          .arg(TextRoom(edit))
                          .arg(needed)
                          .arg(longest.size())
                          .arg(longest.left(1))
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
        places.insert(w, PlaceIn(w, page));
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

// A clerk's larger font: one and a half times the application's.
QFont LargeFont()
{
    QFont large = QApplication::font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    return large;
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
        page->setGeometry(page->parentWidget()->rect());
        page->show();
        QApplication::processEvents();
    }

    // Shows every page that `shows` takes (by default all) in `font` and
    // expects `faultsOf` to find nothing on it.
    void ExpectNoFaultInFont(const QFont& font, const std::function<QStringList(CBaseDialog*)>& faultsOf,
                             const std::function<bool(const CBaseDialog*)>& shows = {})
    {
        for (CBaseDialog* page : view->Pages()) {
            if (shows && !shows(page))
                continue;
            SCOPED_TRACE(page->objectName().toStdString() + (font == QFont() ? "" : " large"));
            page->setFont(font);
            ShowInView(page);
            const QStringList faults = faultsOf(page);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            page->hide();
            page->setFont(QFont());
        }
    }

    // The same in the application's font and in a larger one.
    void ExpectNoFaultInBothFonts(const std::function<QStringList(CBaseDialog*)>& faultsOf)
    {
        ExpectNoFaultInFont(QFont(), faultsOf);
        ExpectNoFaultInFont(LargeFont(), faultsOf);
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

// Whether the page scrolls sideways to show what its window cannot hold.
bool ScrollsSideways(const QWidget* page)
{
    for (const QScrollBar* bar : page->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal && bar->isVisible() && bar->maximum() > 0
            && !InsideAnotherControl(bar))
            return true;
    return false;
}

} // namespace

TEST_F(ScreenLayout, NoPageScrollsSidewaysAt1366Pixels)
{
    for (CBaseDialog* page : view->Pages()) {
        SCOPED_TRACE(page->objectName().toStdString());
        ShowInView(page);
        EXPECT_FALSE(ScrollsSideways(page));
    }
}

TEST_F(ScreenLayout, TheBillPagesDoNotScrollSidewaysInALargerFont)
{
    ExpectNoFaultInFont(
        LargeFont(),
        [](CBaseDialog* page) {
            QStringList faults = NarrowFields(page);
            if (ScrollsSideways(page))
                faults.prepend(QStringLiteral("the page scrolls sideways"));
            return faults;
        },
        [](const CBaseDialog* page) {
            return page->objectName() == QLatin1String("CBatchTicketDlg")
                || page->objectName() == QLatin1String("CBatchDigitalTicketDlg");
        });
}

TEST_F(ScreenLayout, EveryEntryFieldOfEveryPageHoldsItsLongestValue)
{
    ExpectNoFaultInFont(QFont(), NarrowFields);
}

TEST_F(ScreenLayout, FieldsKeepTheirWidthInALargerFont)
{
    // A clerk's larger font: the least widths follow it, scrolling the page
    // where the window is too small.
    ExpectNoFaultInFont(LargeFont(), NarrowFields);
}

namespace {

// Every shown label of `page` lower than the lines of its text in its own
// font (the lower strokes of 壹, 贰, 整 cut off).
QStringList ShortLabels(const QWidget* page)
{
    QStringList faults;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || InsideAnotherControl(label))
            continue;
        const QRect room = label->contentsRect();
        // The lines as drawn: Chinese characters come from a fallback font
        // whose line can be taller than the label font's own.
        QTextLayout layout(QString(label->text()).replace(QLatin1Char('\n'), QChar::LineSeparator), label->font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(label->wordWrap() ? room.width() : 100000);
        layout.endLayout();
        const int lines = int(std::ceil(layout.boundingRect().height()));
        if (room.height() < lines)
            faults << QStringLiteral("%1 \"%2\" %3 px high for %4").arg(label->objectName(), label->text()).arg(room.height()).arg(lines);
    }
    return faults;
}

// The page's main command: its 确定 (after 新增 where the entry must be
// opened first), else its 保存 or 导入.
QPushButton* MainCommand(QWidget* page)
{
    const auto shownButton = [page](const QString& text) -> QPushButton* {
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled() && QString(b->text()).remove(QLatin1Char('&')).remove(QLatin1Char(' ')) == text)
                return b;
        return nullptr;
    };
    if (QPushButton* ok = shownButton(QStringLiteral("确定")))
        return ok;
    if (QPushButton* add = shownButton(QStringLiteral("新增"))) {
        add->click();
        QApplication::processEvents();
        if (QPushButton* ok = shownButton(QStringLiteral("确定")))
            return ok;
    }
    // A list that is only imported: its 导入.
    for (const QString& text : {QStringLiteral("保存"), QStringLiteral("导入")})
        if (QPushButton* b = shownButton(text))
            return b;
    return nullptr;
}

// The form's first field in reading order (top to bottom, left to right)
// that the clerk can type in; the page itself when it has none.
QWidget* FirstField(QWidget* page)
{
    QWidget* first = page;
    QPoint best(INT_MAX, INT_MAX);
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
        if (!field || !w->isVisible() || !w->isEnabled() || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus
            || InsideAnotherControl(w))
            continue;
        const QPoint at = w->mapTo(page, QPoint(0, 0));
        if (at.y() < best.y() - 8 || (std::abs(at.y() - best.y()) <= 8 && at.x() < best.x())) {
            best = at;
            first = w;
        }
    }
    return first;
}

// Walks the page with `key` from the form's first field; what the walk met
// on the way to `target`, or where it left the page.
QString WalkTo(QWidget* page, QWidget* target, Qt::Key key)
{
    FirstField(page)->setFocus();
    QApplication::processEvents();
    QStringList path;
    for (int step = 0; step < 120; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("no focus after ") + path.join(QLatin1Char(' '));
        if (focus == target)
            return QString();
        if (focus != page && !page->isAncestorOf(focus))
            return QStringLiteral("left the page for %1 after %2").arg(Name(focus), path.join(QLatin1Char(' ')));
        path << focus->objectName();
        QTest::keyClick(focus, key);
        QApplication::processEvents();
    }
    return QStringLiteral("never reached %1: %2").arg(Name(target), path.join(QLatin1Char(' ')));
}

} // namespace

TEST_F(ScreenLayout, EveryLabelIsAsHighAsItsLinesInBothFonts)
{
    ExpectNoFaultInBothFonts([](CBaseDialog* page) { return ShortLabels(page); });
}

TEST_F(ScreenLayout, TabAndEnterWalkEveryPageToItsMainCommandWithoutLeavingIt)
{
    for (CBaseDialog* page : view->Pages()) {
        if (page->objectName() == QLatin1String("CWelcomeDlg"))
            continue;
        SCOPED_TRACE(page->objectName().toStdString());
        ShowInView(page);
        QPushButton* main = MainCommand(page);
        if (!main) {
            QStringList buttons;
            for (QPushButton* b : page->findChildren<QPushButton*>())
                buttons << b->text() + (b->isVisible() ? QString() : QStringLiteral("(hidden)"))
                        + (b->isEnabled() ? QString() : QStringLiteral("(off)"));
            ADD_FAILURE() << "no main command among " << buttons.join(QLatin1Char(' ')).toStdString();
            continue;
        }
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
            const QString fault = WalkTo(page, main, key);
            EXPECT_TRUE(fault.isEmpty()) << (key == Qt::Key_Tab ? "Tab: " : "Enter: ") << fault.toStdString();
        }
    }
}

TEST_F(ScreenLayout, AGreyedFieldShowsTheHeadOfAValueTooLongForItAndTheWholeInItsTooltip)
{
    const QString bank = QStringLiteral("浙江省杭州市某某农村商业银行股份有限公司西湖区文三路支行营业部第一分理处");
    for (CBaseDialog* page : view->Pages()) {
        SCOPED_TRACE(page->objectName().toStdString());
        ShowInView(page);
        for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
            if (!edit->isVisible() || edit->isEnabled() || InsideAnotherControl(edit))
                continue;
            const QString before = edit->text();
            edit->setText(bank);
            QApplication::processEvents();
            // A field with a limit of its own keeps that much of it.
            const QString shown = edit->text();
            if (edit->fontMetrics().horizontalAdvance(shown) > TextRoom(edit)) {
                EXPECT_EQ(edit->cursorPosition(), 0) << edit->objectName().toStdString() << " shows the head";
                EXPECT_EQ(edit->toolTip(), shown) << edit->objectName().toStdString();
            }
            edit->setText(before);
        }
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
        if (!page->rect().contains(PlaceIn(w, page)))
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
                    && !page->rect().contains(PlaceIn(w, page)))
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
    window->ClickRow(0);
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


namespace {

// The shown controls of `window` that its lower edge, or a parent's, cuts:
// a sliver of them shows without the rest.
QStringList CutAtTheLowerEdge(QWidget* window)
{
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || InsideAnotherControl(w))
            continue;
        const QRect whole = PlaceIn(w, window);
        const QRect shown = ShownPart(w, window) & window->rect();
        if (!shown.isEmpty() && shown.bottom() < whole.bottom())
            cut << QStringLiteral("%1: %2 of %3 px shown").arg(Name(w)).arg(shown.height()).arg(whole.height());
    }
    return cut;
}

} // namespace

TEST_F(ScreenLayout, NoChooserNorTheRestoredMainWindowShowsAControlCutAtItsLowerEdge)
{
    const QFont large = LargeFont();
    for (const QFont& font : {QFont(), large}) {
        const std::string size = font == large ? " large" : "";
        const auto check = [&](QDialog&& chooser) {
            SCOPED_TRACE(chooser.objectName().toStdString() + size);
            chooser.setFont(font);
            chooser.open();
            QApplication::processEvents();
            EXPECT_TRUE(CutAtTheLowerEdge(&chooser).isEmpty())
                << CutAtTheLowerEdge(&chooser).join(QLatin1Char('\n')).toStdString();
            chooser.reject();
        };
        check(CPaymentAccountChooseDlg());
        check(CRecableAccountChooseDlg());
        check(CDraftAccountChooseDlg());
        check(CBankChooseDlg());
        check(CBankzrChooseDlg());
        check(CVipCodeChooseDlg());

        // The program opens its window maximised; restored, it takes its
        // least size.
        SCOPED_TRACE("restored main window" + size);
        CMainFrame restored;
        restored.setFont(font);
        restored.showMaximized();
        QApplication::processEvents();
        restored.showNormal();
        QApplication::processEvents();
        EXPECT_FALSE(restored.isMaximized());
        EXPECT_TRUE(CutAtTheLowerEdge(&restored).isEmpty())
            << CutAtTheLowerEdge(&restored).join(QLatin1Char('\n')).toStdString();
        restored.setProperty("exitConfirmed", true);
    }
}


namespace {

// The shown controls of `page` the clerk cannot bring into sight: cut off by
// a parent, or beyond what the business view shows and scrolls to.
QStringList OutOfReach(const QWidget* view, const QWidget* page)
{
    // What the view shows of the page, or scrolls to, in the page's terms.
    const QWidget* shown = view;
    if (auto* area = view->findChild<QScrollArea*>(); area && area->widget() && area->widget()->isAncestorOf(page))
        shown = area->widget();
    const QRect inView(page->mapFrom(shown, QPoint(0, 0)), shown->size());
    // A page that scrolls itself reaches as far as its own bars go, and
    // must itself stand whole in the view.
    QRect reach = page->rect();
    bool ownBars = false;
    for (const QScrollBar* bar : page->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible())
            continue;
        ownBars = true;
        if (bar->orientation() == Qt::Horizontal)
            reach.adjust(-bar->value(), 0, bar->maximum() - bar->value(), 0);
        else
            reach.adjust(0, -bar->value(), 0, bar->maximum() - bar->value());
    }
    QStringList faults;
    if (ownBars && !inView.contains(page->rect()))
        faults << QStringLiteral("the page itself stands beyond the view");
    if (!ownBars)
        reach &= inView;
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || InsideAnotherControl(w) || w->size().isEmpty())
            continue;
        const QRect whole = PlaceIn(w, page);
        if (ShownPart(w, page) != whole || !reach.contains(whole))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 (reach %6,%7 %8x%9)")
                          .arg(Name(w))
                          .arg(whole.x())
                          .arg(whole.y())
                          .arg(whole.width())
                          .arg(whole.height())
                          .arg(reach.x())
                          .arg(reach.y())
                          .arg(reach.width())
                          .arg(reach.height());
    }
    return faults;
}

} // namespace

TEST_F(ScreenLayout, EveryControlOfEveryPageIsInReachInTheRestoredMainWindow)
{
    // The restored window's least size: what does not fit, scrolls.
    frame->resize(frame->minimumSize());
    QApplication::processEvents();
    ASSERT_EQ(frame->size(), QSize(800, 600));
    ExpectNoFaultInBothFonts([this](CBaseDialog* page) { return OutOfReach(view, page); });
}
