#pragma once

#include <QDateEdit>
#include <QString>

// A date picker over a record's date text ("yyyyMMdd"), showing the day
// as every page shows its days ("2026/12/16"). A picker cannot show
// every date a file may hold ("00010101" lies before its first day, and it
// would show its nearest day instead), so the text a record handed in is
// given back as it was until the user changes the date: a value the user did
// not touch is written back unchanged.
class CDateField : public QDateEdit {
    Q_OBJECT
public:
    explicit CDateField(QWidget* parent = nullptr);

    // Shows the record's text: its day when it is one the picker can show,
    // else `otherwise` (an invalid date: the picker's day stays). The text is
    // kept either way.
    void SetRecordText(const QString& text, const QDate& otherwise = QDate());
    // The kept text while the user has not changed the date; else the shown
    // day as "yyyyMMdd".
    QString RecordText() const;
    // A new record: the day shown is what it takes, nothing is kept.
    void ForgetRecordText();

protected:
    // One Tab leaves the field, as it leaves any other (Shift+Tab goes
    // back): a clerk who presses it once types the next value into the next
    // field, never into the month. Left and Right move between the year,
    // the month and the day.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_kept;
    bool m_keeping = false;
    bool m_setting = false;
};
