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
#include "framework/CMyEdit.h"
#include "framework/FieldTable.h"
#include "framework/FilteredLineEdit.h"
#include "framework/FormFields.h"
#include "platform/AnsiCodec.h"
#include "framework/CMyTransparentStatic.h"
#include "vuvuv/CBatchPageDlg.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QToolTip>
#include <QHeaderView>
#include <QHelpEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <iostream>

namespace {

// The longest value a field takes, as a clerk meets it, up to 32
// characters: digits for an account, amount or identity number; a text
// field takes that many digits or Chinese characters, or half as many
// Chinese characters where its limit counts GBK bytes. A field without a
// limit is sized for a 19-digit account.
// A field's limit is its column's typing limit in the page's field table
// where the table has one, else the edit's own.
QString LongestValue(const QLineEdit* edit)
{
    int limit = edit->maxLength() < 32767 ? edit->maxLength() : 0;
    if (auto* filtered = qobject_cast<const qf::FilteredLineEdit*>(edit))
        limit = filtered->maxLength() < 32767 ? filtered->maxLength() : 0;
    bool bytes = qobject_cast<const CMyEdit*>(edit) != nullptr;
    const CBaseDialog* page = nullptr;
    for (const QWidget* p = edit->parentWidget(); p && !page; p = p->parentWidget())
        page = qobject_cast<const CBaseDialog*>(p);
    if (const qf::FieldTable* table = page ? page->ListFields() : nullptr)
        for (const qf::FieldColumn& column : table->Columns())
            if (column.control != 0 && column.limit > 0 && QString::number(column.control) == edit->objectName()) {
                limit = column.TypingLimit();
                bytes = column.TypingInBytes();
            }
    bool digits = false;
    if (auto* typed = qobject_cast<const CAmountEdit*>(edit)) {
        static const QMap<int, int> kModes{{CAmountEdit::AmountMode, 16},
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
    const QString chinese(std::min(bytes ? (limit + 1) / 2 : limit, 32), QChar(0x4E2D));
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

// A file of one line per field of the window's text file, the field at its
// longest: a text as many Chinese characters as its limit holds, a number
// as the longest the window takes.
QByteArray LongValuesFile(ListWindow& window)
{
    using K = ListWindow::FieldKind;
    QByteArray file = window.FileHead();
    int number = 0;
    for (const ListWindow::FileField& field : window.FileFields()) {
        QString longest;
        if (field.kind == K::Text)
            longest = QString(field.maxBytes > 0 ? std::min(field.maxBytes / 2, 40) : 30, QChar(0x6C49));
        else if (field.kind == K::Digits)
            for (const QString& v : field.values)
                if (!field.refused.contains(v) && v.size() > longest.size())
                    longest = v;
        if (!longest.isEmpty())
            file += window.LineWith(field.index, longest, ++number) + "\r\n";
    }
    return file;
}

// A list that cuts a value while another of its columns stands wider than
// its values and heading need; and a cut value without its tooltip.
QStringList CutWithRoomBeside(CListControl* list)
{
    QApplication::processEvents();
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 1;
    const QFontMetrics fm = list->fontMetrics();
    const QFontMetrics header = list->horizontalHeader()->fontMetrics();
    QStringList cut, roomy;
    QModelIndex cutCell;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        if (list->isColumnHidden(c) || list->columnWidth(c) == 0)
            continue;
        int need = 0;
        QModelIndex widest;
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (const int w = fm.horizontalAdvance(list->GetItemText(r, c)) + margin; w > need) {
                need = w;
                widest = list->model()->index(r, c);
            }
        const int width = list->columnWidth(c);
        const int title = header.horizontalAdvance(list->GetColumnHeading(c)) + 2 * margin;
        if (need > width) {
            cut << QStringLiteral("%1 (%2 of %3 px)").arg(list->GetColumnHeading(c)).arg(width).arg(need);
            cutCell = widest;
        } else if (width > std::max(need, title) + 8) {
            roomy << QStringLiteral("%1 (%2 px for %3)").arg(list->GetColumnHeading(c)).arg(width).arg(std::max(need, title));
        }
    }
    QStringList faults;
    if (!cut.isEmpty() && !roomy.isEmpty())
        faults << QStringLiteral("cut: %1; room: %2").arg(cut.join(QStringLiteral(", ")), roomy.join(QStringLiteral(", ")));
    if (cutCell.isValid()) {
        list->scrollTo(cutCell);
        QApplication::processEvents();
        const QPoint at = list->visualRect(cutCell).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
        const QString text = cutCell.data().toString();
        if (QToolTip::text() != text)
            faults << QStringLiteral("the cut \"%1\" shows the tooltip \"%2\"").arg(text, QToolTip::text());
        QToolTip::hideText();
    }
    return faults;
}

class ListsUseTheirWidth : public FormStaysStill {};

} // namespace

TEST_P(ListsUseTheirWidth, NoValueIsCutWhileAnotherColumnHasRoomToSpare)
{
    if (window->FileFields().isEmpty())
        GTEST_SKIP() << "no description of the window's file";
    const QString path = appDir.filePath(QStringLiteral("long.txt"));
    qf::test::WriteBytes(path, LongValuesFile(*window));
    window->Open(path);
    ASSERT_GT(window->List()->GetItemCount(), 0) << prompt->messages().join(QLatin1Char(';')).toStdString();
    for (const QSize& size : {QSize(1366, 660), QSize(800, 480)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        window->Page()->resize(size);
        const QStringList faults = CutWithRoomBeside(window->List());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Run by hand (--gtest_also_run_disabled_tests, QF_SHOTS=<folder>): the
// window at 1366 pixels with its list filled with long values, into a PNG file.
TEST_P(ListsUseTheirWidth, DISABLED_WritesAScreenshot)
{
    const QString folder = qEnvironmentVariable("QF_SHOTS");
    if (folder.isEmpty() || window->FileFields().isEmpty())
        GTEST_SKIP();
    const QString path = appDir.filePath(QStringLiteral("long.txt"));
    qf::test::WriteBytes(path, LongValuesFile(*window));
    window->Open(path);
    window->Page()->resize(1366, 660);
    QApplication::processEvents();
    QApplication::processEvents();
    window->Page()->grab().save(folder + QStringLiteral("/list-") + QString::fromLatin1(GetParam().name) + QStringLiteral(".png"));
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, ListsUseTheirWidth, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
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
    // A page that scrolls itself reaches as far as its own bars go, less
    // the room they take, and must itself stand whole in the view.
    QRect reach = page->rect();
    bool ownBars = false;
    for (const QScrollBar* bar : page->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible())
            continue;
        ownBars = true;
        if (bar->orientation() == Qt::Horizontal)
            reach.setBottom(std::min(reach.bottom(), bar->y() - 1));
        else
            reach.setRight(std::min(reach.right(), bar->x() - 1));
    }
    for (const QScrollBar* bar : page->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible())
            continue;
        if (bar->orientation() == Qt::Horizontal)
            reach.adjust(-bar->value(), 0, bar->maximum() - bar->value(), 0);
        else
            reach.adjust(0, -bar->value(), 0, bar->maximum() - bar->value());
    }
    QStringList faults;
    if (ownBars && !inView.contains(page->rect()))
        faults << QStringLiteral("the page itself stands beyond the view");
    // One bar scrolls sideways: the view's or the page's, or a list's.
    QStringList sideways;
    const auto scrollsSideways = [](const QScrollBar* bar) {
        return bar && bar->orientation() == Qt::Horizontal && bar->isVisible() && bar->maximum() > 0;
    };
    if (auto* area = view->findChild<QScrollArea*>(); area && scrollsSideways(area->horizontalScrollBar()))
        sideways << QStringLiteral("the view's");
    for (const QScrollBar* bar : page->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (scrollsSideways(bar))
            sideways << QStringLiteral("the page's");
    for (const QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
        if (!InsideAnotherControl(area) && scrollsSideways(area->horizontalScrollBar()))
            sideways << Name(area);
    if (sideways.size() > 1)
        faults << QStringLiteral("bars stacked to scroll sideways: ") + sideways.join(QStringLiteral(", "));
    if (!ownBars)
        reach &= inView;
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || InsideAnotherControl(w) || w->size().isEmpty()
            || (qobject_cast<const QScrollBar*>(w) && w->parentWidget() == page))
            continue;
        // What scrolls in a frame of its own (a tall form) is in reach where
        // it stands whole in what the frame scrolls; the frame itself is
        // measured against the page.
        const QScrollArea* frame = nullptr;
        for (const QWidget* p = w->parentWidget(); p && p != page && !frame; p = p->parentWidget())
            if (auto* area = qobject_cast<const QScrollArea*>(p); area && area->widget()
                && (area->widget() == w || area->widget()->isAncestorOf(w)))
                frame = area;
        const QWidget* top = frame ? frame->widget() : page;
        if (w == top)
            continue;
        const QRect whole = PlaceIn(w, top);
        if (ShownPart(w, top) != whole || !(frame ? top->rect() : reach).contains(whole))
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
    // The restored window's least size, its frame included: what does not
    // fit, scrolls.
    frame->resize(frame->minimumSize());
    QApplication::processEvents();
    ASSERT_EQ(frame->frameGeometry().size(), QSize(800, 600));
    ExpectNoFaultInBothFonts([this](CBaseDialog* page) { return OutOfReach(view, page); });
}

namespace {

// Whether `w` takes what the clerk types or chooses: an edit, a drop-down,
// a date, an option or check box.
bool InputControl(const QWidget* w)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->isCheckable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

// The shown, enabled input controls of `page` the clerk can reach with Tab.
QList<QWidget*> InputControls(QWidget* page)
{
    QList<QWidget*> inputs;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (InputControl(w) && w->isVisible() && w->isEnabled() && !InsideAnotherControl(w)
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            inputs << w;
    return inputs;
}

// Whether `b` comes after `a` as a form is read: row by row, left to right,
// a titled group read whole where it stands. The two are compared where
// their parents part: as the children of their nearest common parent that
// hold them. Two stand in one row when they overlap by half the lower one's
// height.
bool ReadsAfter(const QWidget* a, const QWidget* b)
{
    const QWidget* common = a->parentWidget();
    while (common && !common->isAncestorOf(b))
        common = common->parentWidget();
    const auto holder = [common](const QWidget* w) {
        while (w->parentWidget() != common)
            w = w->parentWidget();
        return w;
    };
    const QRect ra = holder(a)->geometry();
    const QRect rb = holder(b)->geometry();
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
    if (2 * overlap >= std::min(ra.height(), rb.height()))
        return rb.left() > ra.left();
    return rb.top() > ra.top();
}

// What hides part of `w` from the clerk: a parent that cuts it (a scroll
// area's viewport, a page's edge, the window's), or a bar, a header or a
// control stacked over it. Empty when the whole control is in sight.
QString OutOfSight(const QWidget* w)
{
    const QWidget* window = w->window();
    const QRect whole = PlaceIn(w, window);
    const QRect shown = ShownPart(w, window) & window->rect();
    // A control larger than the window shows from its start.
    const bool larger = whole.width() > window->width() || whole.height() > window->height();
    if (larger ? !shown.contains(whole.topLeft()) : shown != whole)
        return QStringLiteral("cut by a parent: %1,%2 %3x%4 of %5,%6 %7x%8")
            .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
            .arg(whole.x()).arg(whole.y()).arg(whole.width()).arg(whole.height());
    for (const QWidget* child = w; child != window; child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(child)) + 1; i < siblings.size(); ++i) {
            auto* over = qobject_cast<const QWidget*>(siblings.at(i));
            if (!over || !over->isVisible() || over->isWindow())
                continue;
            const bool opaque = over->autoFillBackground() || qobject_cast<const QScrollBar*>(over)
                || qobject_cast<const QAbstractButton*>(over) || qobject_cast<const QLineEdit*>(over)
                || qobject_cast<const QComboBox*>(over) || qobject_cast<const QAbstractSpinBox*>(over);
            if (opaque && PlaceIn(over, window).intersects(larger ? QRect(whole.topLeft(), QSize(24, 24)) & whole : whole))
                return QStringLiteral("under ") + Name(over);
        }
    }
    return QString();
}

QPushButton* ShownButton(QWidget* page, const QString& text)
{
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')).remove(QLatin1Char(' ')) == text)
            return b;
    return nullptr;
}

// 新增, then Tab from the form's first field: every field 新增 opened, or a
// choice made on the way opens, is met before 确定, each step in reading
// order, the focus always in sight; 取消 follows 确定.
QStringList TabWalkFaults(QWidget* page)
{
    QPushButton* add = ShownButton(page, QStringLiteral("新增"));
    if (!add || !add->isEnabled())
        return {};
    const QList<QWidget*> before = InputControls(page);
    add->click();
    QApplication::processEvents();
    QPushButton* ok = ShownButton(page, QStringLiteral("确定"));
    QPushButton* cancel = ShownButton(page, QStringLiteral("取消"));
    if (!ok || !ok->isEnabled() || !cancel)
        return {QStringLiteral("新增 opens no entry with 确定 and 取消")};
    QList<QWidget*> fields;
    for (QWidget* w : InputControls(page))
        if (!before.contains(w))
            fields << w;
    QStringList faults;
    if (fields.isEmpty())
        return faults;
    QWidget* first = fields.first();
    for (QWidget* w : std::as_const(fields))
        if (ReadsAfter(w, first))
            first = w;
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget* previous = nullptr;
    QStringList path;
    for (int step = 0; step < 150; ++step) {
        QWidget* focus = QApplication::focusWidget();
        while (focus && focus->focusProxy())
            focus = focus->focusProxy();
        for (QWidget* p = focus ? focus->parentWidget() : nullptr; p && p != page; p = p->parentWidget())
            if (InsideAnotherControl(focus) && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)))
                focus = p;
        if (!focus || !page->isAncestorOf(focus))
            return faults << QStringLiteral("Tab left the page for %1").arg(focus ? Name(focus) : QStringLiteral("nothing"));
        if (const QString hidden = OutOfSight(focus); !hidden.isEmpty())
            faults << QStringLiteral("%1 out of sight: %2").arg(Name(focus), hidden);
        if (focus == ok) {
            for (QWidget* f : std::as_const(fields))
                faults << QStringLiteral("%1 not reached before 确定 (%2)").arg(Name(f), path.join(QLatin1Char(' ')));
            QTest::keyClick(ok, Qt::Key_Tab);
            QApplication::processEvents();
            if (QApplication::focusWidget() != cancel)
                faults << QStringLiteral("after 确定 comes %1, not 取消").arg(Name(QApplication::focusWidget()));
            cancel->click();
            QApplication::processEvents();
            return faults;
        }
        if (focus == previous) {
            // A date's Tab steps through its own parts first.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            continue;
        }
        if (previous && !ReadsAfter(previous, focus))
            faults << QStringLiteral("%1 after %2 against reading order").arg(Name(focus), Name(previous));
        fields.removeAll(focus);
        // A choice not made yet is made with Space, as the clerk makes it:
        // the fields it opens follow it.
        if (auto* option = qobject_cast<QAbstractButton*>(focus);
            option && option->autoExclusive() && option->isCheckable() && !option->isChecked()) {
            bool made = false;
            for (QAbstractButton* other : option->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                made = made || (other->autoExclusive() && other->isChecked());
            if (!made) {
                const QList<QWidget*> open = InputControls(page);
                QTest::keyClick(option, Qt::Key_Space);
                QApplication::processEvents();
                const QList<QWidget*> now = InputControls(page);
                fields.removeIf([&now](QWidget* f) { return !now.contains(f); });
                for (QWidget* w : now)
                    if (!open.contains(w))
                        fields << w;
            }
        }
        // Option buttons that exclude each other are one field: Tab stops at
        // the chosen one, the arrows move within them.
        if (auto* option = qobject_cast<QAbstractButton*>(focus); option && option->autoExclusive())
            for (QAbstractButton* other : option->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                if (other->autoExclusive() && other->isCheckable())
                    fields.removeAll(other);
        path << focus->objectName();
        previous = focus;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    return faults << QStringLiteral("Tab never reached 确定");
}

} // namespace

TEST_F(ScreenLayout, TabReadsEveryFormInOrderToOkThenCancelWithTheFocusInSight)
{
    for (const QSize& size : {QSize(1366, 768), QSize(800, 600)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        frame->resize(size);
        QApplication::processEvents();
        ExpectNoFaultInBothFonts(TabWalkFaults);
    }
}

namespace {

// Every shown entry field of `page`, greyed or open for an entry, given a
// bank name too long for it as a chooser gives it: the field shows the
// name's head, marks the cut with "…" and holds the whole in its tooltip.
// And no button lies over a field.
QStringList SetValueFaults(QWidget* page)
{
    const QString bank = QStringLiteral("浙江省杭州市某某农村商业银行股份有限公司西湖区文三路支行营业部第一分理处");
    QStringList faults;
    if (QPushButton* add = ShownButton(page, QStringLiteral("新增")); add && add->isEnabled()) {
        add->click();
        QApplication::processEvents();
    }
    // The chooser's button had the focus, not the field.
    page->setFocus();
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || InsideAnotherControl(edit))
            continue;
        const QString before = edit->text();
        qf::SetControlText(edit, bank);
        QApplication::processEvents();
        // A field with a limit of its own keeps that much of it.
        const QString shown = edit->text();
        if (edit->fontMetrics().horizontalAdvance(shown) > TextRoom(edit)) {
            bool ellipsis = false;
            for (const QLabel* mark : edit->findChildren<QLabel*>())
                ellipsis = ellipsis || (mark->isVisible() && mark->text() == QStringLiteral("…"));
            if (edit->cursorPosition() != 0 || edit->toolTip() != shown || !ellipsis)
                faults << QStringLiteral("%1 shows %2 (cursor %3%4%5)")
                              .arg(Name(edit), edit->cursorPosition() == 0 ? QStringLiteral("the head") : QStringLiteral("the tail"))
                              .arg(edit->cursorPosition())
                              .arg(edit->toolTip() == shown ? QString() : QStringLiteral(", no tooltip"))
                              .arg(ellipsis ? QString() : QStringLiteral(", no \"…\""));
        }
        qf::SetControlText(edit, before);
    }
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->isCheckable() || InsideAnotherControl(button))
            continue;
        for (const QWidget* field : page->findChildren<QWidget*>())
            if (field->isVisible() && InputControl(field) && !InsideAnotherControl(field)
                && ShownPart(button, page).intersects(ShownPart(field, page)))
                faults << QStringLiteral("%1 lies over %2").arg(Name(button), Name(field));
    }
    if (QPushButton* cancel = ShownButton(page, QStringLiteral("取消")); cancel && cancel->isEnabled())
        cancel->click();
    return faults;
}

} // namespace

TEST_F(ScreenLayout, AFieldGivenALongValueShowsItsHeadAndNoButtonCoversAField)
{
    ExpectNoFaultInBothFonts(SetValueFaults);
}

TEST_F(ScreenLayout, EveryPageShowsItsDatesInOneForm)
{
    QMap<QString, QStringList> forms; // display form -> where it shows
    for (CBaseDialog* page : view->Pages()) {
        ShowInView(page);
        for (const QDateTimeEdit* date : page->findChildren<QDateTimeEdit*>())
            if (date->isVisible())
                forms[date->displayFormat()] << page->objectName() + QLatin1Char(' ') + date->objectName();
    }
    ASSERT_FALSE(forms.isEmpty());
    EXPECT_EQ(forms.size(), 1) << QStringList(forms.keys()).join(QStringLiteral(" / ")).toStdString() << ": "
                               << forms.first().join(QLatin1Char(' ')).toStdString();
}

// Run by hand (--gtest_also_run_disabled_tests, QF_SHOTS=<folder>): every
// page of the main window at 1366 x 723 (QF_SHOT_W, QF_SHOT_H) as shown,
// with 新增 open and with a long name in every field, into PNG files.
TEST_F(ScreenLayout, DISABLED_WritesScreenshots)
{
    const QString folder = qEnvironmentVariable("QF_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QF_SHOTS names no folder";
    const QSize size(qEnvironmentVariableIntValue("QF_SHOT_W") ? qEnvironmentVariableIntValue("QF_SHOT_W") : 1366,
                     qEnvironmentVariableIntValue("QF_SHOT_H") ? qEnvironmentVariableIntValue("QF_SHOT_H") : 723);
    frame->resize(size);
    QApplication::processEvents();
    for (CBaseDialog* page : view->Pages()) {
        ShowInView(page);
        frame->grab().save(folder + QLatin1Char('/') + page->objectName() + QStringLiteral(".png"));
        if (MainCommand(page)) {
            QApplication::processEvents();
            frame->grab().save(folder + QLatin1Char('/') + page->objectName() + QStringLiteral("-new.png"));
            // Every field given a long bank name, as a chooser gives it.
            page->setFocus();
            for (QLineEdit* edit : page->findChildren<QLineEdit*>())
                if (edit->isVisible() && !InsideAnotherControl(edit))
                    qf::SetControlText(edit, QStringLiteral("浙江省杭州市某某农村商业银行股份有限公司西湖区文三路支行营业部"));
            QApplication::processEvents();
            frame->grab().save(folder + QLatin1Char('/') + page->objectName() + QStringLiteral("-long.png"));
        }
    }
}

namespace {

// What the clerk sees of `part` (in `w`'s coordinates): what its parents
// and the window leave of it, less what a bar, a header or a control stacked
// above it covers.
QRegion Seen(const QWidget* w, const QRect& part)
{
    const QWidget* window = w->window();
    const QRect place(w->mapTo(window, part.topLeft()), part.size());
    QRegion seen(place & ShownPart(w, window) & window->rect());
    for (const QWidget* child = w; child != window; child = child->parentWidget()) {
        const QObjectList& siblings = child->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(child)) + 1; i < siblings.size(); ++i) {
            auto* over = qobject_cast<const QWidget*>(siblings.at(i));
            if (over && over->isVisible() && !over->isWindow()
                && (over->autoFillBackground() || qobject_cast<const QScrollBar*>(over)
                    || qobject_cast<const QAbstractScrollArea*>(over) || InputControl(over)
                    || qobject_cast<const QAbstractButton*>(over)))
                seen -= ShownPart(over, window);
        }
    }
    return seen;
}

// Where a label draws its text, in its own coordinates.
QRect TextPlace(const QLabel* label)
{
    const QFontMetrics fm = label->fontMetrics();
    const QStringList lines = QString(label->text()).remove(QLatin1Char('&')).split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line.trimmed()));
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                               QSize(widest, fm.height() * int(lines.size())), label->contentsRect());
}

