#pragma once

#include <QString>

namespace qf {

// The file a page's list belongs to: its path, where it came from and
// whether the list took that whole file. Every command that writes without a
// dialog asks MayWriteUnasked() first, so the lines an import refused never
// vanish from the user's own file.
class RememberedFile {
public:
    enum class Origin {
        None,
        SaveDialog,     // chosen in a save dialog of this page
        TextImport,     // a text file imported into the list
        WorkbookImport, // a workbook imported into the list
        RosterOpen,     // a roster file opened into the list
    };

    Origin origin() const { return m_origin; }
    // The remembered path; empty when none.
    const QString& path() const { return m_path; }
    // Every line of the file became a row: nothing refused, no format error,
    // no limit reached, no cancel.
    bool whole() const { return m_whole; }
    // The records of the file the list does not hold (lines refused or left
    // unread); 0 when whole, -1 when not known.
    int leftOut() const { return m_whole ? 0 : m_leftOut; }
    bool empty() const { return m_path.isEmpty(); }

    // The text file the list came from or was saved to; a workbook is no
    // text file, so a workbook import leaves none.
    QString textPath() const { return m_origin == Origin::WorkbookImport ? QString() : m_path; }

    // A write without a dialog may go to textPath(): it was chosen in a save
    // dialog here, or imported or opened and taken whole.
    bool MayWriteUnasked() const
    {
        return !textPath().isEmpty() && (m_origin == Origin::SaveDialog || m_whole);
    }

    // A save dialog of this page gave the path.
    void Chosen(const QString& path) { Set(path, Origin::SaveDialog, true); }
    // An import or open read (or is about to read) the path; whole tells
    // whether every line became a row.
    void Imported(const QString& path, Origin origin, bool whole) { Set(path, origin, whole); }
    // The import that remembered the path did not take all of it.
    void SetWhole(bool whole, int leftOut = -1)
    {
        m_whole = whole;
        m_leftOut = leftOut;
    }
    // The remembered file now holds the list (a write to it succeeded).
    void Written() { m_whole = true; }
    void Clear() { Set(QString(), Origin::None, true); }

private:
    void Set(const QString& path, Origin origin, bool whole)
    {
        m_path = path;
        m_origin = path.isEmpty() ? Origin::None : origin;
        m_whole = whole;
        m_leftOut = -1;
    }

    QString m_path;
    Origin m_origin = Origin::None;
    bool m_whole = true;
    int m_leftOut = -1;
};

} // namespace qf
