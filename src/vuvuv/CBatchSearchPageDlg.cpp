/*
 * Builds and drives the search frame of the search pages. It holds four field buttons, an
 * exact/fuzzy match pair, either one query box or a low–high amount range, and 查找/返回. None of the
 * buttons is auto-exclusive, so the handlers check and clear them by hand. OnFind turns the
 * checked field into a list column and hands it to the core's search, and OnReturn brings the
 * frame back to its defaults. ArrangeSearchRow lays the frame out, both for the band's least width
 * and for its real width.
 */
#include "vuvuv/CBatchSearchPageDlg.h"

#include "framework/SelfPaint.h"
#include "framework/CListControl.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <climits>

namespace {

// The frame's least height, kept even when its controls need less.
constexpr int kSearchHeight = 44;
constexpr int kButtonHeight = 26;

} // namespace

CBatchSearchPageDlg::CBatchSearchPageDlg(int templateId, const qf::BatchPageRules& rules, const QString& breadcrumb,
                                         QWidget* parent)
    : CBatchPageDlg(templateId, rules, breadcrumb, parent)
{
    const qf::BatchPageTable& table = Core().Table();
    const QList<int>& fields = table.searchFields;
    // The search frame: field buttons, match buttons, query or amount range.
    m_frameSearch = new QGroupBox(this);
    m_frameSearch->setObjectName(QStringLiteral("1448"));
    m_staticSearch = new QLabel(QStringLiteral("查询条件:"), m_frameSearch);
    m_staticSearch->setGeometry(10, 12, 62, 20);
    const int fieldIds[4] = {1037, 1040, 1041, 1032};
    int x = 74;
    for (int i = 0; i < 4; ++i) {
        // Only the first three buttons get a caption, taken from the header of the column their
        // search field maps to. On a page with fewer search fields, the remaining buttons stay
        // blank and hidden.
        const QString caption = i < 3 && i < fields.size() ? table.columns.at(table.fields.ColumnOf(fields.at(i))).header : QString();
        m_radioField[i] = new QRadioButton(caption, m_frameSearch);
        m_radioField[i]->setObjectName(QString::number(fieldIds[i]));
        // Kept out of Qt's auto-exclusion: OnFieldOption and the match handlers check one button
        // and clear the others themselves.
        m_radioField[i]->setAutoExclusive(false);
        const int width = i == 2 ? 58 : 96;
        m_radioField[i]->setGeometry(x, 12, width, 20);
        x += width;
        connect(m_radioField[i], &QRadioButton::clicked, this, [this, i] { OnFieldOption(i); });
        // The hidden 1032 and the buttons beyond the page's fields.
        m_radioField[i]->setVisible(i < 3 && i < fields.size());
    }
    // The match pair starts after the three visible field buttons at their default widths plus a
    // 16-pixel gap: 74 + 96 + 96 + 58 + 16 = 340, over the place of the hidden fourth button.
    x = 74 + 96 + 96 + 58 + 16;
    m_radioExact = new QRadioButton(QStringLiteral("精确匹配"), m_frameSearch);
    m_radioExact->setObjectName(QStringLiteral("1042"));
    m_radioExact->setAutoExclusive(false);
    m_radioExact->setGeometry(x, 12, 84, 20);
    m_radioFuzzy = new QRadioButton(QStringLiteral("模糊查询"), m_frameSearch);
    m_radioFuzzy->setObjectName(QStringLiteral("1052"));
    m_radioFuzzy->setAutoExclusive(false);
    m_radioFuzzy->setGeometry(x + 84, 12, 84, 20);
    connect(m_radioExact, &QRadioButton::clicked, this, &CBatchSearchPageDlg::OnExactOption);
    connect(m_radioFuzzy, &QRadioButton::clicked, this, &CBatchSearchPageDlg::OnFuzzyOption);
    x += 176;
    m_editQuery = new QLineEdit(m_frameSearch);
    m_editQuery->setObjectName(QStringLiteral("1076"));
    m_editQuery->setGeometry(x, 10, 170, 24);
    // The range edits share the query box's place; ShowSearchBox shows either the box or the
    // range.
    m_editLow = new QLineEdit(m_frameSearch);
    m_editLow->setObjectName(QStringLiteral("1038"));
    m_editLow->setGeometry(x, 10, 72, 24);
    m_editRangeDash = new QLineEdit(QStringLiteral("--"), m_frameSearch);
    m_editRangeDash->setObjectName(QStringLiteral("1067"));
    m_editRangeDash->setReadOnly(true);
    m_editRangeDash->setFrame(false);
    m_editRangeDash->setAlignment(Qt::AlignCenter);
    m_editRangeDash->setGeometry(x + 73, 10, 24, 24);
    m_editHigh = new QLineEdit(m_frameSearch);
    m_editHigh->setObjectName(QStringLiteral("1039"));
    m_editHigh->setGeometry(x + 98, 10, 72, 24);
    for (QWidget* range : {static_cast<QWidget*>(m_editLow), static_cast<QWidget*>(m_editRangeDash),
                           static_cast<QWidget*>(m_editHigh)})
        range->hide();
    x += 180;
    m_btnFind = MakeButton(QStringLiteral("查找"), 1051, m_frameSearch);
    m_btnFind->setGeometry(x, 9, 72, kButtonHeight);
    m_btnReturn = MakeButton(QStringLiteral("返回"), 1033, m_frameSearch);
    m_btnReturn->setGeometry(x + 78, 9, 72, kButtonHeight);
    connect(m_btnFind, &QPushButton::clicked, this, &CBatchSearchPageDlg::OnFind);
    connect(m_btnReturn, &QPushButton::clicked, this, &CBatchSearchPageDlg::OnReturn);
    // The search and its found rows change what the list and the form show.
    EntryCommands().SettleBefore({m_btnFind, m_btnReturn, m_listSearch});

    // Defaults: the hidden fourth field and exact match, so 查找 with no field chosen searches that
    // field's column.
    SetOptionChecked(m_radioField[3], true);
    SetOptionChecked(m_radioExact, true);
}