// A text shown in part: some of it in sight, not all.
QString PartlyShown(const QLabel* label)
{
    const QRect text = TextPlace(label);
    const QRegion seen = Seen(label, text);
    if (seen.isEmpty() || seen == QRegion(QRect(label->mapTo(label->window(), text.topLeft()), text.size())))
        return QString(); // not at all, or whole
    const QRect b = seen.boundingRect();
    return QStringLiteral("\"%1\" shows %2,%3 %4x%5 of %6 px wide")
        .arg(label->text()).arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()).arg(text.width());
}

// The label that leads `field`'s row: the nearest text to its left in the
// same row of its parent, with no other field between.
const QLabel* LabelOf(const QWidget* field)
{
    const QRect f = field->geometry();
    const QLabel* label = nullptr;
    int nearest = INT_MIN;
    for (const QObject* o : field->parentWidget()->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w == field || !w->isVisible() || w->geometry().right() >= f.left())
            continue;
        const QRect r = w->geometry();
        const int overlap = std::min(r.bottom(), f.bottom()) - std::max(r.top(), f.top()) + 1;
        if (2 * overlap < std::min(r.height(), f.height()) || r.right() <= nearest)
            continue;
        auto* text = qobject_cast<const QLabel*>(w);
        if (text && !text->text().trimmed().isEmpty()) {
            nearest = r.right();
            label = text;
        } else if (InputControl(w)) {
            nearest = r.right();
            label = nullptr;
        }
    }
    return label;
}

