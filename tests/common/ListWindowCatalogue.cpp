/*
 * Gives the shared steps of every list window's driver and the helpers its rules use. The steps
 * click the page's widgets as a clerk does and read the state that results (Editing, Adding, Idle,
 * the shown count) from the document behind Page(). FileFieldsOf and SheetRecord derive a window's
 * text-file fields and workbook records from its field table. OfferedBank rewrites
 * system/roleid.txt, reloads the bank tables and registers the top view's choosers. Its destructor
 * unregisters them and either restores the file it found or removes the file and clears both
 * tables.
 */
#include "common/ListWindowCatalogue.h"

#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/FieldTable.h"
#include "framework/ListDocument.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <variant>

namespace qf::test {

// Page() must already return the shown page, because every step that reads state goes through
// this.
const ListDocument& ListWindow::Document() { return Page()->Document(); }

namespace {

using FormValue = std::variant<QString, int, bool, QDateTime>;

// What each enabled control of the page's form holds: an edit's text, a
// list's choice (its text where the clerk may type into it), a box's check, a
// date.
QList<QPair<QWidget*, FormValue>> FormValues(QWidget* page)
{
    // Disabled or hidden controls are skipped. A line edit that sits inside a combo box or a date
    // edit is skipped too, because its parent's entry already holds that value.
    QList<QPair<QWidget*, FormValue>> form;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isEnabled() || !w->isVisibleTo(page))
            continue;
        // An editable combo is kept by its text, since the clerk may have typed it. Any other
        // combo is kept by its index.
        if (auto* box = qobject_cast<QComboBox*>(w))
            form.append({w, box->isEditable() ? FormValue(box->currentText()) : FormValue(box->currentIndex())});
        else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !qobject_cast<QComboBox*>(w->parentWidget())
                 && !qobject_cast<QDateTimeEdit*>(w->parentWidget()))
            form.append({w, FormValue(edit->text())});
        else if (auto* date = qobject_cast<QDateTimeEdit*>(w))
            form.append({w, FormValue(date->dateTime())});
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            form.append({w, FormValue(button->isChecked())});
    }
    return form;
}

} // namespace