// Index 3 maps to the hidden search field, or to column 0 when the table has none. Indices 0–2 map
// to the page's search fields in order, and an index past them gives 0; for example, searchFields
// {a, b} with index 2 gives column 0.
int CBatchSearchPageDlg::ColumnOfField(int index) const
{
    const qf::BatchPageTable& table = Core().Table();
    const QList<int>& fields = table.searchFields;
    if (index == 3)
        return table.hiddenSearchField < 0 ? 0 : table.fields.ColumnOf(table.hiddenSearchField);
    return index < fields.size() ? table.fields.ColumnOf(fields.at(index)) : 0;
}

bool CBatchSearchPageDlg::AmountFieldChosen() const
{
    // The amount button is whichever field searches the amount column.
    for (int i = 0; i < 3; ++i) {
        // Only the first checked button of the three visible ones decides. An amount column of 0
        // or less never counts as chosen.
        if (m_radioField[i]->isChecked())
            return ColumnOfField(i) == Core().Table().amountColumn && Core().Table().amountColumn > 0;
    }
    return false;
}

void CBatchSearchPageDlg::AfterResetForm(int)
{
    // Re-enables the whole search frame after the base reset. The query box and the match choice
    // come back only when the main list has rows.
    for (QWidget* w : {static_cast<QWidget*>(m_btnFind), static_cast<QWidget*>(m_btnReturn),
                       static_cast<QWidget*>(m_radioExact), static_cast<QWidget*>(m_radioFuzzy)})
        w->setEnabled(true);
    for (QRadioButton* field : m_radioField)
        field->setEnabled(true);
    if (m_listMain->GetItemCount() > 0) {
        m_editQuery->setEnabled(true);
        SelectMatchOnReset();
    }
}