// A field in sight without the whole text of its label, where the two fit
// together in a view `room` wide beside its bar.
QString WithoutItsLabel(const QWidget* field, int room)
{
    const QLabel* label = InputControl(field) ? LabelOf(field) : nullptr;
    if (!label)
        return QString();
    const QRect text = TextPlace(label);
    const QRect whole(label->mapTo(label->window(), text.topLeft()), text.size());
    const int span = PlaceIn(field, field->window()).right() - whole.left() + 1;
    const QRegion seen = Seen(label, text);
    if (span + 16 > room || seen == QRegion(whole))
        return QString();
    return QStringLiteral("%1 without its label %2 (%3 of %4 px seen)")
        .arg(Name(field), Name(label))
        .arg(seen.boundingRect().width())
        .arg(text.width());
}

// The count and the sum under a page's list.
QList<const QLabel*> Figures(QWidget* page)
{
    QList<const QLabel*> figures;
    if (auto* batch = qobject_cast<CBatchPageDlg*>(page))
        for (const QLabel* figure : {batch->m_staticCount, batch->m_staticTotal})
            if (figure->isVisible())
                figures << figure;
    return figures;
}

// The figures seen whole or not at all; `whole`: seen whole.
QStringList FigureFaults(QWidget* page, const QString& when, bool whole = false)
{
    QStringList faults;
    for (const QLabel* figure : Figures(page)) {
        const QRect text = TextPlace(figure);
        if (const QString part = PartlyShown(figure); !part.isEmpty())
            faults << when + QStringLiteral(": ") + Name(figure) + QLatin1Char(' ') + part;
        else if (whole && Seen(figure, text).isEmpty())
            faults << when + QStringLiteral(": ") + Name(figure) + QStringLiteral(" \"") + figure->text()
                          + QStringLiteral("\" not in sight");
    }
    return faults;
}