void ListWindow::ClickRow(int row)
{
    CListControl* list = List();
    // The click lands at the centre of the row's cell in column 1, through the viewport, so
    // selection runs as it does for a real click.
    const QRect rect = list->visualRect(list->model()->index(row, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

bool ListWindow::SearchOne()
{
    // Evaluation stops early, so the shown count is read only after a search ran and the document
    // reports that it shows one.
    return SearchFirst() && Document().SearchShown() && Document().ShownCount() == 1;
}

void ListWindow::PressModify()
{
    ModifyButton()->click();
}

bool ListWindow::EditRow(int row, ScriptedPrompt& prompt)
{
    ClickRow(row);
    // Clearing the prompt first means that anything it shows afterwards came from this edit.
    prompt.clear();
    PressModify();
    // If 修改 did not open an entry, for example because no row was selected, nothing further is
    // pressed.
    if (!Document().Editing())
        return false;
    ChangeField();
    PressOk();
    // The result is false when 确定 left the entry open, for example after a refused record.
    return Document().Idle();
}

void ListWindow::DeleteRow(int row, ScriptedPrompt& prompt)
{
    ClickRow(row);
    prompt.clear();
    // The Yes answer is queued before 删除, so the question that 删除 asks takes it.
    prompt.pushAnswer(Prompt::Answer::Yes);
    PressDelete();
}

bool ListWindow::EnterNewRecord()
{
    // The form as 修改 of the first row shows it, put back into the form of
    // 新增 with one field changed: a valid record that no row holds, on a
    // window whose rows need no field of their own.
    PressCancel();
    if (List()->GetItemCount() == 0)
        return false;
    ClickRow(0);
    PressModify();
    if (!Document().Editing())
        return false;
    // The form is captured while 修改 shows row 0, in findChildren order.
    const QList<QPair<QWidget*, FormValue>> form = FormValues(Page());
    // Cancelling discards the edit, and 新增 then opens its own form, into which the captured values
    // go.
    PressCancel();
    PressAdd();
    if (!Document().Adding())
        return false;
    // Each value goes back by the same rule that captured it, so every std::get finds the
    // alternative it expects. A box that row 0 had checked is clicked on, and a box it had
    // unchecked is left as 新增 set it.
    for (const auto& [w, state] : form) {
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            if (const auto* text = std::get_if<QString>(&state))
                box->setEditText(*text);
            else
                box->setCurrentIndex(std::get<int>(state));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setText(std::get<QString>(state));
        } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
            date->setDateTime(std::get<QDateTime>(state));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (std::get<bool>(state) && !button->isChecked())
                button->click();
        }
    }
    // ChangeField makes the record differ from row 0. The result is true only while the 新增 entry
    // is still open.
    ChangeField();
    return Document().Adding();
}

QStringList ListWindow::FormShown()
{
    QStringList shown;
    for (const auto& [w, value] : FormValues(Page())) {
        QString text;
        // A combo is shown by its text even where FormValues holds its index.
        if (auto* box = qobject_cast<QComboBox*>(w))
            text = box->currentText(); // a list's choice by its text, whatever its items
        else if (const auto* t = std::get_if<QString>(&value))
            text = *t;
        else if (const auto* on = std::get_if<bool>(&value))
            text = *on ? QStringLiteral("checked") : QStringLiteral("unchecked");
        else if (const auto* when = std::get_if<QDateTime>(&value))
            text = when->toString(Qt::ISODate);
        // For example, a checked box named "1005" gives "1005=checked".
        shown << w->objectName() + QLatin1Char('=') + text;
    }
    return shown;
}

int ListWindow::ControlOf(const FieldColumn& column)
{
    return column.control;
}

QByteArray ListWindow::LineWith(int index, const QString& value, int number)
{
    (void)number;
    // The last line of WholeSource serves as the template, with surrounding whitespace trimmed.
    const QList<QByteArray> lines = WholeSource().trimmed().split('\n');
    const QString line = AnsiCodec::decode(lines.last().trimmed());
    // Lines that use "~|~" keep it as their separator, and all other lines split on "|".
    const QString separator = line.contains(QLatin1String("~|~")) ? QStringLiteral("~|~") : QStringLiteral("|");
    QStringList fields = line.split(separator);
    // Empty fields are added until `index` exists. For example, index 5 on a line of 3 fields
    // appends 3 empty fields to make 6.
    while (fields.size() <= index)
        fields << QString();
    fields[index] = value;
    return AnsiCodec::encode(fields.join(separator));
}

struct OfferedBank::Choosers {
    CBankChooseDlg bank;
    CBankzrChooseDlg ownBank;
};

OfferedBank::OfferedBank(const char* fixture, const QString& name) : m_choosers(std::make_unique<Choosers>())
{
    const QString path = QDir(GetAppDirectory()).filePath(QStringLiteral("system/roleid.txt"));
    // m_found stays null when no file exists, and the destructor then removes the file instead of
    // restoring it.
    if (QFile::exists(path))
        m_found = ReadBytes(path);
    QByteArray table;
    if (fixture)
        table = ReadBytes(FixturePath(QString::fromLatin1(fixture)));
    // This ensures that the two added banks start on lines of their own.
    if (!table.isEmpty() && !table.endsWith('\n'))
        table += "\r\n";
    // An ordinary bank and a super e-banking one, each its own clearing
    // bank, so that every chooser offers one whatever kind it asks for.
    table += AnsiCodec::encode(QStringLiteral("0|307640519977|%1|307640519866\r\n"
                                              "1|307640519978|%1|307640519978\r\n")
                                   .arg(name));
    WriteBytes(path, table);
    // The loader's wait before a table serves the program's start; a test loads at once.
    RefTableLoader::instance().setPreWaitMs(0);
    RefTableLoader::instance().loadTable(RefTable::Banks);
    RefTableLoader::instance().loadTable(RefTable::OwnBanks);
    // The choosers live in m_choosers, which this object owns.
    RegisterTopViewChoosers(&m_choosers->bank, &m_choosers->ownBank, nullptr);
}

OfferedBank::~OfferedBank()
{
    // The choosers are unregistered before m_choosers destroys them after this body.
    RegisterTopViewChoosers(nullptr, nullptr, nullptr);
    const QString path = QDir(GetAppDirectory()).filePath(QStringLiteral("system/roleid.txt"));
    // If no table was found, the written file goes and both loaded tables are emptied.
    if (m_found.isNull()) {
        QFile::remove(path);
        BankTable().clear();
        OwnBankTable().clear();
        return;
    }
    // The original bytes are written back and reloaded, so that later tests see the tables as they
    // were.
    WriteBytes(path, m_found);
    RefTableLoader::instance().loadTable(RefTable::Banks);
    RefTableLoader::instance().loadTable(RefTable::OwnBanks);
}

bool ChooseBank(QAbstractButton* find, const QString& name)
{
    bool chosen = false;
    // A zero-delay timer runs once the chooser's modal loop, opened by the click below, processes
    // events. `chosen` is set there before mouseClick returns.
    QTimer::singleShot(0, [&chosen, name] {
        auto* chooser = qobject_cast<CTableChooseDlg*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        // The controls are found by their object names "1424", "1420" and "1411", used as they
        // stand.
        chooser->findChild<QLineEdit*>(QStringLiteral("1424"))->setText(name);
        QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("1420")), Qt::LeftButton);
        auto* list = chooser->findChild<OwnerDataList*>(QStringLiteral("1411"));
        // Only the first row whose column 1 equals `name` is selected. Once `chosen` is set, the
        // loop stops.
        for (int r = 0; r < list->GetItemCount() && !chosen; ++r) {
            if (list->GetItemText(r, 1) == name) {
                list->SetItemSelected(r, true);
                chosen = true;
            }
        }
        QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        // If the chooser is still shown after the click on button "1", it is rejected, so the
        // modal loop ends and mouseClick returns.
        if (chooser->isVisible())
            chooser->reject();
    });
    QTest::mouseClick(find, Qt::LeftButton);
    // The result is false when no chooser opened or no row matched.
    return chosen;
}