int CBatchSearchPageDlg::ArrangeSearchRow(int width)
{
    // Each control at its width or as much more as its text takes in the
    // page's font, centred on its row's middle; the row goes on to another
    // between its groups (the fields, the match, the query, the buttons)
    // where the band is narrower than the row.
    const auto textWidth = [](QWidget* w, const QString& text) { return qf::SelfPaint::TextWidth(w->font(), text); };
    // The room a radio button's indicator and label spacing take, plus 4 pixels, added to its text
    // width.
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
        + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 4;
    const auto option = [&](QRadioButton* r, int least) { return std::max(least, textWidth(r, r->text()) + indicator); };
    const auto button = [&](QPushButton* b) { return std::max(72, textWidth(b, b->text()) + 20); };
    const int line = std::max({20, m_staticSearch->sizeHint().height(), m_radioExact->sizeHint().height()});
    const int field = std::max(24, m_editQuery->sizeHint().height());
    const int buttonHeight = std::max(kButtonHeight, m_btnFind->sizeHint().height());
    const int rowTop = 9;
    const int rowHeight = std::max({line, field, buttonHeight});
    int row = 0;
    const auto place = [&](QWidget* w, int x, int width, int height) {
        // Centres each control on its row's middle. For example, with rowHeight 26, a 20-high
        // control on row 1 gets top 9 + 1 × 32 + 13 − 10 = 44.
        w->setGeometry(x, rowTop + row * (rowHeight + 6) + rowHeight / 2 - height / 2, width, height);
    };
    int x = 10;
    int widest = 0;
    // Starts a group `needed` wide: on another row where this one is full.
    const auto group = [&](int needed) {
        // Records each group's width with 10-pixel margins on both sides. With width INT_MAX
        // nothing wraps, so BandMinimumWidth gets the widest single group: the band can then take
        // each group on its own row.
        widest = std::max(widest, 10 + needed + 10);
        // A group never wraps at a row's start, so a group wider than the band overflows rather
        // than wrapping again.
        if (x > 10 && x + needed > width - 10) {
            x = 10;
            ++row;
        }
    };
    const int label = std::max(62, textWidth(m_staticSearch, m_staticSearch->text()) + 2);
    const int optionWidths[4] = {96, 96, 58, 96};
    int fields = label + 2;
    for (int i = 0; i < 3; ++i)
        fields += option(m_radioField[i], optionWidths[i]);
    group(fields);
    place(m_staticSearch, x, label, line);
    x += label + 2;
    // The hidden fourth button is placed after the third but takes no room in the row.
    for (int i = 0; i < 4; ++i) {
        const int w = option(m_radioField[i], optionWidths[i]);
        place(m_radioField[i], x, w, line);
        if (i < 3)
            x += w;
    }
    x += 16;
    group(option(m_radioExact, 84) + option(m_radioFuzzy, 84));
    for (QRadioButton* r : {m_radioExact, m_radioFuzzy}) {
        place(r, x, option(r, 84), line);
        x += option(r, 84);
    }
    const int query = std::max(170, m_editQuery->minimumWidth());
    const int bound = std::max(72, m_editLow->minimumWidth());
    // The group is as wide as the wider of the query box and the range. The range is two bounds
    // plus the 24-pixel dash and two 1-pixel gaps, which at the defaults is 2 × 72 + 26 = 170, the
    // same as the box.
    group(std::max(query, 2 * bound + 26));
    place(m_editQuery, x, query, field);
    place(m_editLow, x, bound, field);
    place(m_editRangeDash, x + bound + 1, 24, field);
    place(m_editHigh, x + bound + 26, bound, field);
    x += std::max(query, 2 * bound + 26) + 10;
    group(button(m_btnFind) + 6 + button(m_btnReturn));
    for (QPushButton* b : {m_btnFind, m_btnReturn}) {
        place(b, x, button(b), buttonHeight);
        x += button(b) + 6;
    }
    // Rows below the first keep a margin above the frame's lower edge.
    const int rows = row == 0 ? 2 * (rowHeight / 2) : row * (rowHeight + 6) + rowHeight + rowTop;
    m_searchHeight = std::max(kSearchHeight, rowTop + rows);
    return widest;
}