// One record of the window's file, its amount (where it has one) the
// largest of those given that the window takes.
QByteArray OneRecordFile(ListWindow& window, const QString& amount)
{
    const QList<ListWindow::FileField> fields = window.FileFields();
    int index = fields.isEmpty() ? 0 : fields.first().index;
    QString value;
    for (const ListWindow::FileField& field : fields)
        if (field.kind == ListWindow::FieldKind::Amount) {
            index = field.index;
            value = amount;
        }
    if (value.isEmpty()) {
        const QByteArray last = window.WholeSource().trimmed().split('\n').last().trimmed();
        const QString line = qf::AnsiCodec::decode(last);
        value = line.split(line.contains(QLatin1String("~|~")) ? QStringLiteral("~|~") : QStringLiteral("|")).value(index);
    }
    return window.FileHead() + window.LineWith(index, value, 1) + "\r\n";
}

// Where every sideways bar around and in the pages stands.
QList<int> SidewaysPlaces(const QWidget* view)
{
    QList<int> places;
    for (const QScrollBar* bar : view->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal && !InsideAnotherControl(bar))
            places << bar->value();
    return places;
}

QString Joined(const QList<int>& values)
{
    QStringList texts;
    for (int v : values)
        texts << QString::number(v);
    return texts.join(QLatin1Char(','));
}