std::vector<ListWindowEntry> ListWindowCatalogue()
{
    // The order of these calls sets the catalogue's order.
    std::vector<ListWindowEntry> windows;
    AddBatchListWindows(windows);
    AddRosterListWindows(windows);
    AddFileRosterListWindows(windows);
    AddAgreementListWindows(windows);
    AddSingleEntryListWindows(windows);
    return windows;
}

std::unique_ptr<ListWindow> MakeListWindow(const char* name)
{
    // The whole catalogue is rebuilt on each call, and the first entry whose name matches byte for
    // byte is made.
    for (const ListWindowEntry& entry : ListWindowCatalogue())
        if (QByteArray(entry.name) == name)
            return entry.make();
    return nullptr;
}

namespace {

ListWindow::FieldKind KindOf(const FieldColumn& column)
{
    using K = ListWindow::FieldKind;
    // The codec's kind decides first. Text and EmptyAs fall through to the form's kind, and
    // anything left over is Text.
    switch (column.codec.CodecKind()) {
    case ValueCodec::Kind::Choice:
    case ValueCodec::Kind::Fixed:
        return K::Choice;
    case ValueCodec::Kind::Amount:
        return K::Amount;
    case ValueCodec::Kind::Date:
        return K::Date;
    case ValueCodec::Kind::Text:
    case ValueCodec::Kind::EmptyAs:
        break;
    }
    switch (column.formKind) {
    case FormFields::Kind::Digits:
        return K::Digits;
    case FormFields::Kind::Amount:
        return K::Amount;
    case FormFields::Kind::Date:
        return K::Date;
    case FormFields::Kind::Choice:
    // A check box counts as a choice.
    case FormFields::Kind::Check:
        return K::Choice;
    case FormFields::Kind::Text:
        break;
    }
    return K::Text;
}

} // namespace

QList<ListWindow::FileField> FileFieldsOf(const FieldTable& table, const QList<FieldValues>& values)
{
    const LineLayout& layout = table.Layout();
    // A line's number or its leading '|' comes before the first field.
    const int first = layout.numberFormat.isEmpty() && !layout.leading ? 0 : 1;
    QList<ListWindow::FileField> fields;
    QList<int> places;
    for (const FieldColumn& column : table.Columns()) {
        // A position read and dropped (another gives its field) is a field
        // of the file too.
        if (column.txt < 0 || places.contains(column.txt))
            continue;
        places << column.txt;
        const ListWindow::FieldKind kind = KindOf(column);
        // Only text fields carry a byte limit. Every other kind gets 0.
        fields.append({column.heading, first + column.txt, kind,
                       kind == ListWindow::FieldKind::Text ? column.LimitBytes() : 0});
    }
    // The given values are appended to the field with the same heading. An unknown heading fails
    // the test, but the remaining headings are still merged.
    for (const FieldValues& own : values) {
        const QString heading = QString::fromUtf8(own.heading);
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const ListWindow::FileField& f) { return f.name == heading; });
        if (field == fields.end()) {
            ADD_FAILURE() << "no column of the file is headed " << own.heading;
            continue;
        }
        field->values += own.values;
        field->normalised += own.normalised;
        field->refused += own.refused;
    }
    return fields;
}

QList<PlacedCell> SheetRecord(ListWindow& window, const QStringList& row, int sheet, const Cell& cell)
{
    const FieldTable* table = window.Page()->ListFields();
    if (!table) {
        ADD_FAILURE() << "the window has no field table";
        return {};
    }
    QList<PlacedCell> cells;
    int record = 0;
    // With a heading row, the headers are record 0 and the data row is record 1.
    if (window.WorkbookHeading())
        cells += TextRow(record++, table->SheetHeaders());
    QStringList texts = table->SheetRow(row);
    if (sheet <= 0)
        return cells + TextRow(record, texts);
    // The row is padded so that sheet column `sheet` exists. For example, with sheet 3 the text at
    // index 2 is cleared, and `cell` is placed at column 2.
    while (texts.size() < sheet)
        texts << QString();
    texts[sheet - 1].clear();
    cells += TextRow(record, texts);
    const auto* text = std::get_if<QString>(&cell);
    // A cell that is not text is always placed. An empty text leaves the cleared column empty.
    if (!text || !text->isEmpty())
        cells.append({record, sheet - 1, cell});
    return cells;
}

QList<ListWindow::FileField> AfterLeadingBar(QList<ListWindow::FileField> fields)
{
    // Every index moves past the added '|'.
    for (ListWindow::FileField& field : fields)
        ++field.index;
    return fields;
}

} // namespace qf::test