int CBatchSearchPageDlg::BandMinimumWidth()
{
    return ArrangeSearchRow(INT_MAX);
}

int CBatchSearchPageDlg::LayoutBand(int left, int top, int width)
{
    ArrangeSearchRow(width);
    m_frameSearch->setGeometry(left, top, width, m_searchHeight);
    // The lists start 10 pixels below the frame's lower edge.
    return m_frameSearch->geometry().bottom() + 1 + 10;
}

void CBatchSearchPageDlg::RepaintBand()
{
    m_frameSearch->update();
}

void CBatchSearchPageDlg::OnFind()
{
    int column = 0;
    // The first checked button gives the column; with none checked, column 0 is searched.
    for (int i = 0; i < 4; ++i) {
        if (m_radioField[i]->isChecked()) {
            column = ColumnOfField(i);
            break;
        }
    }
    if (Core().Search(column, m_radioExact->isChecked(), m_editQuery->text(), m_editLow->text(), m_editHigh->text())
        == qf::BatchPageCore::kSearchRefused) {
        // A refused search focuses the low bound and leaves the shown list untouched.
        m_editLow->setFocus();
        return;
    }
    ShowListOfCore();
    m_listSearch->setFocus();
}

void CBatchSearchPageDlg::OnReturn()
{
    // Brings back the constructor's defaults, except the match pair, which is left with neither
    // button checked.
    Core().ReturnFromSearch();
    ShowListOfCore();
    for (int i = 0; i < 3; ++i)
        SetOptionChecked(m_radioField[i], false);
    SetOptionChecked(m_radioField[3], true);
    SetOptionChecked(m_radioExact, false);
    SetOptionChecked(m_radioFuzzy, false);
    m_editQuery->clear();
    m_editLow->clear();
    m_editHigh->clear();
}

void CBatchSearchPageDlg::ShowSearchBox(bool queryBox)
{
    // True shows the single query box; false shows the low–dash–high range. Only the query box's
    // enabled state follows the choice.
    m_editQuery->setVisible(queryBox);
    m_editQuery->setEnabled(queryBox);
    for (QLineEdit* range : {m_editLow, m_editRangeDash, m_editHigh})
        range->setVisible(!queryBox);
}

void CBatchSearchPageDlg::OnFieldOption(int index)
{
    for (int i = 0; i < 4; ++i)
        SetOptionChecked(m_radioField[i], i == index);
    m_editQuery->clear();
    // An amount field picked while fuzzy is checked switches to the range and clears exact,
    // keeping fuzzy. Any other choice goes back to the query box with exact match.
    if (index < 3 && ColumnOfField(index) == Core().Table().amountColumn && m_radioFuzzy->isChecked()) {
        ShowSearchBox(false);
        SetOptionChecked(m_radioExact, false);
        return;
    }
    ShowSearchBox(true);
    SetOptionChecked(m_radioExact, true);
    SetOptionChecked(m_radioFuzzy, false);
}

void CBatchSearchPageDlg::OnExactOption()
{
    SetOptionChecked(m_radioExact, true);
    SetOptionChecked(m_radioFuzzy, false);
    // On an amount field, exact uses the query box, and fuzzy (OnFuzzyOption) uses the range; on
    // other fields the box stays as it is.
    if (AmountFieldChosen())
        ShowSearchBox(true);
}

void CBatchSearchPageDlg::OnFuzzyOption()
{
    SetOptionChecked(m_radioFuzzy, true);
    SetOptionChecked(m_radioExact, false);
    if (AmountFieldChosen())
        ShowSearchBox(false);
}