// Whether a click at `at` in `w` (in sight) reaches `w` and not what stands
// over it (the totals, a header, another control).
bool ClickReaches(const QWidget* w, QPoint at)
{
    QWidget* window = w->window();
    const QWidget* hit = window->childAt(w->mapTo(window, at));
    return hit && (hit == w || w->isAncestorOf(hit));
}

// What a click at `at` in `w` reaches.
QString Reached(const QWidget* w, QPoint at)
{
    QWidget* window = w->window();
    const QWidget* hit = window->childAt(w->mapTo(window, at));
    return hit ? Name(hit) : QStringLiteral("nothing");
}

// The vertical bars that scroll the page or the view around it (not those
// of a list or a drop-down).
QList<QScrollBar*> PageBars(QWidget* view)
{
    QList<QScrollBar*> bars;
    for (QScrollBar* bar : view->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical && !InsideAnotherControl(bar))
            bars << bar;
    return bars;
}

// The shown lists of the page (not those inside a drop-down).
QList<CListControl*> PageLists(QWidget* page)
{
    QList<CListControl*> lists;
    for (CListControl* list : page->findChildren<CListControl*>())
        if (list->isVisible() && !InsideAnotherControl(list))
            lists << list;
    return lists;
}

// Whether a point of `w` is in sight: inside what its parents show, and not
// under the edges of the view the page scrolls in (its header that stays
// put, its bars).
bool InSight(const QWidget* w, QPoint at)
{
    QWidget* window = w->window();
    const QPoint point = w->mapTo(window, at);
    if (!ShownPart(w, window).contains(point))
        return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const QWidget* header = p->findChild<QWidget*>(QStringLiteral("m_header"), Qt::FindDirectChildrenOnly);
            header && header->isVisible() && ShownPart(header, window).contains(point))
            return false; // under the header that heads the page, its buttons too
    const QWidget* hit = window->childAt(point);
    return !(hit && qobject_cast<const QScrollBar*>(hit) && !InsideAnotherControl(hit));
}

// What the clerk cannot reach on the page as it stands: a control in sight
// whose middle a click does not reach (something covers it), a row slot of
// a list in sight that a click does not reach (the totals over the list).
QStringList CoveredFaults(QWidget* page)
{
    QStringList faults;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || InsideAnotherControl(w)
            || !(InputControl(w) || qobject_cast<QPushButton*>(w)))
            continue;
        const QPoint middle = w->rect().center();
        if (InSight(w, middle) && !ClickReaches(w, middle))
            faults << QStringLiteral("a click on %1 reaches %2").arg(Name(w), Reached(w, middle));
    }
    for (CListControl* list : PageLists(page)) {
        QWidget* rows = list->viewport();
        const int step = list->verticalHeader()->defaultSectionSize();
        for (int y = step / 2; y < rows->height(); y += step) {
            const QPoint at(rows->width() / 2, y);
            if (InSight(rows, at) && !ClickReaches(rows, at))
                faults << QStringLiteral("the row of %1 at %2 px is under %3").arg(Name(list)).arg(y).arg(Reached(rows, at));
        }
    }
    return faults;
}

// How many rows of the page's lists are in sight, the fewest of any list.
int RowsInSight(QWidget* page)
{
    int fewest = INT_MAX;
    for (CListControl* list : PageLists(page)) {
        const QRect seen = ShownPart(list->viewport(), page->window());
        fewest = std::min(fewest, std::max(0, seen.height()) / list->verticalHeader()->defaultSectionSize());
    }
    return fewest == INT_MAX ? 0 : fewest;
}

// A label that is not beside what it names: its text's middle outside every
// control that starts just right of it in its row (a field, an option
// button, a drop-down); option buttons of one choice far apart; the capital
// words of the amount not beside the amount.
QStringList PairFaults(QWidget* page)
{
    QStringList faults;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty() || label->text().contains(QLatin1Char('\n'))
            || InsideAnotherControl(label))
            continue;
        const QRect text = TextPlace(label).translated(label->pos());
        const int middle = text.center().y();
        // What stands next to the text's right: the nearest (by height)
        // widget that starts there. Where that takes input, it is what the
        // label names, and the text's middle lies within its height.
        const QWidget* next = nullptr;
        for (const QObject* o : label->parentWidget()->children()) {
            auto* w = qobject_cast<const QWidget*>(o);
            if (!w || w == label || !w->isVisible() || w->isWindow())
                continue;
            const QRect r = w->geometry();
            if (r.left() < text.right() || r.left() > text.right() + 40 || std::abs(r.center().y() - middle) > 120)
                continue;
            if (!next || std::abs(r.center().y() - middle) < std::abs(next->geometry().center().y() - middle))
                next = w;
        }
        if (next && InputControl(next) && (middle < next->geometry().top() || middle > next->geometry().bottom()))
            faults << QStringLiteral("%1 is not beside %2").arg(Name(label), Name(next));
    }
    // A required mark stands against the field it marks: its text close to
    // the right of the nearest control in its row.
    for (const QLabel* star : page->findChildren<QLabel*>()) {
        if (!star->isVisible() || star->text().trimmed() != QLatin1String("*") || InsideAnotherControl(star))
            continue;
        const QRect text = TextPlace(star).translated(star->pos());
        const int middle = text.center().y();
        const QWidget* marked = nullptr;
        for (const QObject* o : star->parentWidget()->children()) {
            auto* w = qobject_cast<const QWidget*>(o);
            if (!w || w == star || !w->isVisible() || w->isWindow() || w->geometry().right() > text.left()
                || middle < w->geometry().top() || middle > w->geometry().bottom())
                continue;
            if (!marked || w->geometry().right() > marked->geometry().right())
                marked = w;
        }
        // Beside the field itself: a button that fills the field stands
        // after its mark, not between the two.
        if (qobject_cast<const QPushButton*>(marked))
            faults << QStringLiteral("the * stands after %1, not beside its field").arg(Name(marked));
        else if (marked && text.left() - marked->geometry().right() > 12)
            faults << QStringLiteral("the * of %1 stands %2 px from it")
                          .arg(Name(marked))
                          .arg(text.left() - marked->geometry().right());
    }
    for (const QRadioButton* a : page->findChildren<QRadioButton*>()) {
        if (!a->isVisible() || !a->autoExclusive())
            continue;
        // The next button of the same choice to its right in its row.
        int gap = INT_MAX;
        for (const QRadioButton* b : a->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (b != a && b->isVisible() && b->autoExclusive() && b->x() > a->x()
                && std::abs(b->geometry().center().y() - a->geometry().center().y()) < a->height() / 2)
                gap = std::min(gap, b->x() - a->geometry().right());
        if (gap != INT_MAX && gap > 60)
            faults << QStringLiteral("%1 stands %2 px from the next button of its choice").arg(Name(a)).arg(gap);
    }
    // (Words with a label of their own, as the bill pages show them, are a
    // pair of their own.)
    if (auto* batch = qobject_cast<CBatchPageDlg*>(page);
        batch && batch->m_staticAmountWords->isVisible() && !LabelOf(batch->m_staticAmountWords)) {
        const QWidget* words = batch->m_staticAmountWords;
        const CAmountEdit* amount = nullptr;
        for (const CAmountEdit* edit : page->findChildren<CAmountEdit*>())
            if (edit->isVisible() && edit->m_nInputMode == CAmountEdit::AmountMode && !InsideAnotherControl(edit))
                amount = amount ? amount : edit;
        const QRect w = PlaceIn(words, page);
        if (!amount)
            faults << QStringLiteral("capital words with no amount field");
        else if (const QRect a = PlaceIn(amount, page);
                 w.left() < a.right() || w.left() > a.right() + 120 || w.bottom() < a.top() || w.top() > a.bottom())
            faults << QStringLiteral("the capital words at %1,%2 are not beside the amount at %3,%4")
                          .arg(w.x()).arg(w.y()).arg(a.x()).arg(a.y());
    }
    return faults;
}

class ClerkScreen : public ScreenLayout, public ::testing::WithParamInterface<ListWindowEntry> {
protected:
    QStringList Faults(CBaseDialog* page, const QFont& font, bool walk);
    // The page at its first view and scrolled to its end: nothing covered,
    // rows in sight, labels beside what they name; shown again, at its top.
    QStringList SightFaults(CBaseDialog* page, const QString& at, bool leastRows);
};

} // namespace

QStringList ClerkScreen::SightFaults(CBaseDialog* page, const QString& at, bool leastRows)
{
    QStringList faults;
    for (const QString& fault : CoveredFaults(page) + PairFaults(page))
        faults << at + QStringLiteral("first view: ") + fault;
    // Where the window is at least 700 pixels high, five rows show at first
    // sight: a tall form scrolls in its own frame above them.
    if (const int rows = RowsInSight(page); leastRows && rows < 5)
        faults << at + QStringLiteral("first view: %1 rows of the list in sight").arg(rows);
    // Scrolled to its end, the list shows whole, none of its rows covered.
    for (QScrollBar* bar : PageBars(view))
        bar->setValue(bar->maximum());
    QApplication::processEvents();
    for (const QString& fault : CoveredFaults(page))
        faults << at + QStringLiteral("at the end: ") + fault;
    for (CListControl* list : PageLists(page)) {
        const QRect shown = ShownPart(list->viewport(), page->window());
        const QRect whole = PlaceIn(list->viewport(), page->window());
        if (shown.top() != whole.top() || shown.bottom() != whole.bottom())
            faults << at + QStringLiteral("at the end: %1 shown in part").arg(Name(list));
    }
    // Left scrolled and shown again, the page opens at its top.
    page->hide();
    ShowInView(page);
    for (QScrollBar* bar : PageBars(view))
        if (bar->isVisible() && bar->value() != 0)
            faults << at + QStringLiteral("shown again at %1 px down").arg(bar->value());
    return faults;
}

// What the clerk sees of the page in `font` at each window size: the
// figures under the list, and, where the page takes an entry, every field
// Tab reaches from 新增 to 确定 with its label and the view standing still
// sideways, and the figures again at 确定.
QStringList ClerkScreen::Faults(CBaseDialog* page, const QFont& font, bool walk)
{
    QStringList faults;
    for (const QSize& size : {QSize(800, 600), QSize(1024, 700), QSize(1366, 723)}) {
        const QString at = QStringLiteral("%1 x %2%3: ").arg(size.width()).arg(size.height())
                               .arg(font == QFont() ? QString() : QStringLiteral(" large"));
        frame->resize(size);
        page->setFont(font);
        QApplication::processEvents();
        ShowInView(page);
        for (QScrollBar* bar : view->findChildren<QScrollBar*>())
            if (!InsideAnotherControl(bar))
                bar->setValue(0);
        QApplication::processEvents();
        if (!walk) {
            // In the application's font the count and the sum are in sight
            // as the page first shows, at the least window too.
            faults << FigureFaults(page, at + QStringLiteral("first view"), font == QFont());
            faults << SightFaults(page, at, font == QFont() && size.height() >= 700);
            continue;
        }
        QPushButton* add = ShownButton(page, QStringLiteral("新增"));
        QPushButton* ok = ShownButton(page, QStringLiteral("确定"));
        if (!add || !add->isEnabled() || !ok)
            continue;
        // The clerk works in the main window (the import's progress box has gone).
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame.get()))
            return faults << QStringLiteral("the main window is not active");
        add->click();
        QApplication::processEvents();
        // The form stands still sideways from its first view to 确定, where
        // one label and its field fit the view (not so in the larger font
        // at the least window: a 32-character name alone is wider).
        const bool steady = font == QFont() || size.width() > 800;
        const QList<int> firstView = SidewaysPlaces(view);
        FirstField(page)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (int step = 0; step < 150; ++step) {
            QWidget* focus = QApplication::focusWidget();
            while (focus && InsideAnotherControl(focus))
                focus = focus->parentWidget();
            if (!focus || !page->isAncestorOf(focus))
                break;
            if (const QString fault = WithoutItsLabel(focus, view->width()); !fault.isEmpty())
                faults << at + fault;
            if (const QList<int> now = SidewaysPlaces(view); steady && now != firstView)
                faults << at + QStringLiteral("the view swings sideways to %1 at %2").arg(Joined(now), Name(focus));
            if (focus == ok)
                break;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        faults << FigureFaults(page, at + QStringLiteral("at 确定"));
        if (QPushButton* cancel = ShownButton(page, QStringLiteral("取消")))
            cancel->click();
    }
    page->setFont(QFont());
    return faults;
}

// At the least, a middling and a usual window: the count and the sum under
// the list seen whole or not at all, when the page first shows and wherever
// Tab takes the view on its way to 确定 with a record of a large amount in
// the list; every field Tab reaches shows with its label, and the form does
// not swing sideways from one field to the next.
TEST_P(ClerkScreen, FiguresAreSeenWholeAndEveryFieldWithItsLabel)
{
    const std::unique_ptr<ListWindow> window = GetParam().make();
    ASSERT_TRUE(window);
    window->Page()->hide();
    CBaseDialog* page = nullptr;
    for (CBaseDialog* p : view->Pages())
        if (p->objectName() == window->Page()->objectName())
            page = p;
    if (!page)
        GTEST_SKIP() << "not a page of the main window";
    // The application's font first: a larger one widens the fields for good.
    QStringList faults = Faults(page, QFont(), false);
    if (auto* batch = qobject_cast<CBatchPageDlg*>(page)) {
        // 1234567.89, or the largest amount the page takes.
        for (const QString& amount : {QStringLiteral("1234567.89"), QStringLiteral("1000000.00")}) {
            const QString path = appDir.filePath(QStringLiteral("one.txt"));
            qf::test::WriteBytes(path, OneRecordFile(*window, amount));
            prompt->pushFile(path);
            batch->m_btnOpenTxt->click();
            if (batch->m_listMain->GetItemCount() == 1)
                break;
        }
        ASSERT_EQ(batch->m_listMain->GetItemCount(), 1) << prompt->messages().join(QLatin1Char(';')).toStdString();
    }
    faults << Faults(page, QFont(), true) << Faults(page, LargeFont(), false) << Faults(page, LargeFont(), true);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, ClerkScreen, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

// At the least window a record just committed shows whole: the page scrolls
// to its row (the list scrolls to it in its own bar), and no totals stand
// over it, its amount included.
TEST_P(FormStaysStill, ARecordCommittedAtTheLeastWindowShowsWhole)
{
    auto* page = qobject_cast<CBatchPageDlg*>(window->Page());
    if (!page)
        GTEST_SKIP() << "no batch page";
    // The page's room in an 800×600 window under the menu, the top bar and
    // the status line.
    page->resize(800, 470);
    QApplication::processEvents();
    const QString path = appDir.filePath(QStringLiteral("whole.txt"));
    qf::test::WriteBytes(path, window->WholeSource());
    window->Open(path);
    // A bank that only its chooser fills is chosen there, as the clerk does.
    const QStringList chosen = window->ChosenColumns();
    ASSERT_TRUE(chosen.isEmpty() ? window->EnterNewRecord()
                                 : window->EnterChosen(chosen.first(), QStringLiteral("澜屿银行杭州分行营业部")))
        << prompt->messages().join(QLatin1Char(';')).toStdString();
    QApplication::processEvents();
    page->m_scrollPage->setValue(0); // the clerk at the form
    window->PressOk();
    QApplication::processEvents();
    // (柜面跨行代发's bank numbers come only from its chooser, which the
    // driver does not name: its record is not keyed here.)
    if (window->OkButton()->isEnabled())
        GTEST_SKIP() << "the driver's record was not committed: "
                     << prompt->messages().join(QLatin1Char(';')).toStdString();
    CListControl* list = page->m_listMain;
    const int row = list->GetFirstSelected();
    ASSERT_EQ(row, list->GetItemCount() - 1);
    QWidget* rows = list->viewport();
    const int top = list->rowViewportPosition(row);
    for (const int y : {top + 1, top + list->rowHeight(row) / 2, top + list->rowHeight(row) - 2}) {
        const QPoint at(30, y);
        EXPECT_TRUE(InSight(rows, at) && ClickReaches(rows, at))
            << "the row's line " << y - top << " at " << rows->mapTo(page, at).y() << " of " << page->height()
            << " px: " << Reached(rows, at).toStdString() << "; page scrolled " << page->m_scrollPage->value() << " of "
            << page->m_scrollPage->maximum() << ", list at " << list->y() << " " << list->height() << " px high, focus "
            << (QApplication::focusWidget() ? Name(QApplication::focusWidget()).toStdString() : std::string("none"));
    }
}
